#pragma once
// The canvas every graph draws on: a box of pixels (96 to the inch) with a user scale, a
// current position, a pen and a font, text printed with its top-left corner at the current
// position. It draws on any painter whose units are the box's pixels: a widget, a recorded
// picture pasted on a page, a printer. On the text surface a figure is only its mark.
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <functional>
#include <vector>

class QPainter;

namespace kvr {

class ReportSurface;

// The user coordinates of the box's top-left corner and its extent; a positive height makes y
// grow downwards, a negative one upwards.
struct FigureScale {
    double left = 0, top = 0, width = 1, height = 1;
};

class Figure {
  public:
    // The painter's units must be the box's pixels, its origin the box's top-left corner.
    // `face` is the font with its size already set; `smooth` turns on antialiasing, which a
    // picture box lacks.
    Figure(QPainter& painter, QSizeF box, const FigureScale& scale, QFont face,
           bool smooth = false);

    // Pixels of a font size in points, as the box measures it; the same on every device.
    static int pixelSize(double points);

    double x = 0, y = 0;  // the current position, user units

    void setPointSize(double points);
    void setBold(bool on);
    void setPen(int width, Qt::PenStyle style);
    void setTextColor(const QColor& c) { textColor_ = c; }

    double textWidth(const QString& t) const;
    double textHeight() const;
    // A text height at another size, in user units.
    double textHeightAt(double points) const;
    // One pixel in user units across and down.
    double pixelX() const { return 1 / sx_; }
    double pixelY() const { return 1 / sy_; }
    QPointF toPixels(double ux, double uy) const { return {px(ux), py(uy)}; }
    QPointF toUser(const QPointF& pixels) const;
    // Where a text printed at (ux, uy) stands, in pixels of the box: its letters without the
    // blanks before and after them, from the top of the line to its descent.
    QRectF textRect(const QString& t, double ux, double uy, bool bold = false) const;
    QSizeF box() const { return box_; }
    const FigureScale& scale() const { return scale_; }

    // A line with the pen; the current position moves to its end.
    void line(double x1, double y1, double x2, double y2, const QColor& c);
    // A line through the points with the pen (the points in user units).
    void polyline(const std::vector<QPointF>& points, const QColor& c);
    // An area without outline.
    void fillPolygon(const std::vector<QPointF>& points, const QColor& c);
    void fillRect(double x1, double y1, double x2, double y2, const QColor& c);
    // An area filled with `fill` and hatched by diagonal lines `spacing` pixels apart: a zone
    // that stays visible in black and white.
    void hatchPolygon(const std::vector<QPointF>& points, const QColor& fill, const QColor& lines,
                      double spacing);
    // Prints at the current position; a line end moves to the scale's left edge one text line
    // down, otherwise the position moves right by the text's width.
    void print(const QString& t, bool lineEnd);

  private:
    void fontChanged();
    double px(double ux) const { return (ux - scale_.left) * sx_; }
    double py(double uy) const { return (uy - scale_.top) * sy_; }

    QPainter& p_;
    QSizeF box_;
    FigureScale scale_;
    QFont font_;
    QFontMetricsF metrics_{font_};
    double sx_ = 1, sy_ = 1;
    int width_ = 1;
    Qt::PenStyle style_ = Qt::SolidLine;
    QColor textColor_ = Qt::black;
};

// Round values for an axis from lo to hi: steps of 1, 2 or 5 times a power of ten, at most
// `most` of them, and the decimals their labels need.
struct AxisTicks {
    double step = 1;
    int decimals = 0;
    std::vector<double> values;
};
AxisTicks roundTicks(double lo, double hi, int most);

// Draws on a painter whose units are the pixels of a figure's box.
using FigureDrawing = std::function<void(QPainter&)>;

// Pastes a figure of `box` pixels on the surface with its top-left corner at (x, y), `twips`
// wide and high on the sheet: a painter surface replays it sharp at its resolution, the text
// surface writes its mark.
void drawFigure(ReportSurface& surface, double x, double y, QSizeF twips, QSize box,
                const FigureDrawing& draw);

}  // namespace kvr
