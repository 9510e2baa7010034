// The JSON text of the headless commands: how numbers travel (negative zero, NaN payloads,
// single-precision limits), the reader's refusals, and the text codec on malformed input.
#include <QCborArray>
#include <QCborMap>
#include <QtTest>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "format/JsonValues.h"

using namespace kvr;

namespace {

// Tests compare bits because == treats -0 and 0 as equal and a NaN as different from itself.
std::uint32_t bitsOf(float v) {
    return std::bit_cast<std::uint32_t>(v);
}
std::uint64_t bitsOf(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

// The value of key "v" of a one-key document.
QCborValue valueOf(const QByteArray& json) {
    QString error;
    const auto doc = parseJson("{\"v\": " + json + "}", &error);
    // Malformed text only warns here; the caller then gets an undefined value, not a crash.
    if (!doc) qWarning("%s", qPrintable(error));
    return doc ? doc->toMap().value(QStringLiteral("v")) : QCborValue();
}

}  // namespace

class TestJsonValues : public QObject {
    Q_OBJECT
  private slots:
    void floatsTravelBitForBit_data() {
        QTest::addColumn<quint32>("bits");
        QTest::addColumn<QByteArray>("text");
        // Finite values are written with the fewest digits that read back to the same float, which
        // is why 0x3DCCCCCD is plain 0.1 and the least subnormal, about 1.4e-45, is 1e-45.
        QTest::newRow("0.1") << quint32(0x3DCCCCCD) << QByteArray("0.1");
        QTest::newRow("-0") << quint32(0x80000000) << QByteArray("-0.0");
        QTest::newRow("FLT_MAX") << quint32(0x7F7FFFFF) << QByteArray("3.4028235e+38");
        QTest::newRow("-FLT_MAX") << quint32(0xFF7FFFFF) << QByteArray("-3.4028235e+38");
        QTest::newRow("least subnormal") << quint32(0x00000001) << QByteArray("1e-45");
        QTest::newRow("FLT_MIN") << quint32(0x00800000) << QByteArray("1.1754944e-38");
        // Only this one pattern is written as bare "NaN". Another sign or payload adds the 8 hex
        // digits of the bits, since JSON has no number for it.
        QTest::newRow("quiet NaN") << quint32(0x7FC00000) << QByteArray("\"NaN\"");
        QTest::newRow("negative NaN") << quint32(0xFFC00000) << QByteArray("\"NaN:FFC00000\"");
        QTest::newRow("signalling NaN") << quint32(0x7F800001) << QByteArray("\"NaN:7F800001\"");
        QTest::newRow("+inf") << quint32(0x7F800000) << QByteArray("\"Infinity\"");
        QTest::newRow("-inf") << quint32(0xFF800000) << QByteArray("\"-Infinity\"");
    }
    void floatsTravelBitForBit() {
        QFETCH(quint32, bits);
        QFETCH(QByteArray, text);
        // The value is built from its bits, as no literal could give a particular NaN payload.
        const float v = std::bit_cast<float>(std::uint32_t(bits));
        QCborMap o;
        o.insert(QStringLiteral("v"), jsonFloat(v));
        const QByteArray written = jsonText(o);
        // The whole document is compared, so the four-space indent and the final newline are fixed
        // too.
        QCOMPARE(written, "{\n    \"v\": " + text + "\n}\n");
        JsonReader r(parseJson(written)->toMap(), QString());
        // The reader returns a value in any case; whether it counts is known only from ok().
        const float back = r.real("v");
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QCOMPARE(bitsOf(back), std::uint32_t(bits));
    }

    void datesTravelBitForBit_data() {
        QTest::addColumn<quint64>("bits");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("2027 evening") << quint64(bitsOf(46742.75)) << QByteArray("46742.75");
        QTest::newRow("-0") << quint64(0x8000000000000000) << QByteArray("-0.0");
        QTest::newRow("quiet NaN") << quint64(0x7FF8000000000000) << QByteArray("\"NaN\"");
        // A double's NaN carries 16 hex digits, where a float's carries 8.
        QTest::newRow("NaN with payload")
            << quint64(0xFFF8000000000123) << QByteArray("\"NaN:FFF8000000000123\"");
        QTest::newRow("DBL_MAX") << quint64(0x7FEFFFFFFFFFFFFF)
                                 << QByteArray("1.7976931348623157e+308");
        QTest::newRow("least subnormal") << quint64(1) << QByteArray("5e-324");
    }
    void datesTravelBitForBit() {
        QFETCH(quint64, bits);
        QFETCH(QByteArray, text);
        QCborMap o;
        o.insert(QStringLiteral("v"), jsonDouble(std::bit_cast<double>(std::uint64_t(bits))));
        const QByteArray written = jsonText(o);
        QCOMPARE(written, "{\n    \"v\": " + text + "\n}\n");
        JsonReader r(parseJson(written)->toMap(), QString());
        QCOMPARE(bitsOf(r.real64("v")), std::uint64_t(bits));
        QVERIFY(r.ok());
    }

