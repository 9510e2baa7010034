#include "rosna/RosnaBlock.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "the block codec assumes a little-endian host");

namespace {

class Writer {
  public:
    void bytes(const void* p, std::size_t n) {
        out_.append(static_cast<const char*>(p), qsizetype(n));
    }
    template <class T>
    void value(T v) {
        bytes(&v, sizeof v);
    }
    template <class T, std::size_t N>
    void values(const std::array<T, N>& a) {
        for (const T& v : a) value(v);
    }
    void text(const RosnaText& t) { bytes(t.data(), t.size()); }
    QByteArray take() { return std::move(out_); }

  private:
    QByteArray out_;
};

class Reader {
  public:
    explicit Reader(QByteArrayView in) : in_(in) {}
    void bytes(void* p, std::size_t n) {
        std::memcpy(p, in_.data() + pos_, n);
        pos_ += qsizetype(n);
    }
    template <class T>
    void value(T& v) {
        bytes(&v, sizeof v);
    }
    template <class T, std::size_t N>
    void values(std::array<T, N>& a) {
        for (T& v : a) value(v);
    }
    void text(RosnaText& t) { bytes(t.data(), t.size()); }

  private:
    QByteArrayView in_;
    qsizetype pos_ = 0;
};

}  // namespace

QByteArray saveRosnaBlock(const RosnaModel& m) {
    Writer w;
    w.text(m.City);
    w.value(m.LayerCount);
    for (const RosnaText& name : m.LayerName) w.text(name);
    w.values(m.Thickness);
    w.values(m.Conductivity);
    w.values(m.VapourPermeability);
    w.values(m.MonthTemp);
    w.values(m.MonthVapourPressure);
    w.values(m.IndoorTemp);
    w.values(m.IndoorHumidity);
    w.value(m.InsulationDensity);
    w.value(m.MoistureGainLimit);
    w.value(m.UniformityR);
    return w.take();
}

std::optional<RosnaModel> openRosnaBlock(QByteArrayView block) {
    if (block.size() != RosnaBlockSize) return std::nullopt;
    RosnaModel m;
    Reader r(block);
    r.text(m.City);
    r.value(m.LayerCount);
    // The layer list holds at most six entries; a larger count would reach past the arrays.
    if (m.LayerCount > RosnaMaxLayers) return std::nullopt;
    if (m.LayerCount == 0) m.LayerCount = 1;
    for (RosnaText& name : m.LayerName) r.text(name);
    r.values(m.Thickness);
    r.values(m.Conductivity);
    r.values(m.VapourPermeability);
    r.values(m.MonthTemp);
    r.values(m.MonthVapourPressure);
    r.values(m.IndoorTemp);
    r.values(m.IndoorHumidity);
    r.value(m.InsulationDensity);
    r.value(m.MoistureGainLimit);
    r.value(m.UniformityR);
    return m;
}
