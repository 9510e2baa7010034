#include "volna/VolnaBlock.h"

#include "doc/BlockBytes.h"

using kvr::BlockReader;
using kvr::BlockWriter;

QByteArray saveVolnaBlock(const VolnaModel& m) {
    BlockWriter w;
    w.u8(m.LayerCount);
    for (const auto& name : m.LayerName) w.text(name);
    w.f32s(m.Thickness);
    w.f32s(m.Conductivity);
    w.f32s(m.HeatCapacity);
    w.f32s(m.Density);
    w.u8(m.PointCount);
    w.u8(m.EndTime);
    w.f32(m.AlphaIn);  // the inner coefficient comes first in the file
    w.f32(m.AlphaOut);
    w.f32(m.UniformityR);
    for (std::uint8_t r : m.Regime) w.u8(r);
    for (const auto& side : m.RegimeParam) w.f32s(side);
    w.f32(m.SolarAbsorption);
    w.f32(m.SolarPeak);
    w.f32(m.SunDuration);
    w.f32(m.SunPeakTime);
    return w.take();
}

std::optional<VolnaModel> openVolnaBlock(QByteArrayView block) {
    if (block.size() != VolnaBlockSize) return std::nullopt;
    BlockReader r(block);
    VolnaModel m;
    m.LayerCount = r.u8();
    for (auto& name : m.LayerName) r.text(name);
    r.f32s(m.Thickness);
    r.f32s(m.Conductivity);
    r.f32s(m.HeatCapacity);
    r.f32s(m.Density);
    m.PointCount = r.u8();
    m.EndTime = r.u8();
    m.AlphaIn = r.f32();
    m.AlphaOut = r.f32();
    m.UniformityR = r.f32();
    for (std::uint8_t& g : m.Regime) g = r.u8();
    for (auto& side : m.RegimeParam) r.f32s(side);
    m.SolarAbsorption = r.f32();
    m.SolarPeak = r.f32();
    m.SunDuration = r.f32();
    m.SunPeakTime = r.f32();

    // The layer list and the regime frames are indexed by these; element 0 of Regime is
    // never used as an index.
    if (m.LayerCount > VolnaMaxLayers) return std::nullopt;
    if (m.Regime[1] >= VolnaRegimeCount || m.Regime[2] >= VolnaRegimeCount) return std::nullopt;
    return m;
}
