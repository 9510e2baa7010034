#pragma once
// The input of Volna: a wall of up to ten layers between two airs, each side with its regime.
// Plain data in the calculation layer; arrays keep their unused element 0 as the file does.
#include <array>
#include <cstdint>

namespace kvr::volna {

inline constexpr int VolnaMaxLayers = 10;
inline constexpr int VolnaRegimeCount = 6;
inline constexpr int VolnaSlotCount = 25;

// Regime indices of Regime[side].
enum VolnaRegime : int {
    RegimeConstant = 0,
    RegimeCosine = 1,
    RegimeColdSnap = 2,
    RegimeSolar = 3,
    RegimeCooling = 4,
    RegimeTable = 5,
};

struct VolnaModel {
    // Raw Windows-1251 bytes; an element never written keeps its zero bytes.
    std::array<std::array<char, 25>, 11> LayerName{};
    std::array<float, 11> Thickness{};     // m
    std::array<float, 11> Conductivity{};  // W/(m·K)
    std::array<float, 11> HeatCapacity{};  // kJ/(kg·K)
    std::array<float, 11> Density{};       // kg/m3
    std::uint8_t LayerCount = 1;
    std::uint8_t PointCount = 100;
    std::uint8_t EndTime = 0;  // h
    float AlphaOut = 0;
    float AlphaIn = 0;
    float UniformityR = 0.87f;
    // [1] outdoor air, [2] indoor air; [0] unused.
    std::array<std::uint8_t, 3> Regime{0, 0, 4};
    // RegimeParam[side][slot]; side 0 unused.
    std::array<std::array<float, VolnaSlotCount>, 3> RegimeParam{};
    float SolarAbsorption = 0;
    float SolarPeak = 0;    // W/m2
    float SunDuration = 0;  // h
    float SunPeakTime = 0;  // h
};

}  // namespace kvr::volna
