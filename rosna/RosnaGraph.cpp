#include "rosna/RosnaGraph.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>

#include "base/AppInfo.h"
#include "format/FixedText.h"
#include "format/NumberText.h"
#include "page/Figure.h"
#include "page/Footer.h"
#include "page/LabelPlacer.h"
#include "page/PainterSurface.h"

namespace kvr::rosna {

using kvr::Figure;
using kvr::FigureScale;
using kvr::LabelPlacer;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

constexpr double TwipsPerPixel = 15;
constexpr double GraphPoints = 7;  // every text of the graphs
// The plot inside a box: room for the layers' labels above, the scale on the left, the scale,
// the axis caption and (graph 2) the legend below.
constexpr double PlotLeft = 52, PlotRight = 14, PlotTop = 44;
constexpr double TemperatureBottom = 34, PressureBottom = 50;

const QColor Ink(0, 0, 0), FaceLine(150, 150, 150), Leader(110, 110, 110);
const QColor TintInner(226, 236, 250), TintOuter(250, 241, 220);
const QColor TemperatureLine(200, 0, 0), SaturatedLine(200, 0, 0), PartialLine(0, 0, 190);
const QColor ZoneShade(255, 186, 186), PlaneLine(0, 115, 0);

constexpr const char* kMonthNames[12] = {"январь",   "февраль", "март",   "апрель",
                                         "май",      "июнь",    "июль",   "август",
                                         "сентябрь", "октябрь", "ноябрь", "декабрь"};

QString layerName(const RosnaModel& m, int k) {
    if (k < 1 || k > RosnaMaxLayers) return {};
    QString s = kvr::fromFixedText(QByteArrayView(m.LayerName[std::size_t(k)].data(), 25));
    s.remove(QChar(0));
    return s.trimmed();
}

QString layerLabel(const RosnaModel& m, int k) {
    const QString name = layerName(m, k);
    return name.isEmpty() ? QString::number(k) : QStringLiteral("%1. %2").arg(k).arg(name);
}

bool finite(double v) {
    return std::isfinite(v);
}

// A graph: the figure with its plot area, the lines drawn so far and the texts placed.
class Chart {
  public:
    Chart(QPainter& painter, QSize box, double bottom, double x0, double x1, double y0, double y1,
          const RosnaGraphStyle& style)
        : area_(PlotLeft, PlotTop, box.width() - PlotLeft - PlotRight,
                box.height() - PlotTop - bottom),
          x0_(x0),
          x1_(x1),
          y0_(y0),
          y1_(y1),
          figure_(painter, QSizeF(box), scaleOf(QSizeF(box)), faceOf(style.face), true),
          placer_(QRectF(0, 0, box.width(), box.height())),
          metrics_(faceOf(style.face)),
          locale_(kvr::numberLocale(style.locale)) {}

