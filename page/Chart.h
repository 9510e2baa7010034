#pragma once
// The kit the wall graphs are drawn with: a plot inside a box's margins on a figure, its
// frame, rounded axes and captions, bands with their names, and texts placed where no other
// text or line is, so that the same graph reads alike on a screen, a page and a printer.
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QMarginsF>
#include <QPicture>
#include <QSize>
#include <QStringList>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "format/NumberText.h"
#include "page/Figure.h"
#include "page/LabelPlacer.h"

namespace kvr {

// Margins around the plot (room for names above, the scale left, captions and a legend
// below) in pixels, the texts' size and face, the inks of the frame's texts and leaders.
struct ChartStyle {
    QFont face;  // the size is `points`
    QLocale locale;
    double points = 7;
    QMarginsF margins{52, 44, 14, 34};
    QColor ink{0, 0, 0};
    QColor leader{60, 60, 60};  // visible in a 150 dpi print and in grey
};

// A range that holds every value, widened where it has no extent.
struct Range {
    double lo = INFINITY, hi = -INFINITY;
    void add(double v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    bool usable() const { return std::isfinite(lo) && std::isfinite(hi); }
    void widen() {
        if (hi - lo < 1e-9 * std::max(1.0, std::fabs(hi))) {
            lo -= 1;
            hi += 1;
        }
    }
};

// The scale's ticks over a range, the range grown to the first and last round value.
AxisTicks roundedAxis(Range& r, int most);

class Chart {
  public:
    // The plot spans x0 … x1 across and y0 … y1 upwards inside the box less the margins.
    Chart(QPainter& painter, QSize box, const ChartStyle& style, double x0, double x1, double y0,
          double y1)
        : style_(style),
          area_(style.margins.left(), style.margins.top(),
                box.width() - style.margins.left() - style.margins.right(),
                box.height() - style.margins.top() - style.margins.bottom()),
          x0_(x0),
          x1_(x1),
          y0_(y0),
          y1_(y1),
          figure_(painter, QSizeF(box), scaleOf(QSizeF(box)), faceOf(style), true),
          placer_(QRectF(0, 0, box.width(), box.height())),
          metrics_(faceOf(style)),
          locale_(kvr::numberLocale(style.locale)) {}

    const QRectF& area() const { return area_; }
    const ChartStyle& style() const { return style_; }
    Figure& figure() { return figure_; }
    const QLocale& locale() const { return locale_; }
    LabelPlacer& placer() { return placer_; }
    double textHeight() const { return metrics_.height(); }
    double textWidth(const QString& t) const { return metrics_.horizontalAdvance(t); }

    // A point of the plot, in pixels.
    QPointF at(double x, double y) const { return figure_.toPixels(x, y); }
    double atX(double x) const { return at(x, y0_).x(); }
    double atY(double y) const { return at(x0_, y).y(); }

    void fill(double xa, double xb, const QColor& c) {
        figure_.fillRect(std::min(xa, xb), y0_, std::max(xa, xb), y1_, c);
    }
    void fillArea(const std::vector<QPointF>& points, const QColor& c) {
        figure_.fillPolygon(points, c);
    }
    // A line between two places given in pixels.
    void line(const QPointF& a, const QPointF& b, int width, const QColor& c,
              Qt::PenStyle style = Qt::SolidLine) {
        figure_.setPen(width, style);
        const QPointF ua = figure_.toUser(a), ub = figure_.toUser(b);
        figure_.line(ua.x(), ua.y(), ub.x(), ub.y(), c);
        placer_.addStroke(a, b, width);
    }
    // A curve through points of the plot.
    void curve(const std::vector<QPointF>& points, int width, const QColor& c,
               Qt::PenStyle style = Qt::SolidLine) {
        figure_.setPen(width, style);
        figure_.polyline(points, c);
        for (std::size_t i = 1; i < points.size(); ++i)
            placer_.addStroke(at(points[i - 1].x(), points[i - 1].y()),
                              at(points[i].x(), points[i].y()), width);
    }

