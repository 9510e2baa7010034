/*
 * Maps user coordinates to the pixels of a box and draws lines, areas, hatching and text there
 * through a borrowed QPainter. Pen, font, text colour and current position stay in the object
 * between calls, and lines and printed text move the position. Round axis steps are worked out
 * apart from any figure. The last function records a drawing as a picture and hands it to a report
 * surface in that surface's units.
 */
#include "page/Figure.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPicture>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "page/ReportSurface.h"

namespace kvr {

// Rounded to whole pixels: 7 points give 9.33, so 9. QFont needs a pixel size above 0, hence the
// floor of 1.
int Figure::pixelSize(double points) {
    // Points to pixels of the box (96 per inch); pixel sizes replay the same on every device.
    return std::max(1, int(std::lround(points * 96.0 / 72.0)));
}

Figure::Figure(QPainter& painter, QSizeF box, const FigureScale& scale, QFont face, bool smooth)
    : p_(painter), box_(box), scale_(scale), font_(std::move(face)) {
    // Pixels per user unit. A negative scale height makes sy_ negative, which is how y grows
    // upwards; neither extent may be 0.
    sx_ = box.width() / scale.width;
    sy_ = box.height() / scale.height;
    p_.setFont(font_);
    p_.setRenderHint(QPainter::Antialiasing, smooth);
}

void Figure::setPointSize(double points) {
    font_.setPixelSize(pixelSize(points));
    fontChanged();
}

void Figure::setBold(bool on) {
    font_.setBold(on);
    fontChanged();
}

void Figure::setPen(int width, Qt::PenStyle style) {
    width_ = width;
    style_ = style;
}

void Figure::fontChanged() {
    p_.setFont(font_);
    metrics_ = QFontMetricsF(font_);
}

double Figure::textWidth(const QString& t) const {
    return metrics_.horizontalAdvance(t) / sx_;
}

// Negative on a scale that grows upwards, so adding it to y moves down the page either way.
double Figure::textHeight() const {
    return metrics_.height() / sy_;
}

double Figure::textHeightAt(double points) const {
    QFont f = font_;
    f.setPixelSize(pixelSize(points));
    return QFontMetricsF(f).height() / sy_;
}

QPointF Figure::toUser(const QPointF& pixels) const {
    return {pixels.x() / sx_ + scale_.left, pixels.y() / sy_ + scale_.top};
}

QRectF Figure::textRect(const QString& t, double ux, double uy, bool bold) const {
    QFont f = font_;
    f.setBold(bold);
    const QFontMetricsF m(f);
    qsizetype first = 0;
    while (first < t.size() && t.at(first) == QLatin1Char(' ')) ++first;
    const QString letters = t.mid(first).trimmed();
    // Leading blanks shift the rectangle right by their width; the weight comes from `bold`, not
    // from setBold.
    return QRectF(px(ux) + m.horizontalAdvance(t.left(first)), py(uy), m.horizontalAdvance(letters),
                  m.height());
}

void Figure::line(double x1, double y1, double x2, double y2, const QColor& c) {
    QPen pen(c, width_, style_);
    // Round caps would lengthen each dash and close up the gaps, so only solid lines get them.
    pen.setCapStyle(style_ == Qt::SolidLine ? Qt::RoundCap : Qt::FlatCap);
    p_.setPen(pen);
    p_.drawLine(QPointF(px(x1), py(y1)), QPointF(px(x2), py(y2)));
    x = x2;
    y = y2;
}

void Figure::polyline(const std::vector<QPointF>& points, const QColor& c) {
    if (points.size() < 2) return;
    QPen pen(c, width_, style_);
    pen.setCapStyle(style_ == Qt::SolidLine ? Qt::RoundCap : Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p_.setPen(pen);
    QPolygonF line;
    for (const QPointF& u : points) line << toPixels(u.x(), u.y());
    p_.drawPolyline(line);
    x = points.back().x();
    y = points.back().y();
}

void Figure::fillPolygon(const std::vector<QPointF>& points, const QColor& c) {
    if (points.size() < 3) return;
    QPolygonF area;
    for (const QPointF& u : points) area << toPixels(u.x(), u.y());
    p_.setPen(Qt::NoPen);
    p_.setBrush(c);
    p_.drawPolygon(area);
    p_.setBrush(Qt::NoBrush);
}

void Figure::hatchPolygon(const std::vector<QPointF>& points, const QColor& fill,
                          const QColor& lines, double spacing) {
    // With a spacing of 0 the loop below would never advance; this form refuses NaN too.
    if (points.size() < 3 || !(spacing > 0)) return;
    QPolygonF area;
    for (const QPointF& u : points) area << toPixels(u.x(), u.y());
    const QRectF bounds = area.boundingRect();
    if (!(bounds.width() < 1e5 && bounds.height() < 1e5)) return;
    p_.setPen(Qt::NoPen);
    p_.setBrush(fill);
    p_.drawPolygon(area);
    p_.setBrush(Qt::NoBrush);
    p_.setPen(QPen(lines, 1, Qt::SolidLine, Qt::FlatCap));
    // Lines rising to the right, each cut to the pieces inside the area (even-odd), not
    // clipped by the device: a recorded picture keeps only what is drawn.
    const double reach = bounds.width() + bounds.height();
    // Each line rises at 45° and is shifted along x by d, so d up to width plus height sweeps the
    // whole box: 20 by 10 pixels at spacing 5 gives 2.5, 7.5 … 27.5, six lines.
    for (double d = spacing / 2; d <= reach; d += spacing) {
        const QPointF a(bounds.left() + d - bounds.height(), bounds.bottom());
        const QPointF b(bounds.left() + d, bounds.top());
        std::vector<double> cuts;
        for (qsizetype i = 0; i < area.size(); ++i) {
            const QPointF p = area[i], q = area[(i + 1) % area.size()];
            const QPointF r = b - a, s = q - p;
            // Cross products solve a + t·r = p + v·s, with t the place along the hatch line and v
            // along the edge; den near 0 means the two are parallel.
            const double den = r.x() * s.y() - r.y() * s.x();
            if (std::fabs(den) < 1e-12) continue;
            const QPointF w = p - a;
            const double t = (w.x() * s.y() - w.y() * s.x()) / den;
            const double v = (w.x() * r.y() - w.y() * r.x()) / den;
            // An edge's start counts, its end does not: a vertex is met once.
            if (v >= 0 && v < 1 && t >= 0 && t <= 1) cuts.push_back(t);
        }
        std::sort(cuts.begin(), cuts.end());
        // Sorted cuts alternate between entering and leaving: of four, 0 to 1 and 2 to 3 are drawn
        // and the gap between stays empty.
        for (std::size_t i = 0; i + 1 < cuts.size(); i += 2)
            if (cuts[i + 1] - cuts[i] > 1e-9)
                p_.drawLine(a + (b - a) * cuts[i], a + (b - a) * cuts[i + 1]);
    }
}

void Figure::fillRect(double x1, double y1, double x2, double y2, const QColor& c) {
    p_.fillRect(QRectF(toPixels(x1, y1), toPixels(x2, y2)).normalized(), c);
}

void Figure::print(const QString& t, bool lineEnd) {
    p_.setPen(textColor_);
    p_.drawText(QPointF(px(x), py(y) + metrics_.ascent()), t);
    if (lineEnd) {
        x = scale_.left;
        y += textHeight();
    } else {
        x += textWidth(t);
    }
}

AxisTicks roundTicks(double lo, double hi, int most) {
    AxisTicks ticks;
    if (!(std::isfinite(lo) && std::isfinite(hi) && hi > lo) || most < 1) return ticks;
    const double span = hi - lo;
    // Starts at a power of ten no larger than span / most and climbs until few enough multiples
    // fit. For 0 to 37 with most 5, steps 1, 2 and 5 give 38, 19 and 8 values, then 10 gives 0,
    // 10, 20, 30.
    int power = int(std::floor(std::log10(span / most)));
    for (;; ++power) {
        for (double mantissa : {1.0, 2.0, 5.0}) {
            const double step = mantissa * std::pow(10.0, power);
            // The 1e-9 keeps an end that division leaves just short: 0.3 / 0.1 comes out below 3
            // but counts as 3.
            const double first = std::ceil(lo / step - 1e-9);
            const double last = std::floor(hi / step + 1e-9);
            if (last - first + 1 > most) continue;
            ticks.step = step;
            ticks.decimals = std::max(0, -power);
            for (double k = first; k <= last; ++k) ticks.values.push_back(k * step);
            return ticks;
        }
    }
}

void drawFigure(ReportSurface& s, double x, double y, QSizeF twips, QSize box,
                const FigureDrawing& draw) {
    const QRect bounds(QPoint(0, 0), box);
    QPicture picture;
    picture.setBoundingRect(bounds);
    // Only a surface that shows pictures needs the drawing; the text surface marks its place.
    if (s.showsPictures() && draw) {
        QPainter painter(&picture);
        draw(painter);
        painter.end();
        // The bounds are the whole box, not just the ink, because a painter surface stretches this
        // rectangle to the size asked for.
        picture.setBoundingRect(bounds);
    }
    const QSizeF unit = s.sheetTwipsPerUnit();
    s.drawPicture(picture, x, y, twips.width() / unit.width(), twips.height() / unit.height());
}

}  // namespace kvr
