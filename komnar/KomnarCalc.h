#pragma once
// Komnar calculation: surface list and angle factors of the room, then the heat balance of
// the surfaces, the heating equipment and the air for five heating systems.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "komnar/KomnarModel.h"

namespace kvr::komnar {

struct KomnarResults {
    // N: 6 plus one window surface for each wall with windows; N + 1 is the equipment.
    std::uint8_t SurfCount = 0;
    std::array<char, 13> SurfCode{};
    std::array<float, 13> SurfArea{};
    std::array<std::array<float, 13>, 13> ViewFactor{};  // [from][to]
    std::array<float, 12> PosFactor{};
    std::array<float, 13> Emissivity{};
    // [row][system]: rows 1..N surfaces, N + 1 equipment, N + 2 radiation, N + 3 air;
    // systems 1 air, 2 convector, 3 radiator, 4 ceiling panel, 5 floor panel.
    std::array<std::array<float, 6>, 15> SurfTemp{};
    std::array<float, 6> HeatLoss{};
    std::array<std::array<float, 6>, 13> AlphaRad{};
    std::array<std::array<float, 6>, 13> AlphaConv{};
};

struct KomnarOutcome {
    std::optional<KomnarResults> results;
    // UTF-8 text of the warning when refused.
    std::string message;
    // The input as the run leaves it, refused or not: KValue and TempBehind 8..N copied from
    // the window row, SurfCount as far as the surface list was built.
    KomnarModel model;
};

// Pure; never throws and never yields a non-finite result.
KomnarOutcome calculateKomnar(const KomnarModel& model);

inline constexpr const char* WindowAreaText =
    "Площадь окон больше площади стены. Расчёт остановлен!";

// Angle factor between equal p × q rectangles directly opposite at the distance r.
float FactorParallel(float p, float q, float r);
// Angle factor from an a × b rectangle to an a × c rectangle sharing the edge a at a right
// angle.
float FactorPerpendicular(float a, float b, float c);

// The emissivities the form shows for the surface groups, and that of the equipment.
inline constexpr float CeilingEmissivity = 0.9f;
inline constexpr float FloorEmissivity = 0.85f;
inline constexpr float WallEmissivity = 0.92f;
inline constexpr float WindowEmissivity = 0.94f;
inline constexpr float EquipmentEmissivity = 0.92f;

// Surface code properties.
float posFactor(char code);
bool hasLossTerm(char code);

}  // namespace kvr::komnar