    // Where a text with its top-left corner at `topLeft` (pixels) stands.
    QRectF rectAt(const QString& t, const QPointF& topLeft) const {
        const QPointF u = figure_.toUser(topLeft);
        return figure_.textRect(t, u.x(), u.y());
    }
    void print(const QString& t, const QPointF& topLeft, const QColor& c = Qt::black) {
        placer_.addText(rectAt(t, topLeft));
        const QPointF u = figure_.toUser(topLeft);
        figure_.x = u.x();
        figure_.y = u.y();
        figure_.setTextColor(c);
        figure_.print(t, false);
    }
    // Lines of text one under the other from `topLeft`: where they stand together.
    // Where a text stands at any place: measured once, moved there (the searches try many).
    LabelPlacer::Extent extentOf(const QString& t) const {
        const QRectF at0 = rectAt(t, QPointF(0, 0));
        return [at0](double x, double y) { return at0.translated(x, y); };
    }
    QRectF blockRect(const QStringList& lines, const QPointF& topLeft) const {
        QRectF r;
        for (qsizetype i = 0; i < lines.size(); ++i)
            r = r.united(rectAt(lines[i], topLeft + QPointF(0, double(i) * textHeight())));
        return r;
    }
    void printBlock(const QStringList& lines, const QPointF& topLeft) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            print(lines[i], topLeft + QPointF(0, double(i) * textHeight()));
    }
    // Prints where the text is free (and within `bounds`, where given), else nothing; whether
    // it was printed.
    bool printIfFree(const QString& t, const QPointF& topLeft, const QRectF& bounds = {}) {
        const QRectF r = rectAt(t, topLeft);
        if (!placer_.free(r) || !(bounds.isNull() || bounds.contains(r))) return false;
        print(t, topLeft);
        return true;
    }
    // Prints at the free place within `bounds` nearest to `first` (its top-left corner,
    // pixels): rows above and below it, then along them; at `first` itself when there is no
    // room.
    // `accept`, where given, must also hold for the place's rectangle; whether a free place
    // was found.
    bool printNear(const QString& t, const QPointF& first, double reach, const QRectF& bounds,
                   const std::function<bool(const QRectF&)>& accept = {});

    // An area of the plot (user units) filled and hatched.
    void hatch(const std::vector<QPointF>& points, const QColor& fill, const QColor& lines) {
        figure_.hatchPolygon(points, fill, lines, HatchSpacing);
    }
    static constexpr double HatchSpacing = 5;

    // A legend entry: its sample drawn in a rectangle (pixels), then its text.
    struct LegendEntry {
        QString text;
        std::function<void(Chart&, const QRectF&)> sample;
    };
    // The entries in rows from `top` (pixels), as many to a row as the box holds, each row
    // centred; where the last row ends.
    double legend(const std::vector<LegendEntry>& entries, double top);

    // The frame of the plot, the ticks of both axes with their labels and the captions.
    void axes(const kvr::AxisTicks& xs, const kvr::AxisTicks& ys, const QString& xCaption,
              const QString& yCaption);

    // The layers' names over their bands: inside the band near the top of the plot (else near
    // its bottom) where the name fits, else above the plot with a leader line down to its
    // band, the nearest free place in up to three rows; the number alone when even that finds
    // no room.
    void layerLabels(const std::vector<std::pair<double, double>>& bands,
                     const std::vector<QString>& labels);

    // Lays the names out in `rows` rows above the plot, each row's names in their bands' order
    // pushed apart just enough; prints them all when every one is free and its leader crosses
    // no name, else prints nothing and says so.
    bool rowsAbove(const std::vector<std::pair<double, double>>& bands,
                   const std::vector<QString>& labels, const std::vector<std::size_t>& which,
                   int rows);

    QString pattern(int decimals) const {
        return decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0'))
                            : QStringLiteral("0");
    }

    bool labelInside(const QString& t, double left, double right);

    // Above the plot, the nearest free place in three rows over `centre`, with a leader line
    // from the plot's top at `centre`; whether there was room.
    bool labelAbove(const QString& t, double centre);

  private:
    FigureScale scaleOf(QSizeF box) const {
        const double kx = area_.width() / (x1_ - x0_), ky = area_.height() / (y1_ - y0_);
        return {x0_ - area_.left() / kx, y1_ + area_.top() / ky, box.width() / kx,
                -box.height() / ky};
    }
    static QFont faceOf(const ChartStyle& style) {
        QFont face = style.face;
        face.setPixelSize(Figure::pixelSize(style.points));
        return face;
    }

    ChartStyle style_;
    QRectF area_;
    double x0_, x1_, y0_, y1_;
    Figure figure_;
    LabelPlacer placer_;
    QFontMetricsF metrics_;
    QLocale locale_;
};

// A drawing of a box recorded as a picture of that box, to be replayed on any device.
QPicture recordedPicture(QSize box, const FigureDrawing& draw);

}  // namespace kvr
