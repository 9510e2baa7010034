// The field kinds of doc/Fields.h on a model holding one field of each: the bytes of the block,
// the JSON, both round trips, and what each reader refuses.
#include <QCborArray>
#include <QCborMap>
#include <QtTest>
#include <bit>
#include <cmath>
#include <optional>

#include "format/Fields.h"
#include "format/JsonValues.h"

using namespace kvr;
using kvr::fields::Range;

namespace {

// A second model nested inside Sample, so that the object field kind has a field list of its own
// to follow.
struct Inner {
    float f = 9;
    bool operator==(const Inner&) const = default;
};

// The predicate sees the stored bytes of a text field, not a QString, so it compares with a plain
// char.
bool startsWithA(QByteArrayView t) {
    return t.startsWith('a');
}
// The reader puts this after the key's path: a refused t reads "ключ s.t: не с «a»".
QString notA() {
    return QStringLiteral("не с «a»");
}
// The field list passes this rule by address, so it has to stay at namespace scope, where it lives
// as long as the program.
constexpr fields::TextRule StartsWithA{&startsWithA, &notA};
// One range for each element of us: the first takes 0..1, the second 0..255. The sample's 200 is
// therefore valid only in second place.
constexpr std::array<Range, 2> UsRanges{{{0, 1}, {0, 255}}};

struct Sample {
    float r = 1.5f;
    // Negative zero equals zero under ==, so a lost sign would slip through operator== and needs a
    // check of its own.
    std::array<float, 2> rs{-0.0f, 2};
    std::array<std::array<float, 1>, 2> rows{{{3}, {4}}};
    double d = 0.5;
    std::uint8_t u = 7;
    std::int16_t i = -2;
    std::array<std::uint8_t, 2> us{1, 200};
    std::array<char, 3> t{'a', 'b', 'c'};
    std::array<std::array<char, 2>, 2> ts{{{'x', 'y'}, {'z', 'w'}}};
    // The three cases a tagged value has to keep apart: empty, a number, and a stored zero, which
    // is not the same as empty.
    std::array<std::optional<std::int16_t>, 3> tags{std::nullopt, 3, 0};
    Inner inner;
    bool operator==(const Sample&) const = default;
};

template <class V, class M>
requires std::same_as<std::remove_const_t<M>, Inner>
constexpr void fieldsOf(V& v, M& m) {
    v.real("f", m.f);
}

// M may be const or not, so one list serves both writing and reading. The order of the calls is
// the order of the bytes in the block and of the keys in the JSON; moving a line changes both.
template <class V, class M>
requires std::same_as<std::remove_const_t<M>, Sample>
constexpr void fieldsOf(V& v, M& m) {
    v.real("r", m.r);
    v.reals("rs", m.rs);
    v.realRows("rows", m.rows);
    v.date("d", m.d);
    // The range is narrower than the type: 10 fits 8 bits but is refused.
    v.integer("u", m.u, {0, 9});
    // With no range given, the limits are those of the type, -32768..32767.
    v.integer("i", m.i);
    v.integers("us", m.us, UsRanges);
    v.text("t", m.t, &StartsWithA);
    v.texts("ts", m.ts);
    // The range binds only a number that is present; an empty element passes.
    v.tagged("tags", m.tags, {0, 3});
    v.object("inner", m.inner);
}

// Little-endian throughout: 1.5f is 0x3FC00000 and is stored as 00 00 c0 3f, and -2 is 0xFFFE,
// stored as fe ff. A tagged value starts with a 16-bit code, 0 for empty with nothing after it, or
// 2 followed by the 16-bit number.
const QByteArray SampleBlock = QByteArray::fromHex(
    "0000c03f"  // r
    "00000080"
    "00000040"  // rs: -0 and 2
    "00004040"
    "00008040"          // rows
    "000000000000e03f"  // d
    "07"                // u
    "feff"              // i
    "01c8"              // us
    "616263"            // t
    "78797a77"          // ts
    "0000"
    "02000300"
    "02000000"    // tags: empty, 3, 0
    "00001041");  // inner.f

QCborMap sampleJson() {
    return writeFieldJson(Sample{});
}

// Returns a fixed word when the model is read, so a wrongly accepted value fails the comparison
// with the expected message. The "s" given here is the root of each reported path.
QString jsonRefusal(const QCborMap& o) {
    QString error;
    if (readFieldJson<Sample>(o, QStringLiteral("s"), &error)) return QStringLiteral("accepted");
    return error;
}

}  // namespace

