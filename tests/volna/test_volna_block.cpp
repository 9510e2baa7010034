/*
 * Checks the two stored forms of a VolnaModel, the binary block and the JSON object, and the
 * refresh applied on opening. distinctModel() gives neighbouring fields different values, so a
 * wrong offset or swapped field changes the bytes. The tests compare the writer with a block built
 * by hand, read it back, and feed in damaged blocks and objects that must be refused. Models are
 * mostly compared through their saved bytes, so the tests on offsets carry the others.
 */
#include <QCborMap>
#include <QJsonDocument>
#include <QtEndian>
#include <QtTest>
#include <cstring>

#include "format/FixedText.h"
#include "format/JsonValues.h"
#include "volna/VolnaBlock.h"
#include "volna/VolnaJson.h"
#include "volna/VolnaRefresh.h"

namespace {

// Writes a single as four little-endian bytes on any host. memcpy takes the bit pattern without
// reading the float through a foreign pointer type; b must already reach offset + 4.
void putReal(QByteArray& b, int offset, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    qToLittleEndian(bits, b.data() + offset);
}

// The inverse of putReal(), with the same byte order.
float getReal(const QByteArray& b, int offset) {
    const std::uint32_t bits = qFromLittleEndian<std::uint32_t>(b.constData() + offset);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

// Stores a name as 25 bytes padded with spaces. A name never set keeps its zero bytes, and the
// format tells the two apart.
void setName(VolnaModel& m, int i, const QString& text) {
    const QByteArray t = kvr::toFixedText(text, 25);
    std::memcpy(m.LayerName[static_cast<std::size_t>(i)].data(), t.constData(), 25);
}

// A model whose every field differs from its neighbours, so a shifted offset shows.
VolnaModel distinctModel() {
    VolnaModel m;
    m.LayerCount = 3;
    // Element 0 is filled as well: layers count from 1, but the block stores all eleven elements.
    for (int i = 0; i <= 10; ++i) {
        m.Thickness[i] = 0.01f * float(i + 1);
        m.Conductivity[i] = 0.1f * float(i + 1);
        m.HeatCapacity[i] = 1.0f + float(i);
        m.Density[i] = 1000.0f + float(i);
    }
    setName(m, 1, QStringLiteral("Кирпич"));
    setName(m, 10, QStringLiteral("Штукатурка"));
    m.PointCount = 73;
    m.EndTime = 48;
    m.AlphaIn = 8.7f;
    m.AlphaOut = 23.0f;
    m.UniformityR = 0.87f;
    // 9 is no regime, and it stands in element 0, which belongs to no side, so the block has to
    // carry it unchanged.
    m.Regime = {9, 2, 5};
    for (int s = 0; s < 3; ++s)
        for (int k = 0; k < 25; ++k) m.RegimeParam[s][k] = float(100 * s + k) + 0.5f;
    // Follows the parameter slots, whose values are 100 * side + slot + 0.5: slot 24 of row 2
    // holds 224.5, so a value names its own place.
    m.SolarAbsorption = 0.7f;
    m.SolarPeak = 400;
    m.SunDuration = 12;
    m.SunPeakTime = 13;
    return m;
}

}  // namespace

class TestVolnaBlock : public QObject {
    Q_OBJECT
  private slots:
    // The values a fresh project starts with, checked in the model and at their places in the
    // saved block.
    void startUpModel() {
        const VolnaModel m;
        QCOMPARE(m.LayerCount, 1);
        QCOMPARE(m.PointCount, 100);
        QCOMPARE(m.UniformityR, 0.87f);
        QCOMPARE(m.Regime[1], 0);
        QCOMPARE(m.Regime[2], 4);
        QCOMPARE(m.EndTime, 0);
        QCOMPARE(m.LayerName[1][0], '\0');
        const QByteArray b = saveVolnaBlock(m);
        QCOMPARE(b.size(), VolnaBlockSize);
        QCOMPARE(quint8(b[0]), 1);
        QCOMPARE(quint8(b[452]), 100);
        QCOMPARE(getReal(b, 462), 0.87f);
        QCOMPARE(quint8(b[468]), 4);
    }

