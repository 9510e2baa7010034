// The thermal-protection check against values this test works out itself from the norm's
// formulas and tables: hand fixtures, seeded random walls of every building type with the
// figures of both heating periods, the insulation rounding at a step, and every refusal.
#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <optional>

#include "base/AppInfo.h"
#include "rosna/RosnaCalc.h"
#include "rosna/ThermalCalc.h"
#include "tests/support/Models.h"

using namespace kvr;
using namespace kvr::rosna;

// Lets a ThermalModel travel as a column of refusals_data() and be fetched by QFETCH. The macro
// has to stand at global scope with the full type name, outside the unnamed namespace below.
Q_DECLARE_METATYPE(kvr::rosna::ThermalModel)

namespace {

// The norm's tables for walls as the contract gives them: a, b, Δtн (negative: tв − tр), cap.
struct Norm {
    // R0тр = a·ГСОП + b. A positive dtn is a fixed limit; a negative one means the limit is worked
    // out from the dew point, and then cap bounds it from above, with 0 for no bound.
    double a, b, dtn, cap;
};
// Row 0 belongs to building type 1, hence the BuildingType - 1 in expected(). Type 4, for example,
// has R0тр = 0,0002·ГСОП + 1,0 and the limit min(7, tв − tр).
const Norm kNorm[5] = {{0.00035, 1.4, 4.0, 0},
                       {0.00035, 1.4, 4.0, 0},
                       {0.0003, 1.2, 4.5, 0},
                       {0.0002, 1.0, -1, 7},
                       {0.0003, 1.2, -1, 0}};

// An empty t_dew means that the air has no dew point on the polynomial; an empty dt_n means that
// no limit applies to Δt0.
struct Expected {
    double GSOP, R0_tr, R0_norm, R0, dt0, tau_v;
    std::optional<double> t_dew, dt_n;
    double delta_tr, delta_round;
    bool passR0, passDt, passDew;
};

// The dew point by halving in double over Rosna's own saturation pressure, from the
// polynomial's lowest point upwards.
std::optional<double> dewOf(double ev) {
    // Saturation pressure rises from the lowest point on, so each pressure above it has one
    // temperature in this interval and halving finds it. The upper end of 60 lies far above the
    // warmest indoor air used here, 25 °С.
    double lo = -28.430687, hi = 60;
    // A pressure below the polynomial's minimum is not reached at any temperature, so there is
    // nothing to search for.
    if (ev < SaturationPressure(float(lo))) return std::nullopt;
    // The interval is about 88 degrees wide and shrinks to the resolution of double after some
    // sixty halvings; the remaining steps change nothing. The upper end moves to a midpoint whose
    // pressure reaches ev, the lower end to one whose pressure falls short.
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (SaturationPressure(float(mid)) >= ev ? hi : lo) = mid;
    }
    return hi;
}

// Rounds metres up to a step of 0,01. The nearest step is tried first, because a plain ceil turns
// arithmetic noise into a whole extra centimetre: 0.1 + 0.2 times 100 is slightly above 30 and
// would become 0,31. Further off, 0,1152 gives ceil(11,52)/100 = 0,12.
double stepUp(double m) {
    const double k = std::round(m * 100);
    if (std::fabs(m - k / 100) <= 1e-9) return k / 100;
    return std::ceil(m * 100) / 100;
}

