// The Komnar calculation: the input checks in their order, the choices on failures, and the
// heat balance against an independent evaluation of the method.
#include <QtTest>
#include <cmath>
#include <map>
#include <vector>

#include "base/AppInfo.h"
#include "komnar/KomnarCalc.h"
#include "tests/support/Models.h"

using namespace kvr;
using namespace kvr::komnar;

namespace {

// The heat balance written anew from the method, all in double precision; angle factors
// and areas as the program computed them (they are tested on their own).
struct Reference {
    // Rows 1..N are the surfaces, N+1 the equipment, N+2 the radiation temperature and N+3 the
    // air. The program's SurfTemp has the indices the other way round, [row][system].
    std::vector<std::vector<double>> temp;  // [system][row 1..N+3]
    std::vector<double> loss;               // [system]
};

// Runs the five heating systems in order, seven passes each. Surface and air temperatures carry
// over from one system to the next, so the order of the systems affects the result. Codes, areas
// and angle factors come from `r`, so an error there would not show up as a difference here.
Reference reference(const KomnarModel& m, const KomnarResults& r) {
    const int n = r.SurfCount, eq = n + 1;
    // A copy, because the panel systems overwrite entries 1 and 2 during the run.
    std::vector<char> code(r.SurfCode.begin(), r.SurfCode.end());
    // Share of the heat loss counted for each surface code. The panel codes 'i' and 'l' have no
    // entry, which works because the factors are looked up once, before the panel systems write
    // those codes; `at` throws on an unlisted code.
    const std::map<char, double> posOf{{'a', 1},   {'b', 0.9}, {'c', 1}, {'d', 0}, {'j', 0.75},
                                       {'e', 0.6}, {'k', 0.4}, {'f', 0}, {'g', 0}, {'h', 1},
                                       {'m', 0},   {'p', 1},   {'r', 1}, {'u', 0}, {'w', 1}};
    std::vector<double> area(eq + 1), eps(eq + 1), pos(eq + 1), kprime(eq + 1), behind(eq + 1);
    double aTot = 0;
    for (int i = 1; i <= n; ++i) {
        area[i] = r.SurfArea[i];
        aTot += area[i];
        eps[i] = i == 1 ? 0.9 : i == 2 ? 0.85 : i <= 6 ? 0.92 : 0.94;
        pos[i] = posOf.at(code[i]);
        // Every window surface, from 7 upwards, shares row 7 of the K values and of the
        // temperatures behind.
        const double k = m.KValue[i <= 7 ? i : 7];
        behind[i] = m.TempBehind[i <= 7 ? i : 7];
        // K without the inner surface resistance 1/8.7, since the balance treats the exchange at
        // the inner surface separately. K = 1 gives 1 / (1 - 0.115) = 1.13. K = 0 is kept apart to
        // avoid dividing by zero.
        kprime[i] = k == 0 ? 0 : 1 / (1 / k - 1 / 8.7);
    }
    // The equipment counts as half the enclosure area, which is why the area means below divide by
    // 1.5 * aTot.
    area[eq] = aTot / 2;
    eps[eq] = 0.92;
    const double tin = m.IndoorTemp;
    // Reads `code` by reference, so a surface stops losing heat as soon as a panel system gives it
    // the code 'i' or 'l'. The equipment is excluded by the index test before `code` is read.
    auto isLoss = [&](int i) {
        return i <= n && std::string("dmuil").find(code[i]) == std::string::npos;
    };

    std::vector<double> t(eq + 1);
    // Starting temperatures for the first system. With 20 inside, -30 behind, K = 1 and factor 1 a
    // surface starts at 20 - 50 * 0.115 = 14.25.
    for (int i = 1; i <= n; ++i) {
        const char c = code[i];
        if (c == 'd' || c == 'm' || c == 'u')
            t[i] = tin - 0.15;
        else if (c == 'f' || c == 'g')
            t[i] = 0;
        else if (c == 'w')
            t[i] = tin - (tin - behind[i]) * 0.1 * m.KValue[7];
        else
            t[i] = tin - (tin - behind[i]) * 0.115 * m.KValue[i] * pos[i];
    }
    t[eq] = tin - 0.15;
    double air = tin;
    // Air movement term added under the cube root of the convection coefficient; it is 0 in still
    // air.
    const double vt = 60.0 * m.AirVelocity * m.AirVelocity / m.RoomHeight;
    // Convective part of the heat supply for systems 1 to 3. Entry 0 is a filler, and the panel
    // systems do not read theirs.
    const double share[] = {0, 1, 0.9, 0.7, 0, 0};

    Reference out;
    out.temp.assign(6, std::vector<double>(n + 4));
    out.loss.assign(6, 0);
    const char ceiling = code[1];
    for (int s = 1; s <= 5; ++s) {
        int panel = 0;
        // The ceiling becomes the heated panel: it starts at 30 and leaves the heat loss sum. The
        // other surfaces go on from the end of system 3.
        if (s == 4) {
            t[1] = 30;
            code[1] = 'i';
            panel = 1;
        }
        // The ceiling gets its own code back and takes part in the loss again, while the floor
        // becomes the panel, starting at 28.
        if (s == 5) {
            t[1] = 19;
            t[2] = 28;
            code[1] = ceiling;
            code[2] = 'l';
            panel = 2;
        }
        double tUp = 0, tLow = 0, lossNow = 0, radMean = 0;
        for (int pass = 1; pass <= 7; ++pass) {
            // Heat demand at the temperatures of the previous pass.
            double q = m.InfiltrationLoss;
            for (int i = 1; i <= n; ++i)
                if (isLoss(i)) q += kprime[i] * area[i] * (t[i] - behind[i]) * pos[i];
            // Infiltration is charged to the air. With q = 1000, infiltration 200 and share 0.9,
            // the air gets 900 - 200 = 700 and the surfaces 100 by radiation. For a panel system
            // the air balance holds the infiltration alone, as the panel's heat enters through its
            // fixed temperature.
            const double qConv = s <= 3 ? q * share[s] - m.InfiltrationLoss : -m.InfiltrationLoss;
            const double qRad = s <= 3 ? q * (1 - share[s]) : 0;
            const double flux = qRad / (1.5 * aTot);
            std::vector<double> ac(eq + 1);
            for (int i = 1; i <= eq; ++i) {
                double c = 1.66;
                // A ceiling warmer than the air, or a floor cooler than it, gets the smaller
                // coefficient 1.16. Equal temperatures take 2.26 in both cases.
                if (i == 1) c = t[1] > air ? 1.16 : 2.26;
                if (i == 2) c = t[2] < air ? 1.16 : 2.26;
                ac[i] = c * std::cbrt(std::fabs(air - t[i]) + vt);
            }
            // Radiation coefficient per degree of difference between two surfaces. Equal
            // temperatures return 0, because the quotient would otherwise be 0 / 0. It reads `t`
            // by reference, so its values change once `t` is replaced.
            auto ar = [&](int i, int j) {
                if (i == j || t[i] == t[j]) return 0.0;
                const double e = 1 / (1 / eps[i] + 1 / eps[j] - 1);
                return 5.77 * e *
                       std::fabs(std::pow((t[i] + 273.16) / 100, 4) -
                                 std::pow((t[j] + 273.16) / 100, 4)) /
                       std::fabs(t[i] - t[j]);
            };
            double g = 0;
            for (int i = 1; i <= eq; ++i) g += ac[i] * area[i];
            // Difference between air and mean surface temperature that carries qConv through the
            // total convective conductance. Half goes to each side, so the mean of tUp and tLow
            // stays at the indoor temperature.
            const double delta = qConv / g;
            tUp = tin + delta / 2;
            tLow = tin - delta / 2;
            std::vector<double> x(eq + 1);
            // Each surface is solved from the old temperatures in `t`, not from values already
            // found in this sweep, so the order of the surfaces does not matter.
            for (int k = 1; k <= eq; ++k) {
                double d = ac[k], num = flux + ac[k] * tUp;
                for (int j = 1; j <= eq; ++j) {
                    d += r.ViewFactor[k][j] * ar(k, j);
                    if (j != k) num += r.ViewFactor[k][j] * ar(k, j) * t[j];
                }
                // Loss to the outside joins both sides of the balance: the conductance in the
                // diagonal, and its product with the temperature behind in the numerator.
                if (isLoss(k)) {
                    d += pos[k] * kprime[k];
                    num += pos[k] * kprime[k] * behind[k];
                }
                x[k] = num / d;
            }
            double mean = 0;
            for (int k = 1; k <= eq; ++k) mean += area[k] * x[k] / (1.5 * aTot);
            lossNow = m.InfiltrationLoss;
            for (int k = 1; k <= eq; ++k) {
                // Shifts all surfaces by one amount so that their area mean becomes tLow. The
                // panel is then put back to its set temperature, and the loss is summed from these
                // corrected values.
                x[k] -= mean - tLow;
                if (k == panel) x[k] = t[k];
                if (isLoss(k)) lossNow += pos[k] * kprime[k] * (x[k] - behind[k]) * area[k];
            }
            radMean = 0;
            for (int k = 1; k <= eq; ++k) radMean += area[k] * x[k] / (1.5 * aTot);
            // The panel's output uses the pair coefficients of the temperatures before the sweep.
            std::vector<std::vector<double>> pair(eq + 1, std::vector<double>(eq + 1));
            for (int i = 1; i <= eq; ++i)
                for (int j = 1; j <= eq; ++j) pair[i][j] = ar(i, j);
            t = x;
            air = tUp;
            if (panel) {
                const int p = panel;
                // Heat given off by the panel, by convection to the new air temperature and by
                // radiation to the other surfaces.
                double qp = ac[p] * area[p] * (t[p] - air);
                for (int j = 1; j <= eq; ++j)
                    qp += r.ViewFactor[p][j] * area[p] * pair[p][j] * (t[p] - t[j]);
                const double e = qp - lossNow;
                // Surplus output cools the panel and a deficit warms it. With aTot = 94, a surplus
                // of 282 lowers it by 282 / 282 = 1 degree. The correction is skipped only in the
                // last pass, and only if the error is within aTot / 10.
                if (!(std::fabs(e) <= aTot / 10 && pass == 7)) t[p] -= e / (3 * aTot);
            }
        }
        for (int j = 1; j <= eq; ++j) out.temp[s][j] = t[j];
        // Resetting the panel moves the area mean away from tLow, so the panel systems report tLow
        // itself.
        out.temp[s][n + 2] = s <= 3 ? radMean : tLow;
        out.temp[s][n + 3] = tUp;
        out.loss[s] = lossNow;
    }
    return out;
}

}  // namespace