// Qt Test calls a function ending in _data first and then runs its namesake once per row. QFETCH
// finds the columns by name, so names and types must agree in both.
class TestFields : public QObject {
    Q_OBJECT
  private slots:
    void blockHoldsTheFieldsInListOrder() {
        // 54 is the size of a default Sample, whose first tag is empty: 4+8+8+8+1+2+2+3+4 is 40,
        // the tags take 2+4+4, and inner takes 4. With three numbers in tags it would be 56.
        static_assert(fields::blockSize<Sample>() == 54);
        QCOMPARE(writeFieldBlock(Sample{}), SampleBlock);
        qsizetype n = 0;
        // Four extra bytes follow the block. The reader has to leave them alone and report in n
        // only what it used.
        const auto back = readFieldBlock<Sample>(SampleBlock + "more", &n);
        QVERIFY(back);
        QCOMPARE(n, qsizetype(54));
        QVERIFY(*back == Sample{});
        QVERIFY(std::signbit(back->rs[0]));
    }

    void jsonHoldsTheFieldsInListOrder() {
        const QCborMap o = sampleJson();
        QStringList keys;
        for (auto it = o.begin(); it != o.end(); ++it) keys << it.key().toString();
        // QCborMap keeps insertion order, so the keys show the order in which the field list was
        // walked.
        QCOMPARE(keys,
                 QStringList({"r", "rs", "rows", "d", "u", "i", "us", "t", "ts", "tags", "inner"}));
        // Arrays of plain values stay on one line, while rows get a line each. Negative zero keeps
        // its point, whole numbers have none, and an empty tag is null.
        QCOMPARE(jsonText(o), QByteArray("{\n"
                                         "    \"r\": 1.5,\n"
                                         "    \"rs\": [-0.0, 2],\n"
                                         "    \"rows\": [\n"
                                         "        [3],\n"
                                         "        [4]\n"
                                         "    ],\n"
                                         "    \"d\": 0.5,\n"
                                         "    \"u\": 7,\n"
                                         "    \"i\": -2,\n"
                                         "    \"us\": [1, 200],\n"
                                         "    \"t\": \"abc\",\n"
                                         "    \"ts\": [\"xy\", \"zw\"],\n"
                                         "    \"tags\": [null, 3, 0],\n"
                                         "    \"inner\": {\n"
                                         "        \"f\": 9\n"
                                         "    }\n"
                                         "}\n"));
    }

    void jsonReadsBackEveryBit() {
        Sample s;
        // The quiet bit is clear as well, so a conversion that quiets the NaN would change the
        // bits.
        s.r = std::bit_cast<float>(0xFFA00001u);  // a NaN with sign and payload
        s.d = std::bit_cast<double>(0x7FF4000000000001ull);
        s.tags = {3, std::nullopt, std::nullopt};
        s.i = -32768;
        const auto text = jsonText(writeFieldJson(s));
        QString error;
        const auto back = readFieldJson<Sample>(parseJson(text)->toMap(), "s", &error);
        QVERIFY2(back, qPrintable(error));
        // The blocks are compared, not the models, because a NaN is unequal to itself and
        // operator== would fail even on a perfect copy.
        QCOMPARE(writeFieldBlock(*back), writeFieldBlock(s));
    }

