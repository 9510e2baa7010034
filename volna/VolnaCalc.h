#pragma once
// Unsteady heat transfer through the wall: the input checks, the grid, the steady start profile
// and the implicit time steps, with the trace of every step that the graph and `kvr calc` use.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "volna/VolnaModel.h"

namespace kvr::volna {

inline constexpr int VolnaMaxNodes = 100;

// One time step F as the graph draws it: the profile after the step belongs to τ0.
struct VolnaStep {
    int F = 0;
    float tau0 = 0;  // h, start of the step
    float Tout = 0;  // air temperatures of the step
    float Tin = 0;
    float T1 = 0;       // outer surface after the step
    float Tn = 0;       // inner surface after the step
    bool mark = false;  // the inner surface first fell below its target here
};

struct VolnaResults {
    std::array<float, VolnaMaxNodes + 1> NodeTemp{};  // 1..NodeCount, 1 the outer surface
    std::uint8_t NodeCount = 0;
    float StepKs = 0;         // ks
    float AlphaInActive = 0;  // as the last step left it
    std::uint8_t LayerCount = 0;
    std::optional<float> SwitchOffMark;  // h; none when no mark was drawn
    std::vector<VolnaStep> Steps;        // F = 1 … PointCount
};

struct VolnaOutcome {
    std::optional<VolnaResults> results;
    std::string message;  // UTF-8 warning when refused
};

// Pure: never throws, never returns a non-finite value.
VolnaOutcome calculateVolna(const VolnaModel& model);

// Intervals of the grid for one layer: whole centimetres, 0.8 cm counting as one more; two
// for a layer of 1 cm or less.
int volnaLayerIntervals(float thickness);

}  // namespace kvr::volna