// Lets the data table and QFETCH carry a whole model as a column.
Q_DECLARE_METATYPE(KomnarModel)

class TestKomnarCalc : public QObject {
    Q_OBJECT
  private slots:
    // Each row changes a fresh valid room, or a default model, and names the expected message; an
    // empty one means the room is accepted. Rows with two faults show which check comes first.
    void checksInOrder_data() {
        QTest::addColumn<KomnarModel>("model");
        QTest::addColumn<QString>("message");
        const QString size =
            "Размеры помещения должны быть в пределах 0...100м. Расчёт остановлен!";
        const QString window =
            "Размеры и положение окон должны быть в пределах 0,1..10м. Расчёт остановлен!";
        const QString top = "Верхняя точка окна больше высоты помещения. Расчёт остановлен!";
        const QString width = "Неверная ширина окна. Расчёт остановлен!";
        const QString offset = "Неверное расстояние от угла. Расчёт остановлен!";
        const QString spacing = "Неверное расстояние между окнами. Расчёт остановлен!";
        const QString k = "Неверные значения коэффициентов теплопередачи. Расчёт остановлен!";
        KomnarModel m;

        m = test::komnarRoom();
        m.RoomWidth = 150;
        QTest::newRow("150 m wide") << m << size;
        m = test::komnarRoom();
        m.RoomDepth = 0.99f;
        m.WindowHeight = 20;
        QTest::newRow("depth below 1 before windows") << m << size;
        m = test::komnarRoom();
        // NaN compares false with every limit, so a check written as "below or above" would let it
        // through.
        m.RoomHeight = std::nanf("");
        QTest::newRow("height not a number") << m << size;
        m = test::komnarRoom();
        m.WindowHeight = 0.09f;
        QTest::newRow("window 0.09 high") << m << window;
        m = test::komnarRoom();
        m.SillHeight = -0.1f;
        QTest::newRow("negative sill") << m << window;
        m = test::komnarRoom();
        m.WindowHeight = 2.1f;
        m.SillHeight = 1;
        QTest::newRow("window above the ceiling") << m << top;
        m = test::komnarRoom();
        // The top is exactly at 2 + 1 = 3, which is still accepted; the row before, with 3.1, is
        // refused.
        m.WindowHeight = 2;
        m.SillHeight = 1;
        QTest::newRow("window top at the ceiling") << m << QString();
        m = test::komnarRoom();
        m.WindowHeight = 0.1f;
        QTest::newRow("window 0.1 high") << m << QString();
        m = test::komnarRoom();
        // The last three arguments are width, offset and spacing. Zero spacing matters only from
        // the second window on.
        test::setWindows(m, 3, 1, 1, 1, 0);
        QTest::newRow("one window, no spacing") << m << QString();
        m = test::komnarRoom();
        test::setWindows(m, 3, 2, 1, 1, 0);
        QTest::newRow("two windows, no spacing") << m << spacing;
        m = test::komnarRoom();
        test::setWindows(m, 3, 2, 1, 0, 0);
        QTest::newRow("offset before spacing") << m << offset;
        m = test::komnarRoom();
        test::setWindows(m, 3, 2, 0, 0, 0);
        QTest::newRow("width before offset") << m << width;
        m = test::komnarRoom();
        // Wall 3 lacks spacing and wall 4 lacks width. The spacing message shows that a wall is
        // checked completely before the next one, although width comes first within a wall.
        test::setWindows(m, 3, 2, 1, 1, 0);
        test::setWindows(m, 4, 1, 0, 1, 0);
        QTest::newRow("walls in order") << m << spacing;
        m = test::komnarRoom();
        test::setWindows(m, 3, 1, 1, 1, 0);
        m.KValue[3] = 0;
        QTest::newRow("window checks before K") << m << k;
        // The untouched model is expected to get past the size and window checks and stop at the K
        // values.
        m = KomnarModel();
        QTest::newRow("form just loaded") << m << k;
        m = test::komnarRoom();
        m.CeilingType = 3;
        m.KValue[1] = 0;
        m.TempBehind[1] = m.IndoorTemp;
        QTest::newRow("ceiling d with K 0") << m << QString();
        m = test::komnarRoom();
        m.KValue[7] = 0;
        test::setWindows(m, 3, 1, 1, 1, 0);
        test::setWindows(m, 5, 1, 1, 1, 0);
        QTest::newRow("window K 0") << m << k;
        m = test::komnarRoom();
        m.KValue[4] = -1;
        QTest::newRow("negative K") << m << k;
        m = test::komnarRoom();
        // K = 0 passes here with the temperature behind equal to the indoor one, so there is no
        // difference to drive a loss.
        m.KValue[5] = 0;
        m.TempBehind[5] = m.IndoorTemp;
        QTest::newRow("K 0 on a loss wall at tв") << m << QString();
        m = test::komnarRoom();
        m.WindowHeight = 3;
        m.SillHeight = 0;
        // Three windows of 5/3 by 3 m cover 15 m², leaving no wall. At 1.6 m wide, in the next
        // row, they cover 14.4 m² and the room is accepted.
        test::setWindows(m, 3, 3, 5.0f / 3, 0.1f, 0.1f);
        QTest::newRow("windows fill the wall") << m << QString(kvr::komnar::WindowAreaText);
        m = test::komnarRoom();
        m.WindowHeight = 3;
        m.SillHeight = 0;
        test::setWindows(m, 3, 3, 1.6f, 0.1f, 0.1f);
        QTest::newRow("windows nearly fill the wall") << m << QString();
        m = test::komnarRoom();
        m.WindowHeight = 3;
        m.SillHeight = 0;
        // The windows would cover 18 m², more than the wall, yet the K message wins because the
        // area is examined later.
        test::setWindows(m, 3, 3, 2, 0.1f, 0.1f);
        m.KValue[2] = 0;
        QTest::newRow("K before window area") << m << k;
    }
    void checksInOrder() {
        QFETCH(KomnarModel, model);
        QFETCH(QString, message);
        const KomnarOutcome out = calculateKomnar(model);
        QCOMPARE(QString::fromStdString(out.message), message);
        // Results exist exactly when there is no message.
        QCOMPARE(out.results.has_value(), message.isEmpty());
    }

