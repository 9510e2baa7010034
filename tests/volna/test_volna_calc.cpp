/*
 * Checks the Volna calculation from its parts up to whole runs. AirTemperature() is called alone
 * for each regime, with a context that holds the state passed between steps. calculateVolna() is
 * then tested on its grid, its messages and its failures, where an outcome carries either results
 * or a message. The last tests compare whole runs with physics, with a closed formula and with a
 * series solution, and throw random inputs at the code. Most runs start from
 * test::volnaBrickWall() and change a few fields.
 */
#include <QtTest>
#include <cmath>
#include <cstring>
#include <random>

#include "base/AppInfo.h"
#include "tests/support/Models.h"
#include "volna/AirTemperature.h"
#include "volna/VolnaCalc.h"

using namespace kvr;
using namespace kvr::volna;

namespace {

// Runs the calculation and keeps just the message, which is empty when the run succeeded.
QString messageOf(const VolnaModel& m) {
    return QString::fromStdString(calculateVolna(m).message);
}

}  // namespace

class TestVolnaCalc : public QObject {
    Q_OBJECT
  private slots:
    // Rows give a regime, its first four parameters, a time in hours and the temperature expected
    // at it.
    void regimes_data() {
        QTest::addColumn<int>("regime");
        QTest::addColumn<QList<float>>("p");  // P1..P4
        QTest::addColumn<float>("tau");
        QTest::addColumn<float>("expected");
        // For the cosine 10 is the mean, 8 the full swing and 14 the hour of the maximum, so the
        // air moves between 14 and 6 degrees. For the cold snap -10 is the normal level, -30 the
        // lowest, 12 the length and 18 the hour of the minimum, so it lasts from hour 12 to 24.
        const QList<float> cosine{10, 8, 14, 0}, snap{-10, -30, 12, 18};
        QTest::newRow("constant") << 0 << QList<float>{-12.5f, 0, 0, 0} << 7.0f << -12.5f;
        QTest::newRow("cosine at maximum") << 1 << cosine << 14.0f << 14.0f;
        QTest::newRow("cosine at minimum") << 1 << cosine << 2.0f << 6.0f;
        // Hour 8 is six hours from the maximum, a quarter of the day, where the cosine is zero and
        // the mean of 10 remains.
        QTest::newRow("cosine at mean") << 1 << cosine << 8.0f << 10.0f;
        QTest::newRow("cold snap minimum") << 2 << snap << 18.0f << -30.0f;
        // Hour 15 is midway between the start at 12 and the minimum at 18, and the air is halfway
        // from -10 to -30. Hour 21 mirrors it.
        QTest::newRow("cold snap falling") << 2 << snap << 15.0f << -20.0f;
        QTest::newRow("cold snap rising") << 2 << snap << 21.0f << -20.0f;
        QTest::newRow("cold snap lower bound excluded") << 2 << snap << 12.0f << -10.0f;
        QTest::newRow("cold snap upper bound excluded") << 2 << snap << 24.0f << -10.0f;
        // A snap of zero length has no inside, so the normal level must come back and nothing may
        // be divided by the length; its row is at the end of this group.
        QTest::newRow("cold snap before") << 2 << snap << 5.0f << -10.0f;
        QTest::newRow("cold snap without duration")
            << 2 << QList<float>{-10, -30, 0, 18} << 18.0f << -10.0f;
        // The 99s in the other slots would show if this regime read more than its first parameter.
        QTest::newRow("solar regime reads slot 1")
            << 3 << QList<float>{-7, 99, 99, 99} << 3.0f << -7.0f;
    }
    void regimes() {
        QFETCH(int, regime);
        QFETCH(QList<float>, p);
        QFETCH(float, tau);
        QFETCH(float, expected);
        // The same regime has to give the same temperature on either side, so each row runs for
        // outdoor and indoor.
        for (int side = 1; side <= 2; ++side) {
            VolnaModel m;
            // The solar gain is divided by AlphaOut, so the coefficient is given a real value
            // here.
            m.AlphaOut = 23;
            m.Regime[side] = static_cast<std::uint8_t>(regime);
            // Parameters count from 1 in the model and from 0 in the row; slot 0 stays unused by
            // these regimes.
            for (int k = 0; k < 4; ++k) m.RegimeParam[side][k + 1] = p[k];
            // The context holds the step length, the temperature of the inner surface and the
            // active inner coefficient, as coolingSwitchesOff() shows. These regimes must leave
            // the coefficient alone.
            AirContext ctx{1, 0, 8.7f};
            const auto t = AirTemperature(m, tau, side, ctx);
            QVERIFY(t);
            QVERIFY2(std::fabs(*t - expected) < 1e-5f, qPrintable(QString::number(*t)));
            QCOMPARE(ctx.alphaInActive, 8.7f);
        }
    }

