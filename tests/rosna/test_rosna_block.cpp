// The Rosna block: offsets of every field, byte-exact round trips, refusals; its JSON and the
// refresh of an opened block.
#include <QCborMap>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtTest>
#include <cstring>

#include "format/FixedText.h"
#include "format/JsonValues.h"
#include "rosna/RosnaBlock.h"
#include "rosna/RosnaCalc.h"
#include "rosna/RosnaJson.h"
#include "rosna/RosnaRefresh.h"

namespace {

RosnaText fixed(const QString& s) {
    const QByteArray b = kvr::toFixedText(s, 25);
    RosnaText t{};
    std::memcpy(t.data(), b.constData(), 25);
    return t;
}

template <class T>
T at(const QByteArray& b, int offset) {
    T v;
    std::memcpy(&v, b.constData() + offset, sizeof v);
    return v;
}

// A model whose every element differs, so that a field at a wrong offset shows.
RosnaModel distinct() {
    RosnaModel m;
    m.City = fixed(QStringLiteral("Екатеринбург"));
    m.LayerCount = 4;
    for (int k = 0; k < 7; ++k) {
        m.LayerName[std::size_t(k)] = fixed(QStringLiteral("Слой %1").arg(k));
        m.Thickness[std::size_t(k)] = 0.01f * float(k + 1);
        m.Conductivity[std::size_t(k)] = 0.1f * float(k + 1);
        m.VapourPermeability[std::size_t(k)] = 0.001f * float(k + 1);
    }
    for (int i = 0; i < 13; ++i) {
        m.MonthTemp[std::size_t(i)] = -20.5f + float(i);
        m.MonthVapourPressure[std::size_t(i)] = 1.25f + float(i);
    }
    m.IndoorTemp = {1.5f, 20, 22};
    m.IndoorHumidity = {2.5f, 55, 60};
    m.InsulationDensity = -1234;
    m.MoistureGainLimit = 250;
    m.UniformityR = 0.87f;
    return m;
}

}  // namespace

class TestRosnaBlock : public QObject {
    Q_OBJECT
  private slots:
    void startUpBlock() {
        const QByteArray b = saveRosnaBlock(RosnaModel{});
        QCOMPARE(b.size(), 420);
        QCOMPARE(b.left(25), kvr::toFixedText(QStringLiteral("Москва"), 25));
        QCOMPARE(b.left(6), QByteArray("\xCC\xEE\xF1\xEA\xE2\xE0"));
        QCOMPARE(quint8(b.at(25)), quint8(1));
        // Names never written hold zero bytes; every number is zero.
        QCOMPARE(b.mid(26), QByteArray(420 - 26, '\0'));
    }

    void offsets() {
        const RosnaModel m = distinct();
        const QByteArray b = saveRosnaBlock(m);
        QCOMPARE(b.size(), RosnaBlockSize);
        QCOMPARE(b.left(25), kvr::toFixedText(QStringLiteral("Екатеринбург"), 25));
        QCOMPARE(quint8(b.at(25)), quint8(4));
        for (int k = 0; k < 7; ++k) {
            QCOMPARE(b.mid(26 + 25 * k, 25),
                     kvr::toFixedText(QStringLiteral("Слой %1").arg(k), 25));
            QCOMPARE(at<float>(b, 201 + 4 * k), 0.01f * float(k + 1));
            QCOMPARE(at<float>(b, 229 + 4 * k), 0.1f * float(k + 1));
            QCOMPARE(at<float>(b, 257 + 4 * k), 0.001f * float(k + 1));
        }
        for (int i = 0; i < 13; ++i) {
            QCOMPARE(at<float>(b, 285 + 4 * i), -20.5f + float(i));
            QCOMPARE(at<float>(b, 337 + 4 * i), 1.25f + float(i));
        }
        QCOMPARE(at<float>(b, 389), 1.5f);
        QCOMPARE(at<float>(b, 393), 20.0f);
        QCOMPARE(at<float>(b, 397), 22.0f);
        QCOMPARE(at<float>(b, 401), 2.5f);
        QCOMPARE(at<float>(b, 409), 60.0f);
        QCOMPARE(at<qint16>(b, 413), qint16(-1234));
        QCOMPARE(quint8(b.at(415)), quint8(250));
        QCOMPARE(at<float>(b, 416), 0.87f);
        // Little-endian on the disk: 0.87f is 0x3F5EB852.
        QCOMPARE(b.mid(416, 4), QByteArray("\x52\xB8\x5E\x3F", 4));

        const auto back = openRosnaBlock(b);
        QVERIFY(back);
        QVERIFY(*back == m);
    }