    // The outcome returns the model as far as the run had changed it, even when it was refused.
    void refusedRunKeepsWhatItBuilt() {
        KomnarModel m = test::komnarRoom();
        m.SurfCount = 9;
        m.RoomWidth = 0;
        // The preset count of 9 is cleared although the width already fails the size check.
        QCOMPARE(int(calculateKomnar(m).model.SurfCount), 0);
        m = test::komnarRoom();
        test::setWindows(m, 3, 1, 1, 1, 0);
        test::setWindows(m, 4, 1, 1, 1, 0);
        test::setWindows(m, 5, 2, 1, 1, 0);
        m.KValue[7] = 2.5f;
        m.TempBehind[7] = -31;
        const KomnarOutcome out = calculateKomnar(m);
        QVERIFY(!out.results);
        // Six surfaces plus one window group for each of walls 3, 4 and 5. The last is counted
        // even though its zero spacing causes the refusal.
        QCOMPARE(int(out.model.SurfCount), 9);
        // A successful run copies the window row to every window surface.
        test::setWindows(m, 5, 2, 1, 1, 0.5f);
        const KomnarOutcome ok = calculateKomnar(m);
        QVERIFY(ok.results);
        QCOMPARE(ok.model.KValue[9], 2.5f);
        QCOMPARE(ok.model.TempBehind[8], -31.f);
        // Three groups fill rows 7 to 9, so row 10 stays at 0.
        QCOMPARE(ok.model.KValue[10], 0.f);
    }