// Works in double and rounds to float at chosen steps, and the rounded value goes into the next
// formula: R0_tr is built on ГСОП already cut to float, while R0 stays in double for Δt0. Moving a
// cast shifts the last digits that the tight tolerances look at. The insulation layer w is taken
// from outside, and compare() checks it against Rosna's choice.
Expected expected(const RosnaModel& m, const ThermalModel& in, int w) {
    // BuildingType has to be 1 to 5 here; the wrong types in refusals_data() do not pass through
    // this function.
    const Norm& n = kNorm[in.BuildingType - 1];
    const double tv = m.IndoorTemp[1];
    Expected e;
    e.GSOP = float((tv - in.HeatingTemp) * in.HeatingDays);
    e.R0_tr = float(n.a * e.GSOP + n.b);
    e.R0_norm = float(in.RegionFactor * e.R0_tr);
    // Layers count from 1. The second sum leaves out the insulation layer, whose thickness is the
    // unknown solved for below; the constant 0.158 has to be the same in both places.
    double sum = 0.158, others = 0;
    for (int k = 1; k <= m.LayerCount; ++k) {
        const double ratio = double(m.Thickness[k]) / double(m.Conductivity[k]);
        sum += ratio;
        if (k != w) others += ratio;
    }
    e.R0 = double(m.UniformityR) * sum;
    // For the wall of handExample(): 46/(2,688·8,7) ≈ 1,97 °С, so the inner surface is at about
    // 18,03 °С.
    e.dt0 = float((tv - in.DesignTemp) / (e.R0 * 8.7));
    e.tau_v = float(tv - e.dt0);
    const double ev =
        float(double(SaturationPressure(m.IndoorTemp[1])) * m.IndoorHumidity[1] / 100);
    e.t_dew = dewOf(ev);
    // The order decides the limit: a fixed one wins; otherwise tв − tр, cut at the cap if there is
    // one; without a dew point the cap alone; and with neither, as for type 5, no limit at all.
    if (n.dtn > 0)
        e.dt_n = n.dtn;
    else if (e.t_dew)
        e.dt_n = n.cap > 0 ? std::min(n.cap, tv - *e.t_dew) : tv - *e.t_dew;
    else if (n.cap > 0)
        e.dt_n = n.cap;
    // R0норм = r·(0,158 + others + δ/λ) solved for δ, where r is UniformityR. The result is
    // negative when the other layers already suffice, and then the required thickness is 0.
    const double need = m.Conductivity[w] * (e.R0_norm / m.UniformityR - 0.158 - others);
    e.delta_tr = std::max(0.0, need);
    e.delta_round = stepUp(e.delta_tr);
    // A resistance equal to the norm passes and so does Δt0 equal to its limit, but a surface
    // exactly at the dew point fails. A missing limit or dew point counts as a condition met.
    e.passR0 = e.R0 >= e.R0_norm;
    e.passDt = !e.dt_n || e.dt0 <= *e.dt_n;
    e.passDew = !e.t_dew || e.tau_v > *e.t_dew;
    return e;
}

// The tolerance is relative for values above 1 and absolute below, so a value near zero is not
// held to an impossibly small difference. With 1e-6, 4551 may be off by about 0,0046 and 0,12 by
// 0,000001. NaN compares false and so fails.
bool near(double a, double b, double tol) {
    return std::fabs(a - b) <= tol * std::max(1.0, std::fabs(b));
}

// A macro because QVERIFY2 returns from the function it stands in and reports that line; inside a
// helper function the caller would carry on after a failure. The arguments are evaluated more than
// once, so they must have no side effects.
#define CLOSE(a, b, tol, what)                                                       \
    QVERIFY2(near((a), (b), (tol)), qPrintable(QStringLiteral("%1: %2, expected %3") \
                                                   .arg(what)                        \
                                                   .arg(double(a), 0, 'g', 9)        \
                                                   .arg(double(b), 0, 'g', 9)))

// The wall must be one that Rosna accepts. A failed check leaves this function but not its caller,
// so a caller that loops has to look at QTest::currentTestFailed() itself.
void compare(const RosnaModel& m, const ThermalModel& in) {
    const RosnaOutcome rosna = calculateRosna(m);
    QVERIFY2(rosna.results, rosna.message.c_str());
    const ThermalOutcome out = calculateThermal(m, in);
    QVERIFY2(out.results, out.message.c_str());
    const ThermalResults& r = *out.results;
    QCOMPARE(int(r.InsulationLayer), int(rosna.results->InsulationLayer));
    const Expected e = expected(m, in, r.InsulationLayer);
    CLOSE(r.GSOP, e.GSOP, 1e-6, "ГСОП");
    CLOSE(r.R0_tr, e.R0_tr, 1e-6, "R0тр");
    CLOSE(r.R0_norm, e.R0_norm, 1e-6, "R0норм");
    CLOSE(r.R0, e.R0, 2e-6, "R0");
    CLOSE(r.dt0, e.dt0, 2e-6, "Δt0");
    CLOSE(r.tau_v, e.tau_v, 2e-6, "τв");
    // Presence is compared before the values: if one side had a dew point and the other none, the
    // test ends here and the empty optional is not dereferenced. The same order serves the limit
    // below.
    QCOMPARE(r.t_dew.has_value(), e.t_dew.has_value());
    if (e.t_dew) CLOSE(*r.t_dew, *e.t_dew, 1e-4, "tр");
    QCOMPARE(r.dt_n.has_value(), e.dt_n.has_value());
    if (e.dt_n) CLOSE(*r.dt_n, *e.dt_n, 1e-4, "Δtн");
    CLOSE(r.delta_tr, e.delta_tr, 1e-5, "δтр");
    // No tolerance of CLOSE here: the rounded thickness moves in steps of 0,01, and both sides
    // must land on the same one.
    QCOMPARE(double(r.delta_round), double(float(e.delta_round)));
    QCOMPARE(r.passR0, e.passR0);
    QCOMPARE(r.passDt, e.passDt);
    QCOMPARE(r.passDew, e.passDew);
}

