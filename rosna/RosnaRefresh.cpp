#include "rosna/RosnaRefresh.h"

#include "doc/NumberText.h"

namespace {

void throughBox(float& v, const QLocale& locale) {
    if (const auto back =
            kvr::convertNumber(kvr::generalText(v, locale), kvr::NumKind::Real, locale))
        v = static_cast<float>(*back);
}

}  // namespace

RosnaModel refreshRosna(const RosnaModel& read, const QLocale& base) {
    const QLocale locale = kvr::numberLocale(base);
    RosnaModel m = read;
    if (m.LayerCount == 0) m.LayerCount = 1;
    throughBox(m.Thickness[1], locale);
    throughBox(m.Conductivity[1], locale);
    throughBox(m.VapourPermeability[1], locale);
    for (std::size_t i = 1; i <= 12; ++i) {
        throughBox(m.MonthTemp[i], locale);
        throughBox(m.MonthVapourPressure[i], locale);
    }
    for (std::size_t k = 1; k <= 2; ++k) {
        throughBox(m.IndoorTemp[k], locale);
        throughBox(m.IndoorHumidity[k], locale);
    }
    throughBox(m.UniformityR, locale);
    // Whole numbers read back as they were written; the texts stay as read until edited.
    return m;
}
