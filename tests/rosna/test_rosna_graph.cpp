// The page "Rosna — графики": both graphs read back from their recorded pictures at scale 1
// and 2 (no text meets another or is crossed by a line, every layer's band in its place and
// width, the zones shaded where the profile has them), the page's texts on the text surface,
// the whole page without overlaps on a printer's page, the page without results, and the page
// in the viewer, on the command line and in the group's PDFs.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include "app/AppSetup.h"
#include "base/AppInfo.h"
#include "check/GroupCheck.h"
#include "format/FixedText.h"
#include "format/NumberText.h"
#include "page/Footer.h"
#include "page/PageRender.h"
#include "page/PainterSurface.h"
#include "page/TextSurface.h"
#include "project/Project.h"
#include "project/ProjectJson.h"
#include "rosna/RosnaGraph.h"
#include "tests/support/FigureCheck.h"
#include "tests/support/Files.h"
#include "tests/support/Programs.h"
#include "tests/support/TestSupport.h"
#include "ui/Forms.h"
#include "ui/frmRes.h"

using namespace kvr;
using namespace kvr::rosna;

using test::Drawn;

namespace {

// Passed explicitly wherever a function takes a locale, so the expected commas do not depend on
// the machine's settings.
const QLocale Russian(QLocale::Russian, QLocale::Russia);

// A fixture's project as a file holds it.
kvr::Project fixtureFile(const char* name) {
    // The JSON is turned into a CBOR map, which is what projectFromJson reads. A fixture that
    // cannot be read ends the program with its name and the error, because the tests have no way
    // to go on without it.
    const QJsonDocument json = QJsonDocument::fromJson(test::fixtureBytes(name));
    QString error;
    const auto p = kvr::projectFromJson(QCborMap::fromJsonObject(json.object()), &error);
    if (!p) qFatal("fixture %s: %s", name, qPrintable(error));
    return *p;
}

// The same opened as the program opens it.
kvr::Project fixtureProject(const char* name) {
    // Goes through Project::open with the number locale instead of using the read project
    // directly. The result has input but has not been calculated.
    kvr::Project doc;
    doc.open(fixtureFile(name), kvr::numberLocale(Russian));
    return doc;
}

// A fixture's project opened and calculated as the viewer's "Расчёт" would.
kvr::Project calculated(const char* name) {
    kvr::Project doc = fixtureProject(name);
    if (!doc.calculate(kvr::rosna::RosnaModule, kvr::numberLocale(Russian)).isEmpty())
        qFatal("fixture %s: Rosna refuses it", name);
    return doc;
}

const RosnaProfile& profileOf(const kvr::Project& doc) {
    return kvr::rosna::state(doc).results()->profile;
}

RosnaGraphStyle style() {
    return {QFont(PainterSurface::typeface()), Russian};
}

// The filled rectangles that span the plot's whole height: the layers' bands, left to right.
std::vector<Drawn::Area> bandsOf(const Drawn& d) {
    std::vector<Drawn::Area> rects;
    double tallest = 0;
    for (const Drawn::Area& a : d.areas) {
        const QRectF r = a.polygon.boundingRect();
        if (a.polygon.size() == 4 && QPolygonF(r).size() == 5) {
            bool axisAligned = true;
            // Each corner must lie on the left or the right side of the bounding box. A slanted
            // four-cornered shape has a corner in between and is passed over.
            for (const QPointF& p : a.polygon)
                axisAligned = axisAligned &&
                              (qFuzzyCompare(p.x(), r.left()) || qFuzzyCompare(p.x(), r.right()));
            if (!axisAligned) continue;
            rects.push_back(a);
            tallest = std::max(tallest, r.height());
        }
    }
    std::vector<Drawn::Area> bands;
    for (const Drawn::Area& a : rects)
        if (std::fabs(a.polygon.boundingRect().height() - tallest) < 0.01) bands.push_back(a);
    // Sorted by the left edge, so that the position in the list is the position in the wall,
    // counted from the inner surface.
    std::sort(bands.begin(), bands.end(), [](const Drawn::Area& a, const Drawn::Area& b) {
        return a.polygon.boundingRect().left() < b.polygon.boundingRect().left();
    });
    return bands;
}

// The shaded areas that are no band: the zones.
std::vector<QRectF> zonesOf(const Drawn& d, const std::vector<Drawn::Area>& bands) {
    // A zone is told from a band by having more than four corners, so the bands themselves are not
    // needed for the search. Sorting by the left edge puts the zones in the order in which the
    // test compares them with the profile.
    std::vector<QRectF> zones;
    for (const Drawn::Area& a : d.areas)
        if (a.polygon.size() > 4) zones.push_back(a.polygon.boundingRect());
    (void)bands;
    std::sort(zones.begin(), zones.end(),
              [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
    return zones;
}

// The widths the layers' bands must have, from the inner surface outwards: thickness in graph
// 1, thickness over permeability in graph 2.
std::vector<double> layerWidths(const RosnaModel& m, bool vapour) {
    // Layer 1 is the outermost, so counting down from LayerCount gives the order from inside to
    // outside. In graph 2 a layer 0,25 m thick with permeability 0,12 counts 2,08, and one of 0,14
    // m with 0,45 only 0,31, so the same wall has quite different proportions in the two graphs.
    std::vector<double> w;
    for (int k = m.LayerCount; k >= 1; --k) {
        const auto i = std::size_t(k);
        w.push_back(vapour ? double(m.Thickness[i]) / m.VapourPermeability[i] : m.Thickness[i]);
    }
    return w;
}

// Compares shares, not lengths, so the check holds at any zoom: widths 0,25 and 0,15 over a plot
// of 400 must give bands of 250 and 150. At least one band is needed. All faults are collected and
// returned together as texts; an empty list means the bands are right.
QStringList checkBands(const std::vector<Drawn::Area>& bands, const std::vector<double>& widths) {
    QStringList faults;
    // With differing counts the index would run past the shorter list, so this is the one fault
    // that ends the check at once.
    if (bands.size() != widths.size())
        return {QStringLiteral("%1 bands for %2 layers").arg(bands.size()).arg(widths.size())};
    const double left = bands.front().polygon.boundingRect().left();
    const double right = bands.back().polygon.boundingRect().right();
    double total = 0;
    for (double w : widths) total += w;
    double at = left;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const QRectF r = bands[i].polygon.boundingRect();
        const double expected = widths[i] / total * (right - left);
        if (std::fabs(r.left() - at) > 0.01) faults << QStringLiteral("band %1 not joined").arg(i);
        if (std::fabs(r.width() - expected) > 0.01)
            faults << QStringLiteral("band %1: %2 wide, %3 wanted")
                          .arg(i)
                          .arg(r.width())
                          .arg(expected);
        // Two neighbours of one colour would look like a single layer.
        if (i > 0 && bands[i].color == bands[i - 1].color)
            faults << QStringLiteral("bands %1 and %2 alike").arg(i - 1).arg(i);
        // Goes on from the edge that was measured, not the expected one, so a wrong width in one
        // band is not reported again as a gap at the next.
        at = r.right();
    }
    return faults;
}

// The resistance from the inner surface at a depth, between the profile's points.
double resistanceAt(const RosnaProfile& p, float depth) {
    // Finds the pair of points around the depth and interpolates Rp linearly between them, then
    // subtracts it from the value at the inner surface. With 3 at the surface, 2 at 0,1 m and 1 at
    // 0,2 m, a depth of 0,15 gives f = 0.5 and 3 - 1.5 = 1.5.
    for (std::size_t i = 1; i < p.points.size(); ++i) {
        const RosnaProfilePoint &a = p.points[i - 1], &b = p.points[i];
        if (depth >= a.x && depth <= b.x) {
            // Two points at one depth would make the divisor zero; the first of them is used then.
            const double f = b.x > a.x ? (double(depth) - a.x) / (double(b.x) - a.x) : 0;
            return double(p.points.front().Rp) - (a.Rp + f * (double(b.Rp) - a.Rp));
        }
    }
    // A depth outside all pairs gets the resistance of the whole profile.
    return double(p.points.front().Rp) - p.points.back().Rp;
}

// Compares whole texts. A label that merely contains the wanted words does not count.
bool hasText(const Drawn& d, const QString& t) {
    const QStringList all = d.textList();
    return std::any_of(all.begin(), all.end(), [&](const QString& s) { return s == t; });
}

// The page drawn on a printer's page of `dpi` that records what it draws.
Drawn pageOn(const kvr::Project& doc, kvr::ReportPage page, double dpi) {
    // Draws through the same PainterSurface as printing does, onto a device that records texts,
    // lines and areas instead of pixels, so the finished page can be measured.
    Drawn d;
    const PageGeometry sheet = kvr::pdfPageGeometry();
    // The page's sizes are in twips, 1440 to an inch, so times dpi / 1440 gives pixels.
    test::RecordingDevice device(d, (sheet.printable.size() * dpi / 1440).toSize());
    QPainter painter(&device);
    // The surface therefore lays the page out for 96 dpi, and the painter enlarges it: at 192 dpi
    // by 2.
    painter.scale(dpi / 96, dpi / 96);  // the device has the resolution of a picture box
    PainterSurface surface(painter, sheet, PainterSurface::Target::Printer);
    surface.setLocale(Russian);
    surface.clear();
    doc.draw(page, surface);
    return d;
}

QString pngPath(const QString& name) {
    // The variable's value is put directly before the name without a separator, so a folder has to
    // be given with its closing slash.
    return qEnvironmentVariable("ROSNA_GRAPH_PNG") + name + QStringLiteral(".png");
}

// These fixtures feed both read-back tests. Each must be a wall that Rosna calculates, because
// calculated() ends the program on a refusal.
const char* const kCases[] = {"rosna-graphs-zone.json", "rosna-graphs-dry.json",
                              "rosna-graphs-coldest.json", "rosna-graphs-touch.json",
                              "rosna-graphs-six.json"};

// Each report ends with the footer, which asks the report clock once: the pages drawn.
int drawings = 0;

}  // namespace

class TestRosnaGraph : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        kvr::setupApplication(*qApp);
        // The footer prints the time. A fixed clock makes two drawings of one page equal, which
        // the viewer test needs when it compares images pixel by pixel.
        kvr::setReportClock([] {
            ++drawings;
            return QDateTime(QDate(2026, 12, 21), QTime(11, 5, 9));
        });
    }
    // Set again before each test for the code that is given no locale and takes the default one,
    // as when the viewer draws its page.
    void init() { QLocale::setDefault(Russian); }

    // Both graphs of every case, read back at scale 1 and 2.
    void graphsReadBack_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("graph");
        QTest::addColumn<double>("zoom");
        for (const char* name : kCases)
            for (int graph : {1, 2})
                for (double zoom : {1.0, 2.0})
                    QTest::addRow("%s graph %d scale %g", name, graph, zoom)
                        << QString::fromLatin1(name) << graph << zoom;
    }
    void graphsReadBack() {
        QFETCH(QString, name);
        QFETCH(int, graph);
        QFETCH(double, zoom);
        const kvr::Project doc = calculated(qPrintable(name));
        const RosnaProfile& p = profileOf(doc);
        const QSize box = graph == 1 ? RosnaTemperatureBox : RosnaPressureBox;
        const QPicture pic =
            graph == 1 ? rosnaTemperaturePicture(kvr::rosna::model(doc),
                                                 *kvr::rosna::state(doc).results(), style())
                       : rosnaPressurePicture(kvr::rosna::model(doc),
                                              *kvr::rosna::state(doc).results(), style());
        const Drawn d = test::replay(pic, box, zoom);
        const QStringList faults =
            test::overlapFaults(d, QRectF(QPointF(0, 0), QSizeF(box) * zoom));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));

        // Every layer in its band, as wide as its share of the scale.
        const std::vector<Drawn::Area> bands = bandsOf(d);
        const QStringList bandFaults =
            checkBands(bands, layerWidths(kvr::rosna::model(doc), graph == 2));
        QVERIFY2(bandFaults.isEmpty(), qPrintable(bandFaults.join("; ")));
        // Each named by its number and name, or where there is no room by its number.
        for (const RosnaProfileLayer& l : p.layers) {
            const QString name =
                kvr::fromFixedText(
                    QByteArrayView(kvr::rosna::model(doc).LayerName[std::size_t(l.layer)].data(),
                                   25))
                    .trimmed();
            QVERIFY2(hasText(d, QStringLiteral("%1. %2").arg(l.layer).arg(name)) ||
                         hasText(d, QString::number(l.layer)),
                     qPrintable(name));
        }
        // The plane's dashed line at the outer face of the insulation layer.
        const std::size_t insulation = std::size_t(kvr::rosna::model(doc).LayerCount) -
                                       kvr::rosna::state(doc).results()->InsulationLayer;
        const double planeX = bands[insulation].polygon.boundingRect().right();
        QVERIFY(std::any_of(d.lines.begin(), d.lines.end(), [&](const Drawn::Line& l) {
            return l.style == Qt::DashLine && std::fabs(l.line.x1() - planeX) < 0.01 &&
                   std::fabs(l.line.x2() - planeX) < 0.01;
        }));
        const QStringList texts = d.textList();
        QVERIFY(hasText(d, QStringLiteral("плоскость возможной конденсации")) ||
                (hasText(d, QStringLiteral("плоскость возможной")) &&
                 hasText(d, QStringLiteral("конденсации"))));

        const std::vector<QRectF> zones = zonesOf(d, bands);
        const QLocale l = kvr::numberLocale(Russian);
        // The zones hatched, so that they stay visible in black and white, and named in the
        // legend; where vapour condenses, its own entry.
        const bool hatched = std::any_of(d.lines.begin(), d.lines.end(), [](const Drawn::Line& x) {
            return x.color == QColor(150, 0, 0) && x.line.dx() > 0 && x.line.dy() < 0;
        });
        QCOMPARE(hatched, !p.zones.empty());
        QCOMPARE(hasText(d, QStringLiteral("зона возможной конденсации (e > E)")),
                 !p.zones.empty());
        QCOMPARE(hasText(d, QStringLiteral("зона конденсации (e = E)")),
                 !p.condensation.zones.empty());
        if (graph == 1) {
            // The temperature at every layer face; the zones as a strip along the depth axis
            // with their depths.
            for (std::size_t i = 0; i <= p.layers.size(); ++i) {
                const QString t =
                    kvr::formatNumber(p.points[p.facePoint(i)].t, QStringLiteral("0.0"), l);
                QVERIFY2(texts.count(t) >= 1, qPrintable(t));
            }
            QVERIFY(zones.empty());
            for (const RosnaZone& z : p.zones)
                for (float x : {z.x0, z.x1}) {
                    const QString t = kvr::formatNumber(1000.0 * x, QStringLiteral("0.0"), l);
                    QVERIFY2(hasText(d, t), qPrintable(t));
                }
            // The face temperatures read left to right in the faces' order.
            std::vector<double> centres;
            for (std::size_t i = 0; i <= p.layers.size(); ++i) {
                const QString t =
                    kvr::formatNumber(p.points[p.facePoint(i)].t, QStringLiteral("0.0"), l);
                double best = -1;
                for (const Drawn::Text& x : d.texts)
                    if (x.text == t && (best < 0 || x.rect.center().x() > best) &&
                        (centres.empty() || x.rect.center().x() > centres.back()))
                        best = x.rect.center().x();
                centres.push_back(best);
            }
            QVERIFY(std::is_sorted(centres.begin(), centres.end()));
            QVERIFY(centres.front() >= 0);
        } else {
            const RosnaResults& r = *kvr::rosna::state(doc).results();
            // Rп.вн at the plane and every required resistance that is positive and required.
            QVERIFY(hasText(d, QStringLiteral("Rп.вн = ") +
                                   kvr::formatNumber(r.Rp_vn, QStringLiteral("0.00"), l)));
            if (r.Rp1_tr > 0)
                QVERIFY(std::any_of(texts.begin(), texts.end(), [&](const QString& t) {
                    return t.startsWith(QStringLiteral("Rп1,тр = ") +
                                        kvr::formatNumber(r.Rp1_tr, QStringLiteral("0.00"), l));
                }));
            const bool required2 = r.eta && r.Rp2_tr > 0;
            QCOMPARE(std::any_of(texts.begin(), texts.end(),
                                 [](const QString& t) { return t.startsWith("Rп2,тр"); }),
                     required2);
            if (!passesVapourCheck(r)) {
                const double missing =
                    std::max(r.Rp1_tr, r.eta ? r.Rp2_tr : r.Rp1_tr) - double(r.Rp_vn);
                QVERIFY(hasText(d, QStringLiteral("не хватает ") +
                                       kvr::formatNumber(missing, QStringLiteral("0.00"), l)));
            }
            QVERIFY(hasText(d, QStringLiteral("E — давление насыщенного водяного пара")));
            QVERIFY(hasText(d, QStringLiteral("e — парциальное давление водяного пара")));
            // The zones shaded where the profile has them, in the scale of resistances.
            QCOMPARE(zones.size(), p.zones.size());
            const double left = bands.front().polygon.boundingRect().left();
            const double right = bands.back().polygon.boundingRect().right();
            const double total = resistanceAt(p, p.points.back().x);
            for (std::size_t i = 0; i < zones.size(); ++i) {
                const double x0 = left + resistanceAt(p, p.zones[i].x0) / total * (right - left);
                const double x1 = left + resistanceAt(p, p.zones[i].x1) / total * (right - left);
                QVERIFY2(std::fabs(zones[i].left() - x0) < 0.05 &&
                             std::fabs(zones[i].right() - x1) < 0.05,
                         qPrintable(QStringLiteral("%1..%2, profile %3..%4")
                                        .arg(zones[i].left())
                                        .arg(zones[i].right())
                                        .arg(x0)
                                        .arg(x1)));
            }
        }
        if (qEnvironmentVariableIsSet("ROSNA_GRAPH_PNG")) {
            QImage img((QSizeF(box) * zoom).toSize(), QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter painter(&img);
            painter.scale(zoom, zoom);
            painter.drawPicture(0, 0, pic);
            img.save(pngPath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_')));
        }
    }

    // The whole page on a printer's page at 96 and 192 dpi: no text meets another, is crossed
    // by a line, or leaves the printable area.
    void pageReadsBack_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("dpi");
        for (const char* name : kCases)
            for (double dpi : {96.0, 192.0})
                QTest::addRow("%s %g dpi", name, dpi) << QString::fromLatin1(name) << dpi;
    }
    void pageReadsBack() {
        QFETCH(QString, name);
        QFETCH(double, dpi);
        const kvr::Project doc = calculated(qPrintable(name));
        const Drawn d = pageOn(doc, kvr::rosnaGraphsPage(), dpi);
        const QSizeF printable = kvr::pdfPageGeometry().printable.size() * dpi / 1440;
        const QStringList faults = test::overlapFaults(d, QRectF(QPointF(0, 0), printable));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
        QVERIFY(hasText(d, QStringLiteral("Графики влажностного режима ограждения")));
        if (qEnvironmentVariableIsSet("ROSNA_GRAPH_PNG"))
            QVERIFY(kvr::writePng(
                doc.drawing(kvr::rosnaGraphsPage()),
                pngPath(QFileInfo(name).baseName() + QStringLiteral("-page-%1").arg(dpi)), int(dpi),
                nullptr, Russian));
    }

    // The page's texts as the text surface holds them.
    void pageTexts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("zone")
            << "rosna-graphs-zone.json"
            << QStringList{"Расчётный период: период влагонакопления (tн0 = -9,2 °C, eн0 = 246 Па)",
                           "tв = 20,0 °C, eв = 1284 Па",
                           "E — по формуле программы (насыщение над водой); таблицы норм ниже 0 "
                           "°C дают E надо льдом, поэтому там их значения ниже.",
                           "Распределение температуры по толщине ограждения",
                           "Распределение давления водяного пара в масштабе сопротивлений "
                           "паропроницанию",
                           "Линия e пересекает линию E: зона возможной конденсации",
                           "Сопротивление паропроницанию недостаточно:"};
        QTest::newRow("no zone")
            << "rosna-graphs-dry.json"
            << QStringList{"Линия e не пересекает линию E: в расчётный период конденсации нет.",
                           "Сопротивление паропроницанию достаточно:"};
        QTest::newRow("coldest month")
            << "rosna-graphs-coldest.json"
            << QStringList{
                   "Расчётный период: самый холодный месяц (февраль, tн = 0,5 °C, eн = 460 Па)",
                   // No month below 0 °C: the second condition is not checked.
                   "  Rп2,тр: нет месяцев со средней температурой ниже 0 °C — проверка не "
                   "требуется"};
    }
    void pageTexts() {
        QFETCH(QString, name);
        QFETCH(QStringList, lines);
        const kvr::Project doc = calculated(qPrintable(name));
        const QStringList page =
            kvr::textPage(doc.drawing(kvr::rosnaGraphsPage()), Russian).split('\n');
        // The title, the student at column 55 as on the Rosna report.
        QCOMPARE(page[0],
                 QStringLiteral("Графики влажностного режима ограждения").leftJustified(54) +
                     QStringLiteral("Иванов Пётр Константинопольский-Задун"));
        QCOMPARE(page[1], QString(54, ' ') + QStringLiteral("ФТФ-2-31"));
        for (const QString& l : lines) QVERIFY2(page.contains(l), qPrintable(l));
        QCOMPARE(page.count(QStringLiteral("[рисунок]")), 2);
        QVERIFY(page[87].startsWith(QStringLiteral("Программа расчётов KVR.")));
    }

    // The table of the faces, the zone with its layers and the verdict's comparisons.
    void tableConclusionAndVerdict() {
        const kvr::Project doc = calculated("rosna-graphs-zone.json");
        const RosnaResults& r = *kvr::rosna::state(doc).results();
        const RosnaProfile& p = r.profile;
        const QStringList page =
            kvr::textPage(doc.drawing(kvr::rosnaGraphsPage()), Russian).split('\n');
        const QLocale l = kvr::numberLocale(Russian);
        auto f = [&](double v, const char* pattern) {
            return kvr::formatNumber(v, QString::fromLatin1(pattern), l);
        };
        // A face: R and Rп from the inner surface, as graph 2 is drawn; E and e in whole
        // pascals.
        auto row = [&](const QString& face, std::size_t i) {
            const RosnaProfilePoint& pt = p.points[p.facePoint(i)];
            const RosnaProfilePoint& in = p.points.front();
            QString s = QStringLiteral("  ") + face;
            auto at = [&](int column, const QString& t) {
                s = s.leftJustified(column - 1, ' ') + t;
            };
            at(30, f(1000.0 * pt.x, "0.0"));
            at(39, f(double(in.R) - pt.R, "0.000"));
            at(52, f(double(in.Rp) - pt.Rp, "0.000"));
            at(69, f(pt.t, "0.0"));
            at(77, f(pt.E, "0"));
            at(85, f(pt.e, "0"));
            return s;
        };
        auto layer = [&](int k, const char* name) {
            return QStringLiteral("    слой %1 «%2», δ = %3 мм")
                .arg(k)
                .arg(QString::fromUtf8(name))
                .arg(f(1000.0 * kvr::rosna::model(doc).Thickness[std::size_t(k)], "0.0"));
        };
        QString heads = QStringLiteral("  Граница, слой");
        for (const auto& [column, t] :
             std::vector<std::pair<int, const char*>>{{30, "x, мм"},
                                                      {39, "R, м²·°C/Вт"},
                                                      {52, "Rп, м²·ч·Па/мг"},
                                                      {69, "t, °C"},
                                                      {77, "E, Па"},
                                                      {85, "e, Па"}})
            heads = heads.leftJustified(column - 1, ' ') + QString::fromUtf8(t);
        const int head = int(page.indexOf(heads));
        QVERIFY(head > 0);
        QCOMPARE(page[head + 1], row(QStringLiteral("внутренняя поверхность"), 0));
        QCOMPARE(page[head + 2], layer(3, "Кладка"));
        QCOMPARE(page[head + 3], row(QStringLiteral("слои 3 и 2"), 1));
        QCOMPARE(page[head + 4], layer(2, "Утеплитель"));
        QCOMPARE(page[head + 5], row(QStringLiteral("слои 2 и 1*"), 2));
        QCOMPARE(page[head + 6], layer(1, "Облицовка"));
        QCOMPARE(page[head + 7], row(QStringLiteral("наружная поверхность"), 3));
        QCOMPARE(page[head + 8], QStringLiteral("  * плоскость возможной конденсации"));
        // The zone: the outer part of the insulation and the facing.
        const int zone = int(
            page.indexOf(QStringLiteral("Линия e пересекает линию E: зона возможной конденсации")));
        QCOMPARE(page[zone + 1],
                 QStringLiteral("  от %1 до %2 мм от внутренней поверхности, слои:")
                     .arg(f(1000.0 * p.zones[0].x0, "0.0"), f(1000.0 * p.zones[0].x1, "0.0")));
        QCOMPARE(page[zone + 2], QStringLiteral("    2 «Утеплитель», 1 «Облицовка»"));
        // Where vapour condenses: the plane at the insulation's outer face, the textbook case,
        // with the flux from the two tangents' slopes.
        QCOMPARE(p.condensation.zones.size(), std::size_t(1));
        const double flux = (double(r.ev1) - r.E0) / r.Rp_vn - (double(r.E0) - r.en0) / r.Rp_nar;
        QCOMPARE(page[zone + 3],
                 QStringLiteral("Зона конденсации: от %1 до %1 мм, слои 2 «Утеплитель», 1 "
                                "«Облицовка»; конденсируется %2 мг/(м²·ч)")
                     .arg(f(1000.0 * p.planePoint().x, "0.0"), f(flux, "0.00")));
        // Rп.вн against both required resistances, as the group check judges them.
        const int verdict =
            int(page.indexOf(QStringLiteral("Сопротивление паропроницанию недостаточно:")));
        QVERIFY(r.Rp_vn < r.Rp1_tr && r.Rp_vn < r.Rp2_tr);
        QCOMPARE(page[verdict + 1],
                 QStringLiteral("  Rп.вн = %1 < Rп1,тр = %2 м²·ч·Па/мг — условие не выполнено")
                     .arg(f(r.Rp_vn, "0.00"), f(r.Rp1_tr, "0.00")));
        QCOMPARE(page[verdict + 2],
                 QStringLiteral("  Rп.вн = %1 < Rп2,тр = %2 м²·ч·Па/мг — условие не выполнено")
                     .arg(f(r.Rp_vn, "0.00"), f(r.Rp2_tr, "0.00")));
        // What is missing, in the words a teacher checks.
        const QString missing = f(std::max(r.Rp1_tr, r.Rp2_tr) - double(r.Rp_vn), "0.00");
        QCOMPARE(page[verdict + 3], QStringLiteral("  не хватает %1 м²·ч·Па/мг: нужна пароизоляция "
                                                   "с Rп не менее %1")
                                        .arg(missing));
        QVERIFY(!passesVapourCheck(r));
        QVERIFY(
            passesVapourCheck(*kvr::rosna::state(calculated("rosna-graphs-dry.json")).results()));
    }

    // Verdicts a teacher does not question: a negative requirement holds whatever Rп.вн is; two
    // sides that differ never print alike.
    void verdictWordings() {
        const QLocale l = kvr::numberLocale(Russian);
        auto pageOf = [](const kvr::Project& doc) {
            return kvr::textPage(doc.drawing(kvr::rosnaGraphsPage()), Russian).split('\n');
        };
        // e stays below E everywhere: both requirements are negative.
        const kvr::Project touch = calculated("rosna-graphs-touch.json");
        const RosnaResults& t = *kvr::rosna::state(touch).results();
        QVERIFY(t.Rp1_tr < 0 && t.Rp2_tr < 0);
        const QStringList tp = pageOf(touch);
        for (const auto& [name, v] : {std::pair{"Rп1,тр", t.Rp1_tr}, std::pair{"Rп2,тр", t.Rp2_tr}})
            QVERIFY2(tp.contains(QStringLiteral("  %1 = %2 < 0: условие Rп.вн ≥ %1 выполнено при "
                                                "любом Rп.вн")
                                     .arg(QString::fromUtf8(name),
                                          kvr::formatNumber(v, QStringLiteral("0.00"), l))),
                     name);
        QVERIFY(tp.contains(QStringLiteral("Сопротивление паропроницанию достаточно:")));

        // The inner layer made just thick enough that Rп.вн passes Rп1,тр by less than the
        // two decimals show.
        kvr::Project doc = fixtureProject("rosna-graphs-coldest.json");
        auto margin = [&](float d) {
            RosnaModel m = kvr::rosna::model(doc);
            m.Thickness[3] = d;
            const RosnaOutcome o = calculateRosna(m);
            return o.results ? double(o.results->Rp_vn) - o.results->Rp1_tr : -1.0;
        };
        auto alike = [&](const RosnaResults& x) {
            return x.Rp_vn > x.Rp1_tr && kvr::formatNumber(x.Rp_vn, QStringLiteral("0.00"), l) ==
                                             kvr::formatNumber(x.Rp1_tr, QStringLiteral("0.00"), l);
        };
        const float start = kvr::rosna::model(doc).Thickness[3];
        // Margins of a few thousandths, until one prints alike at two decimals.
        for (double target : {0.002, 0.003, 0.0015, 0.0035, 0.001, 0.0025}) {
            float lo = start, hi = 3;
            QVERIFY(margin(lo) < target && margin(hi) > target);
            for (int i = 0; i < 80; ++i) {
                const float mid = lo + (hi - lo) / 2;
                if (mid == lo || mid == hi) break;
                (margin(mid) > target ? hi : lo) = mid;
            }
            kvr::rosna::model(doc).Thickness[3] = hi;
            QVERIFY(doc.calculate(kvr::rosna::RosnaModule, l).isEmpty());
            if (alike(*kvr::rosna::state(doc).results())) break;
        }
        const RosnaResults& r = *kvr::rosna::state(doc).results();
        QVERIFY(alike(r));
        QString a, b;
        for (int d = 2; d <= 6 && a == b; ++d) {
            const QString pattern = QStringLiteral("0.") + QString(d, QLatin1Char('0'));
            a = kvr::formatNumber(r.Rp_vn, pattern, l);
            b = kvr::formatNumber(r.Rp1_tr, pattern, l);
        }
        QVERIFY(a != b);
        QVERIFY2(pageOf(doc).contains(QStringLiteral("  Rп.вн = %1 ≥ Rп1,тр = %2 м²·ч·Па/мг — "
                                                     "условие выполнено")
                                          .arg(a, b)),
                 qPrintable(a + " " + b));
    }

    // Below the saturation formula's minimum the calculation stays as it is and the page says
    // that E there lies outside the formula's range (test-local cold months).
    void warnsBelowTheFormula() {
        const QLocale l = kvr::numberLocale(Russian);
        kvr::Project doc = fixtureProject("rosna-graphs-zone.json");
        for (int mo : {1, 2, 12}) kvr::rosna::model(doc).MonthTemp[std::size_t(mo)] = -45;
        QVERIFY(doc.calculate(kvr::rosna::RosnaModule, l).isEmpty());
        const RosnaResults& r = *kvr::rosna::state(doc).results();
        QVERIFY(r.belowSaturationFormula && *r.belowSaturationFormula < SaturationFormulaMinimum);
        const QString page = kvr::textPage(doc.drawing(kvr::rosnaGraphsPage()), Russian);
        QVERIFY2(page.contains(QStringLiteral("Внимание: E при %1 °C вычислено вне области формулы")
                                   .arg(kvr::formatNumber(*r.belowSaturationFormula,
                                                          QStringLiteral("0.0"), l))),
                 qPrintable(page));
        QVERIFY(!kvr::textPage(calculated("rosna-graphs-zone.json").drawing(kvr::rosnaGraphsPage()),
                               Russian)
                     .contains(QStringLiteral("Внимание")));
    }

    // Six layers: the zone over three of them goes on a line of its own.
    void longZoneListsWrap() {
        const kvr::Project doc = calculated("rosna-graphs-six.json");
        const QStringList page =
            kvr::textPage(doc.drawing(kvr::rosnaGraphsPage()), Russian).split('\n');
        QVERIFY(page.contains(QStringLiteral(
            "    3 «Плита утеплителя», 2 «Ветрозащитная мембрана», 1 «Облицовочный кирпич»")));
    }

    // Without valid results the page says so and draws no graph; an edit takes them away.
    void pageWithoutResults_data() {
        QTest::addColumn<bool>("edited");
        QTest::newRow("not calculated") << false;
        QTest::newRow("edited after calculating") << true;
    }
    void pageWithoutResults() {
        QFETCH(bool, edited);
        kvr::Project doc = edited ? calculated("rosna-graphs-zone.json")
                                  : fixtureProject("rosna-graphs-zone.json");
        if (edited) doc.invalidate(kvr::rosna::RosnaModule);
        const QStringList page =
            kvr::textPage(doc.drawing(kvr::rosnaGraphsPage()), Russian).split('\n');
        QCOMPARE(page[0].left(38), QStringLiteral("Графики влажностного режима ограждения"));
        QCOMPARE(page[3], QString::fromUtf8(kvr::NotCalculatedText));
        QVERIFY(!page.contains(QStringLiteral("[рисунок]")));
        QVERIFY(page[87].startsWith(QStringLiteral("Программа расчётов KVR.")));
        for (double dpi : {96.0, 192.0}) {
            const Drawn d = pageOn(doc, kvr::rosnaGraphsPage(), dpi);
            QVERIFY(d.areas.empty() && d.lines.empty());
            const QStringList faults = test::overlapFaults(
                d, QRectF(QPointF(0, 0), kvr::pdfPageGeometry().printable.size() * dpi / 1440));
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
        }
        if (qEnvironmentVariableIsSet("ROSNA_GRAPH_PNG"))
            QVERIFY(kvr::writePng(doc.drawing(kvr::rosnaGraphsPage()),
                                  pngPath(QStringLiteral("no-results-%1").arg(edited)), 96, nullptr,
                                  Russian));
    }

    // Walls the checks let through although no wall is built so: the page draws what it can
    // and ends with its footer, on the text surface and on paper.
    void strangeWallsDraw_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("permeabilities that cancel: e not finite") << 0;
        QTest::newRow("a negative thickness") << 1;
        QTest::newRow("a negative conductivity") << 2;
        QTest::newRow("huge layers") << 3;
        QTest::newRow("no extent: every point alike") << 4;
    }
    void strangeWallsDraw() {
        QFETCH(int, kind);
        kvr::Project doc = fixtureProject("rosna-graphs-zone.json");
        RosnaModel& m = kvr::rosna::model(doc);
        switch (kind) {
            case 0:  // Rп.o = 0.031 + Σ δ/μ = 0
                m.Thickness[1] = 0.12f;
                m.VapourPermeability[1] = -0.12f / (0.031f + 0.14f / 0.45f + 0.25f / 0.12f);
                break;
            case 1:
                m.Thickness[3] = -0.25f;
                break;
            case 2:
                m.Conductivity[3] = -0.65f;
                break;
            case 3:
                m.Thickness = {0, 3e30f, 2e30f, 1e30f, 0, 0, 0};
                break;
            case 4:
                m.IndoorTemp[1] = -9.2f;  // the indoor air as cold as the period's outdoor air
                m.IndoorHumidity[1] = 1;
                break;
        }
        if (!doc.calculate(kvr::rosna::RosnaModule, kvr::numberLocale(Russian)).isEmpty())
            QSKIP("the calculation refuses this wall");
        const QStringList page =
            kvr::textPage(doc.drawing(kvr::rosnaGraphsPage()), Russian).split('\n');
        QVERIFY(page[0].startsWith(QStringLiteral("Графики влажностного режима ограждения")));
        QVERIFY(page[87].startsWith(QStringLiteral("Программа расчётов KVR.")));
        const kvr::RenderedPage image = kvr::renderPageImage(
            doc.drawing(kvr::rosnaGraphsPage()), kvr::pdfPageGeometry(), 96, 1, Russian);
        QVERIFY(image.endY > 16000);  // the footer at the bottom
        QString error;
        QVERIFY(!kvr::pdfDocument(doc.drawing(kvr::rosnaGraphsPage()), &error, Russian).isEmpty());
    }

    // The viewer's fourth entry: after Komnar, the others where they were; it draws the page,
    // its "Расчёт" runs Rosna, Copy takes the page, the PDF entry prints it.
    void viewerShowsThePage() {
        test::MessageLog log;
        for (kvr::Module m : kvr::allModules()) kvr::Forms::setModuleFactory(m, {});
        frmRes::setPrinterSource([] { return QList<PrinterEntry>{}; });
        kvr::Forms::project() = fixtureProject("rosna-graphs-zone.json");
        frmRes& v = frmRes::instance();
        QCOMPARE(v.Combo1()->count(), 5);
        QCOMPARE(v.Combo1()->itemText(0), QStringLiteral("Rosna"));
        QCOMPARE(v.Combo1()->itemText(1), QStringLiteral("Volna"));
        QCOMPARE(v.Combo1()->itemText(2), QStringLiteral("Komnar"));
        QCOMPARE(v.Combo1()->itemText(3), QStringLiteral("Rosna — графики"));
        QCOMPARE(v.Combo1()->itemText(4), QStringLiteral("Rosna — теплозащита"));
        QCOMPARE(v.Combo1()->itemText(4), QStringLiteral("Rosna — теплозащита"));
        test::choose(v.Combo1(), 3);
        auto shows = [&] {
            const QImage expected =
                kvr::renderPageImage(kvr::Forms::project().drawing(kvr::rosnaGraphsPage()),
                                     v.pageGeometry(), 96, v.devicePixelRatioF())
                    .image;
            return expected.convertToFormat(QImage::Format_RGB32) ==
                   v.pageImage().convertToFormat(QImage::Format_RGB32);
        };
        QVERIFY(shows());
        QVERIFY(!kvr::Forms::project().resultsValid(kvr::rosna::RosnaModule));
        v.VScroll1()->setValue(3);
        QTest::mouseClick(v.Command3(), Qt::LeftButton);
        QVERIFY2(log.calls().empty(), qPrintable(log.texts().join('|')));
        QVERIFY(kvr::Forms::project().resultsValid(kvr::rosna::RosnaModule));
        QVERIFY(!kvr::volna::state(kvr::Forms::project()).outcome.results);  // Volna was not run
        QCOMPARE(v.VScroll1()->value(), 0);
        QCOMPARE(v.Combo1()->currentIndex(), 3);
        QVERIFY(shows());
        // The scroll reaches the footer as on the other pages.
        QVERIFY(v.VScroll1()->maximum() > 0);
        QApplication::clipboard()->clear();
        QTest::mouseClick(v.Command2(), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
                 v.pageImage().convertToFormat(QImage::Format_RGB32));
        QTemporaryDir dir;
        test::FileAnswers files({dir.filePath("графики.pdf")});
        QTest::mouseClick(v.Command1(), Qt::LeftButton);
        QVERIFY2(log.calls().empty(), qPrintable(log.texts().join('|')));
        const QString text =
            test::runTool("pdftotext", {"-layout", dir.filePath("графики.pdf"), "-"});
        QVERIFY2(text.contains("Графики влажностного режима ограждения"), qPrintable(text));
        QVERIFY(text.contains("Линия e пересекает линию E"));
        // A module's results button still chooses the module's own page.
        frmRes::registerOpener();
        v.show();
        kvr::Forms::showResults(kvr::komnar::KomnarModule);
        QCOMPARE(v.Combo1()->currentIndex(), 2);
        v.hide();
        frmRes::destroyInstance();
        kvr::Forms::destroyAll();
        frmRes::setPrinterSource({});
    }

    // `kvr report --module rosna-graphs` writes the page as text, image and PDF; `kvr calc`
    // prints the profile; an unknown page is refused.
    void commandLine() {
        // Takes the way a user would: the project file is built from the fixture first, and the
        // other commands read that file. Everything is written into a folder that disappears with
        // the test.
        QTemporaryDir dir;
        const QString project = dir.filePath("zone.kvr");
        QCOMPARE(test::runKvr({"build", test::fixturePath("rosna-graphs-zone.json"), "-o", project})
                     .status,
                 0);
        const test::Run txt = test::runKvr({"report", project, "--module", "rosna-graphs", "-o",
                                            dir.filePath("g.txt"), "--locale", "ru_RU"});
        QCOMPARE(txt.status, 0);
        const QStringList page =
            QString::fromUtf8(test::readAll(dir.filePath("g.txt"))).split('\n');
        QVERIFY(page.contains(
            QStringLiteral("Линия e пересекает линию E: зона возможной конденсации")));
        QCOMPARE(page.count(QStringLiteral("[рисунок]")), 2);
        QCOMPARE(test::runKvr({"report", project, "--module", "rosna-graphs", "-o",
                               dir.filePath("g.png"), "--dpi", "96"})
                     .status,
                 0);
        // A4 at 96 dpi: 210 mm / 25.4 * 96 = 793.7 and 297 mm / 25.4 * 96 = 1122.5, rounded to
        // whole pixels.
        QCOMPARE(QImage(dir.filePath("g.png")).size(), QSize(794, 1123));
        QCOMPARE(test::runKvr(
                     {"report", project, "--module", "rosna-graphs", "-o", dir.filePath("g.pdf")})
                     .status,
                 0);
        const QString text = test::runTool("pdftotext", {"-layout", dir.filePath("g.pdf"), "-"});
        QVERIFY(text.contains("Распределение температуры по толщине ограждения"));
        const test::Run nocalc = test::runKvr({"report", project, "--module", "rosna-graphs",
                                               "--no-calc", "-o", dir.filePath("n.txt")});
        // A report without a calculation is no failure: the status is 0 and the page itself
        // carries the notice.
        QCOMPARE(nocalc.status, 0);
        QVERIFY(test::readAll(dir.filePath("n.txt")).contains(kvr::NotCalculatedText));
        const test::Run calc = test::runKvr({"calc", project, "--module", "rosna"});
        const QJsonObject rosna =
            QJsonDocument::fromJson(calc.out).object().value("rosna").toObject();
        QVERIFY(rosna.value("profile").isObject());
        QCOMPARE(rosna.value("profile").toObject().value("points").toArray().size(), 61);
        // The name lacks its last letter. It has to be refused with status 2, not taken for the
        // nearest page.
        const test::Run wrong = test::runKvr(
            {"report", project, "--module", "rosna-graph", "-o", dir.filePath("w.txt")});
        QCOMPARE(wrong.status, 2);
        // `dump` knows nothing of it.
        QVERIFY(!test::runKvr({"dump", project}).out.contains("profile"));
    }

    // The group's PDFs: Rosna, its graphs, Volna, Komnar.
    void groupPdfHasTheGraphsSecond() {
        kvr::CheckRecord record;
        // The record gets the project as read from the file, and nothing here calculates it. The
        // conclusion on the second sheet therefore shows that reportPdf works out the results
        // itself.
        record.project =
            std::make_shared<const kvr::Project>(fixtureFile("rosna-graphs-zone.json"));
        QString error;
        const QByteArray pdf = kvr::reportPdf(record, Russian, &error);
        QVERIFY2(!pdf.isEmpty(), qPrintable(error));
        QTemporaryDir dir;
        test::writeFile(dir.filePath("group.pdf"), pdf);
        // pdftotext ends each page with a form feed, so splitting there gives one entry for each
        // sheet and an empty one at the end. That is why the count is checked with >= and not for
        // exactly 4.
        const QStringList sheets =
            test::runTool("pdftotext", {"-layout", dir.filePath("group.pdf"), "-"}).split('\f');
        QVERIFY(sheets.size() >= 4);
        QVERIFY(sheets[0].contains(QString::fromUtf8(kvr::RosnaCaption)));
        QVERIFY(sheets[1].contains("Графики влажностного режима ограждения"));
        QVERIFY(sheets[1].contains("Линия e пересекает линию E"));
        QVERIFY(sheets[2].contains("Нестационарная теплопередача"));
        QVERIFY(sheets[3].contains(QString::fromUtf8(kvr::KomnarCaption)));
    }
};

QTEST_MAIN(TestRosnaGraph)
#include "test_rosna_graph.moc"
