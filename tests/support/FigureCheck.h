#pragma once
// What a recorded drawing draws, read back by replaying it on a device that records every
// text with the rectangle of its letters, every line with its width and every filled area;
// and the check every graph must pass on it: no two texts meet, no line runs over a text,
// nothing stands outside the box.
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QStringList>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <vector>

namespace test {

struct Drawn {
    struct Text {
        QString text;
        QRectF rect;
        QColor color;
    };
    struct Line {
        QLineF line;
        double width;
        QColor color;
        Qt::PenStyle style;
    };
    struct Area {
        QPolygonF polygon;
        QColor color;
    };
    std::vector<Text> texts;
    std::vector<Line> lines;
    std::vector<Area> areas;

    QStringList textList() const {
        QStringList out;
        for (const Text& t : texts) out << t.text;
        return out;
    }
};

class RecordingEngine : public QPaintEngine {
  public:
    explicit RecordingEngine(Drawn& out) : QPaintEngine(AllFeatures), out_(out) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState& s) override {
        if (s.state() & DirtyPen) pen_ = s.pen();
        if (s.state() & DirtyBrush) brush_ = s.brush();
        if (s.state() & DirtyTransform) transform_ = s.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawLines(const QLineF* lines, int n) override {
        if (pen_.style() == Qt::NoPen) return;
        // A line's width grows with the transform, as it is drawn.
        const double scale = std::sqrt(std::abs(transform_.determinant()));
        for (int i = 0; i < n; ++i)
            out_.lines.push_back({transform_.map(lines[i]),
                                  std::max(1.0, pen_.widthF() * (pen_.isCosmetic() ? 1 : scale)),
                                  pen_.color(), pen_.style()});
    }
    void drawLines(const QLine* lines, int n) override {
        for (int i = 0; i < n; ++i) drawLines(std::array{QLineF(lines[i])}.data(), 1);
    }
    void drawRects(const QRectF* rects, int n) override {
        for (int i = 0; i < n; ++i) {
            const QPolygonF p(rects[i]);
            drawPolygon(p.constData(), int(p.size()) - 1, OddEvenMode);
        }
    }
    void drawRects(const QRect* rects, int n) override {
        for (int i = 0; i < n; ++i) drawRects(std::array{QRectF(rects[i])}.data(), 1);
    }
    void drawPolygon(const QPointF* points, int n, PolygonDrawMode mode) override {
        if (mode != PolylineMode && brush_.style() != Qt::NoBrush) {
            QPolygonF area;
            for (int i = 0; i < n; ++i) area << transform_.map(points[i]);
            out_.areas.push_back({area, brush_.color()});
        }
        if (pen_.style() == Qt::NoPen) return;
        for (int i = 0; i + 1 < n + (mode == PolylineMode ? 0 : 1); ++i) {
            const QLineF edge(points[i], points[(i + 1) % n]);
            drawLines(&edge, 1);
        }
    }
    void drawPath(const QPainterPath& path) override {
        if (brush_.style() != Qt::NoBrush)
            for (QPolygonF area : path.toFillPolygons(transform_)) {
                if (area.size() > 1 && area.first() == area.last()) area.removeLast();
                out_.areas.push_back({area, brush_.color()});
            }
        if (pen_.style() == Qt::NoPen) return;
        for (const QPolygonF& line : path.toSubpathPolygons())
            for (qsizetype i = 1; i < line.size(); ++i) {
                const QLineF edge(line[i - 1], line[i]);
                drawLines(&edge, 1);
            }
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        // The letters: the blanks before and after them take room but show nothing.
        QFontMetricsF m(item.font());
        const QString t = item.text();
        qsizetype first = 0;
        while (first < t.size() && t.at(first) == ' ') ++first;
        const QPointF at = transform_.map(p);
        const double sx = std::hypot(transform_.m11(), transform_.m12());
        const double sy = std::hypot(transform_.m21(), transform_.m22());
        const QRectF r(at.x() + sx * m.horizontalAdvance(t.left(first)), at.y() - sy * m.ascent(),
                       sx * m.horizontalAdvance(t.mid(first).trimmed()), sy * m.height());
        // A text of two scripts comes as two items, the second where the first ends.
        if (!out_.texts.empty() && std::abs(at.y() - end_.y()) < 0.01 &&
            std::abs(at.x() - end_.x()) < 0.01) {
            Drawn::Text& last = out_.texts.back();
            last.text += t;
            if (!r.isEmpty()) last.rect = last.rect.isEmpty() ? r : last.rect.united(r);
        } else {
            out_.texts.push_back({t, r, pen_.color()});
        }
        end_ = at + QPointF(sx * m.horizontalAdvance(t), 0);
    }

  private:
    Drawn& out_;
    QPen pen_;
    QBrush brush_;
    QTransform transform_;
    QPointF end_;
};

// A device of `size` pixels at the resolution of a picture box that records what is drawn.
class RecordingDevice : public QPaintDevice {
  public:
    RecordingDevice(Drawn& out, QSize size) : engine_(out), size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }

  protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
                return size_.width();
            case PdmHeight:
                return size_.height();
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return QImage(1, 1, QImage::Format_RGB32).logicalDpiX();  // as a picture box
            case PdmWidthMM:
                return size_.width() * 254 / 960;
            case PdmHeightMM:
                return size_.height() * 254 / 960;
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
    QSize size_;
};

// What the picture draws when replayed at `zoom` times its size.
inline Drawn replay(const QPicture& pic, QSize size, double zoom = 1) {
    Drawn d;
    RecordingDevice device(d, (QSizeF(size) * zoom).toSize());
    QPainter p(&device);
    p.scale(zoom, zoom);
    p.drawPicture(0, 0, pic);
    return d;
}

// Whether a line, as wide as it is drawn, runs over a rectangle.
inline bool covers(const Drawn::Line& l, const QRectF& r) {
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

// Every fault of the texts in `box`: outside it, meeting another text, run over by a line.
inline QStringList overlapFaults(const Drawn& d, const QRectF& box) {
    QStringList faults;
    for (std::size_t i = 0; i < d.texts.size(); ++i) {
        const Drawn::Text& a = d.texts[i];
        if (a.rect.isEmpty()) continue;
        if (!box.contains(a.rect)) faults << "outside: " + a.text;
        // Lines of text that only touch (one under the other) do not meet, rounding aside.
        const QRectF inner = a.rect.adjusted(0.01, 0.01, -0.01, -0.01);
        for (std::size_t j = i + 1; j < d.texts.size(); ++j)
            if (inner.intersects(d.texts[j].rect))
                faults << QStringLiteral("'%1' meets '%2'").arg(a.text, d.texts[j].text);
        for (const Drawn::Line& l : d.lines)
            if (covers(l, a.rect))
                faults
                    << QStringLiteral("a line of width %1 runs over '%2'").arg(l.width).arg(a.text);
    }
    faults.removeDuplicates();
    return faults;
}

}  // namespace test
