// The profile of the graphs against values this test derives from the formulas of the command
// line's contract, written here in double and stored as singles: every Rosna case of the
// fixtures as `kvr calc` computes it, a few hundred random walls, and the cases the graphs'
// tests draw (a wall with a zone, one without, the coldest month, e touching E, six layers).
#include <QCborArray>
#include <QCborMap>
#include <QDir>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

#include "format/NumberText.h"
#include "project/Project.h"
#include "project/ProjectFile.h"
#include "project/ProjectJson.h"
#include "rosna/RosnaCalc.h"
#include "rosna/RosnaJson.h"
#include "tests/support/Files.h"
#include "tests/support/ModuleLayout.h"

using namespace kvr;
using namespace kvr::rosna;

namespace {

float single(double v) {
    return static_cast<float>(v);
}

// The saturated vapour pressure of the method, written out again: in double, stored single,
// never below 1 Pa.
float saturation(float t) {
    const double d = t;
    const double p = 0.0284857709 * d * d * d + 0.0003739249 * d * d * d * d +
                     1.3849695275 * d * d + 44.047915754 * d + 611.1136044985;
    return p < 1 ? 1.0f : single(p);
}

struct Point {
    float x, R, Rp, t, E, e;
};

struct Expected {
    bool accumulation = false;
    int month = 0;
    float tn = 0, en = 0, tv = 0, ev = 0;
    std::vector<std::array<float, 2>> layers;
    std::vector<Point> points;
    std::size_t plane = 0;
    std::vector<std::array<float, 2>> zones;
};

// The profile as the contract words it, each point computed on its own.
Expected derive(const RosnaModel& m, const RosnaResults& res) {
    Expected x;
    x.accumulation = res.z0 > 0;
    if (x.accumulation) {
        x.tn = res.tn0;
        x.en = res.en0;
    } else {
        x.month = 1;
        for (int mo = 1; mo <= 12; ++mo)
            if (m.MonthTemp[std::size_t(mo)] < m.MonthTemp[std::size_t(x.month)]) x.month = mo;
        x.tn = m.MonthTemp[std::size_t(x.month)];
        x.en = single(100 * double(m.MonthVapourPressure[std::size_t(x.month)]));
    }
    x.tv = m.IndoorTemp[1];
    x.ev = res.ev1;
    const int n = m.LayerCount;
    const double r = m.UniformityR;
    auto d = [&](int i) { return double(m.Thickness[std::size_t(i)]); };
    auto lambda = [&](int i) { return double(m.Conductivity[std::size_t(i)]); };
    auto mu = [&](int i) { return double(m.VapourPermeability[std::size_t(i)]); };
    for (int k = n; k >= 1; --k) {
        double inner = 0;  // layers n … k+1 lie between the inner surface and layer k
        for (int i = n; i > k; --i) inner += d(i);
        x.layers.push_back({single(inner), single(inner + d(k))});
        for (int j = (k == n ? 0 : 1); j <= 20; ++j) {
            const double p = d(k) * (20 - j) / 20;  // the part of layer k outside the point
            double R = r * 0.0435, Rp = double(0.0053f);
            for (int i = 1; i < k; ++i) {
                R += d(i) * r / lambda(i);
                Rp += d(i) / mu(i);
            }
            R += p * r / lambda(k);
            Rp += p / mu(k);
            Point pt;
            pt.x = single(inner + d(k) * j / 20);
            pt.R = single(R);
            pt.Rp = single(Rp);
            const double q = single(double(pt.R) / double(res.Rtotal));
            pt.t = single(double(x.tn) + q * (double(x.tv) - double(x.tn)));
            pt.E = saturation(pt.t);
            pt.e = single(double(x.en) +
                          double(pt.Rp) / double(res.Rp_o) * (double(x.ev) - double(x.en)));
            if (k == res.InsulationLayer && j == 20) x.plane = x.points.size();
            x.points.push_back(pt);
        }
    }
    // e > E: where the straight line of e − E between two points is 0.
    bool inside = false;
    for (std::size_t i = 0; i < x.points.size(); ++i) {
        const double di = double(x.points[i].e) - double(x.points[i].E);
        auto cross = [&] {
            const double dp = double(x.points[i - 1].e) - double(x.points[i - 1].E);
            const double x0 = x.points[i - 1].x, x1 = x.points[i].x;
            return single(x0 + (x1 - x0) * (0 - dp) / (di - dp));
        };
        if (di > 0 && !inside) x.zones.push_back({i == 0 ? x.points[0].x : cross(), 0});
        if (!(di > 0) && inside) x.zones.back()[1] = cross();
        inside = di > 0;
    }
    if (inside) x.zones.back()[1] = x.points.back().x;
    return x;
}

// Every difference between the program's profile and the derived one.
QStringList differences(const RosnaProfile& p, const Expected& x) {
    QStringList out;
    auto same = [&](float a, float b, const QString& what) {
        if (!(a == b || (std::isnan(a) && std::isnan(b))))
            out << QStringLiteral("%1: %2, derived %3")
                       .arg(what)
                       .arg(a, 0, 'g', 9)
                       .arg(b, 0, 'g', 9);
    };
    if ((p.period == RosnaPeriod::Accumulation) != x.accumulation) out << "period";
    if (!x.accumulation && p.month != x.month) out << "month";
    same(p.tn, x.tn, "tn");
    same(p.en, x.en, "en");
    same(p.tv, x.tv, "tv");
    same(p.ev, x.ev, "ev");
    if (p.layers.size() != x.layers.size()) return out << "layer count";
    for (std::size_t i = 0; i < p.layers.size(); ++i) {
        if (p.layers[i].layer != int(p.layers.size() - i)) out << "layer order";
        same(p.layers[i].x0, x.layers[i][0], QStringLiteral("layer %1 x0").arg(i));
        same(p.layers[i].x1, x.layers[i][1], QStringLiteral("layer %1 x1").arg(i));
    }
    if (p.points.size() != x.points.size()) return out << "point count";
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        const RosnaProfilePoint& a = p.points[i];
        const Point& b = x.points[i];
        const QString at = QStringLiteral(" at %1").arg(i);
        same(a.x, b.x, "x" + at);
        same(a.R, b.R, "R" + at);
        same(a.Rp, b.Rp, "Rp" + at);
        same(a.t, b.t, "t" + at);
        same(a.E, b.E, "E" + at);
        same(a.e, b.e, "e" + at);
    }
    if (p.plane != x.plane) out << "plane";
    if (p.zones.size() != x.zones.size()) return out << "zone count";
    for (std::size_t i = 0; i < p.zones.size(); ++i) {
        same(p.zones[i].x0, x.zones[i][0], QStringLiteral("zone %1 x0").arg(i));
        same(p.zones[i].x1, x.zones[i][1], QStringLiteral("zone %1 x1").arg(i));
    }
    return out;
}

