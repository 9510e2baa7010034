/*
 * Checks the Volna graph on three levels: the plain numbers behind it (tick step, ticks, scale,
 * labelled levels), the pixels of the rendered picture, and the recorded drawing calls, searched
 * for overlapping labels. The picture tests build a model with wall(), run calculateVolna() and
 * pass model and results together to volnaGraphPicture(). One test goes through a Project instead,
 * because the header size depends on the runs made there.
 */
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QtTest>

#include "format/NumberText.h"
#include "page/PageRender.h"
#include "page/PainterSurface.h"
#include "project/Project.h"
#include "tests/support/FigureCheck.h"
#include "tests/support/ModuleLayout.h"
#include "volna/VolnaGraph.h"

using namespace kvr;
using namespace kvr::volna;

using test::Drawn;

namespace {

// One brick layer of 38 cm. p11 and p21 are the outside and inside temperatures that bound the
// tick scale, and p22 is the target. The point count stays at the model's default unless a test
// sets it.
VolnaModel wall(float p11, float p21, float p22) {
    VolnaModel m;
    m.LayerCount = 1;
    m.Thickness[1] = 0.38f;
    m.Conductivity[1] = 0.81f;
    m.HeatCapacity[1] = 0.88f;
    m.Density[1] = 1800;
    m.AlphaIn = 8.7f;
    m.AlphaOut = 23;
    m.EndTime = 24;
    m.RegimeParam[1][1] = p11;
    m.RegimeParam[2][1] = p21;
    m.RegimeParam[2][2] = p22;
    return m;
}

// Replays the drawing calls under a scaled painter, so a larger zoom draws the lines anew instead
// of enlarging pixels.
QImage render(const QPicture& pic, double zoom) {
    QImage img(int(VolnaGraphWidth * zoom), int(VolnaGraphHeight * zoom), QImage::Format_RGB32);
    // A new QImage has undefined content, so the background must be filled before drawing.
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(zoom, zoom);
    p.drawPicture(0, 0, pic);
    return img;
}

// Counts exact matches only. Pixels blended by smoothing do not count, so the totals are lower
// bounds of what was drawn.
int countColour(const QImage& img, QRgb c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == c;
    return n;
}

}  // namespace

class TestVolnaGraph : public QObject {
    Q_OBJECT
  private slots:
    // The rows fit a step of a tenth of the span, cut to a whole number and at least 1: 45.5 gives
    // 4 and 8 gives 1. Ticks are multiples of the step above P11 and up to P21, so a span of 70
    // from -50 starts at -49 and ends at 14, since 21 would be past 20.
    void ticks_data() {
        QTest::addColumn<float>("p11");
        QTest::addColumn<float>("p21");
        QTest::addColumn<int>("step");
        QTest::addColumn<QList<int>>("ticks");
        QTest::newRow("span 45") << -25.0f << 20.0f << 4
                                 << QList<int>{-24, -20, -16, -12, -8, -4, 0, 4, 8, 12, 16, 20};
        // -24 is itself a multiple of 4 but equals P11, so the ticks begin at -20. The upper end
        // is included.
        QTest::newRow("first tick strictly above P11")
            << -24.0f << 20.0f << 4 << QList<int>{-20, -16, -12, -8, -4, 0, 4, 8, 12, 16, 20};
        // A span below ten degrees once gave a step of 0.
        QTest::newRow("span 8") << -5.0f << 3.0f << 1 << QList<int>{-4, -3, -2, -1, 0, 1, 2, 3};
        QTest::newRow("span 10") << -10.0f << 0.0f << 1
                                 << QList<int>{-9, -8, -7, -6, -5, -4, -3, -2, -1, 0};
        QTest::newRow("span 70") << -50.0f << 20.0f << 7
                                 << QList<int>{-49, -42, -35, -28, -21, -14, -7, 0, 7, 14};
        QTest::newRow("fractional P11")
            << -25.5f << 20.0f << 4 << QList<int>{-24, -20, -16, -12, -8, -4, 0, 4, 8, 12, 16, 20};
    }
    void ticks() {
        QFETCH(float, p11);
        QFETCH(float, p21);
        QFETCH(int, step);
        QFETCH(QList<int>, ticks);
        QCOMPARE(volnaTickStep(p21 - p11), step);
        const std::vector<int> t = volnaTicks(p11, p21);
        QCOMPARE(QList<int>(t.begin(), t.end()), ticks);
    }