    // Any bytes with a count of 1 to 6 come back byte for byte: NaN patterns, zero bytes in the
    // texts and the undefined code-page byte included.
    void randomBlocksRoundTrip() {
        QRandomGenerator rng(20261221);
        for (int n = 0; n < 2000; ++n) {
            QByteArray b(RosnaBlockSize, '\0');
            for (char& c : b) c = char(rng.bounded(256));
            b[25] = char(1 + rng.bounded(6));
            const auto m = openRosnaBlock(b);
            QVERIFY(m);
            QCOMPARE(saveRosnaBlock(*m), b);
        }
    }

    void refusals_data() {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("layers");
        const QByteArray good = saveRosnaBlock(distinct());
        auto withCount = [&good](int count) {
            QByteArray b = good;
            b[25] = char(count);
            return b;
        };
        QTest::newRow("6 layers") << withCount(6) << true << 6;
        QTest::newRow("7 layers refused") << withCount(7) << false << 0;
        QTest::newRow("255 layers refused") << withCount(255) << false << 0;
        // Read as stored; opening makes it one layer (the refresh).
        QTest::newRow("0 layers read as 0") << withCount(0) << true << 0;
        QTest::newRow("one byte short") << good.left(419) << false << 0;
        QTest::newRow("one byte long") << good + '\0' << false << 0;
        QTest::newRow("empty") << QByteArray() << false << 0;
    }
    void refusals() {
        QFETCH(QByteArray, block);
        QFETCH(bool, opens);
        QFETCH(int, layers);
        const auto m = openRosnaBlock(block);
        QCOMPARE(m.has_value(), opens);
        if (opens) QCOMPARE(int(m->LayerCount), layers);
        if (opens) QCOMPARE(int(refreshRosna(*m, QLocale::c()).LayerCount), std::max(layers, 1));
    }

    void jsonRoundTrip() {
        RosnaModel m = distinct();
        m.LayerName[6] = RosnaText{};  // never written: 25 zero characters
        m.MonthTemp[0] = std::numeric_limits<float>::quiet_NaN();
        m.MonthTemp[1] = -std::numeric_limits<float>::infinity();
        const QJsonObject o = rosnaModelToJson(m).toJsonObject();
        QCOMPARE(o.value("City").toString(), QStringLiteral("Екатеринбург") + QString(13, ' '));
        QCOMPARE(o.value("LayerName").toArray().at(6).toString(), QString(25, QChar(0)));
        QCOMPARE(o.value("MonthTemp").toArray().at(0).toString(), QStringLiteral("NaN"));
        QCOMPARE(o.value("UniformityR").toDouble(), 0.87);  // the shortest text of the float
        // Through the text of a file, as `kvr dump` writes it and `kvr build` reads it.
        const QCborMap read = kvr::parseJson(kvr::jsonText(rosnaModelToJson(m)))->toMap();
        QString error;
        const auto back = rosnaModelFromJson(read, &error);
        QVERIFY2(back, qPrintable(error));
        QCOMPARE(saveRosnaBlock(*back), saveRosnaBlock(m));
    }