    // The writer's bytes against a block assembled by hand from the offsets of the format.
    void offsets() {
        const VolnaModel m = distinctModel();
        // Starts from zeros, so a byte the loops below miss shows up as a difference wherever the
        // writer puts something else.
        QByteArray want(VolnaBlockSize, '\0');
        want[0] = char(3);
        for (int i = 0; i <= 10; ++i) {
            // Eleven names of 25 bytes fill bytes 1 to 275. Four arrays of eleven reals follow, 44
            // bytes each, hence the starts at 276, 320, 364 and 408, and byte 452 for what comes
            // next.
            std::memcpy(want.data() + 1 + 25 * i, m.LayerName[i].data(), 25);
            putReal(want, 276 + 4 * i, m.Thickness[i]);
            putReal(want, 320 + 4 * i, m.Conductivity[i]);
            putReal(want, 364 + 4 * i, m.HeatCapacity[i]);
            putReal(want, 408 + 4 * i, m.Density[i]);
        }
        want[452] = char(73);
        want[453] = char(48);
        putReal(want, 454, 8.7f);  // inner coefficient first
        putReal(want, 458, 23.0f);
        putReal(want, 462, 0.87f);
        // One byte for each of the three regime elements; 467 is the outdoor and 468 the indoor
        // one.
        want[466] = char(9);
        want[467] = char(2);
        want[468] = char(5);
        // 75 reals of 4 bytes run from 469 to 768, a whole row of 25 before the next, so the solar
        // values begin at 769 and the last real ends the block at byte 784.
        for (int s = 0; s < 3; ++s)
            for (int k = 0; k < 25; ++k) putReal(want, 469 + 4 * (25 * s + k), m.RegimeParam[s][k]);
        putReal(want, 769, 0.7f);
        putReal(want, 773, 400);
        putReal(want, 777, 12);
        putReal(want, 781, 13);
        QCOMPARE(saveVolnaBlock(m), want);
        // Name 1 starts at 1 + 25 = 26. In this encoding a Cyrillic letter takes one byte, so the
        // word fills six bytes and the rest of the 25 are spaces.
        QCOMPARE(QByteArray(want.constData() + 26, 6), kvr::encodeCp1251(QStringLiteral("Кирпич")));
        QCOMPARE(want.at(26 + 24), ' ');
        QCOMPARE(want.at(1), '\0');  // name 0 never written
    }

    void roundTrip() {
        const QByteArray b = saveVolnaBlock(distinctModel());
        const auto m = openVolnaBlock(b);
        QVERIFY(m);
        QCOMPARE(saveVolnaBlock(*m), b);
        QCOMPARE(kvr::fromFixedText(QByteArrayView(m->LayerName[10].data(), 25)).trimmed(),
                 QStringLiteral("Штукатурка"));
        // Never-written names keep their zero bytes.
        QCOMPARE(m->LayerName[5], (std::array<char, 25>{}));
        // The last slot of the last row: if the row length or the order of the rows were wrong, it
        // would be among the values to move.
        QCOMPARE(m->RegimeParam[2][24], 224.5f);
    }

    // One byte of a valid block is changed per row. The limits are tried on both sides: 10 layers
    // open and 11 don't, regime 5 opens and 6 doesn't.
    void refusals_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("opens");
        QTest::newRow("ten layers") << 0 << 10 << true;
        QTest::newRow("eleven layers") << 0 << 11 << false;
        // Read as a signed char this byte would be -1 and slip under an upper limit of 10, so it
        // must be taken as unsigned.
        QTest::newRow("255 layers") << 0 << 255 << false;
        QTest::newRow("outdoor regime 5") << 467 << 5 << true;
        QTest::newRow("outdoor regime 6") << 467 << 6 << false;
        QTest::newRow("indoor regime 6") << 468 << 6 << false;
        // Element 0 belongs to neither side and is not checked, so even 200 opens.
        QTest::newRow("unused regime element") << 466 << 200 << true;
    }
    void refusals() {
        QFETCH(int, offset);
        QFETCH(int, value);
        QFETCH(bool, opens);
        QByteArray b = saveVolnaBlock(VolnaModel{});
        b[offset] = char(value);
        QCOMPARE(openVolnaBlock(b).has_value(), opens);
    }

    // The length must match exactly: one byte short, one byte extra and an empty array are all
    // refused.
    void wrongSize() {
        const QByteArray b = saveVolnaBlock(VolnaModel{});
        QVERIFY(!openVolnaBlock(b.left(784)));
        QVERIFY(!openVolnaBlock(b + 'x'));
        QVERIFY(!openVolnaBlock(QByteArray()));
    }

    void layerCountZeroOpensAsOne() {
        QByteArray b = saveVolnaBlock(distinctModel());
        b[0] = 0;
        const auto m = openVolnaBlock(b);
        QVERIFY(m);
        // The block keeps what is stored; opening makes it one layer.
        QCOMPARE(m->LayerCount, 0);
        QCOMPARE(saveVolnaBlock(*m), b);
        // Turning 0 into one layer is the work of refreshVolna(), not of the reader, so a block
        // can pass through reading and writing unchanged.
        QCOMPARE(refreshVolna(*m, QLocale::c()).LayerCount, 1);
    }

