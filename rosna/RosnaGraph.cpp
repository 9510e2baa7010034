#include "rosna/RosnaGraph.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "base/Text.h"
#include "format/FixedText.h"
#include "format/NumberText.h"
#include "page/Chart.h"

namespace kvr::rosna {

using kvr::Chart;
using kvr::LabelPlacer;
using kvr::Range;

namespace {

// The plot inside a box: room for the layers' labels above, the scale on the left, the scale,
// the axis caption and the legend below.
constexpr double PlotLeft = 52, PlotRight = 14, PlotTop = 44;
constexpr double TemperatureBottom = 46, PressureBottom = 64;

const QColor FaceLine(150, 150, 150);
const QColor TintInner(226, 236, 250), TintOuter(250, 241, 220);
const QColor TemperatureLine(200, 0, 0), SaturatedLine(200, 0, 0), PartialLine(0, 0, 190);
const QColor RealLine(0, 0, 90), PlaneLine(0, 115, 0);
// The zone of possible condensation: pale and hatched, so that grey print keeps it.
const QColor ZoneShade(255, 205, 205), ZoneHatch(150, 0, 0);
// Where vapour condenses: e runs along E.
const QColor CondensationInk(110, 0, 140);
const QColor RequiredInk(150, 70, 0);
constexpr double ZoneStrip = 9;  // graph 1's strip of the zones, pixels

kvr::ChartStyle chartStyle(const RosnaGraphStyle& style, double bottom) {
    kvr::ChartStyle c;
    c.face = style.face;
    c.locale = style.locale;
    c.points = 7;
    c.margins = QMarginsF(PlotLeft, PlotTop, PlotRight, bottom);
    return c;
}

QString layerLabel(const RosnaModel& m, int k) {
    const QString name = rosnaLayerName(m, k);
    return name.isEmpty() ? QString::number(k) : QStringLiteral("%1. %2").arg(k).arg(name);
}

bool finite(double v) {
    return std::isfinite(v);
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

// The point below a depth and the part of the way to the next one: a value between them
// lies on the straight line the graphs draw.
std::pair<std::size_t, double> between(const RosnaProfile& p, double x) {
    std::size_t i = 0;
    while (i + 2 < p.points.size() && double(p.points[i + 1].x) <= x) ++i;
    const double a = p.points[i].x, b = p.points[i + 1].x;
    const double f = b > a ? std::clamp((x - a) / (b - a), 0.0, 1.0) : 0.0;
    return {i, f};
}

double along(const RosnaProfile& p, double x, float RosnaProfilePoint::*value) {
    const auto [i, f] = between(p, x);
    return double(p.points[i].*value) + f * (double(p.points[i + 1].*value) - p.points[i].*value);
}

// The zones of possible condensation on graph 2: between e above and E below, from the
// profile's zones.
std::vector<std::vector<QPointF>> zoneAreas(const RosnaProfile& p) {
    std::vector<std::vector<QPointF>> areas;
    const double front = p.points.front().Rp;
    for (const RosnaZone& z : p.zones) {
        std::vector<QPointF> upper, lower;
        auto add = [&](double x) {
            const double rp = front - along(p, x, &RosnaProfilePoint::Rp);
            upper.emplace_back(rp, along(p, x, &RosnaProfilePoint::e));
            lower.emplace_back(rp, along(p, x, &RosnaProfilePoint::E));
        };
        add(z.x0);
        for (const RosnaProfilePoint& pt : p.points)
            if (pt.x > z.x0 && pt.x < z.x1) add(pt.x);
        add(z.x1);
        upper.insert(upper.end(), lower.rbegin(), lower.rend());
        areas.push_back(upper);
    }
    return areas;
}

// No text on a hatched area: its slices between its upper and lower edge are kept clear.
void keepClear(Chart& c, const std::vector<QPointF>& area) {
    const std::size_t n = area.size() / 2;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        QRectF r;
        for (const QPointF& u :
             {area[i], area[i + 1], area[area.size() - 1 - i], area[area.size() - 2 - i]})
            r = r.isNull() ? QRectF(c.at(u.x(), u.y()), QSizeF(0.01, 0.01))
                           : r.united(QRectF(c.at(u.x(), u.y()), QSizeF(0.01, 0.01)));
        c.placer().addText(r);
    }
}

// The legend's samples.
Chart::LegendEntry lineEntry(const QString& text, int width, const QColor& ink,
                             Qt::PenStyle style = Qt::SolidLine) {
    return {text, [=](Chart& c, const QRectF& r) {
                c.line(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()), width,
                       ink, style);
            }};
}

Chart::LegendEntry zoneEntry() {
    return {u("зона возможной конденсации (e > E)"), [](Chart& c, const QRectF& r) {
                const QRectF s = r.adjusted(3, 1, -3, -1);
                const QPointF a = c.figure().toUser(s.topLeft()),
                              b = c.figure().toUser(s.bottomRight());
                c.hatch({a, QPointF(b.x(), a.y()), b, QPointF(a.x(), b.y())}, ZoneShade, ZoneHatch);
            }};
}

Chart::LegendEntry condensationEntry() {
    return lineEntry(u("зона конденсации (e = E)"), 5, CondensationInk);
}

// The texts at the ends of a range of the x axis (pixels), inside the plot near its bottom,
// each nearest its end.
void endLabels(Chart& c, double xa, double xb, const QString& a, const QString& b) {
    const QRectF inside = c.area().adjusted(1, 1, -1, -1);
    const double y = c.area().bottom() - ZoneStrip - c.textHeight() - 2;
    c.printNear(a, QPointF(xa - c.textWidth(a) - 2, y), 4 * c.textHeight(), inside);
    if (b != a || xb != xa) c.printNear(b, QPointF(xb + 2, y), 4 * c.textHeight(), inside);
}

}  // namespace