    void scale() {
        // The span is 45 degrees, so the right edge lies 3 degrees past the room, at -25 + 48 =
        // 23. Vertically the scale runs over hours, from -1.5 to 24.9, which leaves a margin
        // around 0 to 24.
        const VolnaGraphScale s = volnaGraphScale(wall(-25, 20, 12));
        QCOMPARE(s.left, -40.0);
        QCOMPARE(s.left + s.width, -25 + 45 * 16.0 / 15);  // 23 °C
        QCOMPARE(s.top, -24 / 16.0);
        // The bottom edge is a sum of rounded doubles, so it is compared with a tolerance.
        QVERIFY(qFuzzyCompare(s.top + s.height, 24 * 83.0 / 80));
    }

    // The rows fit a spacing k of points / 20, rounded to the nearest whole number with halves to
    // even, and labels at 1, 1 + k and so on. 30 points give 1.5, so k is 2; 29 give 1.45, so k is
    // 1, and then only level 1 is labelled.
    void labelledLevels_data() {
        QTest::addColumn<int>("points");
        QTest::addColumn<QList<int>>("labelled");
        QList<int> every5;
        // Twenty labels, from 1 to 96 in steps of 5.
        for (int f = 1; f <= 96; f += 5) every5 << f;
        QTest::newRow("100 points") << 100 << every5;
        QTest::newRow("25 points") << 25 << QList<int>{1};
        QTest::newRow("29 points") << 29 << QList<int>{1};
        QTest::newRow("30 points")
            << 30 << QList<int>{1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29};
        QTest::newRow("50 points: k 2 (2.5 halves to even)")
            << 50 << QList<int>{1,  3,  5,  7,  9,  11, 13, 15, 17, 19, 21, 23, 25,
                                27, 29, 31, 33, 35, 37, 39, 41, 43, 45, 47, 49};
        QTest::newRow("70 points: k 4 (3.5 halves to even)")
            << 70
            << QList<int>{1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 45, 49, 53, 57, 61, 65, 69};
    }
    void labelledLevels() {
        QFETCH(int, points);
        QFETCH(QList<int>, labelled);
        QList<int> got;
        // Levels count from 1, as VolnaStep::F does.
        for (int f = 1; f <= points; ++f)
            if (volnaLevelLabelled(f, points)) got << f;
        QCOMPARE(got, labelled);
    }

    // The picture holds both curves, the target line and the mark in their colours, and
    // replays sharp at a printer's resolution.
    void drawsTheRun() {
        const VolnaModel m = wall(-25, 20, 12);
        const auto o = calculateVolna(m);
        // The mark is drawn only if the run found a switch-off, so its presence is made sure of
        // before the picture is judged.
        QVERIFY(o.results && o.results->SwitchOffMark);
        const QPicture pic =
            volnaGraphPicture(m, *o.results, {QFont("Liberation Sans", 8), 8, QLocale::c()});
        // The bounds are the full canvas whatever the curves cover, so the picture can be placed
        // by a known size.
        QCOMPARE(pic.boundingRect(), QRect(0, 0, VolnaGraphWidth, VolnaGraphHeight));
        const QImage img = render(pic, 1);
        // Minimum counts rather than exact ones, so small differences in rendering do not matter.
        QVERIFY(countColour(img, qRgb(0, 0, 255)) > 200);
        QVERIFY(countColour(img, qRgb(255, 0, 0)) > 200);
        QVERIFY(countColour(img, qRgb(0, 255, 0)) > 100);
        QVERIFY(countColour(img, qRgb(0, 0, 0)) > 500);
        const QImage big = render(pic, 4);
        // A line that widens with the zoom covers about 16 times the pixels at zoom 4, a line that
        // stays one pixel wide only about 4 times. The factor 8 tells the two apart.
        QVERIFY(countColour(big, qRgb(0, 0, 255)) > 8 * countColour(img, qRgb(0, 0, 255)));
        if (qEnvironmentVariableIsSet("VOLNA_GRAPH_PNG")) {
            img.save(qEnvironmentVariable("VOLNA_GRAPH_PNG") + "-1.png");
            big.save(qEnvironmentVariable("VOLNA_GRAPH_PNG") + "-4.png");
        }
    }

