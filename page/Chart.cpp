/*
 * Draws the parts of a chart around its curves: round axis limits, the frame with scales and
 * captions, legends, and names of layers inside or above the plot. The label methods look for a
 * place through placer_, which knows the texts already on the chart, and print only when one is
 * found or a fallback is due. Order therefore matters: what is printed first keeps its place and
 * later texts work around it, so axes belongs before layerLabels. A chart can also be recorded
 * into a picture instead of being painted directly.
 */
#include "page/Chart.h"

#include <QPainter>
#include <algorithm>

#include "format/NumberText.h"

namespace kvr {

// Widens r itself to whole steps, so the caller must set up the chart's scale from r after this
// call. Without ticks, r stays as it was.
AxisTicks roundedAxis(Range& r, int most) {
    AxisTicks t = kvr::roundTicks(r.lo, r.hi, most);
    if (t.values.empty()) return t;
    // The small tolerance keeps a limit already on a step from moving a whole step through
    // rounding error: a quotient of 2.9999999999 still counts as 3. With step 10, a range of 3 to
    // 47 becomes 0 to 50.
    const double first = std::floor(r.lo / t.step + 1e-9) * t.step;
    const double last = std::ceil(r.hi / t.step - 1e-9) * t.step;
    if (first < t.values.front()) t.values.insert(t.values.begin(), first);
    if (last > t.values.back()) t.values.push_back(last);
    r.lo = t.values.front();
    r.hi = t.values.back();
    return t;
}

// Prints the text in every case: when no place within reach is free and accepted, it goes to first
// regardless, and the false result tells the caller so. An empty accept leaves bounds as the only
// extra condition.
bool Chart::printNear(const QString& t, const QPointF& first, double reach, const QRectF& bounds,
                      const std::function<bool(const QRectF&)>& accept) {
    // Steps of two pixels: finer ones cost four times the time and look no better.
    std::vector<LabelPlacer::Row> rows;
    // Rows alternate above and below the wished height, both with the same number k. A reach of 7
    // gives offsets 0, -2, +2, -4, +4, -6 and +6.
    for (int k = 0; 2 * k <= int(reach); ++k) {
        rows.push_back({first.y() - 2 * k, k});
        if (k > 0) rows.push_back({first.y() + 2 * k, k});
    }
    const LabelPlacer::Extent extent = extentOf(t);
    const auto place =
        placer_.nearest(rows, first.x(), 2, int(2 * reach), extent, [&](double x, double y) {
            const QRectF r = extent(x, y);
            return bounds.contains(r) && (!accept || accept(r));
        });
    print(t, place ? *place : first);
    return bool(place);
}

// Fills centred rows from top downwards and returns the y below the last one, where the caller can
// go on; without entries that is top itself.
double Chart::legend(const std::vector<LegendEntry>& entries, double top) {
    constexpr double Sample = 26, Gap = 5, Between = 18;
    const double boxWidth = area_.right() + style_.margins.right();
    const double h = textHeight();
    std::size_t i = 0;
    while (i < entries.size()) {
        // As many entries as fit, at least one.
        std::size_t end = i;
        double width = 0;
        while (end < entries.size()) {
            const double w = Sample + Gap + textWidth(entries[end].text);
            const double next = width + (end > i ? Between : 0) + w;
            // The first entry of a row is exempt, otherwise one wider than the box would loop
            // forever. In a box 300 wide, texts of 100 take 131 each with sample and gap: two need
            // 280 and fit within 292, a third would need 429 and starts the next row.
            if (end > i && next > boxWidth - 8) break;
            width = next;
            ++end;
        }
        double x = std::max(2.0, boxWidth / 2 - width / 2);
        for (std::size_t k = i; k < end; ++k) {
            entries[k].sample(*this, QRectF(x, top, Sample, h));
            x += Sample + Gap;
            print(entries[k].text, QPointF(x, top));
            x += textWidth(entries[k].text) + Between;
        }
        top += h + 2;
        i = end;
    }
    return top;
}

void Chart::axes(const AxisTicks& xs, const AxisTicks& ys, const QString& xCaption,
                 const QString& yCaption) {
    const QRectF& a = area_;
    line(a.topLeft(), a.topRight(), 1, style_.ink);
    line(a.bottomLeft(), a.bottomRight(), 1, style_.ink);
    line(a.topLeft(), a.bottomLeft(), 1, style_.ink);
    line(a.topRight(), a.bottomRight(), 1, style_.ink);
    const QString xPattern = pattern(xs.decimals), yPattern = pattern(ys.decimals);
    for (double v : xs.values) {
        const double x = atX(v);
        line(QPointF(x, a.bottom()), QPointF(x, a.bottom() + 4), 1, style_.ink);
    }
    for (double v : ys.values) {
        const double y = atY(v);
        line(QPointF(a.left() - 4, y), QPointF(a.left(), y), 1, style_.ink);
    }
    // The captions first: a scale number that would meet one gives way. The caption of y
    // stands above the number at the top of its scale.
    print(xCaption,
          QPointF(a.center().x() - textWidth(xCaption) / 2, a.bottom() + 8 + textHeight()));
    print(yCaption, QPointF(2, a.top() - 1.5 * textHeight() - 3));
    for (double v : xs.values) {
        const QString t = formatNumber(v, xPattern, locale_);
        printIfFree(t, QPointF(atX(v) - textWidth(t) / 2, a.bottom() + 7));
    }
    for (double v : ys.values) {
        const QString t = formatNumber(v, yPattern, locale_);
        printIfFree(t, QPointF(a.left() - 6 - textWidth(t), atY(v) - textHeight() / 2));
    }
}

// Expects a label for each band; the two edges of a band may come in either order. Names that fit
// inside their band are placed first, and the rest are handled together above the plot.
void Chart::layerLabels(const std::vector<std::pair<double, double>>& bands,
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
    // Reached only if neither one row nor two could hold all the names. Each then tries its full
    // text, next the part before the first point ("3" for "3. Brick"), and finally prints that
    // part without checking for room.
    for (std::size_t i : outside) {
        const double centre = (bands[i].first + bands[i].second) / 2;
        const QString number = labels[i].section(QLatin1Char('.'), 0, 0);
        if (!labelAbove(labels[i], centre) && !labelAbove(number, centre))
            print(number, QPointF(centre - textWidth(number) / 2, area_.top() - textHeight() - 2));
    }
}

// All or nothing: every name and leader is tested before the first is drawn, so after false the
// caller can try again with more rows.
bool Chart::rowsAbove(const std::vector<std::pair<double, double>>& bands,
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
    const double hi = area_.right() + style_.margins.right() - 2;  // the box's right edge
    // With two rows, the names sorted by centre go alternately to the lower row (first, third,
    // ...) and the upper one (second, fourth, ...).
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
        // Say lo is 2, hi 190, the gap 8, and two names 60 wide are centred at 100 and 120. This
        // pass puts them at 70 and 138; the second would end at 198, so the pass back moves it to
        // 130 and the first to 62.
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
        // The pass back may push the first name past the left limit, which means the row is too
        // full.
        if (!row.empty() && row.front()->x < lo) return false;
    }
    // A copy takes the names on trial, so they are also tested against each other while placer_
    // stays unchanged if the attempt fails.
    LabelPlacer trial = placer_;
    for (const Name& n : names) {
        const QRectF r = rectAt(labels[n.band], QPointF(n.x, n.y));
        if (!trial.free(r)) return false;
        trial.addText(r);
    }
    // Leaders are tested once all names are in the trial, because a leader to the upper row passes
    // through the lower one.
    for (const Name& n : names) {
        // The end stays a pixel inside the name's width even if the name was pushed away from its
        // centre. The inner max keeps the upper limit from falling below the lower one for very
        // narrow names, which std::clamp does not allow.
        const QPointF end(std::clamp(n.centre, n.x + 1, n.x + std::max(1.0, n.width - 1)),
                          n.y + h + 1.5);
        if (trial.crossesText(QPointF(n.centre, area_.top()), end, 1)) return false;
    }
    for (const Name& n : names) {
        print(labels[n.band], QPointF(n.x, n.y));
        line(
            QPointF(n.centre, area_.top()),
            QPointF(std::clamp(n.centre, n.x + 1, n.x + std::max(1.0, n.width - 1)), n.y + h + 1.5),
            1, style_.leader);
    }
    return true;
}