    void numbersFromOtherWriters_data() {
        // How other programs write the same values: the reader takes each as a number.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<quint32>("bits");
        // An integer has no negative zero, so the sign has to survive although the text looks like
        // an integer.
        QTest::newRow("-0 (jq, Go)") << QByteArray("-0") << quint32(0x80000000);
        QTest::newRow("-0e0") << QByteArray("-0e0") << quint32(0x80000000);
        QTest::newRow("-0.0E+00") << QByteArray("-0.0E+00") << quint32(0x80000000);
        // This quoted form is taken as a number, while ordinary digits in quotes, such as "12",
        // are refused.
        QTest::newRow("-0 as text (earlier dumps)") << QByteArray("\"-0\"") << quint32(0x80000000);
        QTest::newRow("FLT_MAX, 17 digits")
            << QByteArray("3.4028234663852886e+38") << quint32(0x7F7FFFFF);
        // Above FLT_MAX, yet below the midpoint to the next power of two, about 3.40282357e38, so
        // it rounds down to FLT_MAX. The refused 3.4028236e38 lies past that midpoint.
        QTest::newRow("just below the overflow")
            << QByteArray("3.40282356e38") << quint32(0x7F7FFFFF);
        QTest::newRow("0.1 as a double")
            << QByteArray("0.10000000149011612") << quint32(0x3DCCCCCD);
        QTest::newRow("integer") << QByteArray("21") << quint32(0x41A80000);
        // Too small even for a double. Underflow gives a zero that keeps its sign, whereas
        // overflow is refused.
        QTest::newRow("tiny underflows to 0") << QByteArray("1e-400") << quint32(0);
        QTest::newRow("tiny negative") << QByteArray("-1e-400") << quint32(0x80000000);
        // Hex digits are accepted in either case, though the writer uses capitals.
        QTest::newRow("lower-case hex") << QByteArray("\"NaN:ffc00001\"") << quint32(0xFFC00001);
    }
    void numbersFromOtherWriters() {
        QFETCH(QByteArray, text);
        QFETCH(quint32, bits);
        JsonReader r(QCborMap{{QStringLiteral("v"), valueOf(text)}}, QString());
        const float v = r.real("v");
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QCOMPARE(bitsOf(v), std::uint32_t(bits));
    }

    void readerRefusals_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("rounds to infinity") << QByteArray("3.4028236e38") << "вне диапазона";
        // The parser lets this through; the refusal comes from the reader, and it must speak of
        // the range, not of the kind.
        QTest::newRow("beyond a double") << QByteArray("1e400") << "вне диапазона";
        QTest::newRow("text") << QByteArray("\"12\"") << "ожидается число";
        QTest::newRow("NaN of 7 digits") << QByteArray("\"NaN:7FC0000\"") << "ожидается число";
        // These are the bits of 1.0. The exponent is not all ones, so they name no NaN and must
        // not become a number by this route.
        QTest::newRow("NaN bits of a number")
            << QByteArray("\"NaN:3F800000\"") << "ожидается число";
        // 16 digits belong to real64; real takes exactly 8.
        QTest::newRow("NaN of the date's width")
            << QByteArray("\"NaN:7FF8000000000001\"") << "ожидается число";
        QTest::newRow("null") << QByteArray("null") << "ожидается число";
        QTest::newRow("true") << QByteArray("true") << "ожидается число";
    }
    void readerRefusals() {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        JsonReader r(QCborMap{{QStringLiteral("v"), valueOf(text)}}, QStringLiteral("rosna"));
        // The result is dropped on purpose: only the error state matters here.
        r.real("v");
        QVERIFY(!r.ok());
        QVERIFY2(r.error().startsWith(QStringLiteral("ключ rosna.v: ")), qPrintable(r.error()));
        QVERIFY2(r.error().contains(reason), qPrintable(r.error()));
    }

