#pragma once
// What the thermal-protection check adds to Rosna's wall: the building's use and the heating
// period of its place. A project holds it only once the student has filled the check in.
#include <cstdint>

namespace kvr::rosna {

inline constexpr int BuildingTypeCount = 5;

struct ThermalModel {
    std::uint8_t BuildingType = 1;  // 1 … 5, the rows of the norm's tables
    std::int16_t HeatingDays = 0;   // zот, days
    float HeatingTemp = 0;          // tот, °C
    float DesignTemp = 0;           // tн, °C
    float RegionFactor = 1;         // mр

    bool operator==(const ThermalModel&) const = default;
};

}  // namespace kvr::rosna
