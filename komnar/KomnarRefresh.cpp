#include "komnar/KomnarRefresh.h"

#include "doc/NumberText.h"

namespace {

// The text of the box as it reads back, nullopt when it reads as no number.
std::optional<double> shown(float v, const QLocale& locale) {
    return kvr::convertNumber(kvr::generalText(v, locale), kvr::NumKind::Real, locale);
}

void readBack(float& v, const QLocale& locale) {
    if (const auto d = shown(v, locale)) v = static_cast<float>(*d);
}

}  // namespace

KomnarModel refreshKomnar(const KomnarModel& read, const QLocale& base) {
    const QLocale locale = kvr::numberLocale(base);
    KomnarModel m = read;
    for (float* v : {&m.IndoorTemp, &m.RoomWidth, &m.RoomDepth, &m.RoomHeight, &m.WindowHeight,
                     &m.SillHeight, &m.OutdoorTemp})
        readBack(*v, locale);
    if (const auto d = shown(m.InfiltrationLoss, locale); d && *d >= 0 && *d <= 10000)
        m.InfiltrationLoss = static_cast<float>(*d);
    if (const auto d = shown(m.AirVelocity, locale); d && *d >= 0 && *d <= 10)
        m.AirVelocity = static_cast<float>(*d);
    else
        m.AirVelocity = 0;
    for (int i = 1; i <= 4; ++i) {
        readBack(m.WindowOffset[i], locale);
        readBack(m.WindowWidth[i], locale);
        readBack(m.WindowSpacing[i], locale);
    }
    // The count lists show an empty count as 0 and store every count as an integer; the form
    // keeps element 0 empty.
    m.WindowCount[0].reset();
    for (int i = 1; i <= 4; ++i) m.WindowCount[i] = static_cast<std::int16_t>(m.windowCount(i));
    m.TempBehind[7] = m.OutdoorTemp;
    for (int i = 1; i <= 7; ++i) {
        readBack(m.TempBehind[i], locale);
        if (const auto d = shown(m.KValue[i], locale); d && *d >= 0)
            m.KValue[i] = static_cast<float>(*d);
    }
    return m;
}