    // The body reads with the range 0..6. A whole value counts as an integer however it is
    // written, so 3.0 passes and 2.5 does not.
    void integers_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("3") << QByteArray("3") << true;
        QTest::newRow("3.0") << QByteArray("3.0") << true;
        QTest::newRow("-0") << QByteArray("-0") << true;
        QTest::newRow("7 out of range") << QByteArray("7") << false;
        QTest::newRow("2.5") << QByteArray("2.5") << false;
        // Whole, but far beyond 64 bits. Converting such a double to an integer is undefined in
        // C++, so the range has to be checked before the conversion.
        QTest::newRow("1e300") << QByteArray("1e300") << false;
        QTest::newRow("huge integer") << QByteArray("123456789012345678901234567890") << false;
        QTest::newRow("text") << QByteArray("\"3\"") << false;
    }
    void integers() {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        JsonReader r(QCborMap{{QStringLiteral("v"), valueOf(text)}}, QString());
        const long long n = r.integer("v", 0, 6);
        QCOMPARE(r.ok(), ok);
        // The value is compared only when accepted, since llround has no meaningful result for
        // rows like 1e300.
        if (ok) QCOMPARE(n, std::llround(valueOf(text).toDouble()));
    }

    // Positions count from 0. In "{} x" the stray x is at 3, and the second "a" of the repeated
    // key opens at 9.
    void malformedText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << QByteArray() << "позиция 0: ожидается значение";
        QTest::newRow("cut") << QByteArray("{\"header\": ") << "ожидается значение";
        QTest::newRow("trailing") << QByteArray("{} x") << "позиция 3: лишние символы";
        QTest::newRow("repeated key") << QByteArray("{\"a\": 1, \"a\": 2}") << "позиция 9: ключ";
        QTest::newRow("leading zero") << QByteArray("[01]") << "позиция 2";
        QTest::newRow("plus sign") << QByteArray("[+1]") << "ожидается значение";
        QTest::newRow("bare point") << QByteArray("[1.]") << "неверное число";
        // A NaN travels only as quoted text; the bare word is no JSON.
        QTest::newRow("NaN literal") << QByteArray("[NaN]") << "ожидается значение";
        QTest::newRow("control character") << QByteArray("[\"a\nb\"]") << "управляющий символ";
        QTest::newRow("bad escape") << QByteArray("[\"\\x41\"]") << "escape";
        QTest::newRow("short \\u") << QByteArray("[\"\\u12\"]") << "escape";
        QTest::newRow("invalid UTF-8") << QByteArray("[\"\xFF\"]") << "UTF-8";
        QTest::newRow("encoded surrogate") << QByteArray("[\"\xED\xA0\x80\"]") << "UTF-8";
        // The position is that of the opening quote, not of the end of the text where the fault is
        // noticed.
        QTest::newRow("unclosed text") << QByteArray("[\"abc") << "позиция 1: незакрытый";
        QTest::newRow("comma") << QByteArray("[1,]") << "ожидается значение";
        QTest::newRow("key not text") << QByteArray("{1: 2}") << "ключ в кавычках";
        // The brackets balance, so the depth alone is the reason for the refusal.
        QTest::newRow("deep") << QByteArray(100, '[') + QByteArray(100, ']') << "вложенность";
    }
    void malformedText() {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        QString error;
        QVERIFY(!parseJson(text, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        // The message must fit one line, even for the row whose text contains a raw line feed.
        QVERIFY(!error.contains(QLatin1Char('\n')));
    }

    void wellFormedText() {
        QString error;
        // Covers a byte order mark, a surrogate pair that must join into one character, the short
        // escapes, raw UTF-8 and a CRLF at the end.
        const auto v = parseJson(
            "\xEF\xBB\xBF {\"t\": \"\\u00e9\\ud83d\\ude00\\\"\\\\\\/\\b\\f\\n\\r\\t\xD0\xAF\","
            " \"n\": [1, -2.5e3, 0, 1E2, 9223372036854775807, 9223372036854775808],"
            " \"e\": {}, \"a\": [], \"k\": [true, false, null]}\r\n",
            &error);
        QVERIFY2(v, qPrintable(error));
        const QCborMap m = v->toMap();
        QCOMPARE(m.value(QStringLiteral("t")).toString(),
                 QString::fromUtf8("\xC3\xA9\xF0\x9F\x98\x80\"\\/\b\f\n\r\t\xD0\xAF"));
        const QCborArray n = m.value(QStringLiteral("n")).toArray();
        QCOMPARE(n.at(1).toDouble(), -2500.0);
        // 9223372036854775807 is the largest signed 64-bit integer and stays exact; the next
        // number up becomes a double.
        QVERIFY(n.at(4).isInteger());
        QVERIFY(n.at(5).isDouble());  // beyond a 64-bit integer
        QVERIFY(m.value(QStringLiteral("k")).toArray().at(2).isNull());
        // Keys keep their order, and the text written reads back to the same text.
        QCOMPARE(m.keys().at(0).toString(), QStringLiteral("t"));
        // Texts are compared after a second pass: writing what was read must change nothing.
        QCOMPARE(jsonText(parseJson(jsonText(*v)).value()), jsonText(*v));
    }

    void writtenTextsStayValid() {
        // A file name may hold bytes that are no UTF-8 (lone surrogates in the program) and
        // control characters: the text written escapes them and stays valid JSON.
        QCborMap o;
        o.insert(QStringLiteral("file"), QString(QChar(0xDCFF)) + QStringLiteral("a\x01\n\x7F"));
        const QByteArray text = jsonText(o);
        // The lone surrogate and the characters below 0x20 are escaped. 0x7F stays as it is, since
        // JSON does not require an escape for it.
        QVERIFY2(text.contains("\"\\udcffa\\u0001\\n\x7F\""), text.constData());
        // Decoding replaces invalid bytes with U+FFFD, so the text comes back equal only if it was
        // valid UTF-8.
        QCOMPARE(QString::fromUtf8(text).toUtf8(), text);
        QVERIFY(parseJson(text));
    }
};

QTEST_APPLESS_MAIN(TestJsonValues)
#include "test_json_values.moc"