    void zeroDiagonalStops() {
        // No loss anywhere and still air: once all temperatures agree a surface exchanges
        // nothing, and its balance has no diagonal.
        KomnarModel m = test::komnarRoom();
        m.CeilingType = 3;
        m.FloorType = 6;
        m.WallType = {2, 2, 2, 2};
        // Without air movement the convection coefficient depends on the temperature difference
        // alone and can fall to 0; any velocity would keep it positive.
        m.AirVelocity = 0;
        // K = 0 with no temperature difference passes the input check and adds no loss conductance
        // to the diagonal.
        for (int i = 1; i <= 6; ++i) {
            m.KValue[i] = 0;
            m.TempBehind[i] = m.IndoorTemp;
        }
        const KomnarOutcome out = calculateKomnar(m);
        QCOMPARE(QString::fromStdString(out.message), QString(kvr::ArithmeticFailureText));
        QVERIFY(!out.results);
    }

    // At K = 8.7 the difference 1 / K - 1 / 8.7 is zero or a rounding remainder. Either outcome is
    // accepted, finite temperatures or the arithmetic failure message, but never an infinity or
    // NaN in the results.
    void kNearTheSurfaceResistanceNeverGivesNonFinite() {
        KomnarModel m = test::komnarRoom();
        m.KValue[3] = 8.7f;
        const KomnarOutcome out = calculateKomnar(m);
        if (out.results) {
            for (const auto& row : out.results->SurfTemp)
                for (float v : row) QVERIFY(std::isfinite(v));
        } else {
            QCOMPARE(QString::fromStdString(out.message), QString(kvr::ArithmeticFailureText));
        }
    }

