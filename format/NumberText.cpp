#include "format/NumberText.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>

namespace kvr {

QLocale numberLocale(const QLocale& base) {
    QLocale l = base;
    l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return l;
}

namespace {

QString decimalPoint(const QLocale& locale) {
    return locale.decimalPoint();
}

// Qt's locale-aware 'g' form, with the exponent written like "1E+07".
QString gText(double v, int digits, const QLocale& locale) {
    QLocale l = numberLocale(locale);
    QString s = l.toString(v, 'g', digits);
    const QString e = l.exponential();
    if (s.contains(e)) s.replace(e, QStringLiteral("E"));
    return s;
}

}  // namespace

QString generalText(float value, const QLocale& locale) {
    if (value == 0.0f) return QStringLiteral("0");
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return gText(static_cast<double>(value), 7, locale);
}

QString generalText(long long value, const QLocale& locale) {
    return numberLocale(locale).toString(value);
}

QString printItem(float value, const QLocale& locale) {
    const QString t = generalText(value, locale);
    return (t.startsWith(QLatin1Char('-')) ? QString() : QStringLiteral(" ")) + t +
           QStringLiteral(" ");
}

QString printItem(long long value, const QLocale& locale) {
    return (value < 0 ? QString() : QStringLiteral(" ")) + generalText(value, locale) +
           QStringLiteral(" ");
}

QString formatNumber(double value, const QString& pattern, const QLocale& locale) {
    // Split the pattern into literal prefix, "0[.000]" and literal suffix.
    const qsizetype first = pattern.indexOf(QLatin1Char('0'));
    if (first < 0) return pattern;
    qsizetype end = first;
    int decimals = 0;
    while (end < pattern.size() && pattern.at(end) == QLatin1Char('0')) ++end;
    if (end < pattern.size() && pattern.at(end) == QLatin1Char('.')) {
        ++end;
        while (end < pattern.size() && pattern.at(end) == QLatin1Char('0')) {
            ++end;
            ++decimals;
        }
    }
    const QString prefix = pattern.left(first);
    const QString suffix = pattern.mid(end);
    if (!std::isfinite(value))
        return prefix + generalText(static_cast<float>(value), locale) + suffix;

    // The exact binary value in full; rounding that string by its next digit is round half
    // away from zero on the exact value. to_chars, unlike printf, ignores the C locale, whose
    // decimal comma (set by QApplication from the user's environment) would hide the point.
    char buf[512];
    const auto written =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, 60);
    if (written.ec != std::errc())
        return prefix + generalText(static_cast<float>(value), locale) + suffix;
    QByteArray digits(buf, written.ptr - buf);
    const qsizetype dot = digits.indexOf('.');
    QByteArray intPart = digits.left(dot);
    QByteArray frac = digits.mid(dot + 1);
    const bool up = frac.at(decimals) >= '5';
    QByteArray kept = intPart + frac.left(decimals);
    if (up) {
        qsizetype i = kept.size() - 1;
        while (i >= 0 && kept[i] == '9') kept[i--] = '0';
        if (i >= 0)
            kept[i] = static_cast<char>(kept[i] + 1);
        else
            kept.prepend('1');
    }
    const qsizetype intLen = kept.size() - decimals;
    QString text = QString::fromLatin1(kept.left(intLen));
    if (decimals > 0) text += decimalPoint(locale) + QString::fromLatin1(kept.mid(intLen));
    const bool zero = kept.count('0') == kept.size();
    const bool negative = value < 0 && !zero;
    return (negative ? QStringLiteral("-") : QString()) + prefix + text + suffix;
}

namespace {

const QRegularExpression& numberPattern(const QLocale& locale, bool complete) {
    // Compiling is most of the cost of a number read (opening a project reads hundreds), so each
    // thread keeps the patterns of the separator it saw last.
    struct Patterns {
        QString sep;
        QRegularExpression complete, progress;
    };
    thread_local Patterns cache;
    const QString point = decimalPoint(locale);
    if (cache.sep != point || !cache.complete.isValid()) {
        const QString sep = QRegularExpression::escape(point);
        // complete: digits with an optional fraction and exponent; in progress: any prefix of it.
        cache.complete = QRegularExpression(
            QStringLiteral("^[+-]?(\\d+(%1\\d*)?|%1\\d+)([eE][+-]?\\d+)?$").arg(sep));
        cache.progress = QRegularExpression(
            QStringLiteral("^[+-]?(\\d+(%1\\d*)?|%1\\d*)?([eE][+-]?\\d*)?$").arg(sep));
        cache.sep = point;
    }
    return complete ? cache.complete : cache.progress;
}

}  // namespace

std::optional<double> parseNumber(const QString& text, const QLocale& locale) {
    if (!numberPattern(locale, true).match(text).hasMatch()) return std::nullopt;
    QString t = text;
    const QString sep = decimalPoint(locale);
    // "0," converts as 0, as the number typed so far.
    qsizetype e = t.indexOf(QLatin1Char('e'));
    if (e < 0) e = t.indexOf(QLatin1Char('E'));
    QString mantissa = e < 0 ? t : t.left(e);
    const QString exponent = e < 0 ? QString() : t.mid(e + 1);
    if (mantissa.endsWith(sep)) mantissa.chop(sep.size());
    if (mantissa.startsWith(sep) || mantissa.startsWith(QStringLiteral("-") + sep) ||
        mantissa.startsWith(QStringLiteral("+") + sep))
        mantissa.insert(mantissa.indexOf(sep), QLatin1Char('0'));
    QString c = mantissa;
    c.replace(sep, QStringLiteral("."));
    if (c.startsWith(QLatin1Char('+'))) c.remove(0, 1);
    if (!exponent.isEmpty()) c += QStringLiteral("e") + exponent;
    bool ok = false;
    const double v = QLocale::c().toDouble(c, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool isNumberInProgress(const QString& text, bool allowLoneMinus, const QLocale& locale) {
    if (text == QStringLiteral("-")) return allowLoneMinus;
    if (text == QStringLiteral("+")) return false;
    if (!numberPattern(locale, false).match(text).hasMatch()) return false;
    // A lone separator or exponent without digits before it is no number yet.
    static const QRegularExpression digit(QStringLiteral("\\d"));
    const QString sep = decimalPoint(locale);
    if (!text.isEmpty() && !text.contains(digit))
        return text == sep || (allowLoneMinus && text == QStringLiteral("-") + sep);
    static const QRegularExpression leadingExponent(QStringLiteral("^[+-]?[eE]"));
    if (text.contains(leadingExponent)) return false;
    return true;
}

}  // namespace kvr

#include <cfloat>

namespace kvr {

std::optional<double> convertNumber(const QString& text, NumKind kind, const QLocale& locale) {
    const std::optional<double> v = parseNumber(text, locale);
    if (!v) return std::nullopt;
    switch (kind) {
        case NumKind::Real:
            if (std::fabs(*v) > FLT_MAX) return std::nullopt;
            return static_cast<double>(static_cast<float>(*v));
        case NumKind::UInt8: {
            const double r = std::nearbyint(*v);  // default rounding: halves to even
            if (r < 0 || r > 255) return std::nullopt;
            return r;
        }
        case NumKind::Int16: {
            const double r = std::nearbyint(*v);
            if (r < -32768 || r > 32767) return std::nullopt;
            return r;
        }
    }
    return std::nullopt;
}

}  // namespace kvr
