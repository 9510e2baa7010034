// The moisture calculation against values worked out from the formulas, the period and
// insulation rules, every refusal in check order, and the arithmetic failures.
#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/AppInfo.h"
#include "rosna/RosnaCalc.h"
#include "tests/support/Models.h"

using namespace kvr;
using namespace kvr::rosna;

namespace {

// A two-layer wall for the rules that do not need a realistic one.
RosnaModel simple() {
    RosnaModel m = test::rosnaWall();
    m.LayerCount = 2;
    return m;
}

void closeTo(double actual, double expected, const char* what) {
    const double tol = 2e-5 * std::max(1.0, std::fabs(expected));
    if (std::fabs(actual - expected) > tol)
        QFAIL(qPrintable(QStringLiteral("%1: %2, expected %3")
                             .arg(what)
                             .arg(actual, 0, 'g', 9)
                             .arg(expected, 0, 'g', 9)));
}

// The results of a calculation that must not be refused: on a refusal nothing (the caller's
// QVERIFY fails) and the message in the log.
std::optional<RosnaResults> calculated(const RosnaModel& m) {
    const RosnaOutcome out = calculateRosna(m);
    if (!out.results) qWarning("refused: %s", out.message.c_str());
    return out.results;
}

}  // namespace

class TestRosnaCalc : public QObject {
    Q_OBJECT
  private slots:
    void saturationPressure_data() {
        QTest::addColumn<float>("t");
        QTest::addColumn<double>("pa");
        // The polynomial's own values, and within 0.4 % of the norms' table at and above 0 °C.
        QTest::newRow("0 °C") << 0.0f << 611.1136044985;
        QTest::newRow("20 °C") << 20.0f << 2338.0;
        QTest::newRow("15 °C") << 15.0f << 1705.0;
    }
    void saturationPressure() {
        QFETCH(float, t);
        QFETCH(double, pa);
        const double tol = t == 0 ? 1e-4 : 0.004 * pa;
        QVERIFY2(std::fabs(SaturationPressure(t) - pa) <= tol,
                 qPrintable(QString::number(SaturationPressure(t))));
    }

    void saturationRisesWithTemperature() {
        for (float t = -25; t < 40; t += 0.5f)
            QVERIFY(SaturationPressure(t + 0.5f) > SaturationPressure(t));
        // Far below the range of the method the polynomial turns up again but never below 1 Pa.
        for (float t = -200; t < 0; t += 1) QVERIFY(SaturationPressure(t) >= 1.0f);
    }

    // The values below come from evaluating the formulas independently, in double precision.
    void realisticWall() {
        const RosnaOutcome out = calculateRosna(test::rosnaWall());
        QVERIFY2(out.results, out.message.c_str());
        QVERIFY(out.message.empty());
        const RosnaResults& r = *out.results;
        QCOMPARE(int(r.InsulationLayer), 2);
        QCOMPARE(r.dw, 0.10f);
        closeTo(r.Rp_nar, 1.096209090909091, "Rп.нар");
        closeTo(r.Rout, 0.17248333333333332, "Rout");
        closeTo(r.Rp_o, 5.132010101010101, "Rп.o");
        closeTo(r.Rtotal, 2.6879916203188734, "Rtotal");
        closeTo(r.Rp_vn, 4.03580101010101, "Rп.вн");
        QCOMPARE(int(r.z0), 152);
        QCOMPARE(int(r.z1), 5);
        QCOMPARE(int(r.z2), 2);
        QCOMPARE(int(r.z3), 5);
        closeTo(r.tn0, -14.52, "tн0");
        closeTo(r.tn1, -14.52, "tн1");
        closeTo(r.tn2, 1.9, "tн2");
        closeTo(r.tn3, 14.44, "tн3");
        closeTo(r.en, 642.5, "eн");
        closeTo(r.en0, 214.0, "eн0");
        closeTo(r.ev1, 1283.575634978175, "eв1");
        closeTo(r.ev2, 1584.8421853884602, "eв2");
        closeTo(r.ev, 1409.1033643157937, "eв");
        closeTo(r.t0, -12.30491695373651, "t0");
        closeTo(r.t1, -12.30491695373651, "t1");
        closeTo(r.t2, 3.0614427328322478, "t2");
        closeTo(r.t3, 14.925110887304516, "t3");
        closeTo(r.E0, 234.3077623492033, "E0");
        closeTo(r.E1, 234.3077623492033, "E1");
        closeTo(r.E2, 759.7945015989217, "E2");
        closeTo(r.E3, 1690.309392938424, "E3");
        closeTo(r.E, 928.5562316363316, "E");
        closeTo(r.Rp1_tr, 1.841526515399351, "Rп1,тр");
        QVERIFY(r.eta);
        closeTo(*r.eta, 6.758082711068973, "η");
        closeTo(r.Rp2_tr, 8.648655714119245, "Rп2,тр");
    }

