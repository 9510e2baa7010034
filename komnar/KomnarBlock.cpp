#include "komnar/KomnarBlock.h"

#include <QtEndian>
#include <cstring>

namespace {

class Writer {
  public:
    void f32(float v) {
        quint32 bits;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    void u32(quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    }
    void i16(qint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    }
    void u8(quint8 v) { out.append(static_cast<char>(v)); }
    template <std::size_t N>
    void f32s(const std::array<float, N>& a) {
        for (float v : a) f32(v);
    }
    QByteArray out;
};

class Reader {
  public:
    explicit Reader(QByteArrayView b) : b_(b) {}
    bool ok() const { return ok_; }
    const char* take(qsizetype n) {
        if (!ok_ || b_.size() - pos_ < n) {
            ok_ = false;
            return nullptr;
        }
        const char* p = b_.data() + pos_;
        pos_ += n;
        return p;
    }
    float f32() {
        const char* p = take(4);
        if (!p) return 0;
        const quint32 bits = qFromLittleEndian<quint32>(p);
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    qint16 i16() {
        const char* p = take(2);
        return p ? qFromLittleEndian<qint16>(p) : qint16(0);
    }
    quint8 u8() {
        const char* p = take(1);
        return p ? static_cast<quint8>(*p) : quint8(0);
    }
    template <std::size_t N>
    void f32s(std::array<float, N>& a) {
        for (float& v : a) v = f32();
    }
    void fail() { ok_ = false; }

  private:
    QByteArrayView b_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

}  // namespace

QByteArray saveKomnarBlock(const KomnarModel& m) {
    Writer w;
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
    for (int i = 0; i < 5; ++i) {
        // The form always writes element 0 empty and the four counts as integers, so that
        // every block it writes has the one length the container expects.
        if (i == 0) {
            w.i16(0);
        } else {
            w.i16(2);
            w.i16(static_cast<qint16>(m.windowCount(i)));
        }
    }
    for (quint8 t : m.WallType) w.u8(t);
    w.u8(m.CeilingType);
    w.u8(m.FloorType);
    w.f32s(m.TempBehind);
    w.f32s(m.KValue);
    w.f32(m.AirVelocity);
    return w.out;
}

std::optional<KomnarModel> openKomnarBlock(QByteArrayView block) {
    Reader r(block);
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
    return m;
}
