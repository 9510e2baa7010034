#include "volna/VolnaGraph.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "format/NumberText.h"
#include "page/Chart.h"
#include "page/LabelPlacer.h"

namespace kvr::volna {

using kvr::Figure;
using kvr::LabelPlacer;

namespace {

// Classic palette entries the graph uses.
const QColor Black(0, 0, 0), LightBlue(0, 0, 255), LightGreen(0, 255, 0), LightRed(255, 0, 0);

// The lines of the whole graph, so that a label placed during the run avoids those drawn after
// it too.
void addStrokes(LabelPlacer& placer, const Figure& box, const VolnaModel& m,
                const VolnaResults& r) {
    const double p11 = m.RegimeParam[1][1], p21 = m.RegimeParam[2][1], p22 = m.RegimeParam[2][2];
    const double end = m.EndTime;
    auto add = [&](double x1, double y1, double x2, double y2, int width) {
        placer.addStroke(box.toPixels(x1, y1), box.toPixels(x2, y2), width);
    };
    double X0 = p11, X1 = p21, Y0 = 0;
    for (const VolnaStep& s : r.Steps) {
        add(X0, Y0, s.T1, s.tau0, 3);
        add(X1, Y0, s.Tn, s.tau0, 3);
        X0 = s.T1;
        X1 = s.Tn;
        Y0 = s.tau0;
        if (volnaLevelLabelled(s.F, m.PointCount)) add(p11, Y0, p21, Y0, 1);
        if (s.mark) add(p11, s.tau0, p21, s.tau0, 2);
    }
    add(p11, 0, p21, 0, 2);
    add(p11, 0, p11, end, 2);
    add(p22, 0, p22, end, 2);
    for (int x : volnaTicks(float(p11), float(p21))) add(x, 0, x, end, 1);
}

}  // namespace

VolnaGraphScale volnaGraphScale(const VolnaModel& m) {
    const double p11 = m.RegimeParam[1][1], span = double(m.RegimeParam[2][1]) - p11;
    const double end = m.EndTime;
    return {p11 - span / 3, -end / 16, span / 3 * 1.2 + span, 1.1 * end};
}

int volnaTickStep(float span) {
    // A span below ten degrees gave a step of 0 and a division by it.
    const double s = std::floor(double(span) / 10);
    return s >= 1 && s < 1e6 ? int(s) : 1;
}

std::vector<int> volnaTicks(float p11, float p21) {
    std::vector<int> ticks;
    if (!(p21 > p11) || std::fabs(p11) > 1e6 || std::fabs(p21) > 1e6) return ticks;
    const int s = volnaTickStep(p21 - p11);
    for (int x = int(std::floor(double(p11) / s)) * s + s; x <= p21; x += s) ticks.push_back(x);
    return ticks;
}

bool volnaLevelLabelled(int F, int pointCount) {
    const int k = int(std::nearbyint(pointCount / 20.0));  // halves to even
    return F == 1 || (k > 0 && F % k == 1);
}

double volnaHeaderPoints(const QFont& face, bool headerAt5Points) {
    return headerAt5Points ? 5 : face.pointSizeF();
}

namespace {

// The switch-off time: below the mark's line at its end, else the free place nearest to it
// beside the line (above or below it, along it across the whole box: the margins left and
// right of the grid hold no lines), farther from it only when the line has none.
QPointF switchOffPlace(const LabelPlacer& placer, const Figure& box, const QString& when, double x0,
                       double tau0, double h, double gap) {
    for (int reach : {int(h / gap) + 2, 4 * int(h / gap)}) {
        std::vector<LabelPlacer::Row> rows;
        for (int k = 1; k <= reach; ++k)
            for (bool below : {true, false})
                // Above the line costs a text's height more: below is its place.
                rows.push_back({below ? tau0 + k * gap : tau0 - k * gap - h,
                                k - 1 + (below ? 0 : int(h / gap))});
        const auto at =
            placer.nearest(rows, x0, box.pixelX(), reach + 2 * VolnaGraphWidth,
                           [&](double x, double y) { return box.textRect(when, x, y, true); });
        if (at) return *at;
    }
    return {x0, tau0};
}

}  // namespace

void drawVolnaGraph(QPainter& painter, const VolnaModel& m, const VolnaResults& r,
                    const VolnaGraphStyle& style) {
    if (r.Steps.empty() || m.EndTime == 0) return;
    const QLocale l = kvr::numberLocale(style.locale);
    const float p11 = m.RegimeParam[1][1], p21 = m.RegimeParam[2][1], p22 = m.RegimeParam[2][2];
    const double end = m.EndTime;
    const VolnaGraphScale scale = volnaGraphScale(m);
    if (!(scale.width > 0)) return;

    QFont font = style.face;
    font.setPixelSize(Figure::pixelSize(style.headerPoints));
    Figure box(painter, QSizeF(VolnaGraphBox), scale, font);

    // The labels keep their sizes and the places the scale gives them, moved just so far that
    // no two of them touch and no line runs over one: the scale numbers and the degree caption
    // stand above the first time level's label (the first number once ran into "0,00" and the
    // red line over the last), the time caption below the ends of the vertical lines, and the
    // switch-off time where it finds room beside its line.
    LabelPlacer placer(QRectF(0, 0, VolnaGraphWidth, VolnaGraphHeight));
    addStrokes(placer, box, m, r);
    const double gap = box.pixelY();
    const double h = box.textHeightAt(5);
    const double firstLevelTop = r.Steps.front().tau0 - h / 2.6;

    // Frame.
    float X0 = p11, X1 = p21, Y0 = 0;
    const double headerHeight = box.textHeight();
    box.x = p11 - 15 * box.textWidth(QStringLiteral("0"));
    box.y = std::min(-1.4 * headerHeight, firstLevelTop - gap - headerHeight);
    placer.addText(box.textRect(QStringLiteral("T1   Tn"), box.x, box.y));
    box.print(QStringLiteral("T1   Tn"), true);
    box.setPointSize(5);
    // The texts drawn with the axes are known now: the switch-off time keeps clear of them.
    const double tickY = std::min(-1.1 * h, firstLevelTop - gap - h);
    const QString degrees = QStringLiteral(" t, градус");
    const double degreesX = std::trunc(double(p21)) - box.textWidth(QStringLiteral("123156"));
    const double degreesY = std::min(-2 * h, tickY - 2 * gap - h);  // clear of descenders
    const double timeY = end + 2 * gap;  // below the round ends of the vertical lines
    for (int x : volnaTicks(p11, p21)) {
        const QString text = kvr::printItem(static_cast<long long>(x), l);
        placer.addText(box.textRect(text, x - box.textWidth(text), tickY));
    }
    placer.addText(box.textRect(degrees, degreesX, degreesY));
    placer.addText(box.textRect(QStringLiteral("Время, ч"), p11, timeY));
    // The labels of the time levels: both surface temperatures, then the time.
    auto temperature = [&](float t) { return kvr::formatNumber(t, QStringLiteral("0.0  "), l); };
    const double levelX = p11 - 16 * box.textWidth(QStringLiteral("0"));
    auto timeX = [&](float t) {
        return p11 - box.textWidth(kvr::formatNumber(t, QStringLiteral("0.00 "), l));
    };
    for (const VolnaStep& s : r.Steps) {
        if (!volnaLevelLabelled(s.F, m.PointCount)) continue;
        const double y = s.tau0 - h / 2.6;
        placer.addText(box.textRect(temperature(s.T1), levelX, y));
        placer.addText(
            box.textRect(temperature(s.Tn), levelX + box.textWidth(temperature(s.T1)), y));
        placer.addText(
            box.textRect(kvr::formatNumber(s.tau0, QStringLiteral("0.00"), l), timeX(s.tau0), y));
    }

    for (const VolnaStep& s : r.Steps) {
        box.setPen(3, Qt::SolidLine);
        box.line(X0, Y0, s.T1, s.tau0, LightBlue);
        box.line(X1, Y0, s.Tn, s.tau0, LightRed);
        X0 = s.T1;
        X1 = s.Tn;
        Y0 = s.tau0;
        if (volnaLevelLabelled(s.F, m.PointCount)) {
            box.x = levelX;
            const double y = box.y - h / 2.6;
            for (float t : {X0, X1}) {
                box.y = y;
                box.print(temperature(t), false);
            }
            box.y = y;
            box.x = timeX(Y0);
            box.print(kvr::formatNumber(Y0, QStringLiteral("0.00"), l), true);
            box.setPen(1, Qt::DotLine);
            box.line(p11, Y0, p21, Y0, Black);
        }
        if (s.mark) {
            box.setPen(2, Qt::SolidLine);
            box.line(p11, s.tau0, p21, s.tau0, LightBlue);
            const QString when = kvr::printItem(s.tau0, l);
            const QPointF at = switchOffPlace(
                placer, box, when, box.x - box.textWidth(QStringLiteral("00000")), s.tau0, h, gap);
            box.x = at.x();
            box.y = at.y();
            box.setBold(true);
            placer.addText(box.textRect(when, at.x(), at.y(), true));
            box.print(when, true);
            box.setBold(false);
            box.setPen(2, Qt::SolidLine);
        }
    }

    // Axes.
    box.setPen(2, Qt::SolidLine);
    box.line(p11, 0, p21, 0, Black);
    box.line(p11, 0, p11, end, Black);
    box.y = timeY;
    box.print(QStringLiteral("Время, ч"), true);
    box.line(p22, 0, p22, end, LightGreen);
    box.setPen(1, Qt::DotLine);
    for (int x : volnaTicks(p11, p21)) {
        const QString text = kvr::printItem(static_cast<long long>(x), l);
        box.x = x - box.textWidth(text);
        box.y = tickY;
        box.print(text, true);
        box.line(x, 0, x, end, Black);
    }
    box.x = degreesX;
    box.y = degreesY;
    box.print(degrees, true);
}

QPicture volnaGraphPicture(const VolnaModel& m, const VolnaResults& r,
                           const VolnaGraphStyle& style) {
    return kvr::recordedPicture(VolnaGraphBox,
                                [&](QPainter& painter) { drawVolnaGraph(painter, m, r, style); });
}

}  // namespace kvr::volna
