/*
 * Turns numbers and texts into JSON values and reads them back with checks. The writers send what
 * a JSON number would lose as fixed texts, and the reader accepts those same texts for real
 * numbers. A reader does not stop at a bad key: it records the first failure in a string shared
 * with its nested readers and goes on with zeros or empty values. A caller can therefore read a
 * whole object in one pass, but must check ok() before using anything it got.
 */
#include "doc/JsonValues.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kvr {

namespace {

// Expects a NaN or an infinity. NaN is tested first because it compares false with 0 and would
// come out as "-Infinity".
QJsonValue nonFinite(double v) {
    if (std::isnan(v)) return QStringLiteral("NaN");
    return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
}

// Takes a JSON number or exactly one of the four texts the writers produce; a number in quotes
// such as "1.5" gives nullopt.
std::optional<double> numberOf(const QJsonValue& v) {
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) {
        const QString s = v.toString();
        if (s == QLatin1String("NaN")) return std::numeric_limits<double>::quiet_NaN();
        if (s == QLatin1String("Infinity")) return std::numeric_limits<double>::infinity();
        if (s == QLatin1String("-Infinity")) return -std::numeric_limits<double>::infinity();
        if (s == QLatin1String("-0")) return -0.0;
    }
    return std::nullopt;
}

}  // namespace

// Qt's JSON writes -0 as 0 and reads "-0" as 0: a negative zero travels as a text.
static QJsonValue negativeZero() {
    return QStringLiteral("-0");
}