// Days and type are narrowed to the model's small integers, so callers keep to figures that fit.
// The default factor 1 leaves R0норм equal to R0тр.
ThermalModel input(int type, int days, float tot, float tn, float mr = 1) {
    ThermalModel in;
    in.BuildingType = std::uint8_t(type);
    in.HeatingDays = std::int16_t(days);
    in.HeatingTemp = tot;
    in.DesignTemp = tn;
    in.RegionFactor = mr;
    return in;
}

}  // namespace

// compare() works results out a second time, while literal numbers, as in handExample(), catch a
// mistake that the calculation and expected() might share.
class TestThermalCalc : public QObject {
    Q_OBJECT
  private slots:
    // The write-up's own example: (20 − (−2,2))·205 = 4551; type 1 gives 0,00035·4551 + 1,4.
    void handExample() {
        const RosnaModel m = test::rosnaWall();
        const ThermalOutcome out = calculateThermal(m, input(1, 205, -2.2f, -26));
        QVERIFY2(out.results, out.message.c_str());
        const ThermalResults& r = *out.results;
        // -2.2f is not exactly −2,2, but the error times 205 is about 0,00001, far below the
        // spacing of floats near 4551, so the product still rounds to a whole 4551.
        QCOMPARE(r.GSOP, 4551.0f);
        QCOMPARE(r.R0_tr, float(0.00035 * 4551 + 1.4));
        QCOMPARE(r.R0_norm, r.R0_tr);
        // 0,9·(0,158 + 0,12/0,81 + 0,1/0,045 + 0,38/0,87 + 0,02/0,93) ≈ 2,688 < 2,993.
        CLOSE(r.R0, 2.6879923, 1e-6, "R0");
        QVERIFY(!r.passR0);
        // 0,045·(2,99285/0,9 − 0,158 − 0,12/0,81 − 0,38/0,87 − 0,02/0,93) ≈ 0,1152 → 0,12.
        CLOSE(r.delta_tr, 0.11524, 1e-4, "δтр");
        QCOMPARE(r.delta_round, 0.12f);
        QCOMPARE(int(r.InsulationLayer), 2);
        QCOMPARE(r.dt_n, std::optional<float>(4.0f));
        QVERIFY(r.passDt);
        // A rough bracket to show that the figure is plausible; compare() below holds the dew
        // point to 1e-4.
        QVERIFY(r.t_dew && *r.t_dew > 10 && *r.t_dew < 11.5);
        QVERIFY(r.passDew);
        compare(m, input(1, 205, -2.2f, -26));
    }

