// The Komnar file block: offsets, tagged counts, refusals, JSON and the refresh on opening.
#include <QCborMap>
#include <QDataStream>
#include <QJsonArray>
#include <QtTest>
#include <cmath>
#include <cstring>

#include "komnar/KomnarBlock.h"
#include "komnar/KomnarJson.h"
#include "komnar/KomnarRefresh.h"
#include "tests/support/Files.h"

namespace {

// A block of known values, written independently of the codec.
QByteArray knownBlock(quint16 tag1 = 2, qint16 count1 = 1, quint8 wall3 = 0, quint8 floorType = 6) {
    // The parts add up to 216 bytes: 8 floats to offset 32, three arrays of five to 92, the tagged
    // counts to 110, six type bytes to 116, two arrays of twelve to 212, and one last float. Each
    // argument changes a single field, so a test can spoil one value and keep the others valid.
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    // QDataStream writes big-endian unless told otherwise.
    s.setByteOrder(QDataStream::LittleEndian);
    // Without this, each float would go out as an 8-byte double and shift all that follows.
    s.setFloatingPointPrecision(QDataStream::SinglePrecision);
    for (float v : {20.5f, -31.f, 5.5f, 4.25f, 3.f, 1.75f, 0.8f, 150.f}) s << v;
    for (float v : {0.f, 1.f, 0.f, 0.f, 0.f}) s << v;   // offsets
    for (float v : {0.f, 1.5f, 0.f, 0.f, 0.f}) s << v;  // widths
    for (float v : {9.f, 0.f, 0.f, 0.f, 0.f}) s << v;   // spacings, element 0 as stored
    // Element 0 is empty: its code 0 has no number after it.
    s << quint16(0);
    s << tag1;
    // The number follows code 2 only, so any other tag1 makes the block 2 bytes shorter.
    if (tag1 == 2) s << count1;
    for (int i = 2; i <= 4; ++i) s << quint16(2) << qint16(0);
    // Four wall types, then the ceiling and the floor. Despite its name, wall3 is the first of
    // them and lands in WallType[0].
    s << wall3 << quint8(1) << quint8(2) << quint8(0) << quint8(3) << floorType;
    for (int i = 0; i < 12; ++i) s << float(i == 0 ? 0 : -30 + i);
    for (int i = 0; i < 12; ++i) s << float(i * 0.5f);
    s << 0.3f;
    return b;
}

}  // namespace

class TestKomnarBlock : public QObject {
    Q_OBJECT
  private slots:
    void startUpBlockOffsets() {
        const QByteArray b = saveKomnarBlock(KomnarModel{});
        QCOMPARE(b.size(), KomnarBlockSize);
        QCOMPARE(test::floatAt(b, 0), 21.f);
        QCOMPARE(test::floatAt(b, 4), -28.f);
        QCOMPARE(test::floatAt(b, 16), 6.f);
        QCOMPARE(test::floatAt(b, 20), 1.5f);
        QCOMPARE(test::floatAt(b, 24), 1.5f);
        // 18 bytes: element 0 is empty and takes 2, while the other four hold a stored zero and
        // take 4 each.
        QCOMPARE(b.mid(92, 18), QByteArray::fromHex("0000"
                                                    "02000000"
                                                    "02000000"
                                                    "02000000"
                                                    "02000000"));
        QCOMPARE(b.mid(110, 6), QByteArray(6, '\0'));
        QCOMPARE(test::floatAt(b, 116), 0.f);
        // Elements 1 to 7 start equal to the outdoor temperature at offset 4; elements 0 and 8 are
        // zero.
        for (int i = 1; i <= 7; ++i) QCOMPARE(test::floatAt(b, 116 + 4 * i), -28.f);
        QCOMPARE(test::floatAt(b, 116 + 4 * 8), 0.f);
        // The twelve KValue floats begin at 164, right after the twelve of TempBehind: 116 + 48.
        QCOMPARE(test::floatAt(b, 164 + 4 * 7), 0.f);
        QCOMPARE(test::floatAt(b, 212), 0.2f);
    }

    void knownBytesFieldByField() {
        const auto m = openKomnarBlock(knownBlock());
        QVERIFY(m);
        QCOMPARE(m->IndoorTemp, 20.5f);
        QCOMPARE(m->OutdoorTemp, -31.f);
        QCOMPARE(m->RoomWidth, 5.5f);
        QCOMPARE(m->RoomDepth, 4.25f);
        QCOMPARE(m->RoomHeight, 3.f);
        QCOMPARE(m->WindowHeight, 1.75f);
        QCOMPARE(m->SillHeight, 0.8f);
        QCOMPARE(m->InfiltrationLoss, 150.f);
        QCOMPARE(m->WindowOffset[1], 1.f);
        QCOMPARE(m->WindowWidth[1], 1.5f);
        // Element 0 is kept as it was stored, not reset, or the byte comparison at the end would
        // fail.
        QCOMPARE(m->WindowSpacing[0], 9.f);
        QVERIFY(!m->WindowCount[0]);
        QCOMPARE(m->windowCount(1), 1);
        QCOMPARE(int(m->WallType[1]), 1);
        QCOMPARE(int(m->WallType[2]), 2);
        QCOMPARE(int(m->CeilingType), 3);
        QCOMPARE(int(m->FloorType), 6);
        // The last elements are checked because a slip anywhere in the array would show there: -30
        // + 11 is -19, and 11 * 0.5 is 5.5.
        QCOMPARE(m->TempBehind[11], -19.f);
        QCOMPARE(m->KValue[11], 5.5f);
        QCOMPARE(m->AirVelocity, 0.3f);
        // SurfCount has no bytes in the block, so it stays 0 after opening.
        QCOMPARE(int(m->SurfCount), 0);
        // Everything the form writes comes back byte for byte.
        QCOMPARE(saveKomnarBlock(*m), knownBlock());
    }

