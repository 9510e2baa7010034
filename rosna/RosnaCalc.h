#pragma once
// The moisture regime of the wall: checks of the input, then the resistances to vapour
// permeation in the plane of possible condensation at the outer face of the insulation.
#include <cstdint>
#include <optional>
#include <string>

#include "rosna/RosnaModel.h"
#include "rosna/RosnaProfile.h"

namespace kvr::rosna {

struct RosnaResults {
    std::uint8_t InsulationLayer = 0;
    float dw = 0;                                 // thickness of the insulation layer, m
    float Rp_nar = 0, Rp_o = 0, Rp_vn = 0;        // resistances to vapour permeation, m2·h·Pa/mg
    float Rout = 0, Rtotal = 0;                   // thermal resistances times r, m2·K/W
    std::int16_t z0 = 0;                          // days of the accumulation period
    std::uint8_t z1 = 0, z2 = 0, z3 = 0;          // months of winter, spring-autumn, summer
    float tn0 = 0, tn1 = 0, tn2 = 0, tn3 = 0;     // mean outdoor temperatures, °C
    float en = 0, en0 = 0;                        // outdoor vapour pressures, Pa
    float ev1 = 0, ev2 = 0, ev = 0;               // indoor vapour pressures, Pa
    float t0 = 0, t1 = 0, t2 = 0, t3 = 0;         // temperatures in the plane, °C
    float E0 = 0, E1 = 0, E2 = 0, E3 = 0, E = 0;  // saturated pressures in the plane, Pa
    float Rp1_tr = 0;
    std::optional<float> eta;  // only when there is an accumulation period
    float Rp2_tr = 0;
    RosnaProfile profile;  // what the graphs draw
    // The lowest temperature at which E was evaluated, where it lies below the saturation
    // formula's minimum (the polynomial rises again there, E is too high).
    std::optional<float> belowSaturationFormula;
};

struct RosnaOutcome {
    std::optional<RosnaResults> results;
    std::string message;  // UTF-8 text of the warning when refused
};

// Saturated water vapour pressure in Pa at t °C, never below 1 Pa (not finite for a huge t).
float SaturationPressure(float t);

// The temperature of the saturation polynomial's minimum, °C: below it E rises again.
inline constexpr double SaturationFormulaMinimum = -28.4307;

// The wall passes the moisture check: the vapour resistance between the inner air and the
// plane of possible condensation is not less than either required one.
bool passesVapourCheck(const RosnaResults& results);

// Pure; never throws; the results hold finite values only.
RosnaOutcome calculateRosna(const RosnaModel& model);

}  // namespace kvr::rosna