    void jsonRefusals_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");  // undefined: key removed
        QTest::addColumn<QString>("named");
        QTest::newRow("missing") << "UniformityR" << QJsonValue(QJsonValue::Undefined)
                                 << "rosna.UniformityR";
        QTest::newRow("7 layers") << "LayerCount" << QJsonValue(7) << "rosna.LayerCount";
        QTest::newRow("short array")
            << "MonthTemp" << QJsonValue(QJsonArray{1, 2}) << "rosna.MonthTemp";
        QTest::newRow("density range")
            << "InsulationDensity" << QJsonValue(40000) << "rosna.InsulationDensity";
        QTest::newRow("dw negative")
            << "MoistureGainLimit" << QJsonValue(-1) << "rosna.MoistureGainLimit";
        QTest::newRow("text as number") << "City" << QJsonValue(5) << "rosna.City";
    }
    void jsonRefusals() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, named);
        QJsonObject o = rosnaModelToJson(RosnaModel{}).toJsonObject();
        if (value.isUndefined())
            o.remove(key);
        else
            o[key] = value;
        QString error;
        QVERIFY(!rosnaModelFromJson(QCborMap::fromJsonObject(o), &error));
        QVERIFY2(error.contains(named), qPrintable(error));
    }

    void jsonCutsAndPadsTexts() {
        QJsonObject o = rosnaModelToJson(RosnaModel{}).toJsonObject();
        o["City"] = QStringLiteral("Петропавловск-Камчатский край");
        QString error;
        const auto m = rosnaModelFromJson(QCborMap::fromJsonObject(o), &error);
        QVERIFY(m);
        QCOMPARE(saveRosnaBlock(*m).left(25),
                 kvr::toFixedText(QStringLiteral("Петропавловск-Камчатский "), 25));
    }

    // The boxes show at most 7 significant digits; what they show is what the form keeps.
    void refreshThroughTheBoxes() {
        RosnaModel read;
        read.MonthTemp[1] = 1.23456789f;
        read.MonthTemp[2] = std::numeric_limits<float>::quiet_NaN();
        read.MonthVapourPressure[12] = 0.1f;
        read.IndoorTemp[2] = 20.0000019f;
        read.Thickness[1] = 0.123456789f;
        read.Thickness[2] = 0.123456789f;  // not shown on opening: stays as read
        read.UniformityR = 3.14159274f;
        read.InsulationDensity = -7;
        read.MoistureGainLimit = 200;  // clamped only when the box is left
        const RosnaModel m = refreshRosna(read, QLocale(QLocale::Russian, QLocale::Russia));
        QCOMPARE(m.MonthTemp[1], 1.234568f);
        QVERIFY(std::isnan(m.MonthTemp[2]));
        QCOMPARE(m.MonthVapourPressure[12], 0.1f);
        QCOMPARE(m.IndoorTemp[2], 20.0f);
        QCOMPARE(m.Thickness[1], 0.1234568f);
        QCOMPARE(m.Thickness[2], 0.123456789f);
        QCOMPARE(m.UniformityR, 3.141593f);
        QCOMPARE(m.InsulationDensity, qint16(-7));
        QCOMPARE(m.MoistureGainLimit, quint8(200));
        QVERIFY(m.City == read.City);
        // A second opening changes nothing more.
        QCOMPARE(saveRosnaBlock(refreshRosna(m, QLocale(QLocale::Russian))), saveRosnaBlock(m));
    }

    void calcJson() {
        RosnaModel m = distinct();
        m.Conductivity[2] = 0.04f;
        m.MonthTemp = {0, 1, 2, 3, 8, 12, 16, 18, 16, 11, 6, 2, 1};  // no frost: η not computed
        const QJsonObject o = rosnaCalcJson(m).toJsonObject();
        QCOMPARE(o.value("ok").toBool(), true);
        const QJsonObject r = o.value("results").toObject();
        const QStringList keys = {"InsulationLayer",
                                  "dw",
                                  "Rp_nar",
                                  "Rp_o",
                                  "Rp_vn",
                                  "Rout",
                                  "Rtotal",
                                  "z0",
                                  "z1",
                                  "z2",
                                  "z3",
                                  "tn0",
                                  "tn1",
                                  "tn2",
                                  "tn3",
                                  "en",
                                  "en0",
                                  "ev1",
                                  "ev2",
                                  "ev",
                                  "t0",
                                  "t1",
                                  "t2",
                                  "t3",
                                  "E0",
                                  "E1",
                                  "E2",
                                  "E3",
                                  "E",
                                  "Rp1_tr",
                                  "eta",
                                  "Rp2_tr"};
        QCOMPARE(r.keys().size(), keys.size());
        for (const QString& k : keys) QVERIFY2(r.contains(k), qPrintable(k));
        const RosnaResults direct = *calculateRosna(m).results;
        QCOMPARE(r.value("InsulationLayer").toInt(), 2);
        QCOMPARE(float(r.value("E").toDouble()), direct.E);
        QCOMPARE(r.value("z3").toInt(), 7);
        QVERIFY(r.value("eta").isNull());

        m.UniformityR = 0;
        const QJsonObject refused = rosnaCalcJson(m).toJsonObject();
        QCOMPARE(refused.value("ok").toBool(true), false);
        QCOMPARE(
            refused.value("message").toString(),
            QStringLiteral(
                "Ошибка в коэффициенте теплотехнической однородности >0...1. Расчёт остановлен."));
        QVERIFY(!refused.contains("results"));
    }
};

QTEST_GUILESS_MAIN(TestRosnaBlock)
#include "test_rosna_block.moc"
