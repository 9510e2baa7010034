#pragma once
// The thermal-protection check of Rosna's wall: the required reduced resistance from the
// degree-days of the heating period, the sanitary temperature difference, the dew point on the
// inner surface, and the insulation thickness that meets the requirement.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "rosna/RosnaCalc.h"
#include "rosna/RosnaModel.h"
#include "rosna/ThermalModel.h"

namespace kvr::rosna {

// One row of the norm's tables (walls): R0тр = a·ГСОП + b; Δtн fixed, or tв − tр (capped).
struct BuildingTypeRow {
    const char* name;
    double a, b;
    std::optional<double> dtn;     // the fixed Δtн; none: tв − tр
    std::optional<double> dtnCap;  // the most tв − tр may give
    int periodLimit;               // the heating period's daily means at or below, °C
};
// Index 0 is type 1.
extern const std::array<BuildingTypeRow, BuildingTypeCount> BuildingTypes;

inline constexpr double AlphaIn = 8.7;  // αв, W/(m²·°C)

struct ThermalResults {
    float GSOP = 0;                // °C·day/year
    float R0_tr = 0, R0_norm = 0;  // m²·°C/W
    float R0 = 0;                  // Rosna's Rtotal
    float dt0 = 0;                 // Δt0, °C
    std::optional<float> dt_n;     // Δtн; none: no limit (type 5 without a dew point)
    float tau_v = 0;               // τв, °C
    std::optional<float> t_dew;    // tр; none below the polynomial's minimum
    float ev1 = 0;                 // eв1, Pa (Rosna's)
    std::uint8_t InsulationLayer = 0;
    float delta_tr = 0, delta_round = 0;  // m
    bool passR0 = false, passDt = false, passDew = false;
};

struct ThermalOutcome {
    std::optional<ThermalResults> results;
    std::string message;  // UTF-8 text of the refusal, naming the box
};

// δтр rounded up to the next 0.01 m; a value within 1e-9 m of a step is that step.
double roundUpThickness(double metres);

// The temperature of the rising branch of SaturationPressure at which it equals `pressure`
// (Pa); none when `pressure` lies below the branch's minimum.
std::optional<float> dewPoint(float pressure);

// On a Rosna calculation of `wall` already run: its refusal is the check's.
ThermalOutcome calculateThermal(const RosnaModel& wall, const RosnaOutcome& rosna,
                                const ThermalModel& input);
// Runs Rosna's calculation first.
ThermalOutcome calculateThermal(const RosnaModel& wall, const ThermalModel& input);

}  // namespace kvr::rosna
