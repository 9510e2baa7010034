/*
 * Writes and reads JSON text through Qt's CBOR values, and picks typed fields out of parsed
 * objects. jsonText walks a value recursively and appends to one buffer; parseJson runs a
 * recursive descent parser that stops at the first error. Numbers that JSON cannot hold travel as
 * texts such as "NaN" or "Infinity": jsonFloat and jsonDouble produce them, the parser leaves them
 * as texts, and JsonReader turns them back into numbers. JsonReader does not stop at an error: it
 * hands out zeros or empty values and keeps the first message, which nested readers share.
 */
#include "format/JsonValues.h"

#include <QHash>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kvr {

namespace {

// The bits written as plain "NaN" and restored from it. A NaN with other bits carries them in its
// text.
constexpr std::uint32_t kQuietNaN32 = 0x7FC00000u;
constexpr std::uint64_t kQuietNaN64 = 0x7FF8000000000000ull;
// The least magnitude that rounds to infinity in single precision (FLT_MAX and half its ulp):
// FLT_MAX itself, written shortest as 3.4028235e+38, lies above FLT_MAX but rounds to it.
constexpr double kFloatOverflow = 0x1.ffffffp+127;
// Deeper than any input of the program; a bound keeps hostile nesting off the stack.
constexpr int kMaxDepth = 64;
// More keys than any object of the program holds; a bound keeps a hostile object from taking
// quadratic time.
constexpr int kMaxKeys = 4096;

// The zero padding matters: nanBits accepts just the full width, 8 digits for a float and 16 for a
// double.
QString hexBits(std::uint64_t bits, int digits) {
    return QStringLiteral("%1").arg(bits, digits, 16, QLatin1Char('0')).toUpper();
}

// The width of Bits sets the number of digits: the float bits 7FC00001 give "NaN:7FC00001". The
// negative flag serves infinities alone, because the sign of a NaN is in its bits, as in
// "NaN:FFC00000".
template <class Bits>
QCborValue nonFinite(bool nan, bool negative, Bits bits, Bits quiet) {
    if (nan) {
        if (bits == quiet) return QStringLiteral("NaN");
        return QString(QStringLiteral("NaN:") + hexBits(bits, int(sizeof(Bits) * 2)));
    }
    return negative ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
}

// "NaN:" and exactly `digits` hexadecimal digits holding a NaN of that width.
template <class Bits>
std::optional<Bits> nanBits(const QString& s, int digits) {
    if (!s.startsWith(QLatin1String("NaN:")) || s.size() != 4 + digits) return std::nullopt;
    bool ok = false;
    const auto bits = static_cast<Bits>(s.mid(4).toULongLong(&ok, 16));
    if (!ok) return std::nullopt;
    using Real = std::conditional_t<sizeof(Bits) == 4, float, double>;
    // Digits that spell an infinity or an ordinary number are refused: "NaN:7F800000" is infinity,
    // so the reader reports that a number is expected.
    if (!std::isnan(std::bit_cast<Real>(bits))) return std::nullopt;
    return bits;
}

// The named non-finite values, and "-0" (earlier versions wrote a negative zero so).
std::optional<double> namedNumber(const QString& s) {
    if (s == QLatin1String("NaN")) return std::numeric_limits<double>::quiet_NaN();
    if (s == QLatin1String("Infinity")) return std::numeric_limits<double>::infinity();
    if (s == QLatin1String("-Infinity")) return -std::numeric_limits<double>::infinity();
    if (s == QLatin1String("-0")) return -0.0;
    return std::nullopt;
}

// ---- writing

void appendUnicodeEscape(QByteArray& out, char16_t c) {
    static const char kHex[] = "0123456789abcdef";
    const char e[6] = {
        '\\', 'u', kHex[(c >> 12) & 15], kHex[(c >> 8) & 15], kHex[(c >> 4) & 15], kHex[c & 15]};
    // The array has no terminating zero, so the length must be passed.
    out.append(e, 6);
}

// The escape of a character that JSON text cannot hold as it is, or nullptr.
const char* escapeOf(char16_t c) {
    switch (c) {
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
        case '\b':
            return "\\b";
        case '\f':
            return "\\f";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        default:
            return nullptr;
    }
}

// Copies runs of ordinary characters in one piece and breaks a run where an escape is needed. For
// a"b the quote at index 1 flushes a, moves plain to 2 and writes its escape; the last flush
// writes b.
void writeString(QByteArray& out, const QString& s) {
    out.append('"');
    qsizetype plain = 0;  // start of the characters not yet written, which need no escape
    auto flush = [&](qsizetype end) {
        if (end > plain) out.append(QStringView(s).sliced(plain, end - plain).toUtf8());
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        const char* e = escapeOf(c);
        if (!e && c >= 0x20 && !QChar::isSurrogate(c)) continue;
        flush(i);
        plain = i + 1;
        if (e)
            out.append(e);
        else  // a control character, or a lone surrogate (a file name's byte that is no UTF-8)
            appendUnicodeEscape(out, c);
    }
    flush(s.size());
    out.append('"');
}

// Writes the shortest digits that read back as the same double. So 2.0 is written as 2 and parsed
// as an integer, which is why the number methods of JsonReader accept both kinds.
void writeDouble(QByteArray& out, double d) {
    if (!std::isfinite(d)) {
        writeString(out,
                    nonFinite(std::isnan(d), d < 0, std::bit_cast<std::uint64_t>(d), kQuietNaN64)
                        .toString());
        return;
    }
    // Negative zero compares equal to 0, so the sign bit has to be asked for.
    if (d == 0 && std::signbit(d)) {
        out.append("-0.0");
        return;
    }
    // The shortest form takes at most 24 characters, as in -2.2250738585072014e-308, so it fits
    // without a check of the result.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    out.append(buf, r.ptr - buf);
}

// Numbers (also "NaN:7FC00001") share a line; texts of 25 characters and containers do not.
bool isShort(const QCborValue& v) {
    // The limit of 20 just admits "NaN:" with the 16 digits of a double.
    return !v.isArray() && !v.isMap() && (!v.isString() || v.toString().size() <= 20);
}

// The depth is the level of the line on which the value starts. The caller has already written
// that indent; members go one level deeper and the closing bracket returns to it.
void writeValue(QByteArray& out, const QCborValue& v, int depth) {
    const auto indent = [&](int level) { out.append(4 * level, ' '); };
    if (v.isMap()) {
        const QCborMap m = v.toMap();
        if (m.isEmpty()) {
            out.append("{}");
            return;
        }
        out.append("{\n");
        bool first = true;
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            if (!first) out.append(",\n");
            first = false;
            indent(depth + 1);
            writeString(out, it.key().toString());
            out.append(": ");
            writeValue(out, it.value(), depth + 1);
        }
        out.append('\n');
        indent(depth);
        out.append('}');
    } else if (v.isArray()) {
        const QCborArray a = v.toArray();
        bool plain = true;
        // One long text or one container puts each element on its own line: [1, 2] stays on one
        // line, while [[1], [2]] is split and its inner arrays are not.
        for (const QCborValue& e : a) plain = plain && isShort(e);
        if (a.isEmpty() || plain) {
            out.append('[');
            for (qsizetype i = 0; i < a.size(); ++i) {
                if (i) out.append(", ");
                writeValue(out, a.at(i), depth + 1);
            }
            out.append(']');
            return;
        }
        out.append("[\n");
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (i) out.append(",\n");
            indent(depth + 1);
            writeValue(out, a.at(i), depth + 1);
        }
        out.append('\n');
        indent(depth);
        out.append(']');
    } else if (v.isInteger()) {
        out.append(QByteArray::number(v.toInteger()));
    } else if (v.isDouble()) {
        writeDouble(out, v.toDouble());
    } else if (v.isString()) {
        writeString(out, v.toString());
    } else if (v.isTrue()) {
        out.append("true");
    } else if (v.isFalse()) {
        out.append("false");
    } else {
        // Kinds without a JSON form here, such as undefined or a byte string, also end as null and
        // are read back as null.
        out.append("null");
    }
}