// The Rosna case of a project as `kvr calc` computes it: opened, then calculated.
struct Case {
    RosnaModel model;
    std::optional<RosnaResults> results;
};

Case calculated(const kvr::Project& read) {
    kvr::Project doc;
    doc.open(read);
    doc.calculate(kvr::rosna::RosnaModule);
    return {kvr::rosna::model(doc), kvr::rosna::state(doc).outcome.results};
}

std::optional<kvr::Project> fixtureProject(const QString& name) {
    const QByteArray bytes = test::fixtureBytes(name.toUtf8().constData());
    if (name.endsWith(QLatin1String(".kvr"))) return kvr::readProject(bytes);
    const QJsonDocument json = QJsonDocument::fromJson(bytes);
    if (!json.isObject()) return std::nullopt;
    QString error;
    return kvr::projectFromJson(QCborMap::fromJsonObject(json.object()), &error);
}

Case fixtureCase(const char* name) {
    const auto read = fixtureProject(QString::fromLatin1(name));
    if (!read) qFatal("fixture %s does not read", name);
    return calculated(*read);
}

// A wall of two to six layers in a climate with or without frost, drawn from the seed.
RosnaModel randomWall(QRandomGenerator& g) {
    auto in = [&](double lo, double hi) { return float(lo + (hi - lo) * g.generateDouble()); };
    RosnaModel m;
    m.LayerCount = std::uint8_t(2 + g.bounded(5));
    for (int k = 1; k <= m.LayerCount; ++k) {
        const auto i = std::size_t(k);
        m.Thickness[i] = g.bounded(4) == 0 ? in(0.001, 0.005) : in(0.01, 0.4);
        m.Conductivity[i] = in(0.03, 2);
        m.VapourPermeability[i] = g.bounded(6) == 0 ? in(0.0005, 0.01) : in(0.01, 0.6);
    }
    // An insulation layer inside the outer one, so that most walls calculate.
    m.Conductivity[1] = in(0.5, 2);
    m.Conductivity[std::size_t(2 + g.bounded(m.LayerCount - 1))] = in(0.03, 0.08);
    const double winter = in(-25, 8);
    for (int mo = 1; mo <= 12; ++mo) {
        const double season = std::cos((mo - 1) * M_PI / 6);  // January the coldest
        m.MonthTemp[std::size_t(mo)] = float(std::round(10 * (winter + 12 * (1 - season))) / 10);
        m.MonthVapourPressure[std::size_t(mo)] = float(std::round(in(1.5, 15) * 10) / 10);
    }
    m.IndoorTemp = {0, in(16, 24), in(18, 26)};
    m.IndoorHumidity = {0, in(30, 80), in(30, 80)};
    m.InsulationDensity = std::int16_t(g.bounded(20, 400));
    m.MoistureGainLimit = std::uint8_t(g.bounded(1, 30));
    m.UniformityR = in(0.6, 1);
    return m;
}

