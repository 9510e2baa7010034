#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include "volna/VolnaGraph.h"

namespace {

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

QImage render(const QPicture& pic, double zoom) {
    QImage img(int(VolnaGraphWidth * zoom), int(VolnaGraphHeight * zoom), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(zoom, zoom);
    p.drawPicture(0, 0, pic);
    return img;
}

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
    void ticks_data() {
        QTest::addColumn<float>("p11");
        QTest::addColumn<float>("p21");
        QTest::addColumn<int>("step");
        QTest::addColumn<QList<int>>("ticks");
        QTest::newRow("span 45") << -25.0f << 20.0f << 4
                                 << QList<int>{-24, -20, -16, -12, -8, -4, 0, 4, 8, 12, 16, 20};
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
        const VolnaGraphScale s = volnaGraphScale(wall(-25, 20, 12));
        QCOMPARE(s.left, -40.0);
        QCOMPARE(s.left + s.width, -25 + 45 * 16.0 / 15);  // 23 °C
        QCOMPARE(s.top, -24 / 16.0);
        QVERIFY(qFuzzyCompare(s.top + s.height, 24 * 83.0 / 80));
    }

    void labelledLevels_data() {
        QTest::addColumn<int>("points");
        QTest::addColumn<QList<int>>("labelled");
        QList<int> every5;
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
        for (int f = 1; f <= points; ++f)
            if (volnaLevelLabelled(f, points)) got << f;
        QCOMPARE(got, labelled);
    }

    // The picture holds both curves, the target line and the mark in their colours, and
    // replays sharp at a printer's resolution.
    void drawsTheRun() {
        const VolnaModel m = wall(-25, 20, 12);
        const auto o = calculateVolna(m);
        QVERIFY(o.results && o.results->SwitchOffMark);
        const QPicture pic =
            drawVolnaGraph(m, *o.results, QFont("Liberation Sans", 8), 8, QLocale::c());
        QCOMPARE(pic.boundingRect(), QRect(0, 0, VolnaGraphWidth, VolnaGraphHeight));
        const QImage img = render(pic, 1);
        QVERIFY(countColour(img, qRgb(0, 0, 255)) > 200);
        QVERIFY(countColour(img, qRgb(255, 0, 0)) > 200);
        QVERIFY(countColour(img, qRgb(0, 255, 0)) > 100);
        QVERIFY(countColour(img, qRgb(0, 0, 0)) > 500);
        const QImage big = render(pic, 4);
        QVERIFY(countColour(big, qRgb(0, 0, 255)) > 8 * countColour(img, qRgb(0, 0, 255)));
        if (qEnvironmentVariableIsSet("VOLNA_GRAPH_PNG")) {
            img.save(qEnvironmentVariable("VOLNA_GRAPH_PNG") + "-1.png");
            big.save(qEnvironmentVariable("VOLNA_GRAPH_PNG") + "-4.png");
        }
    }

    // A span of 8 degrees draws its scale like any other.
    void smallSpanDraws() {
        VolnaModel m = wall(-5, 3, 0);
        const auto o = calculateVolna(m);
        QVERIFY(o.results);
        const QPicture pic =
            drawVolnaGraph(m, *o.results, QFont("Liberation Sans", 8), 5, QLocale::c());
        QVERIFY(pic.size() > 0);
    }
};

QTEST_MAIN(TestVolnaGraph)
#include "test_volna_graph.moc"