// ---- reading

class Parser {
  public:
    // Keeps a view, so the text must outlive the parser. One parser serves one call of document,
    // since the position and the error are not reset.
    explicit Parser(QByteArrayView text) : s_(text) {}

    std::optional<QCborValue> document(QString* error) {
        // The byte order mark is skipped but still counts in the reported position, which is a
        // byte offset from the start of the text.
        if (s_.startsWith("\xEF\xBB\xBF")) pos_ = 3;
        QCborValue v;
        if (value(v, 0)) {
            space();
            if (pos_ < s_.size()) fail("лишние символы после значения");
        }
        // The position is read after the failed calls have returned, so each of them must leave at
        // once without moving it further.
        if (!error_.isEmpty()) {
            if (error) *error = QStringLiteral("позиция %1: %2").arg(pos_).arg(error_);
            return std::nullopt;
        }
        if (error) error->clear();
        return v;
    }

  private:
    // Returns false so that a method can fail and return in one statement. The first reason is
    // kept.
    bool fail(const char* why) {
        if (error_.isEmpty()) error_ = QString::fromUtf8(why);
        return false;
    }
    bool more() const { return pos_ < s_.size(); }
    // The zero returned at the end matches no token, so callers can test a character without a
    // bounds check.
    char peek() const { return more() ? s_[pos_] : '\0'; }
    void space() {
        while (more() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++pos_;
    }
    // Checks just these letters: "truex" passes here and is refused by whoever looks for a
    // separator or the end of the text.
    bool literal(const char* word) {
        const QByteArrayView w(word);
        if (s_.sliced(pos_).startsWith(w)) {
            pos_ += w.size();
            return true;
        }
        return fail("ожидается значение");
    }

    bool value(QCborValue& out, int depth) {
        space();
        if (!more()) return fail("ожидается значение");
        switch (peek()) {
            case '{':
                return object(out, depth);
            case '[':
                return array(out, depth);
            case '"': {
                QString s;
                if (!string(s)) return false;
                out = s;
                return true;
            }
            case 't':
                out = true;
                return literal("true");
            case 'f':
                out = false;
                return literal("false");
            case 'n':
                out = QCborValue(nullptr);
                return literal("null");
            default:
                // Whatever starts no other value is tried as a number, which reports a missing
                // value if there is no digit, as after the comma in [1,].
                return number(out);
        }
    }

    bool object(QCborValue& out, int depth) {
        // The outermost container has depth 0, so 64 levels are accepted and the 65th is refused
        // before it recurses.
        if (depth >= kMaxDepth) return fail("слишком глубокая вложенность");
        ++pos_;
        QCborMap map;
        QHash<QString, bool> seen;
        space();
        if (peek() == '}') {
            ++pos_;
            out = map;
            return true;
        }
        for (;;) {
            space();
            if (peek() != '"') return fail("ожидается ключ в кавычках");
            // Remembered so that the error points at the opening quote of the offending key, not
            // behind it.
            const qsizetype keyAt = pos_;
            QString key;
            if (!string(key)) return false;
            // A repeated key is an error, so neither of its values wins silently. Once 4096 keys
            // are held, the next one fails whether new or repeated, and the message tells the two
            // cases apart.
            if (seen.contains(key) || seen.size() >= kMaxKeys) {
                pos_ = keyAt;
                return fail(seen.contains(key) ? "ключ повторяется" : "слишком много ключей");
            }
            seen.insert(key, true);
            space();
            if (peek() != ':') return fail("ожидается «:»");
            ++pos_;
            QCborValue v;
            if (!value(v, depth + 1)) return false;
            map.insert(key, v);
            space();
            if (peek() == ',') {
                // After a comma the loop demands another key, so {"a":1,} is refused.
                ++pos_;
                continue;
            }
            if (peek() == '}') {
                ++pos_;
                out = map;
                return true;
            }
            return fail("ожидается «,» или «}»");
        }
    }

    bool array(QCborValue& out, int depth) {
        if (depth >= kMaxDepth) return fail("слишком глубокая вложенность");
        ++pos_;
        QCborArray a;
        space();
        if (peek() == ']') {
            ++pos_;
            out = a;
            return true;
        }
        for (;;) {
            QCborValue v;
            if (!value(v, depth + 1)) return false;
            a.append(v);
            space();
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            if (peek() == ']') {
                ++pos_;
                out = a;
                return true;
            }
            return fail("ожидается «,» или «]»");
        }
    }

    // Takes digits of either case and moves the position only when all four are good, so an error
    // points at the first of them.
    std::optional<char16_t> hex4() {
        if (s_.size() - pos_ < 4) return std::nullopt;
        char16_t v = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s_[pos_ + k];
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return std::nullopt;
            v = char16_t(v * 16 + d);
        }
        pos_ += 4;
        return v;
    }

