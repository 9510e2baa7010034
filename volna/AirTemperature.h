#pragma once
// The air temperature on one side of the wall at a time, by that side's regime.
#include <optional>

#include "volna/VolnaModel.h"

namespace kvr::volna {

inline constexpr float VolnaPi = 3.141592f;
inline constexpr float VolnaTwoPi = 6.283184f;

// What the regimes read of the running calculation, and the inner coefficient the cooling
// regime switches off.
struct AirContext {
    float stepHours = 0;      // Δτ
    float innerSurface = 0;   // NodeTemp[NodeCount] of the profile the step starts from
    float alphaInActive = 0;  // set to 0 once the heating is off
};

// Side 1 outdoor, 2 indoor. nullopt when the hourly table is read past hour 24 (or before 0),
// or the result is not finite.
std::optional<float> AirTemperature(const VolnaModel& model, float tau, int side,
                                    AirContext& context);

}  // namespace kvr::volna