QString rosnaLayerName(const RosnaModel& m, int k) {
    if (k < 1 || k > RosnaMaxLayers) return {};
    QString s = kvr::fromFixedText(QByteArrayView(m.LayerName[std::size_t(k)].data(), 25));
    s.remove(QChar(0));
    return s.trimmed();
}

namespace {

// The temperature at every layer face beside its point, in the faces' order across, the free
// place nearest its point; a label that could not stand next to its point gets a leader.
void faceTemperatures(Chart& c, const RosnaProfile& p,
                      const std::function<double(std::size_t)>& depth) {
    const QRectF inside = c.area().adjusted(1, 1, -1, -1);
    const double h = c.textHeight();
    double previous = -INFINITY;  // the centre of the last label
    for (std::size_t i = 0; i <= p.layers.size(); ++i) {
        const std::size_t k = p.facePoint(i);
        const QString t = kvr::formatNumber(p.points[k].t, QStringLiteral("0.0"), c.locale());
        const QPointF at = c.at(depth(k), p.points[k].t);
        const double w = c.textWidth(t);
        // A label away from its point needs a leader that stops short of it and meets no text.
        const auto leader = [&](const QRectF& r) -> std::optional<std::pair<QPointF, QPointF>> {
            const QPointF edge(std::clamp(at.x(), r.left(), r.right()),
                               std::clamp(at.y(), r.top(), r.bottom()));
            const double length = std::hypot(edge.x() - at.x(), edge.y() - at.y());
            if (length <= 5) return std::nullopt;
            return std::pair{at, at + (edge - at) * ((length - 2.5) / length)};
        };
        const auto inOrder = [&](const QRectF& r) {
            if (!(r.center().x() > previous + 1)) return false;
            const auto l = leader(r);
            return !l || !c.placer().crossesText(l->first, l->second, 1);
        };
        // Diagonally beside the point first, then the free place nearest to the first of them.
        const QPointF corners[] = {{at.x() + 3, at.y() - h - 2},
                                   {at.x() - 3 - w, at.y() - h - 2},
                                   {at.x() + 3, at.y() + 2},
                                   {at.x() - 3 - w, at.y() + 2}};
        bool placed = false;
        for (const QPointF& corner : corners) {
            const QRectF r = c.rectAt(t, corner);
            if (c.placer().free(r) && inside.contains(r) && inOrder(r)) {
                c.print(t, corner);
                placed = true;
                break;
            }
        }
        if (!placed) c.printNear(t, corners[0], 4 * h, inside, inOrder);
        const QRectF r = c.placer().texts().back();
        previous = r.center().x();
        if (const auto l = leader(r)) c.line(l->first, l->second, 1, c.style().leader);
    }
}

// A zone of condensation along a line of the points: a thick stretch, a plane a diamond.
void condensationAlong(Chart& c, const std::vector<QPointF>& line, const RosnaCondensationZone& z) {
    if (z.last >= line.size()) return;
    if (z.first < z.last) {
        c.curve(std::vector<QPointF>(line.begin() + long(z.first), line.begin() + long(z.last) + 1),
                5, CondensationInk);
        return;
    }
    const QPointF at = c.at(line[z.first].x(), line[z.first].y());
    std::vector<QPointF> diamond;
    for (const QPointF& d : {QPointF(0, -5), QPointF(5, 0), QPointF(0, 5), QPointF(-5, 0)})
        diamond.push_back(c.figure().toUser(at + d));
    c.fillArea(diamond, CondensationInk);
    c.placer().addStroke(at + QPointF(-5, 0), at + QPointF(5, 0), 10);
}

// The hull's e at a resistance from the outdoor air, on the straight line between its vertices.
double hullAt(const RosnaCondensation& k, double rp) {
    const auto& l = k.line;
    for (std::size_t i = 1; i < l.size(); ++i)
        if (rp <= double(l[i].Rp) || i + 1 == l.size()) {
            const double a = l[i - 1].Rp, b = l[i].Rp;
            const double f = b > a ? std::clamp((rp - a) / (b - a), 0.0, 1.0) : 1.0;
            return double(l[i - 1].e) + f * (double(l[i].e) - double(l[i - 1].e));
        }
    return l.empty() ? 0.0 : double(l.front().e);
}

// The real e line within the wall, in the graph's scale (Rp from the inner surface).
std::vector<QPointF> realLine(const RosnaProfile& p) {
    const RosnaCondensation& k = p.condensation;
    std::vector<QPointF> out;
    if (k.line.size() < 2) return out;
    const double front = p.points.front().Rp, back = p.points.back().Rp;
    out.emplace_back(0.0, hullAt(k, front));
    for (auto it = k.line.rbegin(); it != k.line.rend(); ++it)
        if (double(it->Rp) < front && double(it->Rp) > back)
            out.emplace_back(front - double(it->Rp), double(it->e));
    out.emplace_back(front - back, hullAt(k, back));
    return out;
}

// The required resistances as marks on the Rп axis against Rп.вн (both from the indoor air),
// and what is missing when the wall fails.
struct Requirement {
    QString name;
    double at;  // on the axis
};

std::vector<Requirement> requirements(const RosnaResults& r) {
    // The indoor air stands left of the inner surface by the inner surface's resistance.
    const double air = double(r.profile.points.front().Rp) - double(r.Rp_o);
    std::vector<Requirement> out;
    if (r.Rp1_tr > 0) out.push_back({u("Rп1,тр"), air + double(r.Rp1_tr)});
    if (r.eta && r.Rp2_tr > 0) out.push_back({u("Rп2,тр"), air + double(r.Rp2_tr)});
    return out;
}

void requirementMarks(Chart& c, const RosnaResults& r, double planeX) {
    const QRectF inside = c.area().adjusted(1, 1, -1, -1);
    const double h = c.textHeight(), bottom = c.area().bottom();
    const double air = double(r.profile.points.front().Rp) - double(r.Rp_o);
    const std::vector<Requirement> marks = requirements(r);
    // The lines first, so that every label keeps clear of all of them.
    double farthest = planeX;
    for (const Requirement& q : marks) {
        const double x = std::min(c.atX(q.at), c.area().right());
        farthest = std::max(farthest, x);
        c.line(QPointF(x, bottom), QPointF(x, bottom - 10), 3, RequiredInk);
    }
    const bool short_ = !passesVapourCheck(r) && farthest > planeX + 2;
    const double y = bottom - 5;
    if (short_) c.line(QPointF(planeX, y), QPointF(farthest, y), 1, RequiredInk);
    const QString vn =
        u("Rп.вн = ") + kvr::formatNumber(r.Rp_vn, QStringLiteral("0.00"), c.locale());
    c.printNear(vn, QPointF(planeX - c.textWidth(vn) - 3, bottom - 12 - h), 5 * h, inside);
    for (const Requirement& q : marks) {
        const double x = std::min(c.atX(q.at), c.area().right());
        const QString t = q.name + u(" = ") +
                          kvr::formatNumber(q.at - air, QStringLiteral("0.00"), c.locale()) +
                          (c.atX(q.at) > c.area().right() ? u(" →") : QString());
        c.printNear(t, QPointF(x - c.textWidth(t) / 2, bottom - 12 - h), 5 * h, inside);
    }
    if (short_) {
        const double missing =
            double(std::max(r.Rp1_tr, r.eta ? r.Rp2_tr : r.Rp1_tr)) - double(r.Rp_vn);
        const QString t =
            u("не хватает ") + kvr::formatNumber(missing, QStringLiteral("0.00"), c.locale());
        c.printNear(t, QPointF((planeX + farthest - c.textWidth(t)) / 2, y - h - 3), 5 * h, inside);
    }
}

}  // namespace