    void emptyTaggedCountReadsAsZero() {
        // Element 1 empty: two bytes shorter; what follows still lands in its field.
        const QByteArray b = knownBlock(0);
        QCOMPARE(b.size(), KomnarBlockSize - 2);
        const auto m = openKomnarBlock(b);
        QVERIFY(m);
        QVERIFY(!m->WindowCount[1]);
        // The accessor gives 0 for an empty count, while the optional itself still tells empty
        // from zero.
        QCOMPARE(m->windowCount(1), 0);
        // The last field of the block: it is right only if the reader moved on by 2 bytes, not 4,
        // at the empty count.
        QCOMPARE(m->AirVelocity, 0.3f);
    }

    // The values lie just outside the limits: the known block opens with floor type 6, and 7 is
    // refused.
    void refusals_data() {
        QTest::addColumn<QByteArray>("block");
        QTest::newRow("wall type 3") << knownBlock(2, 1, 3);
        QTest::newRow("floor type 7") << knownBlock(2, 1, 0, 7);
        QTest::newRow("count 4") << knownBlock(2, 4);
        QTest::newRow("count -1") << knownBlock(2, -1);
        QTest::newRow("tag 3") << knownBlock(3);
        // The block is as long as one with code 0, which opens, so the length alone does not
        // explain the refusal.
        QTest::newRow("tag 1") << knownBlock(1);
        QTest::newRow("one byte short") << knownBlock().left(KomnarBlockSize - 1);
        QTest::newRow("empty") << QByteArray();
    }
    void refusals() {
        QFETCH(QByteArray, block);
        QVERIFY(!openKomnarBlock(block));
    }

    void jsonRoundTrip() {
        // Tag 0 leaves both element 0 and element 1 empty, next to element 2 with a real zero, so
        // null and 0 must stay distinct in the JSON.
        auto m = openKomnarBlock(knownBlock(0));
        QVERIFY(m);
        const QJsonObject o = komnarModelToJson(*m).toJsonObject();
        QVERIFY(o["WindowCount"].toArray().at(0).isNull());
        QVERIFY(o["WindowCount"].toArray().at(1).isNull());
        QCOMPARE(o["WindowCount"].toArray().at(2).toInt(), 0);
        // Widening 0.3f directly would give about 0.300000012, which is not 0.3 as a double.
        QCOMPARE(o["AirVelocity"].toDouble(), 0.3);  // shortest text of the float
        QString error;
        // QJsonObject sorts its keys, so the map arrives in another order than the writer's; the
        // reader has to find its fields by key.
        const auto back = komnarModelFromJson(QCborMap::fromJsonObject(o), &error);
        QVERIFY2(back, qPrintable(error));
        QCOMPARE(saveKomnarBlock(*back), saveKomnarBlock(*m));
        QCOMPARE(back->WindowCount, m->WindowCount);
    }

