// Angle factors: the closed forms against published values and against a numerical
// integration of the view-factor double integral, and the matrix of whole rooms.
#include <QtTest>
#include <cmath>
#include <functional>
#include <vector>

#include "komnar/KomnarCalc.h"

using namespace kvr;
using namespace kvr::komnar;

namespace {

// Gauss-Legendre nodes and weights on [-1, 1].
struct Gauss {
    std::vector<double> x, w;
    explicit Gauss(int n) : x(n), w(n) {
        for (int i = 0; i < n; ++i) {
            double z = std::cos(M_PI * (i + 0.75) / (n + 0.5));
            double dp = 0;
            for (int it = 0; it < 100; ++it) {
                double p0 = 1, p1 = z;
                for (int k = 2; k <= n; ++k) {
                    const double p2 = ((2.0 * k - 1) * z * p1 - (k - 1.0) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                dp = n * (z * p1 - p0) / (z * z - 1);
                const double dz = p1 / dp;
                z -= dz;
                if (std::fabs(dz) < 1e-15) break;
            }
            x[i] = z;
            w[i] = 2 / ((1 - z * z) * dp * dp);
        }
    }
};

// ∫ f over [a, b] in `panels` equal panels of Gauss points.
double integrate(const std::function<double(double)>& f, double a, double b, int panels = 8) {
    static const Gauss g(24);
    double sum = 0;
    const double h = (b - a) / panels;
    for (int p = 0; p < panels; ++p) {
        const double lo = a + p * h;
        for (std::size_t i = 0; i < g.x.size(); ++i)
            sum += g.w[i] * h / 2 * f(lo + h / 2 * (g.x[i] + 1));
    }
    return sum;
}

// F = 1/(A1) ∫∫ cosθ1 cosθ2 / (π s²) dA2 dA1 for p × q opposite at distance r. The pairs of
// coordinates along each side reduce to their difference u with the weight (p − |u|).
double numericParallel(double p, double q, double r) {
    const double inner = integrate(
        [&](double u) {
            return integrate(
                [&](double v) {
                    const double s2 = u * u + v * v + r * r;
                    return (p - u) * (q - v) * r * r / (s2 * s2);
                },
                0, q, 16);
        },
        0, p, 16);
    return 4 * inner / (M_PI * p * q);
}

// a × b (emitter) to a × c (receiver) sharing the edge a at a right angle. Along the edge the
// pair reduces to the difference u; across it polar coordinates (ρ, φ) and u = ρ tan t remove
// the singularity at the common edge.
double numericPerpendicular(double a, double b, double c) {
    auto alongEdge = [&](double rho) {  // ρ³ · ∫ (a − |u|) / (ρ² + u²)² du
        return 2 *
               integrate(
                   [&](double t) { return (a - rho * std::tan(t)) * std::cos(t) * std::cos(t); }, 0,
                   std::atan(a / rho), 4);
    };
    auto sector = [&](double phi0, double phi1, auto limit) {
        return integrate(
            [&](double phi) {
                return std::cos(phi) * std::sin(phi) *
                       integrate([&](double rho) { return alongEdge(rho); }, 0, limit(phi), 4);
            },
            phi0, phi1, 4);
    };
    const double split = std::atan(c / b);
    const double sum = sector(0, split, [&](double phi) { return b / std::cos(phi); }) +
                       sector(split, M_PI / 2, [&](double phi) { return c / std::sin(phi); });
    return sum / (M_PI * a * b);
}

// A room that passes every input check.
KomnarModel room(float w, float d, float h) {
    KomnarModel m;
    m.RoomWidth = w;
    m.RoomDepth = d;
    m.RoomHeight = h;
    m.WindowHeight = 1.5f;
    m.SillHeight = 0.8f;
    for (int i = 1; i <= 7; ++i) m.KValue[i] = 1;
    return m;
}

void addWindows(KomnarModel& m, int wall, int count, float width) {
    const int i = wall - 2;
    m.WindowCount[i] = static_cast<std::int16_t>(count);
    m.WindowWidth[i] = width;
    m.WindowOffset[i] = 0.5f;
    m.WindowSpacing[i] = 0.5f;
}

KomnarResults run(const KomnarModel& m) {
    const KomnarOutcome out = calculateKomnar(m);
    if (!out.results) qFatal("refused: %s", out.message.c_str());
    return *out.results;
}

double rowSum(const KomnarResults& r, int i) {
    double s = 0;
    for (int j = 1; j <= r.SurfCount + 1; ++j) s += r.ViewFactor[i][j];
    return s;
}

}  // namespace

class TestKomnarFactors : public QObject {
    Q_OBJECT
  private slots:
    void checkpoints_data() {
        QTest::addColumn<bool>("parallel");
        QTest::addColumn<float>("a");
        QTest::addColumn<float>("b");
        QTest::addColumn<float>("c");
        QTest::addColumn<double>("published");
        QTest::newRow("parallel unit squares") << true << 1.f << 1.f << 1.f << 0.19982;
        QTest::newRow("parallel 1 x 1.5 at 0.5") << true << 1.f << 1.5f << 0.5f << 0.47558;
        QTest::newRow("parallel 1 x 2 at 1") << true << 1.f << 2.f << 1.f << 0.28588;
        QTest::newRow("parallel 10 x 10 at 1") << true << 10.f << 10.f << 1.f << 0.82699;
        QTest::newRow("floor to ceiling 6 x 6 x 3") << true << 6.f << 6.f << 3.f << 0.41525;
        QTest::newRow("perpendicular unit cube") << false << 1.f << 1.f << 1.f << 0.20004;
        // Published as "edge 1, sides 1 and 0.5"; that geometry is the floor-to-wall row below
        // scaled by 1/6 (0.14619). 0.14930 belongs to the edge 0.5 with sides 1 and 1 (a 6 × 3
        // wall to its side wall), which the numerical integration confirms.
        QTest::newRow("perpendicular edge 0.5, sides 1") << false << 0.5f << 1.f << 1.f << 0.14930;
        QTest::newRow("wall 6 x 3 to floor") << false << 6.f << 3.f << 6.f << 0.29237;
        QTest::newRow("floor to wall 6 x 3") << false << 6.f << 6.f << 3.f << 0.14619;
    }
    void checkpoints() {
        QFETCH(bool, parallel);
        QFETCH(float, a);
        QFETCH(float, b);
        QFETCH(float, c);
        QFETCH(double, published);
        const float f = parallel ? kvr::komnar::FactorParallel(a, b, c)
                                 : kvr::komnar::FactorPerpendicular(a, b, c);
        QVERIFY2(std::fabs(f - published) <= 0.6e-5, qPrintable(QString::number(f, 'f', 7)));
    }