    // Every type with the figures of the ≤ 8 °С and of the ≤ 10 °С period of one place (the
    // test's own made-up figures), and a lowered regional factor.
    void everyTypeBothPeriods_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("days");
        QTest::addColumn<float>("tot");
        QTest::addColumn<float>("mr");
        for (int t = 1; t <= 5; ++t) {
            QTest::addRow("type %d, ≤ 8 °С", t) << t << 214 << -3.1f << 1.0f;
            QTest::addRow("type %d, ≤ 10 °С", t) << t << 231 << -2.2f << 1.0f;
            // The lowered factor turns the verdict round for type 1: 0,00035·4943,4 + 1,4 ≈ 3,130
            // is above the wall's 2,688, but 0,63 of it is about 1,972, which the wall meets.
            QTest::addRow("type %d, mр 0,63", t) << t << 214 << -3.1f << 0.63f;
        }
    }
    void everyTypeBothPeriods() {
        QFETCH(int, type);
        QFETCH(int, days);
        QFETCH(float, tot);
        QFETCH(float, mr);
        compare(test::rosnaWall(), input(type, days, tot, -28, mr));
    }

    // Type 4 caps tв − tр at 7; humid air (high φв) gives a small tв − tр below it.
    void typeFourCap() {
        RosnaModel m = test::rosnaWall();
        m.IndoorHumidity[1] = 30;  // dry air: tв − tр well above 7
        auto out = calculateThermal(m, input(4, 200, -4, -30));
        QVERIFY(out.results);
        QCOMPARE(*out.results->dt_n, 7.0f);
        m.IndoorHumidity[1] = 80;
        out = calculateThermal(m, input(4, 200, -4, -30));
        QVERIFY(out.results && *out.results->dt_n < 7);
        compare(m, input(4, 200, -4, -30));
        // Type 5 takes the same tв − tр with no cap, so this goes through the other dew-point
        // branch of expected().
        compare(m, input(5, 200, -4, -30));
    }

    // Cold dry air below the polynomial's lowest point: no dew point; type 5 has no limit,
    // type 4 takes 7, the dew condition holds.
    void noDewPoint() {
        RosnaModel m = test::rosnaWall();
        // Saturation pressure at 0 °С is about 611 Pa, and 5 % of it is some 30 Pa, under the 50
        // for which dewPoint() finds nothing below. Type 1 keeps its fixed limit even so.
        m.IndoorTemp[1] = 0;
        m.IndoorHumidity[1] = 5;
        for (int type : {1, 4, 5}) {
            const auto out = calculateThermal(m, input(type, 150, -10, -20));
            QVERIFY2(out.results, out.message.c_str());
            QVERIFY(!out.results->t_dew);
            QVERIFY(out.results->passDew);
            if (type == 5) QVERIFY(!out.results->dt_n);
            if (type == 4) QCOMPARE(*out.results->dt_n, 7.0f);
            compare(m, input(type, 150, -10, -20));
        }
        // The two calls enclose the polynomial's lowest pressure: 50 lies under it, 70 above.
        QVERIFY(!dewPoint(50));
        QVERIFY(dewPoint(70));
    }

    // The coldest value, −25, still lies above the lowest point at about −28,43. On the other side
    // of that point the pressure rises again, and a temperature there would not come back from its
    // own pressure.
    void dewPointOnRisingBranch() {
        // Each pressure of the branch gives back its own temperature.
        for (float t : {-25.0f, -10.0f, 0.0f, 10.7f, 20.0f}) {
            const auto d = dewPoint(SaturationPressure(t));
            QVERIFY(d);
            QVERIFY2(std::fabs(*d - t) < 1e-3, qPrintable(QString::number(*d)));
        }
    }

    void rounding_data() {
        QTest::addColumn<double>("metres");
        QTest::addColumn<double>("rounded");
        QTest::newRow("at a step") << 0.12 << 0.12;
        // The rows at 0,9e-9 and 2e-9 stand on either side of the 1e-9 tolerance: the first falls
        // back to 0,12, the second goes up to 0,13.
        QTest::newRow("just above a step, within 1e-9") << 0.12 + 0.9e-9 << 0.12;
        QTest::newRow("just below a step") << 0.12 - 0.9e-9 << 0.12;
        QTest::newRow("above a step by 2e-9") << 0.12 + 2e-9 << 0.13;
        QTest::newRow("between steps") << 0.1152 << 0.12;
        QTest::newRow("zero") << 0.0 << 0.0;
        QTest::newRow("a whole metre") << 1.0 << 1.0;
        QTest::newRow("0,3 (no exact double)") << 0.1 + 0.2 << 0.3;
    }
    void rounding() {
        QFETCH(double, metres);
        QFETCH(double, rounded);
        // QCOMPARE on doubles allows a relative difference of about 1e-12, finer than the 0.9e-9
        // offsets, so the step itself must come back and not the unrounded input.
        QCOMPARE(roundUpThickness(metres), rounded);
    }

    // A wall whose required thickness falls on a step: the other layers give exactly the
    // difference, so δтр is 0,10 m to the last bits of the arithmetic.
    void roundingAtAStepInTheCheck() {
        RosnaModel m = test::rosnaWall();
        m.LayerCount = 2;
        m.UniformityR = 1;
        m.Thickness[1] = 0.25f;
        m.Conductivity[1] = 1;
        // The present 0,05 m does not enter δтр, which depends on the other layers alone. It does
        // count in R0: 0,158 + 0,25 + 0,05/0,0625 = 1,208, below the required 2,8.
        m.Thickness[2] = 0.05f;
        m.Conductivity[2] = 0.0625f;  // exact in binary
        // R0норм = 0,00035·ГСОП + 1,4 with ГСОП = 4000 (tв 20, tот 0, 200 days) = 2,8:
        // δтр = 0,0625·(2,8 − 0,158 − 0,25) = 0,0625·2,392 = 0,1495 → 0,15 m.
        const auto out = calculateThermal(m, input(1, 200, 0, -26));
        QVERIFY2(out.results, out.message.c_str());
        QCOMPARE(out.results->GSOP, 4000.0f);
        CLOSE(out.results->delta_tr, 0.1495, 1e-6, "δтр");
        QCOMPARE(out.results->delta_round, 0.15f);
        compare(m, input(1, 200, 0, -26));
        // A wall already thick enough needs no more: δтр is 0.
        m.Thickness[1] = 5;
        const auto thick = calculateThermal(m, input(1, 200, 0, -26));
        QVERIFY(thick.results);
        QCOMPARE(thick.results->delta_tr, 0.0f);
        QCOMPARE(thick.results->delta_round, 0.0f);
        QVERIFY(thick.results->passR0);
    }

    void seededRandomWalls() {
        // The fixed seed makes the sequence repeatable, so a wall number in the warning leads back
        // to the same wall. One more draw inside the loop changes the walls that follow.
        QRandomGenerator rng(30030);
        // The generator is captured by reference; a copy would not advance the one that bounded()
        // draws from below.
        auto uniform = [&rng](double lo, double hi) {
            return float(lo + (hi - lo) * rng.generateDouble());
        };
        for (int i = 0; i < 500; ++i) {
            RosnaModel m = test::rosnaWall();
            // bounded(5) gives 0 to 4, so walls have 2 to 6 layers.
            m.LayerCount = std::uint8_t(2 + rng.bounded(5));
            for (int k = 1; k <= m.LayerCount; ++k) {
                m.Thickness[k] = uniform(0.01, 0.5);
                m.Conductivity[k] = uniform(0.03, 2.0);
                m.VapourPermeability[k] = uniform(0.01, 0.5);
            }
            m.UniformityR = uniform(0.5, 1);
            m.IndoorTemp[1] = uniform(12, 25);
            m.IndoorHumidity[1] = uniform(20, 90);
            const int type = 1 + int(rng.bounded(5));
            // Days run from 100 to 366, and both outdoor temperatures stay at or below 5 while the
            // room has at least 12. These inputs are thus inside the accepted ranges, and a
            // refusal can come only from the wall.
            const ThermalModel in = input(type, 100 + int(rng.bounded(267)), uniform(-15, 5),
                                          uniform(-50, -5), uniform(0.63, 1));
            // The lowest conductivity in layer 1 leaves Rosna without an insulation layer.
            const RosnaOutcome rosna = calculateRosna(m);
            if (!rosna.results) {
                QCOMPARE(calculateThermal(m, in).message, rosna.message);
                continue;
            }
            compare(m, in);
            // Stops at the first bad wall and prints its number, since compare() returns here even
            // after a failed check.
            if (QTest::currentTestFailed()) {
                qWarning("wall %d", i);
                return;
            }
        }
    }

    void refusals_data() {
        QTest::addColumn<ThermalModel>("in");
        QTest::addColumn<QString>("message");
        const ThermalModel ok = input(1, 205, -2.2f, -26);
        // Each row changes one field in a copy of valid inputs, so the message can only be about
        // that field.
        auto with = [&ok](auto change) {
            ThermalModel m = ok;
            change(m);
            return m;
        };
        QTest::newRow("type 0") << with([](ThermalModel& m) { m.BuildingType = 0; })
                                << "Не выбран тип здания";
        QTest::newRow("type 6") << with([](ThermalModel& m) { m.BuildingType = 6; })
                                << "Не выбран тип здания";
        // Zero days has a message of its own, "not given", apart from the range message that 367
        // and −3 get.
        QTest::newRow("zот empty") << with([](ThermalModel& m) { m.HeatingDays = 0; })
                                   << "Не задана продолжительность отопительного периода";
        QTest::newRow("zот 367") << with([](ThermalModel& m) { m.HeatingDays = 367; })
                                 << "продолжительность отопительного периода zот";
        QTest::newRow("zот negative") << with([](ThermalModel& m) { m.HeatingDays = -3; })
                                      << "продолжительность отопительного периода zот";
        QTest::newRow("tот −61") << with([](ThermalModel& m) { m.HeatingTemp = -61; })
                                 << "температура отопительного периода tот";
        // Ordered comparisons with NaN are false, so a check written as "below the minimum or
        // above the maximum" would let it through; this row holds the check to refusing it.
        QTest::newRow("tот NaN") << with([](ThermalModel& m) { m.HeatingTemp = NAN; })
                                 << "температура отопительного периода tот";
        // Equal to the indoor 20 °С is already refused: the outdoor temperature must be strictly
        // lower, or the difference in the formula is zero.
        QTest::newRow("tот at tв")
            << with([](ThermalModel& m) { m.HeatingTemp = 20; }) << "tот должна быть ниже";
        QTest::newRow("tн −71") << with([](ThermalModel& m) { m.DesignTemp = -71; })
                                << "температура наружного воздуха tн";
        QTest::newRow("tн above tв")
            << with([](ThermalModel& m) { m.DesignTemp = 20; }) << "tн должна быть ниже";
        QTest::newRow("mр 0,62") << with([](ThermalModel& m) { m.RegionFactor = 0.62f; })
                                 << "коэффициент mр";
        QTest::newRow("mр 1,01") << with([](ThermalModel& m) { m.RegionFactor = 1.01f; })
                                 << "коэффициент mр";
    }
    void refusals() {
        QFETCH(ThermalModel, in);
        QFETCH(QString, message);
        const ThermalOutcome out = calculateThermal(test::rosnaWall(), in);
        QVERIFY(!out.results);
        QVERIFY2(QString::fromStdString(out.message).contains(message), out.message.c_str());
    }

    // The boundaries of the ranges are inside them.
    void rangeEnds() {
        // 0.63f is slightly less than 0,63 in double, so the lower limit has to be compared in
        // float for this end to be accepted. The second call takes one day and 19,9 °С, just under
        // the indoor 20.
        QVERIFY(calculateThermal(test::rosnaWall(), input(5, 366, -60, -70, 0.63f)).results);
        QVERIFY(calculateThermal(test::rosnaWall(), input(1, 1, 19.9f, 19.9f, 1)).results);
    }

    // Where Rosna refuses the wall, the check refuses with Rosna's own message.
    void rosnaRefusesFirst() {
        RosnaModel m = test::rosnaWall();
        m.Thickness[3] = 0;
        // These inputs are wrong as well, type 0 to begin with, so the message shows which check
        // comes first.
        const ThermalOutcome out = calculateThermal(m, input(0, 0, 0, 0, 0));
        QVERIFY(!out.results);
        QCOMPARE(out.message, calculateRosna(m).message);
        QCOMPARE(out.message, std::string("Не задана толщина слоя 3"));
    }

    // A huge wall gives results that are not finite: refused, not printed.
    void arithmeticFailure() {
        RosnaModel m = test::rosnaWall();
        // 1e30/1e-30 = 1e60 fits in a double but exceeds the largest float, about 3,4e38. Both
        // values are finite by themselves, so it is their ratio that breaks the result.
        m.Conductivity[2] = 1e-30f;
        m.Thickness[2] = 1e30f;
        const ThermalOutcome out = calculateThermal(m, input(1, 205, -2.2f, -26));
        QVERIFY(!out.results);
        QVERIFY(!out.message.empty());
    }
};

// The calculation needs neither an event loop nor fonts, so no application object is created.
QTEST_APPLESS_MAIN(TestThermalCalc)
#include "test_thermal_calc.moc"