    // The gain the sun adds to the air temperature, tried at the peak, between peak and edge, at
    // both edges and at night.
    void solarWindow_data() {
        QTest::addColumn<int>("regime");
        QTest::addColumn<float>("tau");
        QTest::addColumn<double>("added");
        // Absorption times peak over AlphaOut: 0.7 * 400 / 23 is about 12.17 degrees.
        const double peak = 0.7 * 400 / 23;
        for (int regime : {0, 1, 2, 3}) {
            const QByteArray r = QByteArray::number(regime);
            QTest::newRow("peak " + r) << regime << 13.0f << peak;
            // Three hours from the peak in a day of 12 hours is an angle of 45 degrees, so about
            // 8.61 of the 12.17 degrees remain.
            QTest::newRow("quarter " + r) << regime << 10.0f << peak * std::cos(3.141592 * 3 / 12);
            // Twelve hours around 13 run from 7 to 19, and at both ends the gain is zero.
            QTest::newRow("sunrise excluded " + r) << regime << 7.0f << 0.0;
            QTest::newRow("sunset excluded " + r) << regime << 19.0f << 0.0;
            QTest::newRow("night " + r) << regime << 22.0f << 0.0;
        }
        // The cooling and table regimes take no sun, so even the peak hour adds nothing.
        QTest::newRow("cooling has none") << 4 << 13.0f << 0.0;
        QTest::newRow("table has none") << 5 << 13.0f << 0.0;
    }
    void solarWindow() {
        QFETCH(int, regime);
        QFETCH(float, tau);
        QFETCH(double, added);
        VolnaModel m;
        m.AlphaOut = 23;
        m.SolarAbsorption = 0.7f;
        m.SolarPeak = 400;
        m.SunDuration = 12;
        m.SunPeakTime = 13;
        m.Regime[1] = static_cast<std::uint8_t>(regime);
        // With each regime reduced to a steady 5 degrees, whatever exceeds 5 is the solar gain,
        // and one expectation serves all six regimes.
        for (auto& v : m.RegimeParam[1]) v = 5;  // every regime reads 5 at these times
        m.RegimeParam[1][3] = 0;                 // cosine maximum at 0 h, cold snap empty
        m.RegimeParam[1][2] = 0;                 // cosine without swing
        AirContext ctx{100, 5, 8.7f};            // cooling still on its first step
        const auto t = AirTemperature(m, tau, 1, ctx);
        QVERIFY(t);
        QVERIFY2(std::fabs(*t - (5 + added)) < 1e-4, qPrintable(QString::number(*t)));
    }

