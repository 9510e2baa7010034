/*
 * Ties each numeric box to the model value it edits and to the rule for its text, and works out
 * what the model holds once a block is opened. refreshRosna copies the model, walks the opening
 * list, looks up each box's row and puts the value through that row's rule. The rows are found by
 * the enum's number, so the table and RosnaBox must change together.
 */
#include "rosna/RosnaRefresh.h"

#include <array>

namespace kvr::rosna {

using kvr::BoxField;
using kvr::BoxRule;
using kvr::FieldPtr;
using kvr::Leave;

namespace {

constexpr BoxRule Plain{};
// Only the monthly temperatures take this rule; the indoor temperatures use Plain.
constexpr BoxRule Signed{.allowLoneMinus = true};
// The layer boxes rewrite only themselves when left.
constexpr BoxRule LayerValue{.leave = Leave::ShowSelf};

// In the order of RosnaBox.
const std::array<BoxField<RosnaModel>, 10> kBoxes{{
    {Signed, [](RosnaModel& m, int i) -> FieldPtr { return &m.MonthTemp[std::size_t(i)]; }},
    {Plain,
     [](RosnaModel& m, int i) -> FieldPtr { return &m.MonthVapourPressure[std::size_t(i)]; }},
    {Plain, [](RosnaModel& m, int i) -> FieldPtr { return &m.IndoorTemp[std::size_t(i)]; }},
    {Plain, [](RosnaModel& m, int i) -> FieldPtr { return &m.IndoorHumidity[std::size_t(i)]; }},
    {Plain, [](RosnaModel& m, int) -> FieldPtr { return &m.InsulationDensity; }},
    // The limit is at most 30 % once the box is left.
    {BoxRule{.capOnLeave = 30},
     [](RosnaModel& m, int) -> FieldPtr { return &m.MoistureGainLimit; }},
    {Plain, [](RosnaModel& m, int) -> FieldPtr { return &m.UniformityR; }},
    {LayerValue, [](RosnaModel& m, int k) -> FieldPtr { return &m.Thickness[std::size_t(k)]; },
     true},
    {LayerValue, [](RosnaModel& m, int k) -> FieldPtr { return &m.Conductivity[std::size_t(k)]; },
     true},
    {LayerValue,
     [](RosnaModel& m, int k) -> FieldPtr { return &m.VapourPermeability[std::size_t(k)]; }, true},
}};

}  // namespace

const BoxField<RosnaModel>& rosnaBox(RosnaBox box) {
    // The enumerator is the row number, with no range check: MonthTemp is row 0 and Permeability
    // row 9.
    return kBoxes[std::size_t(box)];
}

const std::vector<kvr::BoxAt<RosnaBox>>& rosnaOpeningBoxes() {
    // Built on the first call and kept, so the returned reference stays valid. It holds 24
    // monthly, 4 indoor, 3 single and 3 layer entries, 34 in all.
    static const std::vector<kvr::BoxAt<RosnaBox>> boxes = [] {
        std::vector<kvr::BoxAt<RosnaBox>> b;
        for (int m = 1; m <= 12; ++m) {
            b.push_back({RosnaBox::MonthTemp, m});
            b.push_back({RosnaBox::MonthVapour, m});
        }
        for (int k = 1; k <= 2; ++k) {
            b.push_back({RosnaBox::IndoorTemp, k});
            b.push_back({RosnaBox::IndoorHumidity, k});
        }
        // The index 0 is a filler: the accessors of these three rows ignore it.
        for (RosnaBox x : {RosnaBox::Density, RosnaBox::DwLimit, RosnaBox::R}) b.push_back({x, 0});
        // Here the index is a layer number. Layers 2 and up are not listed, so their values stay
        // exactly as read.
        for (RosnaBox x : {RosnaBox::Thickness, RosnaBox::Conductivity, RosnaBox::Permeability})
            b.push_back({x, 1});
        return b;
    }();
    return boxes;
}

RosnaModel refreshRosna(const RosnaModel& read, const QLocale& base) {
    const QLocale locale = kvr::numberLocale(base);
    RosnaModel m = read;
    if (m.LayerCount == 0) m.LayerCount = 1;
    // The texts stay as read until edited.
    for (const auto& [box, index] : rosnaOpeningBoxes()) {
        const BoxField<RosnaModel>& f = rosnaBox(box);
        // The accessor returns a pointer into the copy m, so the caller's model is left unchanged.
        kvr::throughBox(f.at(m, index), f.rule, locale);
    }
    return m;
}

}  // namespace kvr::rosna
