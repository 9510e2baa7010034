/*
 * Tests whether a text rectangle keeps clear of strokes and earlier texts, and searches rows of
 * candidate places for the cheapest one that does. The search first narrows the strokes and texts
 * for each row, then runs the same test on those short lists. It records nothing itself: the
 * caller must add the chosen rectangle with addText() before placing the next label, or the two
 * may overlap.
 */
#include "page/LabelPlacer.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

namespace kvr {

namespace {

// At most one of the two differences on an axis is positive, and inside the rectangle's range 0
// wins: for sides 0 and 10, x = 13 gives 3 and x = 4 gives 0.
double distance(const QPointF& p, const QRectF& r) {
    const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
    const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
    return std::hypot(dx, dy);
}

double distance(const QPointF& p, const QPointF& a, const QPointF& b) {
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    // t is the foot of the perpendicular as a fraction of the segment, clamped so that a point
    // beyond an end measures to that end. A segment of no length measures to a.
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0;
    const QPointF q = a + t * ab - p;
    return std::hypot(q.x(), q.y());
}

}  // namespace

bool LabelPlacer::covers(const Stroke& s, const QRectF& text, double air) {
    const QRectF r = text.adjusted(-air, -air, air, air);
    // Far from the text: most lines are, and this is the one cheap answer.
    const double margin = s.half + 1;
    if (std::max(s.a.x(), s.b.x()) + margin < r.left() ||
        std::min(s.a.x(), s.b.x()) - margin > r.right() ||
        std::max(s.a.y(), s.b.y()) + margin < r.top() ||
        std::min(s.a.y(), s.b.y()) - margin > r.bottom())
        return false;
    if (r.contains(s.a) || r.contains(s.b)) return true;
    const QLineF line(s.a, s.b);
    const QPointF c[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    double d = std::min(distance(s.a, r), distance(s.b, r));
    for (int i = 0; i < 4; ++i) {
        if (line.intersects(QLineF(c[i], c[(i + 1) % 4]), nullptr) == QLineF::BoundedIntersection)
            return true;
        d = std::min(d, distance(c[i], s.a, s.b));
    }
    // With no crossing, the shortest gap lies at an end of the line or a corner of the rectangle,
    // so the smallest of those six distances decides. At exactly half the width the stroke only
    // touches and the place stays free.
    return d < s.half;
}

bool LabelPlacer::free(const QRectF& rect, const std::vector<Stroke>& strokes) const {
    return free(rect, strokes, texts_);
}

bool LabelPlacer::free(const QRectF& rect, const std::vector<Stroke>& strokes,
                       const std::vector<QRectF>& texts) const {
    if (!box_.contains(rect)) return false;
    // Only the placed text is grown, so the air between two texts counts once: with 0.5, a text
    // ending at x = 20 blocks one starting at 20.4 but not at 20.5.
    for (const QRectF& t : texts)
        if (t.adjusted(-air_, -air_, air_, air_).intersects(rect)) return false;
    for (const Stroke& s : strokes)
        if (covers(s, rect, air_)) return false;
    return true;
}

bool LabelPlacer::crossesText(const QPointF& a, const QPointF& b, double width) const {
    const Stroke s{a, b, width / 2};
    for (const QRectF& t : texts_)
        if (covers(s, t, air_)) return true;
    return false;
}

std::optional<QPointF> LabelPlacer::nearest(
    const std::vector<Row>& rows, double x0, double stepX, int maxCost, const Extent& extent,
    const std::function<bool(double, double)>& accept) const {
    // Each row tests only the lines and texts that reach the stretch its places cover: the
    // search tries many places.
    std::vector<std::vector<Stroke>> near(rows.size());
    std::vector<std::vector<QRectF>> nearTexts(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The steps the remaining cost can pay for, which also bounds an unlimited reach. A row
        // skipped here is never tested below, so its empty lists do no harm.
        const int most = std::min(rows[i].reach, maxCost - rows[i].cost);
        if (most < 0) continue;
        const QRectF band = extent(x0, rows[i].y);
        // The two outermost places stand for all between them, so the extent has to move steadily
        // with x along a row.
        const QRectF span = extent(x0 - most * std::fabs(stepX), rows[i].y)
                                .united(extent(x0 + most * std::fabs(stepX), rows[i].y))
                                .adjusted(-1, -1, 1, 1);
        for (const Stroke& st : strokes_) {
            const double reach = st.half + air_;
            if (std::max(st.a.y(), st.b.y()) + st.half >= band.top() - 1 &&
                std::min(st.a.y(), st.b.y()) - st.half <= band.bottom() + 1 &&
                std::max(st.a.x(), st.b.x()) + reach >= span.left() &&
                std::min(st.a.x(), st.b.x()) - reach <= span.right())
                near[i].push_back(st);
        }
        for (const QRectF& t : texts_)
            if (t.adjusted(-air_, -air_, air_, air_).intersects(span)) nearTexts[i].push_back(t);
    }
    // Costs are tried in rising order, so the first free place is the cheapest; ties go to the
    // earlier row. With rows costing 0 and 2, cost 2 tries the first row two steps to either side,
    // then the second row at x0.
    for (int cost = 0; cost <= maxCost; ++cost)
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int across = cost - rows[i].cost;
            if (across < 0 || across > rows[i].reach) continue;
            for (int side : {-1, 1}) {
                const double x = x0 + side * across * stepX;
                // The caller's own refusal first: it is the cheaper one.
                if ((!accept || accept(x, rows[i].y)) &&
                    free(extent(x, rows[i].y), near[i], nearTexts[i]))
                    return QPointF(x, rows[i].y);
                // With no step across, both sides are the same place.
                if (across == 0) break;
            }
        }
    return std::nullopt;
}

}  // namespace kvr