    const QRectF& area() const { return area_; }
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
    void print(const QString& t, const QPointF& topLeft, const QColor& c = Ink) {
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
    void printNear(const QString& t, const QPointF& first, double reach, const QRectF& bounds) {
        // Steps of two pixels: finer ones cost four times the time and look no better.
        std::vector<LabelPlacer::Row> rows;
        for (int k = 0; 2 * k <= int(reach); ++k) {
            rows.push_back({first.y() - 2 * k, k});
            if (k > 0) rows.push_back({first.y() + 2 * k, k});
        }
        const LabelPlacer::Extent extent = extentOf(t);
        const auto place =
            placer_.nearest(rows, first.x(), 2, int(2 * reach), extent,
                            [&](double x, double y) { return bounds.contains(extent(x, y)); });
        print(t, place ? *place : first);
    }

    // The frame of the plot, the ticks of both axes with their labels and the captions.
    void axes(const kvr::AxisTicks& xs, const kvr::AxisTicks& ys, const QString& xCaption,
              const QString& yCaption) {
        const QRectF& a = area_;
        line(a.topLeft(), a.topRight(), 1, Ink);
        line(a.bottomLeft(), a.bottomRight(), 1, Ink);
        line(a.topLeft(), a.bottomLeft(), 1, Ink);
        line(a.topRight(), a.bottomRight(), 1, Ink);
        const QString xPattern = pattern(xs.decimals), yPattern = pattern(ys.decimals);
        for (double v : xs.values) {
            const double x = atX(v);
            line(QPointF(x, a.bottom()), QPointF(x, a.bottom() + 4), 1, Ink);
        }
        for (double v : ys.values) {
            const double y = atY(v);
            line(QPointF(a.left() - 4, y), QPointF(a.left(), y), 1, Ink);
        }
        // The captions first: a scale number that would meet one gives way. The caption of y
        // stands above the number at the top of its scale.
        print(xCaption,
              QPointF(a.center().x() - textWidth(xCaption) / 2, a.bottom() + 8 + textHeight()));
        print(yCaption, QPointF(2, a.top() - 1.5 * textHeight() - 3));
        for (double v : xs.values) {
            const QString t = kvr::formatNumber(v, xPattern, locale_);
            printIfFree(t, QPointF(atX(v) - textWidth(t) / 2, a.bottom() + 7));
        }
        for (double v : ys.values) {
            const QString t = kvr::formatNumber(v, yPattern, locale_);
            printIfFree(t, QPointF(a.left() - 6 - textWidth(t), atY(v) - textHeight() / 2));
        }
    }

    // The layers' names over their bands: inside the band near the top of the plot (else near
    // its bottom) where the name fits, else above the plot with a leader line down to its
    // band, the nearest free place in up to three rows; the number alone when even that finds
    // no room.
    void layerLabels(const std::vector<std::pair<double, double>>& bands,
                     const std::vector<QString>& labels) {
        std::vector<std::size_t> outside;
        for (std::size_t i = 0; i < bands.size(); ++i)
            if (!labelInside(labels[i], std::min(bands[i].first, bands[i].second),
                             std::max(bands[i].first, bands[i].second)))
                outside.push_back(i);
        // In the order of their bands along the first row, or alternately along two, so that
        // the leaders neither cross each other nor a name; a name that still finds no room
        // takes the nearest free place above the plot.
        for (int rows = 1; rows <= 2 && !outside.empty(); ++rows)
            if (rowsAbove(bands, labels, outside, rows)) outside.clear();
        for (std::size_t i : outside) {
            const double centre = (bands[i].first + bands[i].second) / 2;
            const QString number = labels[i].section(QLatin1Char('.'), 0, 0);
            if (!labelAbove(labels[i], centre) && !labelAbove(number, centre))
                print(number,
                      QPointF(centre - textWidth(number) / 2, area_.top() - textHeight() - 2));
        }
    }

    // Lays the names out in `rows` rows above the plot, each row's names in their bands' order
    // pushed apart just enough; prints them all when every one is free and its leader crosses
    // no name, else prints nothing and says so.
    bool rowsAbove(const std::vector<std::pair<double, double>>& bands,
                   const std::vector<QString>& labels, const std::vector<std::size_t>& which,
                   int rows) {
        const double h = textHeight(), apart = textWidth(QStringLiteral("  "));
        struct Name {
            std::size_t band;
            double centre, width, x = 0, y = 0;
        };
        std::vector<Name> names;
        for (std::size_t i : which)
            names.push_back({i, (bands[i].first + bands[i].second) / 2, textWidth(labels[i])});
        std::sort(names.begin(), names.end(),
                  [](const Name& a, const Name& b) { return a.centre < b.centre; });
        const double hi = area_.right() + PlotRight - 2;  // the box's right edge
        for (int r = 0; r < rows; ++r) {
            std::vector<Name*> row;
            for (std::size_t k = std::size_t(r); k < names.size(); k += std::size_t(rows))
                row.push_back(&names[k]);
            // From the texts left of the plot at the row's height (the caption of y, the top
            // number of its scale) to the box's right edge.
            const double y = area_.top() - 3 - h - r * (h + 1);
            double lo = 2;
            for (const QRectF& t : placer_.texts())
                if (t.left() < area_.left() && t.bottom() > y && t.top() < y + h)
                    lo = std::max(lo, t.right() + apart);
            double end = lo;  // pushed right past the previous name
            for (Name* n : row) {
                n->x = std::max(n->centre - n->width / 2, end);
                n->y = y;
                end = n->x + n->width + apart;
            }
            double start = hi;  // and back left from the edge
            for (auto it = row.rbegin(); it != row.rend(); ++it) {
                (*it)->x = std::min((*it)->x, start - (*it)->width);
                start = (*it)->x - apart;
            }
            if (!row.empty() && row.front()->x < lo) return false;
        }
        LabelPlacer trial = placer_;
        for (const Name& n : names) {
            const QRectF r = rectAt(labels[n.band], QPointF(n.x, n.y));
            if (!trial.free(r)) return false;
            trial.addText(r);
        }
        for (const Name& n : names) {
            const QPointF end(std::clamp(n.centre, n.x + 1, n.x + std::max(1.0, n.width - 1)),
                              n.y + h + 1.5);
            if (trial.crossesText(QPointF(n.centre, area_.top()), end, 1)) return false;
        }
        for (const Name& n : names) {
            print(labels[n.band], QPointF(n.x, n.y));
            line(QPointF(n.centre, area_.top()),
                 QPointF(std::clamp(n.centre, n.x + 1, n.x + std::max(1.0, n.width - 1)),
                         n.y + h + 1.5),
                 1, Leader);
        }
        return true;
    }

    QString pattern(int decimals) const {
        return decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0'))
                            : QStringLiteral("0");
    }

    bool labelInside(const QString& t, double left, double right) {
        const double w = textWidth(t), h = textHeight();
        if (w + 6 > right - left) return false;
        std::vector<LabelPlacer::Row> rows;
        const int depth = int(h);  // rows two pixels apart, down to twice the text's height
        for (int k = 0; k <= depth; ++k) rows.push_back({area_.top() + 2 + 2 * k, k});
        for (int k = 0; k <= depth; ++k)
            rows.push_back({area_.bottom() - h - 2 - 2 * k, depth + 1 + k});
        const auto place = placer_.nearest(
            rows, (left + right - w) / 2, 2, int(3 * depth + (right - left) / 2), extentOf(t),
            [&](double x, double) { return x >= left + 3 && x + w <= right - 3; });
        if (!place) return false;
        print(t, *place);
        return true;
    }

    // Above the plot, the nearest free place in three rows over `centre`, with a leader line
    // from the plot's top at `centre`; whether there was room.
    bool labelAbove(const QString& t, double centre) {
        const double w = textWidth(t), h = textHeight();
        std::vector<LabelPlacer::Row> rows;
        for (int r = 0; r < 3; ++r) rows.push_back({area_.top() - 3 - h - r * (h + 1), 60 * r});
        // The leader stops short of its label's line.
        auto leaderEnd = [&](double x, double y) {
            return QPointF(std::clamp(centre, x + 1, x + std::max(1.0, w - 1)), y + h + 1.5);
        };
        // Names side by side in a row keep a blank's width apart.
        const double apart = textWidth(QStringLiteral(" "));
        const QRectF at0 = rectAt(t, QPointF(0, 0)).adjusted(-apart, 0, apart, 0);
        const auto place = placer_.nearest(
            rows, centre - w / 2, 1, 400, [&](double x, double y) { return at0.translated(x, y); },
            [&](double x, double y) {
                return !placer_.crossesText(QPointF(centre, area_.top()), leaderEnd(x, y), 1);
            });
        if (!place) return false;
        print(t, *place);
        line(QPointF(centre, area_.top()), leaderEnd(place->x(), place->y()), 1, Leader);
        return true;
    }

  private:
    FigureScale scaleOf(QSizeF box) const {
        const double kx = area_.width() / (x1_ - x0_), ky = area_.height() / (y1_ - y0_);
        return {x0_ - area_.left() / kx, y1_ + area_.top() / ky, box.width() / kx,
                -box.height() / ky};
    }
    static QFont faceOf(QFont face) {
        face.setPixelSize(Figure::pixelSize(GraphPoints));
        return face;
    }

    QRectF area_;
    double x0_, x1_, y0_, y1_;
    Figure figure_;
    LabelPlacer placer_;
    QFontMetricsF metrics_;
    QLocale locale_;
};

// A range that holds every value, widened where it has no extent.
struct Range {
    double lo = INFINITY, hi = -INFINITY;
    void add(double v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    bool usable() const { return finite(lo) && finite(hi); }
    void widen() {
        if (hi - lo < 1e-9 * std::max(1.0, std::fabs(hi))) {
            lo -= 1;
            hi += 1;
        }
    }
};

// The scale's ticks over a range, the range grown to the first and last round value.
kvr::AxisTicks roundedAxis(Range& r, int most) {
    kvr::AxisTicks t = kvr::roundTicks(r.lo, r.hi, most);
    if (t.values.empty()) return t;
    const double first = std::floor(r.lo / t.step + 1e-9) * t.step;
    const double last = std::ceil(r.hi / t.step - 1e-9) * t.step;
    if (first < t.values.front()) t.values.insert(t.values.begin(), first);
    if (last > t.values.back()) t.values.push_back(last);
    r.lo = t.values.front();
    r.hi = t.values.back();
    return t;
}

bool drawable(const RosnaProfile& p) {
    if (p.points.size() < 2 || p.plane >= p.points.size()) return false;
    for (const RosnaProfilePoint& pt : p.points)
        if (!(finite(pt.x) && finite(pt.Rp) && finite(pt.t) && finite(pt.E) && finite(pt.e)))
            return false;
    return true;
}

// The band of every layer, from the inner surface outwards, between its faces' positions.
std::vector<std::pair<double, double>> bandsOf(const RosnaProfile& p,
                                               const std::function<double(std::size_t)>& at) {
    std::vector<std::pair<double, double>> bands;
    for (std::size_t i = 0; i < p.layers.size(); ++i)
        bands.emplace_back(at(p.facePoint(i)), at(p.facePoint(i + 1)));
    return bands;
}

void drawBands(Chart& c, const std::vector<std::pair<double, double>>& userBands) {
    for (std::size_t i = 0; i < userBands.size(); ++i)
        c.fill(userBands[i].first, userBands[i].second, i % 2 ? TintOuter : TintInner);
}

void drawFaces(Chart& c, const std::vector<std::pair<double, double>>& pixelBands) {
    // Inner faces of the bands but the first: the frame draws the surfaces.
    for (std::size_t i = 1; i < pixelBands.size(); ++i) {
        const double x = pixelBands[i].first;
        c.line(QPointF(x, c.area().top()), QPointF(x, c.area().bottom()), 1, FaceLine);
    }
}

void drawPlane(Chart& c, double x) {
    c.line(QPointF(x, c.area().top()), QPointF(x, c.area().bottom()), 1, PlaneLine, Qt::DashLine);
}

// Beside the plane's line inside the plot, right of it or left, as low as there is room, on
// one line or two; else above the plot with a leader down to the line.
void planeCaption(Chart& c, double x) {
    const QStringList forms[] = {{u("плоскость возможной конденсации")},
                                 {u("плоскость возможной"), u("конденсации")}};
    const double h = c.textHeight();
    const QRectF& a = c.area();
    // Up to this many pixels farther from the line: past the faces of thin layers beside it.
    constexpr double Reach = 24;
    for (const QStringList& lines : forms) {
        double w = 0;
        for (const QString& l : lines) w = std::max(w, c.textWidth(l));
        const double height = h * double(lines.size());
        std::vector<LabelPlacer::Row> rows;
        for (int k = 0; a.bottom() - height - 3 - 2 * k >= a.top() + 2; ++k)
            rows.push_back({a.bottom() - height - 3 - 2 * k, k, int(Reach / 2)});
        const QRectF at0 = c.blockRect(lines, QPointF(0, 0));
        for (double side : {1.0, -1.0}) {
            // The place next to the line on this side, and how far it may move away from it.
            const double next = side > 0 ? x + 4 : x - 4 - w;
            const auto place = c.placer().nearest(
                rows, next, 2, int(a.height() / 2 + Reach),
                [&](double px, double py) { return at0.translated(px, py); },
                [&](double px, double) {
                    const double away = side * (px - next);
                    return away >= 0 && away <= Reach && px >= a.left() + 2 &&
                           px + w <= a.right() - 2;
                });
            if (place) {
                c.printBlock(lines, *place);
                return;
            }
        }
    }
    c.labelAbove(forms[0].front(), x) || c.labelAbove(forms[1].front(), x);
}

std::vector<QString> labelsOf(const RosnaModel& m, const RosnaProfile& p) {
    std::vector<QString> labels;
    for (const RosnaProfileLayer& l : p.layers) labels.push_back(layerLabel(m, l.layer));
    return labels;
}

std::vector<std::pair<double, double>> toPixels(const Chart& c,
                                                const std::vector<std::pair<double, double>>& b) {
    std::vector<std::pair<double, double>> out;
    for (const auto& [a, z] : b) out.emplace_back(c.atX(a), c.atX(z));
    return out;
}

// The resistance to vapour permeation of a point from the inner surface.
double fromInside(const RosnaProfile& p, std::size_t i) {
    return double(p.points.front().Rp) - double(p.points[i].Rp);
}

}  // namespace

void drawRosnaTemperatureGraph(QPainter& painter, const RosnaModel& m, const RosnaProfile& p,
                               const RosnaGraphStyle& style) {
    if (!drawable(p)) return;
    Range xs, ys;
    for (const RosnaProfilePoint& pt : p.points) {
        xs.add(1000.0 * pt.x);
        ys.add(pt.t);
    }
    xs.widen();
    ys.widen();
    const kvr::AxisTicks yTicks = roundedAxis(ys, 7);
    const kvr::AxisTicks xTicks = kvr::roundTicks(xs.lo, xs.hi, 10);
    Chart c(painter, RosnaTemperatureBox, TemperatureBottom, xs.lo, xs.hi, ys.lo, ys.hi, style);
    const auto depth = [&](std::size_t i) { return 1000.0 * p.points[i].x; };
    const auto bands = bandsOf(p, depth);
    drawBands(c, bands);
    const auto pixelBands = toPixels(c, bands);
    drawFaces(c, pixelBands);
    std::vector<QPointF> line;
    for (std::size_t i = 0; i < p.points.size(); ++i) line.emplace_back(depth(i), p.points[i].t);
    c.curve(line, 2, TemperatureLine);
    const double planeX = c.atX(depth(p.plane));
    drawPlane(c, planeX);
    c.axes(xTicks, yTicks, u("x — расстояние от внутренней поверхности, мм"), u("t, °C"));
    c.layerLabels(pixelBands, labelsOf(m, p));
    // The temperature at every layer face, beside its point.
    for (std::size_t i = 0; i <= p.layers.size(); ++i) {
        const std::size_t k = p.facePoint(i);
        const QString t = kvr::formatNumber(p.points[k].t, QStringLiteral("0.0"), c.locale());
        const QPointF at = c.at(depth(k), p.points[k].t);
        const double w = c.textWidth(t), h = c.textHeight();
        // Diagonally beside the point first, then the free place nearest to the first of them.
        const QPointF corners[] = {{at.x() + 3, at.y() - h - 2},
                                   {at.x() - 3 - w, at.y() - h - 2},
                                   {at.x() + 3, at.y() + 2},
                                   {at.x() - 3 - w, at.y() + 2}};
        // Inside the plot: beside it they would read as numbers of the scale.
        const QRectF inside = c.area().adjusted(1, 1, -1, -1);
        if (std::none_of(std::begin(corners), std::end(corners),
                         [&](const QPointF& corner) { return c.printIfFree(t, corner, inside); }))
            c.printNear(t, corners[0], 3 * h, inside);
    }
    planeCaption(c, planeX);
}

void drawRosnaPressureGraph(QPainter& painter, const RosnaModel& m, const RosnaProfile& p,
                            const RosnaGraphStyle& style) {
    if (!drawable(p)) return;
    Range xs, ys;
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        xs.add(fromInside(p, i));
        ys.add(p.points[i].E);
        ys.add(p.points[i].e);
    }
    xs.widen();
    ys.widen();
    const kvr::AxisTicks yTicks = roundedAxis(ys, 7);
    const kvr::AxisTicks xTicks = kvr::roundTicks(xs.lo, xs.hi, 10);
    Chart c(painter, RosnaPressureBox, PressureBottom, xs.lo, xs.hi, ys.lo, ys.hi, style);
    const auto rp = [&](std::size_t i) { return fromInside(p, i); };
    const auto bands = bandsOf(p, rp);
    drawBands(c, bands);