// The condensation as the contract words it, with the hull found by brute force: a point is a
// vertex when no two others, one on each side of it, see it on or above their segment.
struct ExpectedCondensation {
    std::vector<std::array<float, 2>> line;
    std::vector<std::array<float, 2>> zones;
    std::optional<float> flux;
};

ExpectedCondensation deriveCondensation(const RosnaProfile& p, float Rp_o) {
    struct V {
        double Rp, e;
        long point;
    };
    std::vector<V> all{{0.0, double(p.en), -1}};
    for (long i = long(p.points.size()) - 1; i >= 0; --i)
        all.push_back({double(p.points[std::size_t(i)].Rp), double(p.points[std::size_t(i)].E), i});
    all.push_back({double(Rp_o), double(p.ev), -1});
    std::vector<V> hull;
    for (std::size_t j = 0; j < all.size(); ++j) {
        bool vertex = true;
        for (std::size_t i = 0; i < j && vertex; ++i)
            for (std::size_t k = j + 1; k < all.size() && vertex; ++k) {
                // The segment's value at the point's Rp, compared without division.
                const double lhs = (all[j].e - all[i].e) * (all[k].Rp - all[i].Rp);
                const double rhs = (all[k].e - all[i].e) * (all[j].Rp - all[i].Rp);
                if (lhs >= rhs) vertex = false;
            }
        if (vertex) hull.push_back(all[j]);
    }
    ExpectedCondensation x;
    for (const V& v : hull) x.line.push_back({single(v.Rp), single(v.e)});
    // Runs of neighbouring points, read from the inner surface outwards.
    std::vector<long> touched;
    for (const V& v : hull)
        if (v.point >= 0) touched.push_back(v.point);
    std::sort(touched.begin(), touched.end());
    for (std::size_t i = 0; i < touched.size(); ++i) {
        const float x0 = p.points[std::size_t(touched[i])].x;
        if (i > 0 && touched[i] == touched[i - 1] + 1)
            x.zones.back()[1] = x0;
        else
            x.zones.push_back({x0, x0});
    }
    if (!touched.empty()) {
        const RosnaProfilePoint& a = p.points[std::size_t(touched.front())];
        const RosnaProfilePoint& b = p.points[std::size_t(touched.back())];
        const double f = (double(p.ev) - a.E) / (double(Rp_o) - a.Rp) - (double(b.E) - p.en) / b.Rp;
        if (std::isfinite(f)) x.flux = single(f);
    }
    return x;
}

