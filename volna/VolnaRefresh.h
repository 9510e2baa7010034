#pragma once
// The numeric boxes of the Volna form as data (field, kind, rule), and what the form holds after
// opening a block: every value a box shows is stored back as the box reads it, through the same
// rows, so the headless commands compute what the form would. A layer count of 0 opens as one
// layer.
#include <QLocale>
#include <vector>

#include "format/BoxRule.h"
#include "volna/VolnaModel.h"

namespace kvr::volna {

enum class VolnaBox {
    Thickness,
    Conductivity,
    HeatCapacity,
    Density,
    PointCount,
    EndTime,
    AlphaOut,
    AlphaIn,
    R
};

const kvr::BoxField<VolnaModel>& volnaBox(VolnaBox box);
// The boxes in the order opening writes them: layer 1's, then ShowInputs. The regime boxes are
// filled while the form loads and store nothing.
const std::vector<kvr::BoxAt<VolnaBox>>& volnaOpeningBoxes();

VolnaModel refreshVolna(const VolnaModel& read, const QLocale& locale);

}  // namespace kvr::volna
