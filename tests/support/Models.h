#pragma once
// The input models that the calculation tests and the benchmarks share. Their values are the
// tests' own, declared here: a wall and a room as a student might describe them.
#include <cstdint>
#include <initializer_list>

#include "komnar/KomnarModel.h"
#include "rosna/RosnaModel.h"
#include "volna/VolnaModel.h"

namespace test {

// Four layers from the outside (facing brick, mineral wool, brick, plaster), a continental
// climate, 20 °C 55 % in the cold and 22 °C 60 % in the warm period.
inline kvr::rosna::RosnaModel rosnaWall() {
    kvr::rosna::RosnaModel m;
    m.LayerCount = 4;
    m.Thickness = {0, 0.12f, 0.10f, 0.38f, 0.02f, 0, 0};
    m.Conductivity = {0, 0.81f, 0.045f, 0.87f, 0.93f, 0, 0};
    m.VapourPermeability = {0, 0.11f, 0.30f, 0.11f, 0.09f, 0, 0};
    m.MonthTemp = {0,     -19.0f, -17.2f, -10.7f, 1.9f,  10.5f, 16.8f,
                   19.0f, 15.8f,  10.1f,  1.9f,   -9.2f, -16.5f};
    m.MonthVapourPressure = {0,     1.6f,  1.7f, 2.5f, 4.6f, 6.9f, 11.4f,
                             15.3f, 13.5f, 9.3f, 5.4f, 3.0f, 1.9f};
    m.IndoorTemp = {0, 20, 22};
    m.IndoorHumidity = {0, 55, 60};
    m.InsulationDensity = 125;
    m.MoistureGainLimit = 3;
    m.UniformityR = 0.9f;
    return m;
}

// A brick wall of the given layers between -25 °C outside and 20 °C inside, cooling to 12 °C.
inline kvr::volna::VolnaModel volnaBrickWall(std::initializer_list<float> thicknesses = {0.38f}) {
    kvr::volna::VolnaModel m;
    m.LayerCount = static_cast<std::uint8_t>(thicknesses.size());
    int i = 1;
    for (float t : thicknesses) {
        m.Thickness[i] = t;
        m.Conductivity[i] = 0.81f;
        m.HeatCapacity[i] = 0.88f;
        m.Density[i] = 1800;
        ++i;
    }
    m.AlphaIn = 8.7f;
    m.AlphaOut = 23;
    m.UniformityR = 1;
    m.EndTime = 24;
    m.PointCount = 100;
    m.RegimeParam[1][1] = -25;
    m.RegimeParam[2][1] = 20;
    m.RegimeParam[2][2] = 12;
    return m;
}

// A room of 5 × 4 × 3 m without windows that every input check passes.
inline kvr::komnar::KomnarModel komnarRoom() {
    kvr::komnar::KomnarModel m;
    m.RoomWidth = 5;
    m.RoomDepth = 4;
    m.RoomHeight = 3;
    m.WindowHeight = 1.5f;
    m.SillHeight = 0.8f;
    for (int i = 1; i <= 7; ++i) m.KValue[i] = 1;
    return m;
}

// `count` windows on wall 3..6.
inline void setWindows(kvr::komnar::KomnarModel& m, int wall, int count, float width, float offset,
                       float spacing) {
    const int i = wall - 2;
    m.WindowCount[i] = static_cast<std::int16_t>(count);
    m.WindowWidth[i] = width;
    m.WindowOffset[i] = offset;
    m.WindowSpacing[i] = spacing;
}

// A room with every kind of enclosure: ceiling "c" under a warmer room, floor "f" on the
// ground, an outside wall with two windows, an inner wall "r", a wall "u" and an outside
// wall with one window.
inline kvr::komnar::KomnarModel komnarFullRoom() {
    kvr::komnar::KomnarModel m = komnarRoom();
    m.IndoorTemp = 20;
    m.OutdoorTemp = -26;
    m.AirVelocity = 0.3f;
    m.InfiltrationLoss = 300;
    m.CeilingType = 2;
    m.FloorType = 3;
    m.WallType = {0, 1, 2, 0};
    m.TempBehind = {0, 15, -26, -26, 16, 20, -26, -26, 0, 0, 0, 0};
    m.KValue = {0, 0.8f, 0.4f, 1.1f, 1.5f, 0, 1.1f, 2.5f, 0, 0, 0, 0};
    setWindows(m, 3, 2, 1.2f, 0.6f, 1.0f);
    setWindows(m, 6, 1, 1.5f, 1.0f, 0);
    return m;
}

}  // namespace test