    void againstNumericalIntegration_data() {
        QTest::addColumn<bool>("parallel");
        QTest::addColumn<float>("a");
        QTest::addColumn<float>("b");
        QTest::addColumn<float>("c");
        QTest::newRow("parallel 2 x 3 at 1.5") << true << 2.f << 3.f << 1.5f;
        QTest::newRow("parallel 1 x 4 at 0.7") << true << 1.f << 4.f << 0.7f;
        QTest::newRow("parallel 5 x 2 at 4") << true << 5.f << 2.f << 4.f;
        QTest::newRow("parallel 3 x 6 at 6") << true << 3.f << 6.f << 6.f;
        QTest::newRow("parallel 10 x 10 at 1") << true << 10.f << 10.f << 1.f;
        QTest::newRow("perpendicular 2, 1, 3") << false << 2.f << 1.f << 3.f;
        QTest::newRow("perpendicular 1, 4, 0.5") << false << 1.f << 4.f << 0.5f;
        QTest::newRow("perpendicular 3, 5, 2") << false << 3.f << 5.f << 2.f;
        QTest::newRow("perpendicular 6, 3, 6") << false << 6.f << 3.f << 6.f;
        QTest::newRow("perpendicular 100, 1, 1") << false << 100.f << 1.f << 1.f;
        QTest::newRow("perpendicular 1, 1, 0.5") << false << 1.f << 1.f << 0.5f;
        QTest::newRow("perpendicular 0.5, 1, 1") << false << 0.5f << 1.f << 1.f;
    }
    void againstNumericalIntegration() {
        QFETCH(bool, parallel);
        QFETCH(float, a);
        QFETCH(float, b);
        QFETCH(float, c);
        const double f = parallel ? kvr::komnar::FactorParallel(a, b, c)
                                  : kvr::komnar::FactorPerpendicular(a, b, c);
        const double n = parallel ? numericParallel(a, b, c) : numericPerpendicular(a, b, c);
        QVERIFY2(std::fabs(f - n) <= 1e-4,
                 qPrintable(QString("%1 vs %2").arg(f, 0, 'f', 6).arg(n, 0, 'f', 6)));
    }

