#include "rosna/RosnaRefresh.h"

#include "report/NumberText.h"
#include "shell/FixedText.h"

namespace {

void throughBox(float& v, const QLocale& locale) {
    if (const auto back = kvr::convertNumber(kvr::generalText(v, locale), kvr::NumKind::Real, locale))
        v = static_cast<float>(*back);
}

}  // namespace

RosnaModel refreshRosna(const RosnaModel& read, const QLocale& base) {
    const QLocale locale = kvr::numberLocale(base);
    RosnaModel m = read;
    const QByteArray city =
        kvr::toFixedText(kvr::fromFixedText(QByteArrayView(m.City.data(), qsizetype(m.City.size()))), 25);
    std::copy(city.begin(), city.end(), m.City.begin());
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
    // Whole numbers read back as they were written.
    return m;
}