    // The zones: between e above and E below, their ends where e − E crosses 0.
    std::vector<QPointF> upper, lower;
    auto close = [&] {
        if (upper.empty()) return;
        std::vector<QPointF> area = upper;
        area.insert(area.end(), lower.rbegin(), lower.rend());
        c.fillArea(area, ZoneShade);
        upper.clear();
        lower.clear();
    };
    double previous = 0;
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        const RosnaProfilePoint& pt = p.points[i];
        const double d = double(pt.e) - double(pt.E);
        if (i > 0 && (d > 0) != (previous > 0)) {
            const double f = previous / (previous - d);
            const RosnaProfilePoint& a = p.points[i - 1];
            const QPointF cross(rp(i - 1) + f * (rp(i) - rp(i - 1)), a.E + f * (pt.E - a.E));
            upper.push_back(cross);
            lower.push_back(cross);
            if (!(d > 0)) close();
        }
        if (d > 0) {
            upper.emplace_back(rp(i), pt.e);
            lower.emplace_back(rp(i), pt.E);
        }
        previous = d;
    }
    close();

    const auto pixelBands = toPixels(c, bands);
    drawFaces(c, pixelBands);
    std::vector<QPointF> saturated, partial;
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        saturated.emplace_back(rp(i), p.points[i].E);
        partial.emplace_back(rp(i), p.points[i].e);
    }
    c.curve(saturated, 2, SaturatedLine);
    c.curve(partial, 2, PartialLine, Qt::DashLine);
    const double planeX = c.atX(rp(p.plane));
    drawPlane(c, planeX);

    // The legend under the axis caption, its samples drawn as the lines are.
    const QString saturatedText = u("E — давление насыщенного водяного пара");
    const QString partialText = u("e — парциальное давление водяного пара");
    constexpr double Sample = 26, Gap = 5, Between = 24;
    const double width =
        2 * (Sample + Gap) + c.textWidth(saturatedText) + Between + c.textWidth(partialText);
    const double top = c.area().bottom() + 10 + 2 * c.textHeight();
    const double mid = top + c.textHeight() / 2;
    double x = c.area().center().x() - width / 2;
    c.line(QPointF(x, mid), QPointF(x + Sample, mid), 2, SaturatedLine);
    x += Sample + Gap;
    c.axes(xTicks, yTicks,
           u("Rп — сопротивление паропроницанию от внутренней поверхности, м²·ч·Па/мг"),
           u("E, e, Па"));
    c.print(saturatedText, QPointF(x, top));
    x += c.textWidth(saturatedText) + Between;
    c.line(QPointF(x, mid), QPointF(x + Sample, mid), 2, PartialLine, Qt::DashLine);
    c.print(partialText, QPointF(x + Sample + Gap, top));

    c.layerLabels(pixelBands, labelsOf(m, p));
    planeCaption(c, planeX);
}

