/*
 * Passes the values of a read model through the rules of the form's boxes, as opening the form
 * would. A table gives each box its rule and an accessor to the model field behind it, and a list
 * sets which boxes are visited and in what order. refreshVolna walks that list over a copy, so the
 * model it was given stays as read.
 */
#include "volna/VolnaRefresh.h"

#include <array>

namespace kvr::volna {

using kvr::BoxField;
using kvr::BoxRule;
using kvr::FieldPtr;
using kvr::Leave;

namespace {

constexpr BoxRule Scheme{};
// The layer boxes rewrite only themselves when left.
constexpr BoxRule LayerValue{.leave = Leave::ShowSelf};

// In the order of VolnaBox.
const std::array<BoxField<VolnaModel>, 9> kBoxes{{
    {LayerValue, [](VolnaModel& m, int k) -> FieldPtr { return &m.Thickness[std::size_t(k)]; },
     true},
    {LayerValue, [](VolnaModel& m, int k) -> FieldPtr { return &m.Conductivity[std::size_t(k)]; },
     true},
    {LayerValue, [](VolnaModel& m, int k) -> FieldPtr { return &m.HeatCapacity[std::size_t(k)]; },
     true},
    {LayerValue, [](VolnaModel& m, int k) -> FieldPtr { return &m.Density[std::size_t(k)]; }, true},
    {Scheme, [](VolnaModel& m, int) -> FieldPtr { return &m.PointCount; }},
    {Scheme, [](VolnaModel& m, int) -> FieldPtr { return &m.EndTime; }},
    {Scheme, [](VolnaModel& m, int) -> FieldPtr { return &m.AlphaOut; }},
    {Scheme, [](VolnaModel& m, int) -> FieldPtr { return &m.AlphaIn; }},
    {Scheme, [](VolnaModel& m, int) -> FieldPtr { return &m.UniformityR; }},
}};

}  // namespace

// The enum value is the row number: PointCount is 4 and so takes the fifth row. A box added to
// VolnaBox needs its row at the same position.
const BoxField<VolnaModel>& volnaBox(VolnaBox box) {
    return kBoxes[std::size_t(box)];
}

const std::vector<kvr::BoxAt<VolnaBox>>& volnaOpeningBoxes() {
    static const std::vector<kvr::BoxAt<VolnaBox>> boxes{
        {VolnaBox::Conductivity, 1}, {VolnaBox::Thickness, 1},  {VolnaBox::HeatCapacity, 1},
        {VolnaBox::Density, 1},      {VolnaBox::PointCount, 0}, {VolnaBox::EndTime, 0},
        {VolnaBox::AlphaOut, 0},     {VolnaBox::AlphaIn, 0},    {VolnaBox::R, 0},
    };
    return boxes;
}

VolnaModel refreshVolna(const VolnaModel& read, const QLocale& base) {
    const QLocale locale = kvr::numberLocale(base);
    VolnaModel m = read;
    if (m.LayerCount == 0) m.LayerCount = 1;
    // Of the layer boxes only those of layer 1 are in the list, so layers 2 to 10 keep their
    // values as read.
    for (const auto& [box, index] : volnaOpeningBoxes()) {
        const BoxField<VolnaModel>& f = volnaBox(box);
        kvr::throughBox(f.at(m, index), f.rule, locale);
    }
    return m;
}

}  // namespace kvr::volna