    // Times are rounded to the nearest hour, and a half goes to the even one: 2.5 reads hour 2 and
    // 3.5 reads hour 4. So 24.5 still reads the last entry, while 24.6 rounds to 25, which the
    // table doesn't have.
    void tableRegime_data() {
        QTest::addColumn<float>("tau");
        QTest::addColumn<int>("hour");  // -1: outside the table
        QTest::newRow("2.5 reads hour 2") << 2.5f << 2;
        QTest::newRow("3.5 reads hour 4") << 3.5f << 4;
        QTest::newRow("2.6 reads hour 3") << 2.6f << 3;
        QTest::newRow("24.5 reads hour 24") << 24.5f << 24;
        QTest::newRow("24.6 is past the table") << 24.6f << -1;
    }
    void tableRegime() {
        QFETCH(float, tau);
        QFETCH(int, hour);
        VolnaModel m;
        m.Regime[2] = RegimeTable;
        // The value names its hour, so a wrong slot can be read off the failed comparison. The 25
        // slots stand for hours 0 to 24, slot 0 included.
        for (int h = 0; h < 25; ++h) m.RegimeParam[2][h] = float(100 + h);
        AirContext ctx{1, 0, 8.7f};
        const auto t = AirTemperature(m, tau, 2, ctx);
        if (hour < 0) {
            // A time past the table gives no value at all, which the caller has to treat as a
            // failure of the run.
            QVERIFY(!t);
        } else {
            QVERIFY(t);
            QCOMPARE(*t, float(100 + hour));
        }
    }

    // Regime[2] isn't set here because cooling is the indoor regime of a new model.
    void coolingSwitchesOff() {
        VolnaModel m;
        m.RegimeParam[2][1] = 20;
        // A step of 0.24 h, the inner surface at 13.5 degrees and the inner coefficient still at
        // 8.7.
        AirContext ctx{0.24f, 13.5f, 8.7f};
        QCOMPARE(*AirTemperature(m, 0.24f, 2, ctx), 20.0f);  // first step: heating still on
        QCOMPARE(ctx.alphaInActive, 8.7f);
        QCOMPARE(*AirTemperature(m, 0.48f, 2, ctx), 13.5f);  // then the air follows the surface
        // The call changes the context: a coefficient of 0 cuts the heat exchange at the inner
        // face from now on. The calls must therefore come in the order of time.
        QCOMPARE(ctx.alphaInActive, 0.0f);
    }

    // Node counts for given layer thicknesses, close to one node per centimetre plus one. Very
    // thin layers depart from that: 38 + 1 cm gives 41 nodes, but 38 + 1.5 cm gives 40.
    void grid_data() {
        QTest::addColumn<QList<float>>("layers");
        QTest::addColumn<int>("nodes");  // 0: the run fails
        QTest::newRow("38 cm") << QList<float>{0.38f} << 39;
        QTest::newRow("38 + 2 cm") << QList<float>{0.38f, 0.02f} << 41;
        QTest::newRow("38 + 1.5 cm") << QList<float>{0.38f, 0.015f} << 40;
        QTest::newRow("38 + 1 cm") << QList<float>{0.38f, 0.01f} << 41;
        QTest::newRow("38 + 1.85 cm") << QList<float>{0.38f, 0.0185f} << 41;
        // 99.5 cm gives 100 nodes, the most that randomInputs() allows in a result. The next two
        // rows are still under the 1 m limit on the total, so they pass the input checks and fail
        // in the run.
        QTest::newRow("99.5 cm") << QList<float>{0.995f} << 100;
        QTest::newRow("99.8 cm") << QList<float>{0.998f} << 0;
        QTest::newRow("ten layers of 9.9 cm") << QList<float>(10, 0.099f) << 0;
    }
    void grid() {
        QFETCH(QList<float>, layers);
        QFETCH(int, nodes);
        VolnaModel m = test::volnaBrickWall();
        m.LayerCount = static_cast<std::uint8_t>(layers.size());
        for (int i = 0; i < layers.size(); ++i) {
            m.Thickness[i + 1] = layers[i];
            // All layers get the same material, so the rows differ in nothing but thickness.
            m.Conductivity[i + 1] = 0.81f;
            m.HeatCapacity[i + 1] = 0.88f;
            m.Density[i + 1] = 1800;
        }
        const VolnaOutcome o = calculateVolna(m);
        if (nodes == 0) {
            QVERIFY(!o.results);
            QCOMPARE(QString::fromStdString(o.message),
                     QString::fromUtf8(kvr::ArithmeticFailureText));
        } else {
            QVERIFY2(o.results, o.message.c_str());
            QCOMPARE(int(o.results->NodeCount), nodes);
        }
    }

