#include "rosna/RosnaBlock.h"

#include "doc/BlockBytes.h"

using kvr::BlockReader;
using kvr::BlockWriter;

QByteArray saveRosnaBlock(const RosnaModel& m) {
    BlockWriter w;
    w.text(m.City);
    w.u8(m.LayerCount);
    for (const RosnaText& name : m.LayerName) w.text(name);
    w.f32s(m.Thickness);
    w.f32s(m.Conductivity);
    w.f32s(m.VapourPermeability);
    w.f32s(m.MonthTemp);
    w.f32s(m.MonthVapourPressure);
    w.f32s(m.IndoorTemp);
    w.f32s(m.IndoorHumidity);
    w.i16(m.InsulationDensity);
    w.u8(m.MoistureGainLimit);
    w.f32(m.UniformityR);
    return w.take();
}

std::optional<RosnaModel> openRosnaBlock(QByteArrayView block) {
    if (block.size() != RosnaBlockSize) return std::nullopt;
    RosnaModel m;
    BlockReader r(block);
    r.text(m.City);
    m.LayerCount = r.u8();
    // The layer list holds at most six entries; a larger count would reach past the arrays.
    if (m.LayerCount > RosnaMaxLayers) return std::nullopt;
    for (RosnaText& name : m.LayerName) r.text(name);
    r.f32s(m.Thickness);
    r.f32s(m.Conductivity);
    r.f32s(m.VapourPermeability);
    r.f32s(m.MonthTemp);
    r.f32s(m.MonthVapourPressure);
    r.f32s(m.IndoorTemp);
    r.f32s(m.IndoorHumidity);
    m.InsulationDensity = r.i16();
    m.MoistureGainLimit = r.u8();
    m.UniformityR = r.f32();
    return m;
}
