#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPicture>
#include <QtTest>
#include <array>

#include "format/NumberText.h"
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

// What a replay of the picture draws: every text with the rectangle of its letters, every line
// with its width.
struct Drawn {
    struct Text {
        QString text;
        QRectF rect;
    };
    struct Line {
        QLineF line;
        double width;
    };
    std::vector<Text> texts;
    std::vector<Line> lines;
};

class RecordingEngine : public QPaintEngine {
  public:
    explicit RecordingEngine(Drawn& out) : QPaintEngine(AllFeatures), out_(out) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState& s) override {
        if (s.state() & DirtyPen) pen_ = s.pen();
        if (s.state() & DirtyTransform) transform_ = s.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawLines(const QLineF* lines, int n) override {
        for (int i = 0; i < n; ++i)
            out_.lines.push_back({transform_.map(lines[i]), std::max(1.0, pen_.widthF())});
    }
    void drawLines(const QLine* lines, int n) override {
        for (int i = 0; i < n; ++i) drawLines(std::array{QLineF(lines[i])}.data(), 1);
    }
    void drawPolygon(const QPointF* points, int n, PolygonDrawMode mode) override {
        if (pen_.style() == Qt::NoPen) return;
        for (int i = 0; i + 1 < n + (mode == PolylineMode ? 0 : 1); ++i) {
            const QLineF edge(points[i], points[(i + 1) % n]);
            drawLines(&edge, 1);
        }
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        // The letters: the blanks before and after them take room but show nothing.
        const QFontMetricsF m(item.font());
        const QString t = item.text();
        qsizetype first = 0;
        while (first < t.size() && t.at(first) == ' ') ++first;
        const QPointF at = transform_.map(p);
        const QRectF r(at.x() + m.horizontalAdvance(t.left(first)), at.y() - m.ascent(),
                       m.horizontalAdvance(t.mid(first).trimmed()), m.height());
        // A text of two scripts comes as two items, the second where the first ends.
        if (!out_.texts.empty() && std::abs(at.y() - end_.y()) < 0.01 &&
            std::abs(at.x() - end_.x()) < 0.01) {
            Drawn::Text& last = out_.texts.back();
            last.text += t;
            if (!r.isEmpty()) last.rect = last.rect.isEmpty() ? r : last.rect.united(r);
        } else {
            out_.texts.push_back({t, r});
        }
        end_ = at + QPointF(m.horizontalAdvance(t), 0);
    }

  private:
    Drawn& out_;
    QPen pen_;
    QTransform transform_;
    QPointF end_;
};

class RecordingDevice : public QPaintDevice {
  public:
    explicit RecordingDevice(Drawn& out) : engine_(out) {}
    QPaintEngine* paintEngine() const override { return &engine_; }

  protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
                return VolnaGraphWidth;
            case PdmHeight:
                return VolnaGraphHeight;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return QImage(1, 1, QImage::Format_RGB32).logicalDpiX();  // as a picture box
            case PdmWidthMM:
                return VolnaGraphWidth * 254 / 960;
            case PdmHeightMM:
                return VolnaGraphHeight * 254 / 960;
            case PdmNumColors:
                return INT_MAX;
            case PdmDepth:
                return 32;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return int(devicePixelRatioFScale());
            default:
                return 0;
        }
    }

  private:
    mutable RecordingEngine engine_;
};

Drawn replay(const QPicture& pic) {
    Drawn d;
    RecordingDevice device(d);
    QPainter p(&device);
    p.drawPicture(0, 0, pic);
    return d;
}

// Whether a line, as wide as it is drawn, runs over a rectangle.
bool covers(const Drawn::Line& l, const QRectF& r) {
    const QRectF grown = r.adjusted(-l.width / 2, -l.width / 2, l.width / 2, l.width / 2);
    // Clip the line to the grown rectangle (Liang-Barsky): any part left runs over the text.
    double t0 = 0, t1 = 1;
    const QPointF a = l.line.p1(), d = l.line.p2() - l.line.p1();
    const double p[4] = {-d.x(), d.x(), -d.y(), d.y()};
    const double q[4] = {a.x() - grown.left(), grown.right() - a.x(), a.y() - grown.top(),
                         grown.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] <= 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return t0 < t1;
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

    // The labels of the recorded picture: no two texts meet, no line runs over a text.
    void labelsStandClear_data() {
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
        m.EndTime = std::uint8_t(endTime);
        m.PointCount = std::uint8_t(points);
        const auto o = calculateVolna(m);
        QVERIFY(o.results);
        const QPicture pic =
            drawVolnaGraph(m, *o.results, QFont("Liberation Sans", 8), header, QLocale(locale));
        const Drawn d = replay(pic);
        QVERIFY(d.texts.size() > 10);
        QVERIFY(d.lines.size() > 2 * std::size_t(points));
        QStringList faults;
        const QRectF box(0, 0, VolnaGraphWidth, VolnaGraphHeight);
        for (std::size_t i = 0; i < d.texts.size(); ++i) {
            const Drawn::Text& a = d.texts[i];
            if (a.rect.isEmpty()) continue;
            if (!box.contains(a.rect)) faults << "outside: " + a.text;
            for (std::size_t j = i + 1; j < d.texts.size(); ++j)
                if (a.rect.intersects(d.texts[j].rect))
                    faults << QStringLiteral("'%1' meets '%2'").arg(a.text, d.texts[j].text);
            for (const Drawn::Line& l : d.lines)
                if (covers(l, a.rect))
                    faults << QStringLiteral("a line of width %1 runs over '%2'")
                                  .arg(l.width)
                                  .arg(a.text);
        }
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
        // Every label is there: the header, the time of each labelled level, the switch-off
        // time, the scale numbers and the two captions.
        const QLocale l = kvr::numberLocale(QLocale(locale));
        QStringList wanted{"T1   Tn", " t, градус", "Время, ч"};
        for (const VolnaStep& s : o.results->Steps) {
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
            const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
            render(pic, 3).save(qEnvironmentVariable("VOLNA_GRAPH_PNG") + name + ".png");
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
