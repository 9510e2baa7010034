#pragma once
// What the form holds after opening a block: every value a box shows is stored back as the box
// reads it, so the headless commands compute what the form would. A layer count of 0 opens as
// one layer.
#include <QLocale>

#include "volna/VolnaModel.h"

VolnaModel refreshVolna(const VolnaModel& read, const QLocale& locale);