    // Expects the position on the opening quote and leaves it behind the closing one. Plain bytes
    // collect in raw and are decoded in runs, while escapes go straight to out, which must come in
    // empty because it is appended to.
    bool string(QString& out) {
        ++pos_;  // the opening quote
        const qsizetype start = pos_;
        QByteArray raw;  // UTF-8 between escapes
        auto flush = [&]() {
            if (raw.isEmpty()) return true;
            QString part = QString::fromUtf8(raw);
            // Invalid UTF-8 would come back as U+FFFD; the text must be what was written.
            if (part.toUtf8() != raw) return fail("неверный UTF-8 в тексте");
            out += part;
            raw.clear();
            return true;
        };
        for (;;) {
            if (!more()) {
                pos_ = start - 1;
                return fail("незакрытый текст");
            }
            const char c = s_[pos_];
            if (c == '"') {
                ++pos_;
                return flush();
            }
            // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative
            // and count as control characters.
            if (static_cast<unsigned char>(c) < 0x20) return fail("управляющий символ в тексте");
            if (c != '\\') {
                raw.append(c);
                ++pos_;
                continue;
            }
            // Pending bytes go first, to keep text and escapes in order. The bytes of a multi-byte
            // UTF-8 character are all 0x80 or more, so a backslash cannot split a valid one.
            if (!flush()) return false;
            ++pos_;
            const char e = peek();
            ++pos_;
            switch (e) {
                case '"':
                    out += QLatin1Char('"');
                    break;
                case '\\':
                    out += QLatin1Char('\\');
                    break;
                case '/':
                    out += QLatin1Char('/');
                    break;
                case 'b':
                    out += QLatin1Char('\b');
                    break;
                case 'f':
                    out += QLatin1Char('\f');
                    break;
                case 'n':
                    out += QLatin1Char('\n');
                    break;
                case 'r':
                    out += QLatin1Char('\r');
                    break;
                case 't':
                    out += QLatin1Char('\t');
                    break;
                case 'u': {
                    const auto u = hex4();
                    if (!u) return fail("неверная escape-последовательность");
                    out += QChar(*u);
                    break;
                }
                default:
                    // Steps back onto the refused letter. After a backslash at the very end, this
                    // brings the position from one past the text back to its size.
                    --pos_;
                    return fail("неверная escape-последовательность");
            }
        }
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // Scans by the JSON grammar first and converts the span afterwards, so forms that from_chars
    // would take but JSON does not have, such as inf or 1., never reach it.
    bool number(QCborValue& out) {
        const qsizetype start = pos_;
        const bool negative = peek() == '-';
        if (negative) ++pos_;
        if (peek() == '0') {
            // A leading zero stands alone: of 01 just the 0 is taken, and the 1 is then refused as
            // an unexpected character.
            ++pos_;
        } else if (digit(peek())) {
            while (digit(peek())) ++pos_;
        } else {
            pos_ = start;
            return fail("ожидается значение");
        }
        bool integral = true;
        if (peek() == '.') {
            integral = false;
            ++pos_;
            if (!digit(peek())) return fail("неверное число");
            while (digit(peek())) ++pos_;
        }
        if (peek() == 'e' || peek() == 'E') {
            integral = false;
            ++pos_;
            if (peek() == '+' || peek() == '-') ++pos_;
            if (!digit(peek())) return fail("неверное число");
            while (digit(peek())) ++pos_;
        }
        const char* b = s_.data() + start;
        const char* e = s_.data() + pos_;
        // Whole numbers stay exact as 64-bit integers. 9223372036854775808 is one too large and
        // falls through to the double.
        if (integral) {
            qint64 n = 0;
            const auto r = std::from_chars(b, e, n);
            // "-0" is the negative zero, which no integer holds.
            if (r.ec == std::errc() && r.ptr == e && !(negative && n == 0)) {
                out = n;
                return true;
            }
        }
        double d = 0;
        const auto r = std::from_chars(b, e, d);
        if (r.ec == std::errc::result_out_of_range) {
            // from_chars gives no value here, so one is chosen: 1e400 becomes infinity and 1e-400
            // zero. The number methods of JsonReader refuse that infinity later, since they accept
            // an infinity only as text.
            d = overflows(b, e) ? std::numeric_limits<double>::infinity() : 0.0;
            if (negative) d = -d;
        } else if (r.ec != std::errc() || r.ptr != e) {
            return fail("неверное число");
        }
        out = d;
        return true;
    }

    // Whether a number beyond the range of a double is too large rather than too small: the
    // power of ten of its first significant digit, with the exponent, is positive.
    static bool overflows(const char* b, const char* e) {
        const char* p = b;
        if (*p == '-') ++p;
        long long digits = 0, point = -1, first = -1;
        for (; p < e && *p != 'e' && *p != 'E'; ++p) {
            if (*p == '.') {
                point = digits;
                continue;
            }
            // Digits are numbered from 0 without counting the point; first is the index of the
            // first one that is not zero.
            if (first < 0 && *p != '0') first = digits;
            ++digits;
        }
        // A number whose digits are all zero is zero whatever its exponent.
        if (first < 0) return false;
        if (point < 0) point = digits;
        long long exponent = 0;
        if (p < e) {
            ++p;
            const bool minus = *p == '-';
            if (*p == '+' || *p == '-') ++p;
            // The cap keeps the multiplication within long long however many digits the exponent
            // has.
            for (; p < e; ++p)
                exponent = std::min<long long>(exponent * 10 + (*p - '0'), 1'000'000'000'000LL);
            if (minus) exponent = -exponent;
        }
        // For 0.01e400, point is 1 and first is 2, so 1 - 1 - 2 + 400 = 398: too large. For 1e-400
        // the sum is 1 - 1 - 0 - 400 = -400: too small.
        return point - 1 - first + exponent > 0;
    }

    QByteArrayView s_;
    qsizetype pos_ = 0;
    QString error_;
};

}  // namespace