    void fullRoomAgainstIndependentEvaluation() {
        const KomnarModel m = test::komnarFullRoom();
        const KomnarOutcome out = calculateKomnar(m);
        QVERIFY2(out.results, out.message.c_str());
        const KomnarResults& r = *out.results;
        QCOMPARE(int(r.SurfCount), 8);
        // The panel systems swapped codes; the list codes are back afterwards.
        QCOMPARE(QByteArray(r.SurfCode.data() + 1, 8), QByteArray("cfprupww"));
        QCOMPARE(r.SurfCode[12], 'f');
        // A wall's area is what remains after its windows: 15 - 3.6 here and 12 - 2.25 for wall 6.
        QCOMPARE(r.SurfArea[3], 15 - 3.6f);
        QCOMPARE(r.SurfArea[6], 12 - 2.25f);
        // Half of the gross area of 94, windows included, gives 47 for the equipment.
        QCOMPARE(r.SurfArea[9], (20 + 20 + 15 + 12 + 15 + 12) / 2.f);
        QCOMPARE(r.PosFactor[2], 0.f);
        QCOMPARE(r.Emissivity[8], 0.94f);
        QCOMPARE(r.Emissivity[9], 0.92f);
        // The reference takes codes, areas and angle factors from `r`, so codes and areas are
        // checked above first.
        const Reference ref = reference(m, r);
        for (int s = 1; s <= 5; ++s) {
            // Eight surfaces, the equipment, the radiation temperature and the air make 11 rows.
            for (int row = 1; row <= 11; ++row)
                QVERIFY2(std::fabs(r.SurfTemp[row][s] - ref.temp[s][row]) <= 2e-3,
                         qPrintable(QString("s %1 row %2: %3 vs %4")
                                        .arg(s)
                                        .arg(row)
                                        .arg(r.SurfTemp[row][s])
                                        .arg(ref.temp[s][row])));
            QVERIFY2(
                std::fabs(r.HeatLoss[s] - ref.loss[s]) <= 1e-4 * std::fabs(ref.loss[s]),
                qPrintable(QString("s %1: %2 vs %3").arg(s).arg(r.HeatLoss[s]).arg(ref.loss[s])));
        }
    }