QJsonValue jsonFloat(float v) {
    if (!std::isfinite(v)) return nonFinite(v);
    // Both zeros compare equal to 0, so only the sign bit tells them apart.
    if (v == 0 && std::signbit(v)) return negativeZero();
    // The shortest text of the float, read as a double, is what QJsonDocument writes back
    // shortest again; reading it into a float gives the same 32 bits.
    char buf[64];
    // 0.1f becomes "0.1" and then the double 0.1; widened directly it would be written as
    // 0.10000000149011612. No terminator is written, so r.ptr marks the end of the text.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

QJsonValue jsonDouble(double v) {
    if (!std::isfinite(v)) return nonFinite(v);
    if (v == 0 && std::signbit(v)) return negativeZero();
    return v;
}

QJsonArray jsonFloats(const float* v, int count) {
    QJsonArray a;
    for (int i = 0; i < count; ++i) a.append(jsonFloat(v[i]));
    return a;
}

QJsonArray jsonTexts(const QStringList& texts) {
    QJsonArray a;
    for (const QString& t : texts) a.append(t);
    return a;
}

JsonReader::JsonReader(const QJsonObject& object, const QString& path)
    : JsonReader(object, path, std::make_shared<QString>()) {}

// Used for nested readers: sharing the string lets a failure deep inside show in the outermost
// reader's ok().
JsonReader::JsonReader(const QJsonObject& object, const QString& path,
                       std::shared_ptr<QString> error)
    : object_(object), path_(path), error_(std::move(error)) {}

QString JsonReader::name(const char* key) const {
    return path_.isEmpty() ? QString::fromUtf8(key)
                           : path_ + QLatin1Char('.') + QString::fromUtf8(key);
}

// Keeps only the first failure, since later ones may merely follow from it. Both parts are filled
// in by one arg() call, so a "%1" inside a key is left as it is.
void JsonReader::fail(const QString& where, const QString& what) {
    if (error_->isEmpty()) *error_ = QStringLiteral("ключ %1: %2").arg(where, what);
}

// Only a missing key fails here. A JSON null passes and is refused by the caller's check of the
// kind.
QJsonValue JsonReader::get(const char* key) {
    const QJsonValue v = object_.value(QString::fromUtf8(key));
    if (v.isUndefined()) fail(name(key), QStringLiteral("отсутствует"));
    return v;
}

float JsonReader::realAt(const QJsonValue& v, const QString& where) {
    const auto d = numberOf(v);
    if (!d) {
        fail(where, QStringLiteral("ожидается число"));
        return 0;
    }
    // Infinity read from its text passes, but a finite value such as 1e39 is refused, because
    // converting it to float would be undefined.
    if (std::isfinite(*d) && std::fabs(*d) > std::numeric_limits<float>::max()) {
        fail(where, QStringLiteral("число вне диапазона одинарной точности"));
        return 0;
    }
    return static_cast<float>(*d);
}

long long JsonReader::integerAt(const QJsonValue& v, const QString& where, long long min,
                                long long max) {
    // JSON does not tell 3 from 3.0, so both pass and 3.5 fails. The texts "NaN" and "-0" are no
    // integers here, though realAt takes them.
    if (!v.isDouble() || v.toDouble() != std::floor(v.toDouble())) {
        fail(where, QStringLiteral("ожидается целое число"));
        return 0;
    }
    const double d = v.toDouble();
    // Both limits are allowed values. The check comes before the cast, which is defined only for a
    // value that fits.
    if (d < double(min) || d > double(max)) {
        fail(where, QStringLiteral("целое вне диапазона %1..%2").arg(min).arg(max));
        return 0;
    }
    return static_cast<long long>(d);
}

float JsonReader::real(const char* key) {
    const QJsonValue v = get(key);
    return v.isUndefined() ? 0 : realAt(v, name(key));
}

double JsonReader::real64(const char* key) {
    const QJsonValue v = get(key);
    if (v.isUndefined()) return 0;
    const auto d = numberOf(v);
    if (!d) fail(name(key), QStringLiteral("ожидается число"));
    return d.value_or(0);
}

long long JsonReader::integer(const char* key, long long min, long long max) {
    const QJsonValue v = get(key);
    return v.isUndefined() ? 0 : integerAt(v, name(key), min, max);
}

QString JsonReader::text(const char* key) {
    const QJsonValue v = get(key);
    if (v.isUndefined()) return {};
    if (!v.isString()) fail(name(key), QStringLiteral("ожидается текст"));
    return v.toString();
}

// A longer array is refused as well as a shorter one: with a count of 7, neither 6 nor 8 elements
// pass. After a failure the result is empty, so callers must not index it blindly.
QJsonArray JsonReader::array(const char* key, int count) {
    const QJsonValue v = get(key);
    if (v.isUndefined()) return {};
    if (!v.isArray() || v.toArray().size() != count) {
        fail(name(key), QStringLiteral("ожидается массив из %1 элементов").arg(count));
        return {};
    }
    return v.toArray();
}

// The result has `count` elements even after a failure, with zeros where nothing was read, so
// indexing it stays in range. `count` becomes the vector's size and must not be negative. A bad
// element is named with its index, as in "rosna.Thickness[2]".
std::vector<float> JsonReader::reals(const char* key, int count) {
    std::vector<float> out(static_cast<std::size_t>(count), 0.0f);
    const QJsonArray a = array(key, count);
    for (int i = 0; i < a.size() && i < count; ++i)
        out[static_cast<std::size_t>(i)] =
            realAt(a.at(i), name(key) + QStringLiteral("[%1]").arg(i));
    return out;
}

std::vector<long long> JsonReader::integers(const char* key, int count, long long min,
                                            long long max) {
    std::vector<long long> out(static_cast<std::size_t>(count), 0);
    const QJsonArray a = array(key, count);
    for (int i = 0; i < a.size() && i < count; ++i)
        out[static_cast<std::size_t>(i)] =
            integerAt(a.at(i), name(key) + QStringLiteral("[%1]").arg(i), min, max);
    return out;
}

// Returns `count` texts in every case, filling up with empty ones when the array was refused.
QStringList JsonReader::texts(const char* key, int count) {
    QStringList out;
    const QJsonArray a = array(key, count);
    for (int i = 0; i < count; ++i) {
        const QJsonValue v = i < a.size() ? a.at(i) : QJsonValue();
        if (i < a.size() && !v.isString())
            fail(name(key) + QStringLiteral("[%1]").arg(i), QStringLiteral("ожидается текст"));
        out << v.toString();
    }
    return out;
}

// On a missing key or a wrong kind the nested reader gets an empty object. Its own reads then fail
// too, but the message stays the one recorded here.
JsonReader JsonReader::object(const char* key) {
    const QJsonValue v = get(key);
    if (!v.isUndefined() && !v.isObject()) fail(name(key), QStringLiteral("ожидается объект"));
    return JsonReader(v.toObject(), name(key), error_);
}

}  // namespace kvr