QStringList condensationDifferences(const RosnaCondensation& c, const ExpectedCondensation& x) {
    QStringList out;
    if (c.line.size() != x.line.size())
        return {QStringLiteral("%1 vertices, derived %2").arg(c.line.size()).arg(x.line.size())};
    for (std::size_t i = 0; i < c.line.size(); ++i)
        if (c.line[i].Rp != x.line[i][0] || c.line[i].e != x.line[i][1])
            out << QStringLiteral("vertex %1").arg(i);
    if (c.zones.size() != x.zones.size()) return out << "zone count";
    for (std::size_t i = 0; i < c.zones.size(); ++i)
        if (c.zones[i].x0 != x.zones[i][0] || c.zones[i].x1 != x.zones[i][1])
            out << QStringLiteral("zone %1").arg(i);
    if (c.flux.has_value() != x.flux.has_value() || (c.flux && *c.flux != *x.flux))
        out << QStringLiteral("flux %1, derived %2")
                   .arg(c.flux.value_or(NAN), 0, 'g', 9)
                   .arg(x.flux.value_or(NAN), 0, 'g', 9);
    return out;
}

// The saturation polynomial in double, without the floor of 1 Pa.
double polynomial(double t) {
    return 0.0284857709 * t * t * t + 0.0003739249 * t * t * t * t + 1.3849695275 * t * t +
           44.047915754 * t + 611.1136044985;
}

const char* const kCases[] = {"rosna-graphs-zone.json", "rosna-graphs-dry.json",
                              "rosna-graphs-coldest.json", "rosna-graphs-touch.json",
                              "rosna-graphs-six.json"};

}  // namespace

class TestRosnaProfile : public QObject {
    Q_OBJECT
  private slots:
    // The derivation's own saturated pressure against the norms' table (within 0.4 % at and
    // above 0 °C, as the method's polynomial is).
    void saturationMatchesTheTable_data() {
        QTest::addColumn<float>("t");
        QTest::addColumn<double>("table");
        QTest::newRow("0 °C") << 0.0f << 611.0;
        QTest::newRow("15 °C") << 15.0f << 1705.0;
        QTest::newRow("20 °C") << 20.0f << 2338.0;
    }
    void saturationMatchesTheTable() {
        QFETCH(float, t);
        QFETCH(double, table);
        QVERIFY(std::fabs(saturation(t) - table) <= 0.004 * table);
    }

    // Every fixture with a Rosna wall that calculates, as `kvr calc` calculates it.
    void fixturesMatchTheContract_data() {
        QTest::addColumn<QString>("name");
        const QStringList names = QDir(QStringLiteral(KVR_FIXTURES))
                                      .entryList({"*.json", "*.kvr"}, QDir::Files, QDir::Name);
        for (const QString& name : names) QTest::newRow(qPrintable(name)) << name;
    }
    void fixturesMatchTheContract() {
        QFETCH(QString, name);
        const auto read = fixtureProject(name);
        if (!read) QSKIP("not a project");
        const Case c = calculated(*read);
        if (!c.results) QSKIP("Rosna refuses the wall");
        const QStringList faults = differences(c.results->profile, derive(c.model, *c.results));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
        const QStringList hull =
            condensationDifferences(c.results->profile.condensation,
                                    deriveCondensation(c.results->profile, c.results->Rp_o));
        QVERIFY2(hull.isEmpty(), qPrintable(hull.join("; ")));
    }

    void randomWallsMatchTheContract() {
        QRandomGenerator g(20261221);
        int checked = 0, withZones = 0, coldest = 0, condensing = 0, stretched = 0;
        for (int i = 0; i < 400; ++i) {
            const RosnaModel m = randomWall(g);
            const RosnaOutcome o = calculateRosna(m);
            if (!o.results) continue;
            ++checked;
            withZones += !o.results->profile.zones.empty();
            coldest += o.results->profile.period == RosnaPeriod::Coldest;
            const QStringList faults = differences(o.results->profile, derive(m, *o.results));
            QVERIFY2(faults.isEmpty(),
                     qPrintable(QStringLiteral("wall %1: %2").arg(i).arg(faults.join("; "))));
            const RosnaProfile& p = o.results->profile;
            const QStringList hull =
                condensationDifferences(p.condensation, deriveCondensation(p, o.results->Rp_o));
            QVERIFY2(hull.isEmpty(),
                     qPrintable(QStringLiteral("wall %1: %2").arg(i).arg(hull.join("; "))));
            condensing += !p.condensation.zones.empty();
            stretched += std::any_of(p.condensation.zones.begin(), p.condensation.zones.end(),
                                     [](const RosnaCondensationZone& z) { return z.x1 > z.x0; });
        }
        // The draw covers what the profile tells apart.
        QVERIFY(checked > 300);
        QVERIFY(withZones > 20 && withZones < checked - 20);
        QVERIFY(coldest > 20 && coldest < checked - 20);
        // Walls where vapour condenses in a plane and over a stretch of depth.
        QVERIFY(condensing > 20 && condensing < checked - 20);
        QVERIFY2(stretched > 5, qPrintable(QString::number(stretched)));
    }