// Turns 0.1f into the double 0.1, not 0.10000000149011612, so that the written text stays as short
// as the float allows.
QCborValue jsonFloat(float v) {
    if (!std::isfinite(v))
        return nonFinite(std::isnan(v), v < 0, std::bit_cast<std::uint32_t>(v), kQuietNaN32);
    // The shortest text of the float, read as a double, is a double whose own shortest text
    // is that text again; reading it into a float gives the same 32 bits.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

// A finite value is kept as it is; its shortest digits are found when writeDouble writes it.
QCborValue jsonDouble(double v) {
    if (!std::isfinite(v))
        return nonFinite(std::isnan(v), v < 0, std::bit_cast<std::uint64_t>(v), kQuietNaN64);
    return v;
}

QCborArray jsonFloats(const float* v, int count) {
    QCborArray a;
    for (int i = 0; i < count; ++i) a.append(jsonFloat(v[i]));
    return a;
}

QByteArray jsonText(const QCborValue& value) {
    QByteArray out;
    writeValue(out, value, 0);
    out.append('\n');
    return out;
}

// On success *error is emptied; on failure the result is nullopt and the message starts with the
// position. The pointer may be null.
std::optional<QCborValue> parseJson(QByteArrayView text, QString* error) {
    return Parser(text).document(error);
}

// Starts a new error slot, which the readers made by object() then share.
JsonReader::JsonReader(const QCborMap& object, const QString& path)
    : JsonReader(object, path, std::make_shared<QString>()) {}

JsonReader::JsonReader(const QCborMap& object, const QString& path, std::shared_ptr<QString> error)
    : object_(object), path_(path), error_(std::move(error)) {}

// Builds the dotted path for messages: the key x under a.b is a.b.x, and the array methods add an
// index, as in a.b.x[2].
QString JsonReader::name(const char* key) const {
    return path_.isEmpty() ? QString::fromUtf8(key)
                           : path_ + QLatin1Char('.') + QString::fromUtf8(key);
}

void JsonReader::fail(const QString& where, const QString& what) {
    // The arg call with two texts fills both places at once, so a %2 inside a key name is not
    // replaced. Later errors are dropped.
    if (error_->isEmpty()) *error_ = QStringLiteral("ключ %1: %2").arg(where, what);
}

// The missing key is recorded here, so callers that see undefined return their neutral value
// without a message of their own. A key holding null is present and fails on its type instead.
QCborValue JsonReader::get(const char* key) {
    const QCborValue v = object_.value(QString::fromUtf8(key));
    if (v.isUndefined()) fail(name(key), QStringLiteral("отсутствует"));
    return v;
}

float JsonReader::realAt(const QCborValue& v, const QString& where) {
    if (v.isString()) {
        const QString s = v.toString();
        // The bits go straight into the float; a way through double could change the payload of a
        // signalling NaN.
        if (const auto bits = nanBits<std::uint32_t>(s, 8)) return std::bit_cast<float>(*bits);
        if (const auto d = namedNumber(s)) {
            if (std::isnan(*d)) return std::bit_cast<float>(kQuietNaN32);
            return static_cast<float>(*d);
        }
    } else if (v.isInteger() || v.isDouble()) {
        const double d = v.toDouble();
        // The negated comparison makes a NaN fail too. 3.4028235e38 passes and rounds to the
        // largest float, while 1e39 is refused.
        if (!(std::fabs(d) < kFloatOverflow)) {
            fail(where, QStringLiteral("число вне диапазона одинарной точности"));
            return 0;
        }
        return static_cast<float>(d);
    }
    fail(where, QStringLiteral("ожидается число"));
    return 0;
}

// After a failure the result is 0 even when 0 lies outside min..max, so the error must be checked
// before the value is used.
long long JsonReader::integerAt(const QCborValue& v, const QString& where, long long min,
                                long long max) {
    // An integral double (2.0, -0.0) counts as its integer.
    std::optional<long long> n;
    if (v.isInteger()) {
        n = v.toInteger();
    } else if (v.isDouble()) {
        const double d = v.toDouble();
        // 1e3 passes as 1000; 2.5 leaves n empty and is reported as no integer.
        if (std::isfinite(d) && d == std::floor(d)) {
            if (d < double(min) || d > double(max)) {
                fail(where, QStringLiteral("целое вне диапазона %1..%2").arg(min).arg(max));
                return 0;
            }
            n = static_cast<long long>(d);
        }
    }
    if (!n) {
        fail(where, QStringLiteral("ожидается целое число"));
        return 0;
    }
    if (*n < min || *n > max) {
        fail(where, QStringLiteral("целое вне диапазона %1..%2").arg(min).arg(max));
        return 0;
    }
    return *n;
}

float JsonReader::real(const char* key) {
    const QCborValue v = get(key);
    return v.isUndefined() ? 0 : realAt(v, name(key));
}

// The NaN text must have the width of a double here: "NaN:7FC00001" has 8 digits instead of 16 and
// is refused.
double JsonReader::real64(const char* key) {
    const QCborValue v = get(key);
    if (v.isUndefined()) return 0;
    if (v.isString()) {
        const QString s = v.toString();
        if (const auto bits = nanBits<std::uint64_t>(s, 16)) return std::bit_cast<double>(*bits);
        if (const auto d = namedNumber(s))
            return std::isnan(*d) ? std::bit_cast<double>(kQuietNaN64) : *d;
    } else if (v.isInteger() || v.isDouble()) {
        const double d = v.toDouble();
        // False for a number such as 1e400, which the parser has turned into an infinity.
        if (std::isfinite(d)) return d;
        fail(name(key), QStringLiteral("число вне диапазона двойной точности"));
        return 0;
    }
    fail(name(key), QStringLiteral("ожидается число"));
    return 0;
}

long long JsonReader::integer(const char* key, long long min, long long max) {
    const QCborValue v = get(key);
    return v.isUndefined() ? 0 : integerAt(v, name(key), min, max);
}

QString JsonReader::text(const char* key) {
    const QCborValue v = get(key);
    if (v.isUndefined()) return {};
    if (!v.isString()) fail(name(key), QStringLiteral("ожидается текст"));
    return v.toString();
}

// The length must match exactly. After an error the result is empty, so callers must bound their
// loops by its size, not by count alone.
QCborArray JsonReader::array(const char* key, int count) {
    const QCborValue v = get(key);
    if (v.isUndefined()) return {};
    if (!v.isArray() || v.toArray().size() != count) {
        fail(name(key), QStringLiteral("ожидается массив из %1 элементов").arg(count));
        return {};
    }
    return v.toArray();
}

std::vector<float> JsonReader::reals(const char* key, int count) {
    // Sized before reading, so the caller gets count elements even if the array is missing. A bad
    // element becomes 0 and the rest are still read.
    std::vector<float> out(static_cast<std::size_t>(count), 0.0f);
    const QCborArray a = array(key, count);
    for (int i = 0; i < a.size() && i < count; ++i)
        out[static_cast<std::size_t>(i)] =
            realAt(a.at(i), name(key) + QStringLiteral("[%1]").arg(i));
    return out;
}

std::vector<long long> JsonReader::integers(const char* key, int count, long long min,
                                            long long max) {
    std::vector<long long> out(static_cast<std::size_t>(count), 0);
    const QCborArray a = array(key, count);
    for (int i = 0; i < a.size() && i < count; ++i)
        out[static_cast<std::size_t>(i)] =
            integerAt(a.at(i), name(key) + QStringLiteral("[%1]").arg(i), min, max);
    return out;
}

QStringList JsonReader::texts(const char* key, int count) {
    QStringList out;
    const QCborArray a = array(key, count);
    // Runs to count, not to the size of the array, so after a failed array() the list is still
    // filled with count empty texts.
    for (int i = 0; i < count; ++i) {
        const QCborValue v = i < a.size() ? a.at(i) : QCborValue();
        if (i < a.size() && !v.isString())
            fail(name(key) + QStringLiteral("[%1]").arg(i), QStringLiteral("ожидается текст"));
        out << v.toString();
    }
    return out;
}

JsonReader JsonReader::object(const char* key) {
    const QCborValue v = get(key);
    if (!v.isUndefined() && !v.isMap()) fail(name(key), QStringLiteral("ожидается объект"));
    // For a missing key or a wrong kind the new reader holds an empty map. Its reads fail as well,
    // but the shared slot keeps the first message.
    return JsonReader(v.toMap(), name(key), error_);
}

}  // namespace kvr