void drawRosnaTemperatureGraph(QPainter& painter, const RosnaModel& m, const RosnaResults& r,
                               const RosnaGraphStyle& style) {
    const RosnaProfile& p = r.profile;
    if (!drawable(p)) return;
    Range xs, ys;
    for (const RosnaProfilePoint& pt : p.points) {
        xs.add(1000.0 * pt.x);
        ys.add(pt.t);
    }
    xs.widen();
    ys.widen();
    const kvr::AxisTicks yTicks = kvr::roundedAxis(ys, 7);
    const kvr::AxisTicks xTicks = kvr::roundTicks(xs.lo, xs.hi, 10);
    Chart c(painter, RosnaTemperatureBox, chartStyle(style, TemperatureBottom), xs.lo, xs.hi, ys.lo,
            ys.hi);
    const auto depth = [&](std::size_t i) { return 1000.0 * p.points[i].x; };
    const auto bands = bandsOf(p, depth);
    drawBands(c, bands);
    // The zones of possible condensation as a strip along the depth axis: across the whole
    // height the hatching would cross the names and numbers.
    const double strip = c.figure().toUser(QPointF(0, c.area().bottom() - ZoneStrip)).y();
    for (const RosnaZone& z : p.zones)
        c.hatch({{1000.0 * z.x0, ys.lo},
                 {1000.0 * z.x1, ys.lo},
                 {1000.0 * z.x1, strip},
                 {1000.0 * z.x0, strip}},
                ZoneShade, ZoneHatch);
    for (const RosnaZone& z : p.zones)
        c.placer().addText(QRectF(QPointF(c.atX(1000.0 * z.x0), c.area().bottom() - ZoneStrip),
                                  QPointF(c.atX(1000.0 * z.x1), c.area().bottom()))
                               .normalized());
    const auto pixelBands = toPixels(c, bands);
    drawFaces(c, pixelBands);
    std::vector<QPointF> line;
    for (std::size_t i = 0; i < p.points.size(); ++i) line.emplace_back(depth(i), p.points[i].t);
    c.curve(line, 2, TemperatureLine);
    // Where vapour condenses, along the temperature line.
    for (const RosnaCondensationZone& z : p.condensation.zones) condensationAlong(c, line, z);
    const double planeX = c.atX(depth(p.plane));
    drawPlane(c, planeX);
    c.axes(xTicks, yTicks, u("x — расстояние от внутренней поверхности, мм"), u("t, °C"));
    std::vector<Chart::LegendEntry> legend = {lineEntry(u("t — температура"), 2, TemperatureLine)};
    if (!p.zones.empty()) legend.push_back(zoneEntry());
    if (!p.condensation.zones.empty()) legend.push_back(condensationEntry());
    c.legend(legend, c.area().bottom() + 10 + 2 * c.textHeight());
    c.layerLabels(pixelBands, labelsOf(m, p));
    faceTemperatures(c, p, depth);
    // The zones' depths, in mm.
    for (const RosnaZone& z : p.zones)
        endLabels(c, c.atX(1000.0 * z.x0), c.atX(1000.0 * z.x1),
                  kvr::formatNumber(1000.0 * z.x0, QStringLiteral("0.0"), c.locale()),
                  kvr::formatNumber(1000.0 * z.x1, QStringLiteral("0.0"), c.locale()));
    planeCaption(c, planeX);
}