    // A place whose outdoor mean pressure lies above E at the outer surface: the real e line
    // starts at the outdoor air, falls to E and runs along it; no special case.
    void coldPlaceCondenses() {
        RosnaModel m = fixtureCase("rosna-graphs-zone.json").model;
        for (int mo = 1; mo <= 12; ++mo) {
            m.MonthTemp[std::size_t(mo)] = mo <= 3 || mo >= 11 ? -30.0f : 10.0f;
            m.MonthVapourPressure[std::size_t(mo)] = mo <= 3 || mo >= 11 ? 0.9f : 8.0f;
        }
        const RosnaOutcome o = calculateRosna(m);
        QVERIFY(o.results);
        const RosnaProfile& p = o.results->profile;
        QVERIFY(p.en > p.points.back().E);
        const RosnaCondensation& c = p.condensation;
        QVERIFY(condensationDifferences(c, deriveCondensation(p, o.results->Rp_o)).isEmpty());
        QCOMPARE(c.line[1].Rp, p.points.back().Rp);  // straight to the outer surface
        QCOMPARE(c.zones.back().x1, p.points.back().x);
        QVERIFY(c.flux && *c.flux > 0);
        // Its E is evaluated below the formula's range: said once, with the lowest temperature.
        QVERIFY(o.results->belowSaturationFormula);
        QCOMPARE(*o.results->belowSaturationFormula, p.points.back().t);
        const QCborArray w = rosnaCalcJson(o).value(QStringLiteral("warnings")).toArray();
        QCOMPARE(w.size(), qsizetype(1));
        QVERIFY(w.at(0).toString().contains(QStringLiteral("вне области формулы")));
        QVERIFY(w.at(0).toString().contains(
            kvr::formatNumber(p.points.back().t, QStringLiteral("0.0"),
                              kvr::numberLocale(QLocale(QLocale::Russian)))));
    }

    // The formula's minimum lies where the program says: E falls up to it and rises below it;
    // a wall whose every temperature lies above it has no warning.
    void saturationMinimum() {
        const double t = SaturationFormulaMinimum;
        QVERIFY(polynomial(t) < polynomial(t + 0.01) && polynomial(t) < polynomial(t - 0.01));
        QVERIFY(polynomial(-63.7) > polynomial(-20));  // the fault: far below, E rises again
        const Case c = fixtureCase("rosna-graphs-zone.json");
        QVERIFY(!c.results->belowSaturationFormula);
        QVERIFY(!rosnaCalcJson(RosnaOutcome{c.results, {}}).contains(QStringLiteral("warnings")));
    }

    // The textbook case: the tangents meet E at the plane of possible condensation, and the
    // flux follows from the results' own values.
    void planeCondensation() {
        const Case c = fixtureCase("rosna-graphs-zone.json");
        const RosnaResults& r = *c.results;
        const RosnaCondensation& k = r.profile.condensation;
        QCOMPARE(k.line.size(), std::size_t(3));
        QCOMPARE(k.line[0].Rp, 0.0f);
        QCOMPARE(k.line[0].e, r.en0);
        QCOMPARE(k.line[1].Rp, r.Rp_nar);
        QCOMPARE(k.line[1].e, r.E0);
        QCOMPARE(k.line[2].Rp, r.Rp_o);
        QCOMPARE(k.line[2].e, r.ev1);
        QCOMPARE(k.zones.size(), std::size_t(1));
        QCOMPARE(k.zones[0].x0, r.profile.planePoint().x);
        QCOMPARE(k.zones[0].x1, r.profile.planePoint().x);
        const double flux = (double(r.ev1) - r.E0) / (double(r.Rp_o) - r.Rp_nar) -
                            (double(r.E0) - r.en0) / r.Rp_nar;
        QCOMPARE(*k.flux, single(flux));
        // No zone: the line is the straight one between the airs, the flux null.
        const Case dry = fixtureCase("rosna-graphs-dry.json");
        const RosnaCondensation& none = dry.results->profile.condensation;
        QCOMPARE(none.line.size(), std::size_t(2));
        QVERIFY(none.zones.empty());
        QVERIFY(!none.flux);
        const QCborMap json = rosnaCalcJson(RosnaOutcome{dry.results, {}})
                                  .value(QStringLiteral("profile"))
                                  .toMap()
                                  .value(QStringLiteral("condensation"))
                                  .toMap();
        QVERIFY(json.value(QStringLiteral("flux")).isNull());
        QCOMPARE(json.value(QStringLiteral("zones")).toArray().size(), qsizetype(0));
        QCOMPARE(json.value(QStringLiteral("line")).toArray().size(), qsizetype(2));
    }

