#pragma once
// What the form holds after opening a block: the values its boxes show, read back.
#include <QLocale>

#include "rosna/RosnaModel.h"

// Each value the form writes into a box on opening (the months, the indoor air, the
// insulation, r and layer 1) becomes the number its text reads back under `locale` (at most
// 7 significant digits); a text that is no number (not finite) leaves the value as read. A
// layer count of 0 opens as one layer.
RosnaModel refreshRosna(const RosnaModel& read, const QLocale& locale);