namespace {

QPicture recorded(QSize box, const std::function<void(QPainter&)>& draw) {
    const QRect bounds(QPoint(0, 0), box);
    QPicture picture;
    picture.setBoundingRect(bounds);
    {
        QPainter painter(&picture);
        draw(painter);
    }
    picture.setBoundingRect(bounds);
    return picture;
}

}  // namespace

QPicture rosnaTemperaturePicture(const RosnaModel& m, const RosnaProfile& p,
                                 const RosnaGraphStyle& style) {
    return recorded(RosnaTemperatureBox,
                    [&](QPainter& painter) { drawRosnaTemperatureGraph(painter, m, p, style); });
}

QPicture rosnaPressurePicture(const RosnaModel& m, const RosnaProfile& p,
                              const RosnaGraphStyle& style) {
    return recorded(RosnaPressureBox,
                    [&](QPainter& painter) { drawRosnaPressureGraph(painter, m, p, style); });
}

bool rosnaVapourResistanceSufficient(const RosnaResults& r) {
    return r.Rp_vn >= r.Rp1_tr && r.Rp_vn >= r.Rp2_tr;
}

namespace {

// Draws a graph below the current line and moves past it.
void pasteGraph(ReportSurface& s, QSize box, const std::function<void(QPainter&)>& draw) {
    const QSizeF twips = QSizeF(box) * TwipsPerPixel;
    kvr::drawFigure(s, 0, s.currentY(), twips, box, draw);
    s.setCurrentY(s.currentY() + twips.height() / s.layoutTwipsPerUnit().height());
}

void heading(ReportSurface& s, const char* text) {
    s.setFontSize(10);
    s.setBold(true);
    s.print({text});
    s.setFontSize(9);
    s.setBold(false);
}

// The layers a range of depth lies in, from the inner surface outwards, by number and name.
QStringList layersOf(const RosnaModel& m, const RosnaProfile& p, const RosnaZone& z) {
    QStringList names;
    const double lo = std::min(z.x0, z.x1), hi = std::max(z.x0, z.x1);
    for (const RosnaProfileLayer& l : p.layers) {
        const double a = std::min(l.x0, l.x1), b = std::max(l.x0, l.x1);
        if (std::min(hi, b) > std::max(lo, a) || (lo == hi && lo >= a && lo <= b)) {
            const QString name = layerName(m, l.layer);
            names << (name.isEmpty() ? QString::number(l.layer)
                                     : QStringLiteral("%1 «%2»").arg(l.layer).arg(name));
        }
    }
    return names;
}

void printTable(ReportSurface& s, const RosnaProfile& p) {
    heading(s, "Температура и давление водяного пара на границах слоёв");
    s.print({Tab(3), "Граница", Tab(32), "x, мм", Tab(44), "t, °C", Tab(56), "E, Па", Tab(68),
             "e, Па"});
    for (std::size_t i = 0; i <= p.layers.size(); ++i) {
        QString face;
        if (i == 0)
            face = u("внутренняя поверхность");
        else if (i == p.layers.size())
            face = u("наружная поверхность");
        else
            face = QStringLiteral("слои %1 и %2").arg(p.layers[i - 1].layer).arg(p.layers[i].layer);
        const std::size_t k = p.facePoint(i);
        const RosnaProfilePoint& pt = p.points[k];
        s.print({Tab(3), face, Tab(32), s.fmt(1000.0 * pt.x, "0.0"), Tab(44), s.fmt(pt.t, "0.0"),
                 Tab(56), s.fmt(pt.E, "0.0"), Tab(68), s.fmt(pt.e, "0.0"), Tab(80),
                 k == p.plane ? u("плоскость возможной конденсации") : QString()});
    }
}

void printConclusion(ReportSurface& s, const RosnaModel& m, const RosnaProfile& p) {
    s.setFontSize(10);
    s.setBold(true);
    if (p.zones.empty()) {
        s.print({"Линия e не пересекает линию E: конденсация в толще ограждения невозможна."});
        s.setFontSize(9);
        s.setBold(false);
        return;
    }
    s.print({"Линия e пересекает линию E: зона возможной конденсации"});
    s.setFontSize(9);
    s.setBold(false);
    for (const RosnaZone& z : p.zones) {
        const QStringList layers = layersOf(m, p, z);
        s.print({Tab(3), u("от ") + s.fmt(1000.0 * z.x0, "0.0") + u(" до ") +
                             s.fmt(1000.0 * z.x1, "0.0") + u(" мм от внутренней поверхности, ") +
                             (layers.size() == 1 ? u("слой:") : u("слои:"))});
        // Three layers a line: six long names would run off the page.
        for (qsizetype i = 0; i < layers.size(); i += 3)
            s.print({Tab(5), layers.mid(i, 3).join(QStringLiteral(", ")) +
                                 (i + 3 < layers.size() ? QStringLiteral(",") : QString())});
    }
}

void printVerdict(ReportSurface& s, const RosnaResults& r) {
    s.setFontSize(10);
    s.setBold(true);
    s.print({rosnaVapourResistanceSufficient(r) ? "Сопротивление паропроницанию достаточно:"
                                                : "Сопротивление паропроницанию недостаточно:"});
    s.setFontSize(9);
    s.setBold(false);
    const auto compare = [&](const char* name, float required) {
        const bool holds = r.Rp_vn >= required;
        s.print({Tab(3), u("Rп.вн = ") + s.fmt(r.Rp_vn, "0.00") + (holds ? u(" ≥ ") : u(" < ")) +
                             u(name) + u(" = ") + s.fmt(required, "0.00") + u(" м²·ч·Па/мг — ") +
                             (holds ? u("условие выполнено") : u("условие не выполнено"))});
    };
    compare("Rп1,тр", r.Rp1_tr);
    compare("Rп2,тр", r.Rp2_tr);
}

}  // namespace

