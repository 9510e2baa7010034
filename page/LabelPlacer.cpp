#include "page/LabelPlacer.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

namespace kvr {

namespace {

double distance(const QPointF& p, const QRectF& r) {
    const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
    const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
    return std::hypot(dx, dy);
}

double distance(const QPointF& p, const QPointF& a, const QPointF& b) {
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0;
    const QPointF q = a + t * ab - p;
    return std::hypot(q.x(), q.y());
}

}  // namespace

bool LabelPlacer::covers(const Stroke& s, const QRectF& text, double air) {
    const QRectF r = text.adjusted(-air, -air, air, air);
    if (r.contains(s.a) || r.contains(s.b)) return true;
    const QLineF line(s.a, s.b);
    const QPointF c[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    double d = std::min(distance(s.a, r), distance(s.b, r));
    for (int i = 0; i < 4; ++i) {
        if (line.intersects(QLineF(c[i], c[(i + 1) % 4]), nullptr) == QLineF::BoundedIntersection)
            return true;
        d = std::min(d, distance(c[i], s.a, s.b));
    }
    return d < s.half;
}

bool LabelPlacer::free(const QRectF& rect, const std::vector<Stroke>& strokes) const {
    if (!box_.contains(rect)) return false;
    for (const QRectF& t : texts_)
        if (t.adjusted(-air_, -air_, air_, air_).intersects(rect)) return false;
    for (const Stroke& s : strokes)
        if (covers(s, rect, air_)) return false;
    return true;
}

std::optional<QPointF> LabelPlacer::nearest(const std::vector<Row>& rows, double x0, double stepX,
                                            int maxCost, const Extent& extent) const {
    // Each row tests only the lines that reach its band: the search tries many places.
    std::vector<std::vector<Stroke>> near(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QRectF band = extent(x0, rows[i].y);
        for (const Stroke& st : strokes_)
            if (std::max(st.a.y(), st.b.y()) + st.half >= band.top() - 1 &&
                std::min(st.a.y(), st.b.y()) - st.half <= band.bottom() + 1)
                near[i].push_back(st);
    }
    for (int cost = 0; cost <= maxCost; ++cost)
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int across = cost - rows[i].cost;
            if (across < 0) continue;
            for (int side : {-1, 1}) {
                const double x = x0 + side * across * stepX;
                if (free(extent(x, rows[i].y), near[i])) return QPointF(x, rows[i].y);
                if (across == 0) break;
            }
        }
    return std::nullopt;
}

}  // namespace kvr