    // Checks relations that must hold within the results themselves, without running the reference
    // iteration.
    void roomValuesOfEverySystem() {
        const KomnarModel m = test::komnarFullRoom();
        const KomnarOutcome out = calculateKomnar(m);
        QVERIFY2(out.results, out.message.c_str());
        const KomnarResults& r = *out.results;
        const int n = r.SurfCount;
        for (int s = 1; s <= 5; ++s) {
            // tв is the mean of air and radiation temperature.
            QVERIFY(std::fabs((r.SurfTemp[n + 2][s] + r.SurfTemp[n + 3][s]) / 2 - m.IndoorTemp) <=
                    2e-4);
            // The heat loss includes infiltration and the losses at the final temperatures.
            double loss = m.InfiltrationLoss;
            for (int i = 1; i <= n; ++i) {
                char c = r.SurfCode[i];
                // The results keep the list codes, so the panel of systems 4 and 5 has to be taken
                // out of the loss by hand.
                if ((s == 4 && i == 1) || (s == 5 && i == 2)) c = 'i';
                if (std::string("dmuil").find(c) != std::string::npos) continue;
                const double k = m.KValue[std::min(i, 7)];
                loss += r.PosFactor[i] / (1 / k - 1 / 8.7) *
                        (r.SurfTemp[i][s] - m.TempBehind[std::min(i, 7)]) * r.SurfArea[i];
            }
            QVERIFY2(std::fabs(r.HeatLoss[s] - loss) <= 1e-3 * std::fabs(loss),
                     qPrintable(QString("%1 vs %2").arg(r.HeatLoss[s]).arg(loss)));
        }
        // Warm air rises: the air system has the warmest air, the floor panel the warmest floor.
        QVERIFY(r.SurfTemp[n + 3][1] > r.SurfTemp[n + 3][3]);
        QVERIFY(r.SurfTemp[2][5] > r.SurfTemp[2][1]);
    }

    // With no infiltration a panel system has no convective balance to cover, so the difference
    // between air and mean surface temperature is 0 and both rows equal the indoor temperature.
    void panelWithoutInfiltrationHoldsAirAtIndoor() {
        KomnarModel m = test::komnarFullRoom();
        m.InfiltrationLoss = 0;
        const KomnarOutcome out = calculateKomnar(m);
        QVERIFY2(out.results, out.message.c_str());
        const KomnarResults& r = *out.results;
        const int n = r.SurfCount;
        for (int s : {4, 5}) {
            QCOMPARE(r.SurfTemp[n + 2][s], m.IndoorTemp);
            QCOMPARE(r.SurfTemp[n + 3][s], m.IndoorTemp);
        }
    }

    // Covers the smallest room: six surfaces make 9 rows, and convection is driven by temperature
    // differences alone.
    void stillAirAndNoWindows() {
        KomnarModel m = test::komnarRoom();
        m.AirVelocity = 0;
        const KomnarOutcome out = calculateKomnar(m);
        QVERIFY(out.results);
        const Reference ref = reference(m, *out.results);
        for (int s = 1; s <= 5; ++s)
            for (int row = 1; row <= 9; ++row)
                QVERIFY(std::fabs(out.results->SurfTemp[row][s] - ref.temp[s][row]) <= 2e-3);
    }
};

QTEST_APPLESS_MAIN(TestKomnarCalc)
#include "test_komnar_calc.moc"
