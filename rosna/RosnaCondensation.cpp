#include "rosna/RosnaCondensation.h"

#include <cmath>

#include "rosna/RosnaProfile.h"

namespace kvr::rosna {

namespace {

struct Vertex {
    double Rp, e;
    long point;  // the profile's point, or -1 for the air
};

// Twice the signed area of a, b, c: positive where c lies left of the line from a to b.
double turn(const Vertex& a, const Vertex& b, const Vertex& c) {
    return (b.Rp - a.Rp) * (c.e - a.e) - (b.e - a.e) * (c.Rp - a.Rp);
}

}  // namespace

RosnaCondensation rosnaCondensation(const RosnaProfile& p, float Rp_o) {
    RosnaCondensation c;
    if (p.points.empty()) return c;
    // The points in the order of growing Rp: the outdoor air, the wall from its outer surface
    // inwards, the indoor air. The lower hull keeps only left turns, so a point on the segment
    // between its neighbours leaves it.
    std::vector<Vertex> seq;
    seq.push_back({0.0, double(p.en), -1});
    for (std::size_t i = p.points.size(); i-- > 0;)
        seq.push_back({double(p.points[i].Rp), double(p.points[i].E), long(i)});
    seq.push_back({double(Rp_o), double(p.ev), -1});
    std::vector<Vertex> hull;
    for (const Vertex& v : seq) {
        while (hull.size() >= 2 && !(turn(hull[hull.size() - 2], hull.back(), v) > 0))
            hull.pop_back();
        hull.push_back(v);
    }
    for (const Vertex& v : hull) c.line.push_back({float(v.Rp), float(v.e)});

    // Vertices next to each other in the profile form one zone; along the hull their points
    // run from the outer surface inwards, so the zones are collected outermost first.
    std::vector<RosnaCondensationZone> outwards;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        if (hull[i].point < 0) continue;
        const auto k = std::size_t(hull[i].point);
        if (i > 0 && hull[i - 1].point >= 0 && std::size_t(hull[i - 1].point) == k + 1)
            outwards.back().first = k;
        else
            outwards.push_back({0, 0, k, k});
    }
    for (auto it = outwards.rbegin(); it != outwards.rend(); ++it) {
        it->x0 = p.points[it->first].x;
        it->x1 = p.points[it->last].x;
        c.zones.push_back(*it);
    }
    if (c.zones.empty()) return c;
    const RosnaProfilePoint& a = p.points[c.zones.front().first];  // the innermost vertex
    const RosnaProfilePoint& b = p.points[c.zones.back().last];    // the outermost one
    const double flux = (double(p.ev) - double(a.E)) / (double(Rp_o) - double(a.Rp)) -
                        (double(b.E) - double(p.en)) / double(b.Rp);
    if (std::isfinite(flux) && std::fabs(flux) < 3.4e38) c.flux = float(flux);
    return c;
}

}  // namespace kvr::rosna
