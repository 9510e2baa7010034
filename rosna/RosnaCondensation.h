#pragma once
// The zone of condensation as the course constructs it: e may not exceed E, so from the indoor
// and outdoor air's pressures tangents are drawn to the E curve in the scale of vapour
// resistances. The real partial pressure is the lower convex hull of the outdoor air, the
// profile's (Rp, E) points and the indoor air; where it touches E, vapour condenses.
#include <cstddef>
#include <optional>
#include <vector>

namespace kvr::rosna {

struct RosnaProfile;

// A vertex of the real e line: Rp from the outdoor air, m²·h·Pa/mg, and e in Pa.
struct RosnaHullPoint {
    float Rp = 0, e = 0;
};

// Where the real e line runs along E: depths from the inner surface (x0 ≤ x1; equal for a
// plane) and the profile's points that bound it (first ≤ last, in the profile's order).
struct RosnaCondensationZone {
    float x0 = 0, x1 = 0;
    std::size_t first = 0, last = 0;
};

struct RosnaCondensation {
    std::vector<RosnaHullPoint> line;          // from the outdoor to the indoor air
    std::vector<RosnaCondensationZone> zones;  // from the inner surface outwards
    std::optional<float> flux;                 // mg/(m²·h); none without zones
};

// The construction over a profile whose points are filled; `Rp_o` is the indoor air's
// resistance from the outdoor air.
RosnaCondensation rosnaCondensation(const RosnaProfile& profile, float Rp_o);

}  // namespace kvr::rosna