    // The labels of the recorded picture: no two texts meet, no line runs over a text.
    void labelsStandClear_data() {
        // The rows vary what moves the labels: temperatures, end time, number of levels, header
        // size and decimal sign. The last two rows have few levels, and with 20 points a single
        // level is labelled.
        QTest::addColumn<float>("p11");
        QTest::addColumn<float>("p21");
        QTest::addColumn<float>("p22");
        QTest::addColumn<int>("endTime");
        QTest::addColumn<int>("points");
        QTest::addColumn<double>("header");  // points of "T1   Tn"
        QTest::addColumn<QString>("locale");
        QTest::newRow("first calculation, mark at 0")
            << -25.f << 20.f << 12.f << 24 << 100 << 8.0 << "ru_RU";
        QTest::newRow("second calculation") << -25.f << 20.f << 12.f << 24 << 100 << 5.0 << "ru_RU";
        QTest::newRow("mark later") << -25.f << 20.f << 8.f << 72 << 100 << 8.0 << "ru_RU";
        QTest::newRow("mark later, point locale")
            << -25.f << 20.f << 8.f << 72 << 100 << 5.0 << "C";
        QTest::newRow("target close to the room")
            << -25.f << 20.f << 17.5f << 72 << 100 << 5.0 << "ru_RU";
        QTest::newRow("first tick just above P11")
            << -24.5f << 20.f << 10.f << 48 << 100 << 5.0 << "ru_RU";
        QTest::newRow("span 10, a tick a degree")
            << -10.f << 0.f << -3.f << 24 << 100 << 5.0 << "ru_RU";
        QTest::newRow("span 70") << -50.f << 20.f << 5.f << 255 << 100 << 8.0 << "ru_RU";
        QTest::newRow("30 points") << -25.f << 20.f << 10.f << 24 << 30 << 5.0 << "ru_RU";
        QTest::newRow("20 points, one label") << -25.f << 20.f << 10.f << 1 << 20 << 8.0 << "ru_RU";
    }
    void labelsStandClear() {
        QFETCH(float, p11);
        QFETCH(float, p21);
        QFETCH(float, p22);
        QFETCH(int, endTime);
        QFETCH(int, points);
        QFETCH(double, header);
        QFETCH(QString, locale);
        VolnaModel m = wall(p11, p21, p22);
        // The model keeps these numbers in a byte, so the rows must stay within 0 to 255; the row
        // with a span of 70 uses the upper limit.
        m.EndTime = std::uint8_t(endTime);
        m.PointCount = std::uint8_t(points);
        const auto o = calculateVolna(m);
        QVERIFY(o.results);
        const QPicture pic = volnaGraphPicture(
            m, *o.results, {QFont("Liberation Sans", 8), header, QLocale(locale)});
        // Collects texts and lines with their positions from the picture, which gives exact
        // rectangles that pixels could not.
        const Drawn d = test::replay(pic, VolnaGraphBox);
        // An empty recording has no overlaps either, so enough texts, and more than two lines per
        // point, must be present first.
        QVERIFY(d.texts.size() > 10);
        QVERIFY(d.lines.size() > 2 * std::size_t(points));
        const QStringList faults =
            test::overlapFaults(d, QRectF(0, 0, VolnaGraphWidth, VolnaGraphHeight));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
        // Every label is there: the header, the time of each labelled level, the switch-off
        // time, the scale numbers and the two captions.
        const QLocale l = kvr::numberLocale(QLocale(locale));
        QStringList wanted{"T1   Tn", " t, градус", "Время, ч"};
        for (const VolnaStep& s : o.results->Steps) {
            // Level times have two fixed decimals, whereas the switch-off time and the scale
            // numbers go through printItem().
            if (volnaLevelLabelled(s.F, points))
                wanted << kvr::formatNumber(s.tau0, QStringLiteral("0.00"), l);
            if (s.mark) wanted << kvr::printItem(s.tau0, l);
        }
        for (int x : volnaTicks(p11, p21)) wanted << kvr::printItem(static_cast<long long>(x), l);
        QStringList drawn;
        for (const Drawn::Text& t : d.texts) drawn << t.text;
        for (const QString& w : wanted)
            QVERIFY2(std::any_of(drawn.begin(), drawn.end(),
                                 [&](const QString& t) { return t.contains(w); }),
                     qPrintable(w));
        if (qEnvironmentVariableIsSet("VOLNA_GRAPH_PNG")) {
            // The row's name becomes part of the file name, so each row writes its own image.
            const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
            render(pic, 3).save(qEnvironmentVariable("VOLNA_GRAPH_PNG") + name + ".png");
        }
    }

