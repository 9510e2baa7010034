#include "komnar/KomnarBlock.h"

#include "doc/BlockBytes.h"

using kvr::BlockReader;
using kvr::BlockWriter;

QByteArray saveKomnarBlock(const KomnarModel& m) {
    BlockWriter w;
    w.f32(m.IndoorTemp);
    w.f32(m.OutdoorTemp);
    w.f32(m.RoomWidth);
    w.f32(m.RoomDepth);
    w.f32(m.RoomHeight);
    w.f32(m.WindowHeight);
    w.f32(m.SillHeight);
    w.f32(m.InfiltrationLoss);
    w.f32s(m.WindowOffset);
    w.f32s(m.WindowWidth);
    w.f32s(m.WindowSpacing);
    // The form's model holds element 0 empty and the four counts as integers (the refresh
    // after opening makes them so); a block read elsewhere is written back as it was.
    for (const auto& count : m.WindowCount) {
        if (count) {
            w.i16(2);
            w.i16(*count);
        } else {
            w.i16(0);
        }
    }
    for (quint8 t : m.WallType) w.u8(t);
    w.u8(m.CeilingType);
    w.u8(m.FloorType);
    w.f32s(m.TempBehind);
    w.f32s(m.KValue);
    w.f32(m.AirVelocity);
    return w.take();
}

std::optional<KomnarModel> openKomnarBlock(QByteArrayView block, qsizetype* length) {
    BlockReader r(block);
    KomnarModel m;
    m.IndoorTemp = r.f32();
    m.OutdoorTemp = r.f32();
    m.RoomWidth = r.f32();
    m.RoomDepth = r.f32();
    m.RoomHeight = r.f32();
    m.WindowHeight = r.f32();
    m.SillHeight = r.f32();
    m.InfiltrationLoss = r.f32();
    r.f32s(m.WindowOffset);
    r.f32s(m.WindowWidth);
    r.f32s(m.WindowSpacing);
    for (auto& count : m.WindowCount) {
        const qint16 code = r.i16();
        if (code == 0) {
            count.reset();
        } else if (code == 2) {
            const qint16 n = r.i16();
            if (n < 0 || n > komnar::MaxWindows) r.fail();
            count = n;
        } else {
            r.fail();
        }
    }
    for (auto& t : m.WallType) {
        t = r.u8();
        if (t >= komnar::WallTypeCount) r.fail();
    }
    m.CeilingType = r.u8();
    if (m.CeilingType >= komnar::CeilingTypeCount) r.fail();
    m.FloorType = r.u8();
    if (m.FloorType >= komnar::FloorTypeCount) r.fail();
    r.f32s(m.TempBehind);
    r.f32s(m.KValue);
    m.AirVelocity = r.f32();
    if (!r.ok()) return std::nullopt;
    if (length) *length = r.position();
    return m;
}