    // Each row spoils one key of a valid sample, so the expected message can come only from that
    // key. Paths give an array index in brackets and a nested key after a dot.
    void jsonRefusals_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");  // JSON text; empty removes the key
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << "d" << QByteArray() << "ключ s.d: отсутствует";
        QTest::newRow("8-bit above its range")
            << "u" << QByteArray("10") << "ключ s.u: целое вне диапазона 0..9";
        QTest::newRow("16-bit beyond its width")
            << "i" << QByteArray("32768") << "ключ s.i: целое вне диапазона -32768..32767";
        // Only the 2 is at fault: the limit shown is that of element 0, not the 0..255 of its
        // neighbour.
        QTest::newRow("element range")
            << "us" << QByteArray("[2, 0]") << "ключ s.us[0]: целое вне диапазона 0..1";
        QTest::newRow("array length")
            << "rs" << QByteArray("[1]") << "ключ s.rs: ожидается массив из 2 элементов";
        QTest::newRow("row length") << "rows" << QByteArray("[[3], [4, 5]]")
                                    << "ключ s.rows[1]: ожидается массив из 1 чисел";
        QTest::newRow("row element")
            << "rows" << QByteArray("[[3], [\"x\"]]") << "ключ s.rows[1][0]: ожидается число";
        // Fits a double but lies above the largest float, about 3.4028235e38.
        QTest::newRow("single overflow")
            << "r" << QByteArray("3.5e38") << "ключ s.r: число вне диапазона одинарной точности";
        QTest::newRow("text rule") << "t" << QByteArray("\"bc\"") << "ключ s.t: не с «a»";
        QTest::newRow("tagged range")
            << "tags" << QByteArray("[null, 4, 0]") << "ключ s.tags[1]: целое вне диапазона 0..3";
        QTest::newRow("tagged kind")
            << "tags" << QByteArray("[null, \"1\", 0]") << "ключ s.tags[1]: ожидается целое число";
        QTest::newRow("object kind")
            << "inner" << QByteArray("[]") << "ключ s.inner: ожидается объект";
        QTest::newRow("inside the object")
            << "inner" << QByteArray("{\"f\": true}") << "ключ s.inner.f: ожидается число";
    }
    void jsonRefusals() {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QString, error);
        QCborMap o = sampleJson();
        // Empty text is no JSON value, which leaves it free to mean "take the key out".
        if (value.isEmpty())
            o.remove(key);
        else
            o[key] = parseJson("{\"v\": " + value + "}")->toMap().value(QStringLiteral("v"));
        QCOMPARE(jsonRefusal(o), error);
    }

    // A nested object is read after the fields around it: a later key missing is named before
    // a fault inside the object.
    void objectIsReadAfterTheFieldsAroundIt() {
        QCborMap o = sampleJson();
        o[QStringLiteral("inner")] = QCborMap{{QStringLiteral("f"), QStringLiteral("x")}};
        QCOMPARE(jsonRefusal(o), QStringLiteral("ключ s.inner.f: ожидается число"));
        // The faulty inner is still in place, so the map now has two faults and the missing key
        // must be the one reported.
        o.remove(QStringLiteral("tags"));
        QCOMPARE(jsonRefusal(o), QStringLiteral("ключ s.tags: отсутствует"));
    }

    // Offsets into SampleBlock: u is at 28, us at 31, t at 33. The tags begin at 40 with the empty
    // one's code; the second has its code at 42 and its number at 44.
    void blockRefusals_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("8-bit above its range") << 28 << QByteArray::fromHex("0a");
        QTest::newRow("element range") << 31 << QByteArray::fromHex("02");
        QTest::newRow("text rule") << 33 << QByteArray("b");
        QTest::newRow("tag code 1") << 40 << QByteArray::fromHex("0100");
        QTest::newRow("tag code 3") << 42 << QByteArray::fromHex("0300");
        QTest::newRow("tagged range") << 44 << QByteArray::fromHex("0400");
        // The number is signed: ff ff is -1, below the range 0..3, not 65535.
        QTest::newRow("tagged negative") << 44 << QByteArray::fromHex("ffff");
    }
    void blockRefusals() {
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        QByteArray b = SampleBlock;
        // Replaces as many bytes as it puts in, so the length stays 54 and only the value can
        // cause the refusal.
        b.replace(offset, bytes.size(), bytes);
        QVERIFY(!readFieldBlock<Sample>(b));
    }

    void shortBlockIsRefused() {
        // Tries each proper prefix, from no bytes to 53, so cuts inside a value and between fields
        // are both covered.
        for (qsizetype n = 0; n < SampleBlock.size(); ++n)
            QVERIFY2(!readFieldBlock<Sample>(SampleBlock.left(n)), qPrintable(QString::number(n)));
    }

    // An empty tagged value takes 2 bytes and a number 4, so the block's length follows them.
    void taggedValuesSetTheLength() {
        Sample s;
        s.tags = {std::nullopt, std::nullopt, std::nullopt};
        const QByteArray b = writeFieldBlock(s);
        // Two numbers fewer than in the default sample, at 2 bytes each: 54 - 4 = 50.
        QCOMPARE(b.size(), qsizetype(50));
        QCOMPARE(qsizetype(fields::blockSize(s)), b.size());
        qsizetype n = 0;
        // Another whole block follows at once. A reader that assumed 54 bytes would run into it,
        // so n must come from the tags actually met.
        const auto back = readFieldBlock<Sample>(b + SampleBlock, &n);
        QVERIFY(back && *back == s);
        QCOMPARE(n, qsizetype(50));
    }
};

QTEST_APPLESS_MAIN(TestFields)
#include "test_fields.moc"