    // One field of a valid two-layer wall is changed per row, and the exact message is expected.
    // Rows on both sides of a limit show whether the limit itself is allowed.
    void checks_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("message");  // empty: runs
        const QString alphaIn =
            "Ошибка в коэфф. теплопередачи внутреннего воздуха. Расчёт остановлен.";
        const QString alphaOut =
            "Ошибка в коэфф. теплопередачи наружного воздуха. Расчёт остановлен.";
        const QString indoor =
            "Ошибка в температуре воздуха в помещении до откл СО. 0...50градусов. Расчёт "
            "остановлен.";
        const QString surface =
            "Ошибка в температуре на поверхности в помещении. Расчёт остановлен.";
        const QString outdoor =
            "Ошибка в температуре наружного воздуха. 0...-50градусов. Расчёт остановлен.";
        const QString r =
            "Ошибка в коэффициенте теплотехнической однородности >0...1. Расчёт остановлен.";
        const QString layer = "Толщина слоя должна быть в пределах 0,01...<1м. Расчёт остановлен.";
        const QString heat =
            "Теплоёмкость слоя должна быть больше 0 кДЖ/(кг*К). Расчёт остановлен.";
        const QString density = "Плотностьсть слоя должна быть больше 0 кг/м3. Расчёт остановлен.";
        const QString total =
            "Толщина ограждения должна быть в пределах 0,1...<1м. Расчёт остановлен.";
        const QString points =
            "Количество точек расчёта должно быть в диапазоне 20...100. Расчёт остановлен!";
        const QString time = "Время расчёта должно быть в диапазоне 1...100. Расчёт остановлен!";
        QTest::newRow("valid") << "" << 0.0f << "";
        QTest::newRow("AlphaIn 0") << "AlphaIn" << 0.0f << alphaIn;
        QTest::newRow("AlphaOut 0") << "AlphaOut" << 0.0f << alphaOut;
        // Any ordered comparison with NaN is false, so a check written as "refuse if not above 0"
        // catches it, while "refuse if 0 or below" would let it through.
        QTest::newRow("AlphaOut NaN") << "AlphaOut" << NAN << alphaOut;
        QTest::newRow("indoor 50.5") << "P21" << 50.5f << indoor;
        QTest::newRow("indoor -0.5") << "P21" << -0.5f << indoor;
        // The target for the surface must differ from both the indoor 20 and the outdoor -25
        // degrees; the next row tries the other one.
        QTest::newRow("target equals indoor") << "P22" << 20.0f << surface;
        QTest::newRow("target equals outdoor") << "P22" << -25.0f << surface;
        QTest::newRow("target -50.5") << "P22" << -50.5f << surface;
        QTest::newRow("outdoor 0.5") << "P11" << 0.5f << outdoor;
        QTest::newRow("outdoor 0 runs") << "P11" << 0.0f << "";
        QTest::newRow("outdoor -50.5") << "P11" << -50.5f << outdoor;
        QTest::newRow("r 0") << "r" << 0.0f << r;
        QTest::newRow("r 1.01") << "r" << 1.01f << r;
        QTest::newRow("thin layer") << "Thickness2" << 0.0099f << layer;
        QTest::newRow("layer over 1 m") << "Thickness2" << 1.01f << layer;
        // A layer of 1 m is still within its own limit, which 1.01 m breaks, but with the first
        // layer of 0.25 m the wall comes to 1.25 m.
        QTest::newRow("layer of 1 m fails the total") << "Thickness2" << 1.0f << total;
        QTest::newRow("heat capacity 0") << "HeatCapacity2" << 0.0f << heat;
        QTest::newRow("density 0") << "Density2" << 0.0f << density;
        // Total sets both layers to half the value. The limits on the total are exclusive at both
        // ends, so exactly 0.1 m and exactly 1 m are refused.
        QTest::newRow("total exactly 0.1 m") << "Total" << 0.1f << total;
        QTest::newRow("total exactly 1 m") << "Total" << 1.0f << total;
        QTest::newRow("19 points") << "PointCount" << 19.0f << points;
        QTest::newRow("101 points") << "PointCount" << 101.0f << points;
        QTest::newRow("20 points run") << "PointCount" << 20.0f << "";
        QTest::newRow("EndTime 0") << "EndTime" << 0.0f << time;
        // 200 h is expected to run, like the 255 h in adiabaticCooling().
        QTest::newRow("EndTime 200 runs") << "EndTime" << 200.0f << "";
    }
    void checks() {
        QFETCH(QString, field);
        QFETCH(float, value);
        QFETCH(QString, message);
        // Two layers, so the rows that change element 2 act on a layer in use.
        VolnaModel m = test::volnaBrickWall({0.25f, 0.12f});
        if (field == "AlphaIn") m.AlphaIn = value;
        if (field == "AlphaOut") m.AlphaOut = value;
        if (field == "P11") m.RegimeParam[1][1] = value;
        if (field == "P21") m.RegimeParam[2][1] = value;
        if (field == "P22") m.RegimeParam[2][2] = value;
        if (field == "r") m.UniformityR = value;
        if (field == "Thickness2") m.Thickness[2] = value;
        if (field == "HeatCapacity2") m.HeatCapacity[2] = value;
        if (field == "Density2") m.Density[2] = value;
        if (field == "Total") m.Thickness[1] = m.Thickness[2] = value / 2;
        // The rows give floats and the model holds bytes; the values in the table, up to 200, fit
        // the byte.
        if (field == "PointCount") m.PointCount = static_cast<std::uint8_t>(value);
        if (field == "EndTime") m.EndTime = static_cast<std::uint8_t>(value);
        if (field == "P11" && value < -50) m.RegimeParam[2][2] = -50;  // keep check 4 passing
        const VolnaOutcome o = calculateVolna(m);
        QCOMPARE(QString::fromStdString(o.message), message);
        // Results and message exclude each other: a run has results exactly when no message came
        // back.
        QCOMPARE(o.results.has_value(), message.isEmpty());
        if (o.results) QCOMPARE(int(o.results->Steps.size()), int(m.PointCount));
    }

    // The order of the checks is part of the behaviour, because the user sees one message at a
    // time.
    void checksInOrder() {
        // Everything wrong at once: the first check speaks.
        QCOMPARE(messageOf(VolnaModel{}),
                 QString("Ошибка в коэфф. теплопередачи внутреннего воздуха. Расчёт остановлен."));
        VolnaModel m = test::volnaBrickWall();
        m.HeatCapacity[1] = 0;
        m.Thickness[1] = 0.001f;  // the thickness of a layer is checked before its capacity
        QCOMPARE(messageOf(m),
                 QString("Толщина слоя должна быть в пределах 0,01...<1м. Расчёт остановлен."));
    }

    // Conductivity has no input check and no message of its own. A layer adds thickness over
    // conductivity to the resistance, so 0 surfaces as an arithmetic failure in the run.
    void zeroConductivityFails() {
        VolnaModel m = test::volnaBrickWall({0.25f, 0.12f});
        m.Conductivity[2] = 0;
        QCOMPARE(messageOf(m), QString::fromUtf8(kvr::ArithmeticFailureText));
    }

    void tableRegimePastHour24Fails() {
        VolnaModel m = test::volnaBrickWall();
        m.Regime[1] = RegimeTable;
        for (auto& v : m.RegimeParam[1]) v = -25;
        m.EndTime = 24;
        QVERIFY(calculateVolna(m).results);  // the last step ends at hour 24
        // One hour more takes the last steps beyond 24.5 h, where the table no longer gives a
        // value.
        m.EndTime = 25;
        QCOMPARE(messageOf(m), QString::fromUtf8(kvr::ArithmeticFailureText));
    }

    void overflowFails() {
        VolnaModel m = test::volnaBrickWall();
        m.Regime[1] = RegimeSolar;
        // 3e38 is close to the largest single, about 3.4e38, and times 1000 the gain leaves that
        // range. A day of 24 h with its peak at noon makes sure that the sun is up during the run.
        m.SolarPeak = 3e38f;
        m.SolarAbsorption = 1000;
        m.SunDuration = 24;
        m.SunPeakTime = 12;
        QCOMPARE(messageOf(m), QString::fromUtf8(kvr::ArithmeticFailureText));
    }

    // The first profile against the closed form of steady conduction through two layers.
    void steadyProfile() {
        VolnaModel m = test::volnaBrickWall({0.25f, 0.12f});
        // An insulating second layer makes the resistances very unequal, so swapped layers or
        // faces would show in the temperatures.
        m.Conductivity[2] = 0.05f;
        m.UniformityR = 0.87f;
        const auto o = calculateVolna(m);
        QVERIFY(o.results);
        // Both surface resistances plus thickness over conductivity for the two layers, each layer
        // reduced by the uniformity of 0.87. The sum is about 2.515, and 45 degrees across it give
        // a flow of about 17.9.
        const double R0 = 1 / 8.7 + 1 / 23.0 + 0.25 * 0.87 / 0.81 + 0.12 * 0.87 / 0.05;
        const double q = 45 / R0;
        // The first entry is the steady state at time 0, before any cooling, so the formula
        // applies to it directly.
        const VolnaStep& s = o.results->Steps.front();
        QCOMPARE(s.F, 1);
        QCOMPARE(s.tau0, 0.0f);
        QCOMPARE(s.Tout, -25.0f);
        QCOMPARE(s.Tin, 20.0f);
        QVERIFY(std::fabs(s.T1 - (-25 + q / 23)) < 1e-4);
        QVERIFY(std::fabs(s.Tn - (20 - q / 8.7)) < 1e-4);
        // 25 cm and 12 cm give 37 intervals and so 38 nodes.
        QCOMPARE(o.results->NodeCount, 38);
        // The step is 0.24 h, and 3.6 thousand seconds to the hour make it 0.864.
        QCOMPARE(o.results->StepKs, float(0.24f * 3.6));
    }

    // Heating off, outdoor air held: the wall tends to the outdoor temperature, the adiabatic
    // inner surface behind the outer one.
    void adiabaticCooling() {
        VolnaModel m = test::volnaBrickWall({0.12f});
        // The largest end time a byte can hold, so the thin wall has time to cool right through.
        m.EndTime = 255;
        const auto o = calculateVolna(m);
        QVERIFY(o.results);
        const auto& steps = o.results->Steps;
        QCOMPARE(o.results->AlphaInActive, 0.0f);
        // Starts at the second step because each is compared with the one before; the first is the
        // steady state with the heating on.
        for (std::size_t i = 1; i < steps.size(); ++i) {
            QCOMPARE(steps[i].Tin, steps[i - 1].Tn);  // the indoor air follows the surface
            QVERIFY(steps[i].Tn <= steps[i - 1].Tn);
            QVERIFY(steps[i].T1 <= steps[i].Tn + 1e-4f);
        }
        // Nodes count from 1. After 255 h each has to be within 0.01 degrees of the outdoor -25.
        for (int t = 1; t <= o.results->NodeCount; ++t)
            QVERIFY(std::fabs(o.results->NodeTemp[t] + 25) < 0.01);
        QVERIFY(o.results->SwitchOffMark);
    }

    // The mark belongs to the first step at which the inner surface is below the target. It is set
    // once at most, and its time is repeated in the results.
    void switchOffMark() {
        VolnaModel m = test::volnaBrickWall();
        auto o = calculateVolna(m);
        QVERIFY(o.results && o.results->SwitchOffMark);
        int marks = 0;
        for (const auto& s : o.results->Steps) {
            if (s.mark) {
                ++marks;
                QCOMPARE(s.tau0, *o.results->SwitchOffMark);
                QVERIFY(s.Tn < 12);
            } else if (!marks) {
                // Before the mark no step may be below the target of 12, otherwise the mark came
                // too late.
                QVERIFY(s.Tn >= 12);
            }
        }
        QCOMPARE(marks, 1);
        // Below the target already in the steady profile: one mark at time 0.
        m.RegimeParam[2][2] = 15;
        o = calculateVolna(m);
        QVERIFY(o.results && o.results->SwitchOffMark);
        QCOMPARE(*o.results->SwitchOffMark, 0.0f);
        // Later steps stay below the target as well, so a count of one shows that the mark isn't
        // set again.
        QCOMPARE(std::count_if(o.results->Steps.begin(), o.results->Steps.end(),
                               [](const VolnaStep& s) { return s.mark; }),
                 1);
        // No mark without the cooling regime on the indoor side.
        m.Regime[2] = RegimeConstant;
        // With a constant indoor temperature the heating is never switched off, so there is no
        // moment to mark.
        o = calculateVolna(m);
        QVERIFY(o.results && !o.results->SwitchOffMark);
    }

    // Random inputs, near-valid and wild: a result or a message, never a crash (the sanitizers
    // watch the casts) and never a value that is not finite.
    void randomInputs() {
        // A fixed seed gives the same sequence on every platform, so a failing run can be
        // repeated.
        std::mt19937 rng(20261221);
        const float special[] = {0,        -0.0f,     1e-30f, 1e30f, 3e38f, -3e38f,
                                 INFINITY, -INFINITY, NAN,    0.01f, 1,     100};
        unsigned wildPercent = 0;
        // Gives a wild value in wildPercent of the calls, half from the list above and half from
        // random bits, otherwise one within spread of typical: pick(0.09, 0.08) lies between 0.01
        // and 0.17. It refers to wildPercent, so the loop can change the share for each run.
        auto pick = [&](float typical, float spread) {
            switch (rng() % 100 < wildPercent ? rng() % 2 : 2) {
                case 0:
                    return special[rng() % std::size(special)];
                case 1: {
                    // Any bit pattern is possible, which brings in NaN, infinities, tiny denormals
                    // and huge numbers.
                    const std::uint32_t bits = rng();
                    float f;
                    std::memcpy(&f, &bits, 4);
                    return f;
                }
                default:
                    return typical + spread * (float(rng() % 2001) / 1000 - 1);
            }
        };
        int computed = 0;
        for (int run = 0; run < 4000; ++run) {
            // Even runs are mostly refused at 40 percent. Odd runs at 2 percent often pass the
            // checks and reach the calculation.
            wildPercent = run % 2 ? 2 : 40;
            VolnaModel m = test::volnaBrickWall();
            // From 0 to 10 layers, so a wall without layers is tried too.
            m.LayerCount = static_cast<std::uint8_t>(rng() % 11);
            for (int i = 0; i <= 10; ++i) {
                m.Thickness[i] = pick(0.09f, 0.08f);
                m.Conductivity[i] = pick(0.8f, 0.8f);
                m.HeatCapacity[i] = pick(0.9f, 0.5f);
                m.Density[i] = pick(1500, 1000);
            }
            // Half the runs get a valid count from 20 to 100, the others any byte.
            m.PointCount = static_cast<std::uint8_t>(rng() % 2 ? 20 + rng() % 81 : rng() % 256);
            m.EndTime = static_cast<std::uint8_t>(rng() % 256);
            m.AlphaIn = pick(8.7f, 8);
            m.AlphaOut = pick(23, 20);
            m.UniformityR = pick(0.9f, 0.1f);
            m.Regime[1] = static_cast<std::uint8_t>(rng() % 6);
            m.Regime[2] = static_cast<std::uint8_t>(rng() % 6);
            for (auto& side : m.RegimeParam)
                for (auto& v : side) v = pick(0, 30);
            // Overwrites the three slots the input checks look at with plausible temperatures,
            // otherwise few runs would get past the checks.
            m.RegimeParam[1][1] = pick(-25, 20);
            m.RegimeParam[2][1] = pick(20, 20);
            m.RegimeParam[2][2] = pick(12, 10);
            m.SolarAbsorption = pick(0.5f, 0.5f);
            m.SolarPeak = pick(400, 400);
            m.SunDuration = pick(12, 12);
            m.SunPeakTime = pick(13, 12);
            const VolnaOutcome o = calculateVolna(m);
            QCOMPARE(o.results.has_value(), o.message.empty());
            if (!o.results) continue;
            ++computed;
            const VolnaResults& r = *o.results;
            QCOMPARE(int(r.Steps.size()), int(m.PointCount));
            QVERIFY(r.NodeCount >= 2 && r.NodeCount <= 100);
            for (int t = 1; t <= r.NodeCount; ++t) QVERIFY(std::isfinite(r.NodeTemp[t]));
            for (const VolnaStep& st : r.Steps)
                QVERIFY(std::isfinite(st.T1) && std::isfinite(st.Tn) && std::isfinite(st.Tout) &&
                        std::isfinite(st.Tin) && std::isfinite(st.tau0));
        }
        qInfo("%d of 4000 random inputs computed", computed);
        // Guards the test itself: if nearly all inputs were refused, the checks on the results
        // above would prove little.
        QVERIFY2(computed > 200, qPrintable(QString::number(computed)));
    }

    // A slab cooling through its outer face with the inner face adiabatic, against the exact
    // series solution (θ/θ0 = Σ cn exp(−λn² Fo) cos(λn ξ)) published for this wall.
    void slabAgainstSeriesSolution() {
        VolnaModel m = test::volnaBrickWall({0.51f});
        m.EndTime = 100;  // 100 steps of 1 h: the profile of step F is the one at F − 1 hours
        m.PointCount = 100;
        const auto o = calculateVolna(m);
        QVERIFY(o.results);
        const int hours[] = {0, 1, 2, 6, 12, 24, 48, 72};
        const double exact[] = {13.44, 10.02, 8.61, 5.08, 1.61, -3.28, -10.04, -14.63};
        QString seen;
        for (int i = 0; i < 8; ++i) {
            // With steps of 1 h from time 0 the index equals the hour, which the comparison of
            // tau0 confirms.
            const VolnaStep& s = o.results->Steps[static_cast<std::size_t>(hours[i])];
            QCOMPARE(s.tau0, float(hours[i]));
            const double err = s.Tn - exact[i];
            // Collects the differences so far, so a failure shows how the error developed up to
            // that hour.
            seen += QString(" %1 h: %2 K;").arg(hours[i]).arg(err, 0, 'f', 2);
            // The steady start has to match within 0.01 degrees. Later hours may differ by up to
            // 0.4, which leaves room for the error of finite steps.
            QVERIFY2(std::fabs(err) < (hours[i] == 0 ? 0.01 : 0.4), qPrintable(seen));
        }
        qInfo("inner surface minus the series solution:%s", qPrintable(seen));
    }
};

// The calculation needs neither widgets nor an event loop, so no application object is created.
QTEST_APPLESS_MAIN(TestVolnaCalc)
#include "test_volna_calc.moc"