// Prints the name only if it fits between the band's edges with 3 pixels to spare on each side;
// otherwise draws nothing and returns false.
bool Chart::labelInside(const QString& t, double left, double right) {
    const double w = textWidth(t), h = textHeight();
    if (w + 6 > right - left) return false;
    std::vector<LabelPlacer::Row> rows;
    const int depth = int(h);  // rows two pixels apart, down to twice the text's height
    for (int k = 0; k <= depth; ++k) rows.push_back({area_.top() + 2 + 2 * k, k});
    // Rows counted up from the bottom are numbered after all those at the top. With a text height
    // of 14, the top rows have 0 to 14 and the bottom ones 15 to 29.
    for (int k = 0; k <= depth; ++k)
        rows.push_back({area_.bottom() - h - 2 - 2 * k, depth + 1 + k});
    const auto place = placer_.nearest(
        rows, (left + right - w) / 2, 2, int(3 * depth + (right - left) / 2), extentOf(t),
        [&](double x, double) { return x >= left + 3 && x + w <= right - 3; });
    if (!place) return false;
    print(t, *place);
    return true;
}

// Places a single name in one of three rows above the plot and draws its leader, or draws nothing
// and returns false.
bool Chart::labelAbove(const QString& t, double centre) {
    const double w = textWidth(t), h = textHeight();
    std::vector<LabelPlacer::Row> rows;
    for (int r = 0; r < 3; ++r) rows.push_back({area_.top() - 3 - h - r * (h + 1), 60 * r});
    // The leader stops short of its label's line.
    auto leaderEnd = [&](double x, double y) {
        return QPointF(std::clamp(centre, x + 1, x + std::max(1.0, w - 1)), y + h + 1.5);
    };
    // Names side by side in a row keep a blank's width apart.
    const double apart = textWidth(QStringLiteral(" "));
    // The widened rectangle serves only the search; the text is printed at the unwidened position.
    const QRectF at0 = rectAt(t, QPointF(0, 0)).adjusted(-apart, 0, apart, 0);
    const auto place = placer_.nearest(
        rows, centre - w / 2, 1, 400, [&](double x, double y) { return at0.translated(x, y); },
        [&](double x, double y) {
            return !placer_.crossesText(QPointF(centre, area_.top()), leaderEnd(x, y), 1);
        });
    if (!place) return false;
    print(t, *place);
    line(QPointF(centre, area_.top()), leaderEnd(place->x(), place->y()), 1, style_.leader);
    return true;
}

QPicture recordedPicture(QSize box, const FigureDrawing& draw) {
    const QRect bounds(QPoint(0, 0), box);
    QPicture picture;
    picture.setBoundingRect(bounds);
    {
        // The inner block ends the painter before the picture is touched again or returned, since
        // the recording is complete only once painting has ended.
        QPainter painter(&picture);
        draw(painter);
    }
    picture.setBoundingRect(bounds);
    return picture;
}

}  // namespace kvr