    void jsonRoundTrip() {
        const VolnaModel m = distinctModel();
        const QJsonObject o = volnaModelToJson(m).toJsonObject();
        QCOMPARE(o.value("Regime").toArray().size(), 3);
        QCOMPARE(o.value("RegimeParam").toArray().at(1).toArray().size(), 25);
        // A name never set becomes 25 zero characters, not an empty text, so its difference from a
        // blank name survives the round trip.
        QCOMPARE(o.value("LayerName").toArray().at(5).toString(), QString(25, QChar(0)));
        QCOMPARE(o.value("AlphaIn").toDouble(), 8.7);  // shortest text of the single
        // Through the text of a document, as dump and build pass it.
        const QCborMap back = kvr::parseJson(kvr::jsonText(volnaModelToJson(m)))->toMap();
        QString error;
        const auto m2 = volnaModelFromJson(back, &error);
        QVERIFY2(m2, qPrintable(error));
        // Comparing the saved blocks covers every stored field at once, including the hidden
        // elements with index 0.
        QCOMPARE(saveVolnaBlock(*m2), saveVolnaBlock(m));
    }

    // Each row spoils one key and gives the path the error has to name, down to the array element
    // where there is one.
    void jsonRefusals_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("named");
        // An undefined value stands for a key that is absent; jsonRefusals() removes the key for
        // it.
        QTest::newRow("missing") << "EndTime" << QJsonValue(QJsonValue::Undefined)
                                 << "volna.EndTime";
        QTest::newRow("text for number") << "AlphaIn" << QJsonValue("x") << "volna.AlphaIn";
        // 256 is the first number that doesn't fit the byte of the point count.
        QTest::newRow("byte range") << "PointCount" << QJsonValue(256) << "volna.PointCount";
        QTest::newRow("layer count") << "LayerCount" << QJsonValue(11) << "volna.LayerCount";
        QTest::newRow("regime") << "Regime" << QJsonValue(QJsonArray{0, 6, 4}) << "volna.Regime[1]";
        // The outer array has the right three rows, so the error has to come from the length of
        // the first inner row.
        QTest::newRow("short slots")
            << "RegimeParam" << QJsonValue(QJsonArray{QJsonArray{}, QJsonArray{}, QJsonArray{}})
            << "volna.RegimeParam[0]";
        QTest::newRow("short names")
            << "LayerName" << QJsonValue(QJsonArray{"a"}) << "volna.LayerName";
    }
    void jsonRefusals() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, named);
        // Starts from a complete, valid object, so the changed key is the one possible cause of
        // the refusal.
        QJsonObject o = volnaModelToJson(VolnaModel{}).toJsonObject();
        if (value.isUndefined())
            o.remove(key);
        else
            o[key] = value;
        QString error;
        QVERIFY(!volnaModelFromJson(QCborMap::fromJsonObject(o), &error));
        QVERIFY2(error.contains(named), qPrintable(error));
    }

    void jsonTextsPaddedAndCut() {
        QJsonObject o = volnaModelToJson(VolnaModel{}).toJsonObject();
        QJsonArray names = o.value("LayerName").toArray();
        // Five letters are padded with 20 spaces, and 30 characters are cut to 25, so texts of any
        // length fit the fixed field instead of being refused.
        names[1] = QStringLiteral("Бетон");
        names[2] = QString(30, QLatin1Char('x'));
        o["LayerName"] = names;
        const auto m = volnaModelFromJson(QCborMap::fromJsonObject(o), nullptr);
        QVERIFY(m);
        QCOMPARE(kvr::fromFixedText(QByteArrayView(m->LayerName[1].data(), 25)),
                 QStringLiteral("Бетон") + QString(20, QLatin1Char(' ')));
        QCOMPARE(kvr::fromFixedText(QByteArrayView(m->LayerName[2].data(), 25)),
                 QString(25, QLatin1Char('x')));
    }

    // Opening stores back what the boxes show: at most 7 significant digits, for the scheme
    // values and layer 1 only.
    void refresh() {
        // Needs a model with more digits than a box shows: 1.23456789 becomes 1.234568. Layer 2
        // gets the same thickness as layer 1, and only the latter may be rounded.
        VolnaModel m = distinctModel();
        m.AlphaOut = 1.23456789f;
        m.Thickness[1] = 0.123456789f;
        m.Thickness[2] = 0.123456789f;
        m.UniformityR = std::numeric_limits<float>::quiet_NaN();
        // The regime parameters are left out of the rounding, so this one has to come back with
        // its digits intact.
        m.RegimeParam[1][1] = 1.23456789f;
        const VolnaModel r = refreshVolna(m, QLocale(QLocale::Russian, QLocale::Russia));
        QCOMPARE(r.AlphaOut, 1.234568f);
        QCOMPARE(r.Thickness[1], 0.1234568f);
        QCOMPARE(r.Thickness[2], 0.123456789f);
        QCOMPARE(r.RegimeParam[1][1], 1.23456789f);
        QVERIFY(std::isnan(r.UniformityR));  // a text that is no number stores nothing
        QCOMPARE(r.PointCount, 73);
        QCOMPARE(r.AlphaIn, 8.7f);
    }
};

// No widgets and no event loop are involved, so the tests run without an application object.
QTEST_APPLESS_MAIN(TestVolnaBlock)
#include "test_volna_block.moc"
