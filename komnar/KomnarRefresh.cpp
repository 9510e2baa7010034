/*
 * Ties each numeric box to its KomnarModel field and entry rule in one table, used both by the
 * form and for refreshing a model that was read. The table is indexed by the enum value, so its
 * rows and KomnarBox must stay in the same order. komnarShownBoxes fixes the order of visiting,
 * and refreshKomnar follows it over a copy of the model, passing each field through its box's
 * text.
 */
#include "komnar/KomnarRefresh.h"

#include <array>

namespace kvr::komnar {

using kvr::BoxField;
using kvr::BoxRule;
using kvr::FieldPtr;
using kvr::Leave;

namespace {

constexpr BoxRule Plain{};
constexpr BoxRule Signed{.allowLoneMinus = true};
constexpr BoxRule Infiltration{.min = 0, .max = 10000};
constexpr BoxRule Velocity{.min = 0, .max = 10, .outOfRangeZero = true};
constexpr BoxRule K{.min = 0};
constexpr BoxRule WindowWidth{.leave = Leave::None};

// The pointer leads into the model passed in and is valid only as long as that model; i is not
// checked and must be below N.
template <std::size_t N>
FieldPtr element(std::array<float, N>& a, int i) {
    return &a[std::size_t(i)];
}

// In the order of KomnarBox.
const std::array<BoxField<KomnarModel>, 14> kBoxes{{
    {Plain, [](KomnarModel& m, int) -> FieldPtr { return &m.IndoorTemp; }},
    {Plain, [](KomnarModel& m, int) -> FieldPtr { return &m.RoomWidth; }},
    {Plain, [](KomnarModel& m, int) -> FieldPtr { return &m.RoomDepth; }},
    {Plain, [](KomnarModel& m, int) -> FieldPtr { return &m.RoomHeight; }},
    {Plain, [](KomnarModel& m, int) -> FieldPtr { return &m.WindowHeight; }},
    {Plain, [](KomnarModel& m, int) -> FieldPtr { return &m.SillHeight; }},
    {Signed, [](KomnarModel& m, int) -> FieldPtr { return &m.OutdoorTemp; }},
    {Infiltration, [](KomnarModel& m, int) -> FieldPtr { return &m.InfiltrationLoss; }},
    {Velocity, [](KomnarModel& m, int) -> FieldPtr { return &m.AirVelocity; }},
    {Plain, [](KomnarModel& m, int i) { return element(m.WindowOffset, i); }},
    {WindowWidth, [](KomnarModel& m, int i) { return element(m.WindowWidth, i); }},
    {Plain, [](KomnarModel& m, int i) { return element(m.WindowSpacing, i); }},
    {Plain, [](KomnarModel& m, int i) { return element(m.TempBehind, i); }},
    {K, [](KomnarModel& m, int i) { return element(m.KValue, i); }},
}};

}  // namespace

const BoxField<KomnarModel>& komnarBox(KomnarBox box) {
    return kBoxes[std::size_t(box)];
}

const std::vector<kvr::BoxAt<KomnarBox>>& komnarShownBoxes() {
    // Built once, on first use: 9 single boxes at index 0, 3 for each of 4 walls and 2 for each of
    // 7 enclosure rows, 35 entries in all.
    static const std::vector<kvr::BoxAt<KomnarBox>> boxes = [] {
        std::vector<kvr::BoxAt<KomnarBox>> b;
        for (KomnarBox x :
             {KomnarBox::IndoorTemp, KomnarBox::RoomWidth, KomnarBox::RoomDepth,
              KomnarBox::RoomHeight, KomnarBox::WindowHeight, KomnarBox::SillHeight,
              KomnarBox::OutdoorTemp, KomnarBox::Infiltration, KomnarBox::AirVelocity})
            b.push_back({x, 0});
        // WindowSpacing stays last within a wall, because ShowInputs sets the wall's count list
        // when it reaches that entry.
        for (int i = 1; i <= 4; ++i)
            for (KomnarBox x :
                 {KomnarBox::WindowOffset, KomnarBox::WindowWidth, KomnarBox::WindowSpacing})
                b.push_back({x, i});
        for (int i = 1; i <= 7; ++i)
            for (KomnarBox x : {KomnarBox::TempBehind, KomnarBox::KValue}) b.push_back({x, i});
        return b;
    }();
    return boxes;
}

KomnarModel refreshKomnar(const KomnarModel& read, const QLocale& base) {
    const QLocale locale = kvr::numberLocale(base);
    KomnarModel m = read;
    // The count lists show an empty count as 0 and store every count as an integer; the form
    // keeps element 0 empty.
    m.WindowCount[0].reset();
    // A count that is present keeps its value, and an empty one becomes 0.
    for (int i = 1; i <= 4; ++i) m.WindowCount[i] = static_cast<std::int16_t>(m.windowCount(i));
    // OutdoorTemp comes before the TempBehind entries, so element 7 first receives the outdoor
    // temperature and then passes through its own box.
    for (const auto& [box, index] : komnarShownBoxes()) {
        const BoxField<KomnarModel>& f = komnarBox(box);
        kvr::throughBox(f.at(m, index), f.rule, locale);
        // The windows' outdoor temperature is the outdoor air's.
        if (box == KomnarBox::OutdoorTemp) m.TempBehind[7] = m.OutdoorTemp;
    }
    return m;
}

}  // namespace kvr::komnar