void drawRosnaPressureGraph(QPainter& painter, const RosnaModel& m, const RosnaResults& r,
                            const RosnaGraphStyle& style) {
    const RosnaProfile& p = r.profile;
    if (!drawable(p)) return;
    Range xs, ys;
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        xs.add(fromInside(p, i));
        ys.add(p.points[i].E);
        ys.add(p.points[i].e);
    }
    // A required resistance a little past the outer surface widens the axis to show it; one
    // far past it stands at the edge with an arrow.
    const double wall = xs.hi - xs.lo;
    for (const Requirement& q : requirements(r))
        if (q.at > xs.hi && q.at <= xs.lo + 1.5 * wall) xs.add(q.at);
    xs.widen();
    ys.widen();
    const kvr::AxisTicks yTicks = kvr::roundedAxis(ys, 7);
    const kvr::AxisTicks xTicks = kvr::roundTicks(xs.lo, xs.hi, 10);
    Chart c(painter, RosnaPressureBox, chartStyle(style, PressureBottom), xs.lo, xs.hi, ys.lo,
            ys.hi);
    const auto rp = [&](std::size_t i) { return fromInside(p, i); };
    const auto bands = bandsOf(p, rp);
    drawBands(c, bands);
    for (const std::vector<QPointF>& area : zoneAreas(p)) {
        c.hatch(area, ZoneShade, ZoneHatch);
        keepClear(c, area);
    }

    const auto pixelBands = toPixels(c, bands);
    drawFaces(c, pixelBands);
    std::vector<QPointF> saturated, partial;
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        saturated.emplace_back(rp(i), p.points[i].E);
        partial.emplace_back(rp(i), p.points[i].e);
    }
    c.curve(saturated, 2, SaturatedLine);
    for (const RosnaCondensationZone& z : p.condensation.zones) condensationAlong(c, saturated, z);
    c.curve(partial, 2, PartialLine, Qt::DashLine);
    const std::vector<QPointF> real = realLine(p);
    if (!p.condensation.zones.empty()) c.curve(real, 1, RealLine);
    const double planeX = c.atX(rp(p.plane));
    drawPlane(c, planeX);

    c.axes(xTicks, yTicks,
           u("Rп — сопротивление паропроницанию от внутренней поверхности, м²·ч·Па/мг"),
           u("E, e, Па"));
    std::vector<Chart::LegendEntry> legend = {
        lineEntry(u("E — давление насыщенного водяного пара"), 2, SaturatedLine),
        lineEntry(u("e — парциальное давление водяного пара"), 2, PartialLine, Qt::DashLine)};
    if (!p.condensation.zones.empty())
        legend.push_back(lineEntry(u("e с конденсацией (касательные к E)"), 1, RealLine));
    if (!p.zones.empty()) legend.push_back(zoneEntry());
    if (!p.condensation.zones.empty()) legend.push_back(condensationEntry());
    c.legend(legend, c.area().bottom() + 10 + 2 * c.textHeight());

    c.layerLabels(pixelBands, labelsOf(m, p));
    requirementMarks(c, r, planeX);
    planeCaption(c, planeX);
}

QPicture rosnaTemperaturePicture(const RosnaModel& m, const RosnaResults& r,
                                 const RosnaGraphStyle& style) {
    return kvr::recordedPicture(RosnaTemperatureBox, [&](QPainter& painter) {
        drawRosnaTemperatureGraph(painter, m, r, style);
    });
}

QPicture rosnaPressurePicture(const RosnaModel& m, const RosnaResults& r,
                              const RosnaGraphStyle& style) {
    return kvr::recordedPicture(
        RosnaPressureBox, [&](QPainter& painter) { drawRosnaPressureGraph(painter, m, r, style); });
}

}  // namespace kvr::rosna