    // At the plane the profile meets the results: R = Rout and Rp = Rп.нар always, and for the
    // accumulation period t = t0 and E = E0, exactly.
    void planeMeetsTheResults_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : kCases) QTest::newRow(name) << QString::fromLatin1(name);
    }
    void planeMeetsTheResults() {
        QFETCH(QString, name);
        const Case c = fixtureCase(qPrintable(name));
        QVERIFY(c.results);
        const RosnaResults& r = *c.results;
        const RosnaProfilePoint& plane = r.profile.planePoint();
        QCOMPARE(plane.R, r.Rout);
        QCOMPARE(plane.Rp, r.Rp_nar);
        // The outer face of the insulation layer.
        const RosnaProfileLayer& insulation =
            r.profile.layers[std::size_t(c.model.LayerCount - r.InsulationLayer)];
        QCOMPARE(insulation.layer, int(r.InsulationLayer));
        QCOMPARE(plane.x, insulation.x1);
        if (r.profile.period == RosnaPeriod::Accumulation) {
            QCOMPARE(plane.t, r.t0);
            QCOMPARE(plane.E, r.E0);
        }
    }

    // The cases the graphs draw: their period, their zones, and what is linear stays linear.
    void drawnCases_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accumulation");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("zones");
        QTest::newRow("zone") << "rosna-graphs-zone.json" << true << 0 << 1;
        QTest::newRow("no zone") << "rosna-graphs-dry.json" << true << 0 << 0;
        // February and December equally cold: the first of them.
        QTest::newRow("coldest month") << "rosna-graphs-coldest.json" << false << 2 << 1;
        QTest::newRow("e touches E") << "rosna-graphs-touch.json" << true << 0 << 0;
        QTest::newRow("six layers") << "rosna-graphs-six.json" << true << 0 << 1;
    }
    void drawnCases() {
        QFETCH(QString, name);
        QFETCH(bool, accumulation);
        QFETCH(int, month);
        QFETCH(int, zones);
        const Case c = fixtureCase(qPrintable(name));
        QVERIFY(c.results);
        const RosnaProfile& p = c.results->profile;
        QCOMPARE(p.period == RosnaPeriod::Accumulation, accumulation);
        if (!accumulation) QCOMPARE(p.month, month);
        QCOMPARE(int(p.zones.size()), zones);
        QCOMPARE(p.points.size(), std::size_t(20 * c.model.LayerCount + 1));
        const QStringList faults = differences(p, derive(c.model, *c.results));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
        // The temperature falls through each layer in proportion to its thermal resistance,
        // and from the indoor air to the inner surface across the surface's r·0.1145.
        const double slope = (double(p.tv) - p.tn) / c.results->Rtotal;
        for (const RosnaProfilePoint& pt : p.points) {
            const double t = p.tn + slope * pt.R;
            QVERIFY2(std::fabs(pt.t - t) < 1e-4 * std::max(1.0, std::fabs(t)),
                     qPrintable(QString::number(pt.t)));
        }
        const double inner = p.tv - slope * c.model.UniformityR * (0.158 - 0.0435);
        QVERIFY(std::fabs(p.points.front().t - inner) < 1e-4 * std::fabs(inner));
        // Each zone lies where e exceeds E at the points inside it, and nowhere else.
        for (const RosnaProfilePoint& pt : p.points) {
            const bool inZone =
                std::any_of(p.zones.begin(), p.zones.end(),
                            [&](const RosnaZone& z) { return pt.x >= z.x0 && pt.x <= z.x1; });
            if (pt.e > pt.E) QVERIFY(inZone);
            const bool strictlyInside =
                std::any_of(p.zones.begin(), p.zones.end(),
                            [&](const RosnaZone& z) { return pt.x > z.x0 && pt.x < z.x1; });
            if (strictlyInside) QVERIFY(pt.e > pt.E);
        }
    }

    // e touches E at one point: the outer surface, where both are 250 Pa; nowhere a zone.
    void touchingIsNoZone() {
        const Case c = fixtureCase("rosna-graphs-touch.json");
        QVERIFY(c.results);
        const RosnaProfile& p = c.results->profile;
        int touching = 0;
        for (const RosnaProfilePoint& pt : p.points) {
            QVERIFY(pt.e <= pt.E);
            touching += pt.e == pt.E;
        }
        QCOMPARE(touching, 1);
        QCOMPARE(p.points.back().e, 250.0f);
        QCOMPARE(p.points.back().E, 250.0f);
        QVERIFY(p.zones.empty());
    }

    // `kvr calc`'s object: the profile beside the results, its keys as the contract names
    // them; a refused calculation has none.
    void calcObjectHoldsTheProfile() {
        const Case c = fixtureCase("rosna-graphs-zone.json");
        RosnaOutcome out{c.results, {}};
        const QCborMap o = rosnaCalcJson(out);
        QVERIFY(o.value(QStringLiteral("results")).isMap());
        const QCborMap p = o.value(QStringLiteral("profile")).toMap();
        QStringList keys;
        for (auto it = p.begin(); it != p.end(); ++it) keys << it.key().toString();
        keys.sort();
        QCOMPARE(keys, QStringList({"condensation", "en", "ev", "layers", "period", "plane",
                                    "points", "tn", "tv", "zones"}));
        const QCborMap k = p.value(QStringLiteral("condensation")).toMap();
        const QCborMap vertex = k.value(QStringLiteral("line")).toArray().at(1).toMap();
        QCOMPARE(float(vertex.value(QStringLiteral("Rp")).toDouble()), c.results->Rp_nar);
        QCOMPARE(float(vertex.value(QStringLiteral("e")).toDouble()), c.results->E0);
        const QCborMap zone = k.value(QStringLiteral("zones")).toArray().at(0).toMap();
        QCOMPARE(float(zone.value(QStringLiteral("x0")).toDouble()),
                 c.results->profile.planePoint().x);
        QCOMPARE(float(k.value(QStringLiteral("flux")).toDouble()),
                 *c.results->profile.condensation.flux);
        QCOMPARE(p.value(QStringLiteral("period")).toString(), QStringLiteral("accumulation"));
        const QCborArray points = p.value(QStringLiteral("points")).toArray();
        QCOMPARE(points.size(), qsizetype(61));
        const QCborMap plane = p.value(QStringLiteral("plane")).toMap();
        // Numbers as the other results: the shortest text that reads back to the single.
        auto single = [](const QCborValue& v) { return float(v.toDouble()); };
        QCOMPARE(single(plane.value(QStringLiteral("t"))), c.results->t0);
        QCOMPARE(single(plane.value(QStringLiteral("E"))), c.results->E0);
        QCOMPARE(single(plane.value(QStringLiteral("x"))), c.results->profile.planePoint().x);
        const QCborMap first = p.value(QStringLiteral("layers")).toArray().at(0).toMap();
        QCOMPARE(first.value(QStringLiteral("layer")).toInteger(), 3);
        QCOMPARE(first.value(QStringLiteral("x0")).toDouble(), 0.0);
        const QCborArray z = p.value(QStringLiteral("zones")).toArray();
        QCOMPARE(z.size(), qsizetype(1));
        QCOMPARE(single(z.at(0).toMap().value(QStringLiteral("x1"))),
                 c.results->profile.zones[0].x1);
        QVERIFY(
            !rosnaCalcJson(RosnaOutcome{std::nullopt, "нет"}).contains(QStringLiteral("profile")));
    }
};

QTEST_MAIN(TestRosnaProfile)
#include "test_rosna_profile.moc"
