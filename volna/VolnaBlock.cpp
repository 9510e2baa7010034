#include "volna/VolnaBlock.h"

#include <QtEndian>
#include <cstring>

namespace {

class Writer {
  public:
    void byte(std::uint8_t v) { out_.append(static_cast<char>(v)); }
    void real(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        char b[4];
        qToLittleEndian(bits, b);
        out_.append(b, 4);
    }
    template <class A>
    void reals(const A& a) {
        for (float v : a) real(v);
    }
    void text(const std::array<char, 25>& t) { out_.append(t.data(), 25); }
    QByteArray out_;
};

class Reader {
  public:
    explicit Reader(QByteArrayView b) : b_(b) {}
    std::uint8_t byte() { return static_cast<std::uint8_t>(b_[pos_++]); }
    float real() {
        const std::uint32_t bits = qFromLittleEndian<std::uint32_t>(b_.data() + pos_);
        pos_ += 4;
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    template <class A>
    void reals(A& a) {
        for (float& v : a) v = real();
    }
    void text(std::array<char, 25>& t) {
        std::memcpy(t.data(), b_.data() + pos_, 25);
        pos_ += 25;
    }

  private:
    QByteArrayView b_;
    qsizetype pos_ = 0;
};

}  // namespace

QByteArray saveVolnaBlock(const VolnaModel& m) {
    Writer w;
    w.out_.reserve(VolnaBlockSize);
    w.byte(m.LayerCount);
    for (const auto& name : m.LayerName) w.text(name);
    w.reals(m.Thickness);
    w.reals(m.Conductivity);
    w.reals(m.HeatCapacity);
    w.reals(m.Density);
    w.byte(m.PointCount);
    w.byte(m.EndTime);
    w.real(m.AlphaIn);  // the inner coefficient comes first in the file
    w.real(m.AlphaOut);
    w.real(m.UniformityR);
    for (std::uint8_t r : m.Regime) w.byte(r);
    for (const auto& side : m.RegimeParam) w.reals(side);
    w.real(m.SolarAbsorption);
    w.real(m.SolarPeak);
    w.real(m.SunDuration);
    w.real(m.SunPeakTime);
    return w.out_;
}

std::optional<VolnaModel> openVolnaBlock(QByteArrayView block) {
    if (block.size() != VolnaBlockSize) return std::nullopt;
    Reader r(block);
    VolnaModel m;
    m.LayerCount = r.byte();
    for (auto& name : m.LayerName) r.text(name);
    r.reals(m.Thickness);
    r.reals(m.Conductivity);
    r.reals(m.HeatCapacity);
    r.reals(m.Density);
    m.PointCount = r.byte();
    m.EndTime = r.byte();
    m.AlphaIn = r.real();
    m.AlphaOut = r.real();
    m.UniformityR = r.real();
    for (std::uint8_t& g : m.Regime) g = r.byte();
    for (auto& side : m.RegimeParam) r.reals(side);
    m.SolarAbsorption = r.real();
    m.SolarPeak = r.real();
    m.SunDuration = r.real();
    m.SunPeakTime = r.real();

    // The layer list and the regime frames are indexed by these; element 0 of Regime is
    // never used as an index.
    if (m.LayerCount > VolnaMaxLayers) return std::nullopt;
    if (m.Regime[1] >= VolnaRegimeCount || m.Regime[2] >= VolnaRegimeCount) return std::nullopt;
    if (m.LayerCount == 0) m.LayerCount = 1;
    return m;
}