    void reciprocityOfTheBox() {
        const KomnarResults r = run(room(4.5f, 3.2f, 2.7f));
        QCOMPARE(int(r.SurfCount), 6);
        for (int i = 1; i <= 6; ++i)
            for (int j = 1; j <= 6; ++j)
                QVERIFY(std::fabs(r.SurfArea[i] * r.ViewFactor[i][j] -
                                  r.SurfArea[j] * r.ViewFactor[j][i]) <= 1e-4 * r.SurfArea[i]);
    }

    void cubeWithoutWindows() {
        const KomnarResults r = run(room(6, 6, 6));
        QCOMPARE(int(r.SurfCount), 6);
        // Each unit-cube row: one facing surface and four adjacent ones.
        const double sum = 0.19982 + 4 * 0.20004;
        for (int i = 1; i <= 6; ++i) {
            const int facing = i <= 2 ? 3 - i : (i <= 4 ? i + 2 : i - 2);
            for (int j = 1; j <= 6; ++j) {
                const double unit = j == i ? 0 : j == facing ? 0.19982 : 0.20004;
                QVERIFY(std::fabs(r.ViewFactor[i][j] - unit / sum * 6 / 7) <= 1e-5);
            }
            QCOMPARE(r.ViewFactor[i][7], 1.f / 6);
            QCOMPARE(r.ViewFactor[7][i], 1.f / 6);
            QVERIFY(std::fabs(rowSum(r, i) - 43.0 / 42) <= 1e-5);
        }
        QCOMPARE(r.ViewFactor[7][7], 0.f);
        QVERIFY(std::fabs(rowSum(r, 7) - 1) <= 1e-6);
    }

