#pragma once
// The numeric boxes of the Rosna form as data (field, kind, rule), and what the form holds after
// opening a block: the values its boxes show, read back through the same rows.
#include <QLocale>
#include <vector>

#include "format/BoxRule.h"
#include "rosna/RosnaModel.h"

namespace kvr::rosna {

enum class RosnaBox {
    MonthTemp,
    MonthVapour,
    IndoorTemp,
    IndoorHumidity,
    Density,
    DwLimit,
    R,
    Thickness,
    Conductivity,
    Permeability
};

const kvr::BoxField<RosnaModel>& rosnaBox(RosnaBox box);
// The boxes in the order opening writes them (ShowInputs, then the layer boxes of layer 1).
const std::vector<kvr::BoxAt<RosnaBox>>& rosnaOpeningBoxes();

// Each value the form writes into a box on opening (the months, the indoor air, the
// insulation, r and layer 1) becomes the number its text reads back under `locale` (at most
// 7 significant digits); a text that is no number (not finite) leaves the value as read. A
// layer count of 0 opens as one layer.
RosnaModel refreshRosna(const RosnaModel& read, const QLocale& locale);

}  // namespace kvr::rosna
