// The figure's user scale and current position, the label placer's rule, and a figure pasted
// on the text surface.
#include <QPainter>
#include <QPicture>
#include <QtTest>

#include "page/Figure.h"
#include "page/LabelPlacer.h"
#include "page/TextSurface.h"
#include "tests/support/FigureCheck.h"

using namespace kvr;

using kvr::Figure;
using kvr::FigureScale;
using kvr::LabelPlacer;

class TestFigure : public QObject {
    Q_OBJECT
  private slots:
    // y grows downwards with a positive height, upwards with a negative one.
    void scaleMapsBothWays_data() {
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("userY");
        QTest::addColumn<double>("pixelY");
        QTest::newRow("down") << -2.0 << 20.0 << 8.0 << 100.0;
        QTest::newRow("up") << 30.0 << -60.0 << 0.0 << 100.0;
        QTest::newRow("up, the bottom") << 30.0 << -60.0 << -30.0 << 200.0;
    }
    void scaleMapsBothWays() {
        QFETCH(double, top);
        QFETCH(double, height);
        QFETCH(double, userY);
        QFETCH(double, pixelY);
        QPicture pic;
        QPainter p(&pic);
        Figure f(p, QSizeF(400, 200), FigureScale{-10, top, 40, height}, QFont("Liberation Sans"));
        QCOMPARE(f.toPixels(10, userY), QPointF(200, pixelY));
        QCOMPARE(f.toUser(QPointF(200, pixelY)), QPointF(10, userY));
        QCOMPARE(f.pixelX(), 0.1);
    }

    // Printing with a line end goes to the scale's left edge one line down, without it along.
    void printMovesTheCurrentPosition() {
        QPicture pic;
        QPainter p(&pic);
        Figure f(p, QSizeF(400, 200), FigureScale{-10, 0, 40, 20}, QFont("Liberation Sans"));
        f.setPointSize(8);
        f.x = 5;
        f.y = 3;
        f.print(QStringLiteral("abc"), false);
        QCOMPARE(f.x, 5 + f.textWidth(QStringLiteral("abc")));
        QCOMPARE(f.y, 3.0);
        f.print(QStringLiteral("d"), true);
        QCOMPARE(f.x, -10.0);
        QCOMPARE(f.y, 3 + f.textHeight());
        f.line(0, 0, 7, 9, Qt::black);
        QCOMPARE(QPointF(f.x, f.y), QPointF(7, 9));
        p.end();
        const test::Drawn d = test::replay(pic, QSize(400, 200));
        QCOMPARE(d.textList(), QStringList({"abcd"}));  // "d" stands where "abc" ends
        // Its letters' top left corner at the position, up to the font's rounding of its ascent.
        QCOMPARE(d.texts[0].rect.left(), 150.0);
        QVERIFY(std::abs(d.texts[0].rect.top() - 30) < 0.1);
    }

    void placerRefuses_data() {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<bool>("free");
        QTest::newRow("clear") << QRectF(10, 10, 20, 8) << true;
        QTest::newRow("past the box") << QRectF(90, 10, 20, 8) << false;
        QTest::newRow("on the text") << QRectF(45, 45, 10, 10) << false;
        QTest::newRow("within the air of the text") << QRectF(40, 39.7, 10, 10) << false;
        QTest::newRow("crossed by the line") << QRectF(10, 70, 20, 8) << false;
        QTest::newRow("within half the line's width") << QRectF(10, 81.5, 20, 8) << false;
        QTest::newRow("beside the wide line") << QRectF(10, 84.5, 20, 8) << true;
    }
    void placerRefuses() {
        QFETCH(QRectF, rect);
        QFETCH(bool, free);
        LabelPlacer placer(QRectF(0, 0, 100, 100));
        placer.addText(QRectF(40, 50, 20, 10));
        placer.addStroke(QPointF(0, 80), QPointF(100, 80), 6);
        QCOMPARE(placer.free(rect), free);
    }

    // The cheapest free place: the rows' own costs, then steps across, left before right.
    void placerTakesTheNearestFreePlace() {
        LabelPlacer placer(QRectF(0, 0, 100, 100));
        placer.addStroke(QPointF(0, 50), QPointF(100, 50), 2);
        placer.addText(QRectF(40, 52, 20, 10));  // where the label would stand first
        const auto extent = [](double x, double y) { return QRectF(x, y, 10, 8); };
        const std::vector<LabelPlacer::Row> rows{{52, 0}, {38, 3}};
        // Below the line the text stands in the way for 10 steps to the left: above costs 3.
        QCOMPARE(placer.nearest(rows, 45, 1, 100, extent), std::optional(QPointF(45, 38)));
        // With the row above dearer, the label moves along below, left first.
        const std::vector<LabelPlacer::Row> dear{{52, 0}, {38, 50}};
        QCOMPARE(placer.nearest(dear, 45, 1, 100, extent), std::optional(QPointF(29, 52)));
        QCOMPARE(placer.nearest(dear, 45, 1, 10, extent), std::nullopt);
    }

    // On the text surface a figure is its mark; the drawing is not even made.
    void textSurfaceMarksTheFigure() {
        TextSurface s;
        s.clear();
        s.setCurrentY(4);
        bool drawn = false;
        kvr::drawFigure(s, 100, 4, QSizeF(6000, 2400), QSize(400, 160),
                        [&](QPainter&) { drawn = true; });
        QVERIFY(!drawn);
        QCOMPARE(s.line(4), QStringLiteral("[рисунок]"));
    }
};

QTEST_MAIN(TestFigure)
#include "test_figure.moc"