    // r multiplies both thermal resistances, so only their ratio, which does not depend on it,
    // reaches the results.
    void uniformityOnlyScales() {
        RosnaModel m = test::rosnaWall();
        m.UniformityR = 0.5f;
        const std::optional<RosnaResults> half = calculated(m);
        const std::optional<RosnaResults> full = calculated(test::rosnaWall());
        QVERIFY(half);
        QVERIFY(full);
        closeTo(half->Rtotal, full->Rtotal * 0.5 / 0.9, "Rtotal");
        closeTo(half->t2, full->t2, "t2");
        closeTo(half->Rp2_tr, full->Rp2_tr, "Rп2,тр");
    }

    void periods_data() {
        QTest::addColumn<QVector<float>>("temps");  // January to December
        QTest::addColumn<int>("z0");
        QTest::addColumn<int>("z1");
        QTest::addColumn<int>("z2");
        QTest::addColumn<int>("z3");
        QTest::addColumn<double>("tn0");
        QTest::addColumn<double>("tn1");
        QTest::addColumn<double>("tn2");
        QTest::addColumn<double>("tn3");
        QTest::newRow("-5 and 5 are spring-autumn")
            << QVector<float>{-5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, -6} << 62 << 1 << 2 << 9 << -5.5
            << -6.0 << 0.0 << 6.0;
        QTest::newRow("0 accumulates nothing") << QVector<float>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}
                                               << 0 << 0 << 12 << 0 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("January and February are 60 days")
            << QVector<float>{-10, -1, 3, 8, 12, 16, 18, 16, 11, 6, 2, 1} << 60 << 1 << 4 << 7
            << -5.5 << -10.0 << 1.25 << 87.0 / 7;
        QTest::newRow("a whole year below zero is 366 days")
            << QVector<float>{-1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12} << 366 << 7 << 5
            << 0 << -6.5 << -9.0 << -3.0 << 0.0;
    }
    void periods() {
        QFETCH(QVector<float>, temps);
        QFETCH(int, z0);
        QFETCH(int, z1);
        QFETCH(int, z2);
        QFETCH(int, z3);
        QFETCH(double, tn0);
        QFETCH(double, tn1);
        QFETCH(double, tn2);
        QFETCH(double, tn3);
        RosnaModel m = simple();
        for (int i = 0; i < 12; ++i) m.MonthTemp[std::size_t(i + 1)] = temps[i];
        const RosnaOutcome out = calculateRosna(m);
        QVERIFY2(out.results, out.message.c_str());
        const RosnaResults& r = *out.results;
        QCOMPARE(int(r.z0), z0);
        QCOMPARE(int(r.z1), z1);
        QCOMPARE(int(r.z2), z2);
        QCOMPARE(int(r.z3), z3);
        closeTo(r.tn0, tn0, "tн0");
        closeTo(r.tn1, tn1, "tн1");
        closeTo(r.tn2, tn2, "tн2");
        closeTo(r.tn3, tn3, "tн3");
        // A period whose mean is zero has no temperature in the plane either.
        if (tn1 == 0) QCOMPARE(r.E1, 0.0f);
        if (tn0 == 0) QCOMPARE(r.E0, 0.0f);
    }

    void noFrost() {
        RosnaModel m = test::rosnaWall();
        m.MonthTemp = {0, 0.5f, 1, 3, 8, 12, 16, 18, 16, 11, 6, 2, 0};
        const std::optional<RosnaResults> results = calculated(m);
        QVERIFY(results);
        const RosnaResults& r = *results;
        QCOMPARE(int(r.z0), 0);
        QCOMPARE(r.tn0, 0.0f);
        QCOMPARE(r.t0, 0.0f);
        QCOMPARE(r.E0, 0.0f);
        QCOMPARE(r.en0, 0.0f);
        QVERIFY(!r.eta);
        QCOMPARE(r.Rp2_tr, 0.0f);
        // No winter either: its terms drop out of E.
        QCOMPARE(int(r.z1), 0);
        QCOMPARE(int(r.z2), 5);
        QCOMPARE(int(r.z3), 7);
        QCOMPARE(r.E1, 0.0f);
        closeTo(r.E, (5.0 * r.E2 + 7.0 * r.E3) / 12, "E");
    }

    void insulation_data() {
        QTest::addColumn<QVector<float>>("conductivity");  // layers 1..n
        QTest::addColumn<int>("layer");                    // 0: refused
        QTest::newRow("outer layer lowest") << QVector<float>{0.04f, 0.81f} << 0;
        QTest::newRow("equal to the outer layer") << QVector<float>{0.5f, 0.5f} << 2;
        QTest::newRow("lowest inside") << QVector<float>{0.81f, 0.05f, 0.7f} << 2;
        QTest::newRow("tie goes to the inner layer")
            << QVector<float>{0.81f, 0.05f, 0.05f, 0.9f} << 3;
        QTest::newRow("outer lowest of six")
            << QVector<float>{0.01f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f} << 0;
        QTest::newRow("innermost") << QVector<float>{0.8f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f} << 6;
    }
    void insulation() {
        QFETCH(QVector<float>, conductivity);
        QFETCH(int, layer);
        RosnaModel m = test::rosnaWall();
        m.LayerCount = std::uint8_t(conductivity.size());
        for (int k = 1; k <= conductivity.size(); ++k) {
            m.Conductivity[std::size_t(k)] = conductivity[k - 1];
            m.Thickness[std::size_t(k)] = 0.01f * float(k);
            m.VapourPermeability[std::size_t(k)] = 0.1f;
        }
        const RosnaOutcome out = calculateRosna(m);
        if (layer == 0) {
            QVERIFY(!out.results);
            QCOMPARE(QString::fromStdString(out.message),
                     QStringLiteral("Не найден слой утеплителя. Расчёт остановлен!"));
        } else {
            QVERIFY2(out.results, out.message.c_str());
            QCOMPARE(int(out.results->InsulationLayer), layer);
            QCOMPARE(out.results->dw, 0.01f * float(layer));
        }
    }

    // Each row breaks one check and every check after it, so the first failing one speaks.
    void refusals_data() {
        QTest::addColumn<int>("breaks");
        QTest::addColumn<QString>("message");
        QTest::newRow("r 0")
            << 0
            << "Ошибка в коэффициенте теплотехнической однородности >0...1. Расчёт остановлен.";
        QTest::newRow("r above 1")
            << 1
            << "Ошибка в коэффициенте теплотехнической однородности >0...1. Расчёт остановлен.";
        QTest::newRow("one layer") << 2 << "Число слоёв меньше 2. Расчёт остановлен!";
        QTest::newRow("thickness") << 3 << "Не задана толщина слоя 2";
        QTest::newRow("conductivity") << 4 << "Не задан коэфф. теплопроводности слоя 2";
        QTest::newRow("permeability") << 5 << "Не задан коэфф. паропроницания слоя 2";
        QTest::newRow("cold humidity 0,5")
            << 6 << "Неверное значение относительной влажности. 1...100%";
        QTest::newRow("warm humidity 101")
            << 7 << "Неверное значение относительной влажности. 1...100%";
        QTest::newRow("no insulation") << 8 << "Не найден слой утеплителя. Расчёт остановлен!";
    }
    void refusals() {
        QFETCH(int, breaks);
        QFETCH(QString, message);
        RosnaModel m = simple();
        // Later checks are broken too; layer 2 keeps permeability 0 only past its own check.
        if (breaks <= 8) m.Conductivity = {0, 0.04f, 0.81f, 0, 0, 0, 0};
        if (breaks <= 7) m.IndoorHumidity[2] = 101;
        if (breaks <= 6) m.IndoorHumidity[1] = 0.5f;
        if (breaks <= 5) m.VapourPermeability[2] = 0;
        if (breaks <= 4) m.Conductivity[2] = 0;
        if (breaks <= 3) m.Thickness[2] = 0;
        if (breaks <= 2) m.LayerCount = 1;
        if (breaks == 1) m.UniformityR = 1.01f;
        if (breaks == 0) m.UniformityR = 0;
        const RosnaOutcome out = calculateRosna(m);
        QVERIFY(!out.results);
        QCOMPARE(QString::fromStdString(out.message), message);
    }

    void onlyZeroIsRefused() {
        RosnaModel m = simple();
        m.Thickness[1] = -0.12f;
        m.VapourPermeability[2] = -0.3f;
        m.IndoorHumidity = {0, 1, 100};
        m.UniformityR = 1;
        QVERIFY(calculateRosna(m).results);
        // The layer numbers past the count are not looked at.
        m.Thickness[3] = 0;
        QVERIFY(calculateRosna(m).results);
    }

    void arithmeticFailure_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("temperature not a number") << 0;
        QTest::newRow("power overflows") << 1;
        QTest::newRow("too large for single precision") << 2;
        QTest::newRow("zero denominator: dw 0 and E0 = eн0") << 3;
        QTest::newRow("thickness infinite") << 4;
    }
    void arithmeticFailure() {
        QFETCH(int, kind);
        RosnaModel m = test::rosnaWall();
        switch (kind) {
            case 0:
                m.MonthTemp[7] = std::numeric_limits<float>::quiet_NaN();
                break;
            case 1:
                m.MonthTemp[1] = 1e30f;
                break;
            case 2:
                m.Thickness[1] = 3e38f;
                m.VapourPermeability[1] = 1e-3f;
                break;
            case 3: {
                // Every month at -2 °C: all of them spring-autumn and of the accumulation
                // period, E0 = E. The pressure is set so that eн0 equals E0 exactly.
                m.MonthTemp.fill(-2);
                m.MoistureGainLimit = 0;
                m.MonthVapourPressure.fill(5);
                const std::optional<RosnaResults> first = calculated(m);
                QVERIFY(first);
                const float e0 = first->E0;
                QVERIFY(e0 > 1);
                bool found = false;
                for (float p = std::nextafter(e0 / 100, 0.0f), tries = 0; tries < 8 && !found;
                     ++tries) {
                    if (float(100.0 * p) == e0) {
                        m.MonthVapourPressure.fill(p);
                        found = true;
                    }
                    p = std::nextafter(p, 1e9f);
                }
                QVERIFY(found);
                break;
            }
            case 4:
                m.Thickness[3] = std::numeric_limits<float>::infinity();
                break;
        }
        const RosnaOutcome out = calculateRosna(m);
        QVERIFY(!out.results);
        QCOMPARE(QString::fromStdString(out.message),
                 QString::fromUtf8(kvr::ArithmeticFailureText));
    }

    // Any input whatever, from a file or typed: either a message or finite results, and no
    // undefined behaviour on the way (the sanitizer build runs this too).
    void anyInputEndsCleanly() {
        QRandomGenerator rng(4242);
        auto value = [&rng]() -> float {
            switch (rng.bounded(6)) {
                case 0: {  // any bit pattern: NaN, infinities, denormals, huge values
                    const quint32 bits = rng.generate();
                    float f;
                    std::memcpy(&f, &bits, sizeof f);
                    return f;
                }
                case 1:
                    return 0;
                case 2:
                    return float(rng.bounded(200.0) - 100);
                default:
                    return float(rng.bounded(2.0));
            }
        };
        int computed = 0;
        for (int n = 0; n < 20000; ++n) {
            RosnaModel m = test::rosnaWall();
            m.LayerCount = std::uint8_t(rng.bounded(8));
            for (auto* a : {&m.Thickness, &m.Conductivity, &m.VapourPermeability})
                for (float& v : *a)
                    if (rng.bounded(3) == 0) v = value();
            for (auto* a : {&m.MonthTemp, &m.MonthVapourPressure})
                for (float& v : *a)
                    if (rng.bounded(3) == 0) v = value();
            if (rng.bounded(2)) m.IndoorTemp[1 + rng.bounded(2)] = value();
            if (rng.bounded(4) == 0) m.IndoorHumidity[1 + rng.bounded(2)] = value();
            if (rng.bounded(4) == 0) m.UniformityR = value();
            m.InsulationDensity = std::int16_t(rng.bounded(65536) - 32768);
            m.MoistureGainLimit = std::uint8_t(rng.bounded(256));
            const RosnaOutcome out = calculateRosna(m);
            if (!out.results) {
                QVERIFY(!out.message.empty());
                continue;
            }
            ++computed;
            const RosnaResults& r = *out.results;
            for (float v : {r.dw,     r.Rp_nar,
                            r.Rp_o,   r.Rp_vn,
                            r.Rout,   r.Rtotal,
                            r.tn0,    r.tn1,
                            r.tn2,    r.tn3,
                            r.en,     r.en0,
                            r.ev1,    r.ev2,
                            r.ev,     r.t0,
                            r.t1,     r.t2,
                            r.t3,     r.E0,
                            r.E1,     r.E2,
                            r.E3,     r.E,
                            r.Rp1_tr, r.eta.value_or(0),
                            r.Rp2_tr})
                QVERIFY(std::isfinite(v));
            QVERIFY(r.InsulationLayer >= 2 && r.InsulationLayer <= m.LayerCount);
            QCOMPARE(r.z1 + r.z2 + r.z3, 12);
        }
        QVERIFY(computed > 1000);
    }
};

QTEST_GUILESS_MAIN(TestRosnaCalc)
#include "test_rosna_calc.moc"
