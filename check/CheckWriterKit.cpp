/*
 * Turns numbers, dates and refusal messages into the short texts the check's writers print. The
 * helpers keep no state between calls, and shortReason() cleans its text with terminalText().
 */
#include "check/CheckWriterKit.h"

#include <charconv>

#include "base/Text.h"
#include "check/CheckTexts.h"
#include "format/NumberText.h"

namespace kvr::checkwriters {

// The shortest text that reads back to the same 32-bit value, with the locale's separator; a
// negative zero is a zero.
QString shortestText(float v, const QLocale& locale) {
    // Negative zero compares equal to 0, so this assignment drops its sign.
    if (v == 0) v = 0;
    char buf[32];
    // to_chars adds no terminating zero, so the length comes from r.ptr; its separator is a point
    // in any locale.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    QString s = QString::fromLatin1(buf, int(r.ptr - buf));
    s.replace(QLatin1Char('.'), locale.decimalPoint());
    return s;
}

QString patternText(float v, const char* pattern, const QLocale& locale) {
    return formatNumber(double(v), u(pattern), numberLocale(locale));
}

QString isoDate(const QDateTime& d, QChar between) {
    return d.date().toString(Qt::ISODate) + between + d.time().toString(QStringLiteral("HH:mm:ss"));
}

bool hasDate(const CheckRecord& r) {
    return r.read() && r.saved.date().isValid();
}

QString terminalText(QString s) {
    for (QChar& c : s)
        if (c.category() == QChar::Other_Control) c = QLatin1Char('?');
    return s;
}

QString shortReason(const QString& message) {
    QString s = message.trimmed();
    // The tail goes before the full stop: "Нет данных. Расчёт остановлен." becomes "Нет данных."
    // and then "Нет данных". A message of the tail alone ends as ErrorCell.
    for (const char* tail : {"Расчёт остановлен.", "Расчёт остановлен!"})
        if (s.endsWith(u(tail))) s = s.chopped(u(tail).size()).trimmed();
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s.isEmpty() ? u(checktext::ErrorCell) : terminalText(s);
}

}  // namespace kvr::checkwriters
