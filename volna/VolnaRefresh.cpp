#include "volna/VolnaRefresh.h"

#include "doc/NumberText.h"

namespace {

// The value after a box has shown it and its rule has converted the text back; a text the
// rule cannot convert leaves the value as it was.
float throughBox(float v, const QLocale& locale) {
    const QString text = kvr::generalText(v, locale);
    if (!kvr::isNumberInProgress(text, false, locale)) return v;
    const auto back = kvr::convertNumber(text, kvr::NumKind::Real, locale);
    return back ? static_cast<float>(*back) : v;
}

std::uint8_t throughBox(std::uint8_t v, const QLocale& locale) {
    const auto back = kvr::convertNumber(kvr::generalText(static_cast<long long>(v), locale),
                                         kvr::NumKind::UInt8, locale);
    return back ? static_cast<std::uint8_t>(*back) : v;
}

}  // namespace

VolnaModel refreshVolna(const VolnaModel& read, const QLocale& locale) {
    const QLocale l = kvr::numberLocale(locale);
    VolnaModel m = read;
    if (m.LayerCount == 0) m.LayerCount = 1;
    // Layer 1 is selected after opening: its four boxes.
    m.Conductivity[1] = throughBox(m.Conductivity[1], l);
    m.Thickness[1] = throughBox(m.Thickness[1], l);
    m.HeatCapacity[1] = throughBox(m.HeatCapacity[1], l);
    m.Density[1] = throughBox(m.Density[1], l);
    // ShowInputs. The regime boxes are filled while Loading is set and store nothing.
    m.PointCount = throughBox(m.PointCount, l);
    m.EndTime = throughBox(m.EndTime, l);
    m.AlphaOut = throughBox(m.AlphaOut, l);
    m.AlphaIn = throughBox(m.AlphaIn, l);
    m.UniformityR = throughBox(m.UniformityR, l);
    return m;
}