    // The page shows the graph as its run drew it in Picture1: the header at the face's size
    // after the first run, at 5 points after every later one, also on a new document's first.
    void headerSizeFollowsTheRuns() {
        // Draws the document's page onto a recording device and returns the height of the header
        // text, or 0 when no graph is on the page. It measures the page as printed, so it covers
        // the whole way from the project to the paper.
        auto headerHeight = [](const kvr::Project& doc) {
            test::Drawn d;
            const PageGeometry page = kvr::pdfPageGeometry();
            test::RecordingDevice device(d, (page.paper / 15).toSize());
            QPainter painter(&device);
            PainterSurface surface(painter, page, PainterSurface::Target::Printer);
            surface.clear();
            doc.draw(kvr::volna::VolnaModule, surface);
            for (const Drawn::Text& t : d.texts)
                if (t.text == QLatin1String("T1   Tn")) return t.rect.height();
            return 0.0;
        };
        kvr::Project doc;
        kvr::volna::model(doc) = wall(-25, 20, 12);
        // calculate() returns an error text, so an empty one means the run succeeded.
        QVERIFY(doc.calculate(kvr::volna::VolnaModule).isEmpty());
        const double first = headerHeight(doc);
        QVERIFY(first > 0);
        QCOMPARE(headerHeight(doc), first);  // drawing again changes nothing
        QVERIFY(doc.calculate(kvr::volna::VolnaModule).isEmpty());
        const double later = headerHeight(doc);
        // From 8 to 5 points the height falls to about 0.63 of the first, so 0.75 leaves room for
        // rounding in the font.
        QVERIFY2(later > 0 && later < 0.75 * first,
                 qPrintable(QString("%1 %2").arg(first).arg(later)));
        kvr::volna::model(doc).EndTime =
            48;  // an edit: no graph until the next run, which keeps 5 points
        // Drops the results, and with them the graph, but not the memory that a run has been made:
        // the next run still draws the small header.
        doc.invalidate(kvr::volna::VolnaModule);
        QCOMPARE(headerHeight(doc), 0.0);
        QVERIFY(doc.calculate(kvr::volna::VolnaModule).isEmpty());
        QCOMPARE(headerHeight(doc), later);
        kvr::Project fresh;
        // Copies the input only. The new project has made no run yet, so its first one gets the
        // large header again; the changed end time has no effect on the height.
        kvr::volna::model(fresh) = kvr::volna::model(doc);
        QVERIFY(fresh.calculate(kvr::volna::VolnaModule).isEmpty());
        QCOMPARE(headerHeight(fresh), first);
    }

    // A span of 8 degrees draws its scale like any other.
    void smallSpanDraws() {
        // A tenth of 8 degrees would cut to a step of 0; the lower limit of 1 keeps the tick loop
        // moving.
        VolnaModel m = wall(-5, 3, 0);
        const auto o = calculateVolna(m);
        QVERIFY(o.results);
        const QPicture pic =
            volnaGraphPicture(m, *o.results, {QFont("Liberation Sans", 8), 5, QLocale::c()});
        // Reaching this line with something recorded is the check; how the labels lie is left to
        // labelsStandClear().
        QVERIFY(pic.size() > 0);
    }
};

// Creates the application object first, which drawing text with fonts requires.
QTEST_MAIN(TestVolnaGraph)
#include "test_volna_graph.moc"