void ResRosnaGraphs(ReportSurface& s, const StudentData& student, const RosnaModel& m,
                    const RosnaResults* results) {
    s.setCurrentY(0);
    s.setColor(Qt::black);
    s.setFontSize(12);
    const double top = s.currentY();
    s.setBold(true);
    s.print({Tab{1}, "Графики влажностного режима ограждения"});
    s.setBold(false);
    s.setCurrentY(top);
    s.printInColumn(55, student.fullName());
    s.printInColumn(55, student.group);
    s.print();
    if (!results) {
        s.setBold(true);
        s.print({kvr::NotCalculatedText});
        s.setBold(false);
        prnAutors(s);
        return;
    }
    const RosnaProfile& p = results->profile;

    s.setFontSize(9);
    if (p.period == RosnaPeriod::Accumulation)
        s.print({u("Расчётный период: период влагонакопления (tн0 = ") + s.fmt(p.tn, "0.0") +
                 u(", eн0 = ") + s.fmt(p.en, "0.0") + u(" Па)")});
    else
        s.print({u("Расчётный период: самый холодный месяц (") +
                 u(kMonthNames[std::clamp(p.month, 1, 12) - 1]) + u(", tн = ") +
                 s.fmt(p.tn, "0.0") + u(", eн = ") + s.fmt(p.en, "0.0") + u(" Па)")});
    s.print({u("tв = ") + s.fmt(p.tv, "0.0") + u(", eв = ") + s.fmt(p.ev, "0.0") + u(" Па")});
    s.print();

    const RosnaGraphStyle style{QFont(PainterSurface::typeface()), s.locale()};
    heading(s, "Распределение температуры по толщине ограждения");
    pasteGraph(s, RosnaTemperatureBox,
               [&](QPainter& painter) { drawRosnaTemperatureGraph(painter, m, p, style); });
    heading(s, "Распределение давления водяного пара в масштабе сопротивлений паропроницанию");
    pasteGraph(s, RosnaPressureBox,
               [&](QPainter& painter) { drawRosnaPressureGraph(painter, m, p, style); });
    s.print();
    if (!p.points.empty()) printTable(s, p);
    s.print();
    printConclusion(s, m, p);
    s.print();
    printVerdict(s, *results);
    prnAutors(s);
}

}  // namespace kvr::rosna
