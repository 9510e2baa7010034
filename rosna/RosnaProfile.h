#pragma once
// The wall's temperatures and vapour pressures through its thickness, as the course draws them
// by hand: each layer in 20 equal steps from the inner surface outwards, the plane of possible
// condensation, and the zones where the partial pressure e exceeds the saturated pressure E.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "rosna/RosnaCondensation.h"
#include "rosna/RosnaModel.h"

namespace kvr::rosna {

struct RosnaResults;

// One point of the profile. Depth from the inner surface in m; R and Rp the resistances to
// heat (times r) and to vapour permeation from the outdoor air; t in °C; E and e in Pa.
struct RosnaProfilePoint {
    float x = 0, R = 0, Rp = 0, t = 0, E = 0, e = 0;
};

// A layer's faces' depths from the inner surface, m.
struct RosnaProfileLayer {
    int layer = 0;
    float x0 = 0, x1 = 0;
};

// A range of depth where e > E.
struct RosnaZone {
    float x0 = 0, x1 = 0;
};

enum class RosnaPeriod { Accumulation, Coldest };

struct RosnaProfile {
    // The accumulation period when it has days, else the coldest month (`month`, 1 to 12).
    RosnaPeriod period = RosnaPeriod::Accumulation;
    int month = 0;
    float tn = 0, en = 0;                   // the period's outdoor air, °C and Pa
    float tv = 0, ev = 0;                   // the cold period's indoor air
    std::vector<RosnaProfileLayer> layers;  // from the inner surface outwards
    std::vector<RosnaProfilePoint> points;  // 20 steps a layer, a shared face once
    std::size_t plane = 0;                  // the point at the outer face of the insulation layer
    std::vector<RosnaZone> zones;           // from the inner surface outwards
    RosnaCondensation condensation;         // where e, kept below E, touches it

    const RosnaProfilePoint& planePoint() const { return points[plane]; }
    // The point at the inner face of the layer at `index` of `layers` (its outer face is the
    // next layer's inner face; the last face is the outer surface).
    std::size_t facePoint(std::size_t index) const { return index * StepsPerLayer; }

    static constexpr int StepsPerLayer = 20;
};

// The profile of a wall whose calculation succeeded with these results. Each value evaluated
// in double and stored as a single, as the results are.
RosnaProfile rosnaProfile(const RosnaModel& model, const RosnaResults& results);

}  // namespace kvr::rosna
