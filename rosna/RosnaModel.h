#pragma once
// The input of the moisture-regime calculation, as the form holds it and the file block stores it.
// Arrays are 0-based with index 0 unused: layers 1..6 from the outside, months 1..12,
// indoor periods 1 (cold) and 2 (warm).
#include <array>
#include <cstdint>

namespace kvr::rosna {

// A fixed text of the project file: 25 raw Windows-1251 bytes, kept as stored so that a block
// read and written again is byte-identical.
using RosnaText = std::array<char, 25>;

// "Москва" in Windows-1251, blank-padded as the city box writes it into the file.
constexpr RosnaText startCity() {
    RosnaText t{};
    const unsigned char moscow[] = {0xCC, 0xEE, 0xF1, 0xEA, 0xE2, 0xE0};
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = i < sizeof moscow ? static_cast<char>(moscow[i]) : ' ';
    return t;
}

inline constexpr int RosnaMaxLayers = 6;

struct RosnaModel {
    RosnaText City = kvr::rosna::startCity();
    std::uint8_t LayerCount = 1;
    // A name never written since start-up holds 25 zero bytes.
    std::array<RosnaText, 7> LayerName{};
    std::array<float, 7> Thickness{};             // m
    std::array<float, 7> Conductivity{};          // W/(m·K)
    std::array<float, 7> VapourPermeability{};    // mg/(m·h·Pa)
    std::array<float, 13> MonthTemp{};            // °C
    std::array<float, 13> MonthVapourPressure{};  // hPa
    std::array<float, 3> IndoorTemp{};            // °C
    std::array<float, 3> IndoorHumidity{};        // %
    std::int16_t InsulationDensity = 0;           // kg/m3
    std::uint8_t MoistureGainLimit = 0;           // %
    float UniformityR = 0;

    bool operator==(const RosnaModel&) const = default;
};

}  // namespace kvr::rosna