    void roomWithOneWindow() {
        KomnarModel m = room(6, 6, 3);
        addWindows(m, 3, 1, 1.5f);
        const KomnarResults r = run(m);
        QCOMPARE(int(r.SurfCount), 7);
        QCOMPARE(r.SurfArea[3], 15.75f);
        QCOMPARE(r.SurfArea[7], 2.25f);
        QCOMPARE(r.SurfCode[7], 'w');
        const double k = 7.0 / 8;
        for (int j = 1; j <= 8; ++j)
            if (j != 3 && j != 7)
                QVERIFY(std::fabs(r.ViewFactor[3][j] - r.ViewFactor[7][j]) <= 1e-6);
        QCOMPARE(r.ViewFactor[3][7], 0.f);
        QCOMPARE(r.ViewFactor[7][3], 0.f);
        // The window group takes the share of its wall's view in proportion to its area.
        for (int j : {1, 2, 4, 5, 6})
            QVERIFY(std::fabs(r.ViewFactor[j][7] / r.ViewFactor[j][3] - 2.25 / 15.75) <= 1e-5);
        // Floor: ceiling 0.41525, each wall 0.14619; a wall: floor 0.29237, opposite 0.11665,
        // sides 0.14930; all scaled by 7/8 for the equipment.
        QVERIFY(std::fabs(r.ViewFactor[2][1] - 0.41525 * k) <= 2e-5);
        QVERIFY(std::fabs(r.ViewFactor[2][3] + r.ViewFactor[2][7] - 0.14619 * k) <= 2e-5);
        QVERIFY(std::fabs(r.ViewFactor[3][2] - 0.29237 * k) <= 2e-5);
        QVERIFY(std::fabs(r.ViewFactor[7][5] - 0.11665 * k) <= 2e-5);
        QVERIFY(std::fabs(r.ViewFactor[3][4] - 0.14930 * k) <= 2e-5);
        QVERIFY(std::fabs(r.ViewFactor[5][7] - 0.11665 * 2.25 / 18 * k) <= 2e-5);
        for (int i = 1; i <= 7; ++i) {
            QCOMPARE(r.ViewFactor[i][8], 1.f / 7);
            QVERIFY(std::fabs(rowSum(r, i) - 57.0 / 56) <= 1e-5);
        }
        QVERIFY(std::fabs(rowSum(r, 8) - 1) <= 1e-6);
    }

    void windowsOnTwoWalls() {
        KomnarModel m = room(6, 6, 3);
        addWindows(m, 3, 2, 1.2f);
        addWindows(m, 5, 1, 1.5f);
        m.WallType[0] = 1;  // a count makes the wall external whatever its list shows
        const KomnarResults r = run(m);
        QCOMPARE(int(r.SurfCount), 8);
        QCOMPARE(QByteArray(r.SurfCode.data() + 1, 8), QByteArray("jappppww").replace(0, 2, "aj"));
        QCOMPARE(r.SurfArea[7], 3.6f);
        QCOMPARE(r.SurfArea[8], 2.25f);
        QCOMPARE(r.SurfArea[3], 18 - 3.6f);
        QCOMPARE(r.SurfArea[5], 18 - 2.25f);
        // Group 8 sees group 7 as wall 5 saw wall 3: the facing factor of 3 × 6 walls at 6 m,
        // in the ratio of group 7 to the whole wall.
        const double facing = numericParallel(3, 6, 6);
        QVERIFY(std::fabs(r.ViewFactor[8][7] - facing * 3.6 / 18 * 8 / 9) <= 2e-5);
        QVERIFY(std::fabs(r.ViewFactor[7][8] - facing * 2.25 / 18 * 8 / 9) <= 2e-5);
        for (int i = 1; i <= 8; ++i) {
            QVERIFY(std::fabs(rowSum(r, i) - (8.0 / 9 + 1.0 / 8)) <= 1e-5);
            for (int j = 1; j <= 8; ++j)
                QVERIFY(std::fabs(r.SurfArea[i] * r.ViewFactor[i][j] -
                                  r.SurfArea[j] * r.ViewFactor[j][i]) <= 2e-4 * r.SurfArea[i]);
        }
    }

    void tenSurfaces() {
        KomnarModel m = room(5, 4, 3);
        for (int wall = 3; wall <= 6; ++wall) addWindows(m, wall, 1, 1);
        const KomnarResults r = run(m);
        QCOMPARE(int(r.SurfCount), 10);
        QCOMPARE(QByteArray(r.SurfCode.data() + 7, 4), QByteArray("wwww"));
        for (int i = 1; i <= 10; ++i) QVERIFY(std::fabs(rowSum(r, i) - (10.0 / 11 + 0.1)) <= 1e-5);
        QVERIFY(std::fabs(rowSum(r, 11) - 1) <= 1e-6);
    }
};

QTEST_APPLESS_MAIN(TestKomnarFactors)
#include "test_komnar_factors.moc"