    void jsonRefusalsNameTheKey_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("named");
        // An undefined value stands for removing the key, because null is a real JSON value and
        // could not mark that.
        QTest::newRow("missing") << "RoomWidth" << QJsonValue(QJsonValue::Undefined)
                                 << "komnar.RoomWidth";
        QTest::newRow("text") << "IndoorTemp" << QJsonValue("x") << "komnar.IndoorTemp";
        // The null before the 4 is a valid empty count, so the path must point to element 1.
        QTest::newRow("count 4") << "WindowCount"
                                 << QJsonValue(QJsonArray{QJsonValue(), 4, 0, 0, 0})
                                 << "komnar.WindowCount[1]";
        QTest::newRow("short array") << "KValue" << QJsonValue(QJsonArray{1, 2}) << "komnar.KValue";
        QTest::newRow("ceiling 4") << "CeilingType" << QJsonValue(4) << "komnar.CeilingType";
        QTest::newRow("wall 3") << "WallType" << QJsonValue(QJsonArray{0, 3, 0, 0})
                                << "komnar.WallType[1]";
    }
    void jsonRefusalsNameTheKey() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, named);
        // Starts from a complete, valid object, so the changed key is the only possible cause of
        // the refusal.
        QJsonObject o = komnarModelToJson(KomnarModel{}).toJsonObject();
        if (value.isUndefined())
            o.remove(key);
        else
            o[key] = value;
        QString error;
        QVERIFY(!komnarModelFromJson(QCborMap::fromJsonObject(o), &error));
        QVERIFY2(error.contains(named), qPrintable(error));
    }

    void calcJsonShapes() {
        // A default model still has zero KValue entries, so the calculation refuses it; the answer
        // is then ok = false with a message.
        const QJsonObject refused = komnarCalcJson(KomnarModel{}).toJsonObject();
        QCOMPARE(refused["ok"].toBool(), false);
        QCOMPARE(refused["message"].toString(),
                 QString("Неверные значения коэффициентов теплопередачи. Расчёт остановлен!"));
        KomnarModel m;
        // Fills exactly the entries 1 to 7, after which the calculation goes through.
        for (int i = 1; i <= 7; ++i) m.KValue[i] = 1;
        m.WindowCount[2] = 1;
        m.WindowWidth[2] = 1;
        m.WindowOffset[2] = 1;
        const QJsonObject o = komnarCalcJson(m).toJsonObject();
        QCOMPARE(o["ok"].toBool(), true);
        const QJsonObject r = o["results"].toObject();
        QCOMPARE(r["SurfCount"].toInt(), 7);
        QCOMPARE(r["SurfCode"].toString(), QString("ajppppw"));
        // One more than SurfCount, as these arrays also carry an element 0; PosFactor below has 7.
        QCOMPARE(r["SurfArea"].toArray().size(), 8);
        QCOMPARE(r["SurfArea"].toArray().at(0).toDouble(), 36.0);
        QCOMPARE(r["SurfArea"].toArray().at(7).toDouble(),
                 36.0 * 6 / 2);  // window area moves, total stays
        QCOMPARE(r["ViewFactor"].toArray().size(), 8);
        QCOMPARE(r["ViewFactor"].toArray().at(7).toArray().size(), 8);
        // The JSON number is a double read from a short decimal, so it is cast back to float
        // before being compared with a float quotient.
        QCOMPARE(float(r["ViewFactor"].toArray().at(7).toArray().at(0).toDouble()), 1.f / 7);
        QCOMPARE(r["PosFactor"].toArray().size(), 7);
        QCOMPARE(r["Emissivity"].toArray().size(), 8);
        QCOMPARE(r["SurfTemp"].toArray().size(), 5);
        QCOMPARE(r["SurfTemp"].toArray().at(4).toArray().size(), 10);
        QCOMPARE(r["AlphaRad"].toArray().at(0).toArray().size(), 8);
        QCOMPARE(r["AlphaConv"].toArray().size(), 5);
        QCOMPARE(r["HeatLoss"].toArray().size(), 5);
    }

    void refreshStoresWhatTheBoxesShow() {
        KomnarModel read;
        // A refresh passes the values through the text of the boxes, so digits that are not shown
        // are lost, and a value its box cannot hold is replaced.
        read.IndoorTemp = 20.123456789f;  // shows 7 digits: 20.12346
        read.OutdoorTemp = -25;
        read.TempBehind[7] = -40;         // contradicts tн: follows it
        read.TempBehind[3] = 1.0000001f;  // shows "1"
        read.AirVelocity = 12;            // outside 0..10: the box shows 0
        read.InfiltrationLoss = 20000;    // not stored: stays
        read.KValue[2] = -1;              // not stored: stays
        read.KValue[3] = 0.33333334f;
        read.WindowCount[2] = 2;
        read.WindowWidth[2] = 1.2f;
        read.WindowCount[3].reset();
        read.SurfCount = 8;
        // The locale is passed in, which keeps the result independent of the machine's settings.
        const KomnarModel m = refreshKomnar(read, QLocale(QLocale::Russian, QLocale::Russia));
        QCOMPARE(m.IndoorTemp, 20.12346f);
        QCOMPARE(m.OutdoorTemp, -25.f);
        QCOMPARE(m.TempBehind[7], -25.f);
        QCOMPARE(m.TempBehind[3], 1.f);
        QCOMPARE(m.AirVelocity, 0.f);
        QCOMPARE(m.InfiltrationLoss, 20000.f);
        QCOMPARE(m.KValue[2], -1.f);
        // 0.33333334 shown with seven digits is 0.3333333, and that is what gets stored.
        QCOMPARE(m.KValue[3], 0.3333333f);
        QCOMPARE(m.windowCount(2), 2);
        QCOMPARE(m.WindowWidth[2], 1.2f);
        // The list shows an empty count as 0 and the form stores it as an integer.
        QCOMPARE(m.WindowCount[3], std::optional<std::int16_t>(0));
        // Unlike element 3, element 0 stays empty after the refresh.
        QVERIFY(!m.WindowCount[0]);
        // A result count already in the model survives the refresh.
        QCOMPARE(int(m.SurfCount), 8);
    }
};

QTEST_APPLESS_MAIN(TestKomnarBlock)
#include "test_komnar_block.moc"
