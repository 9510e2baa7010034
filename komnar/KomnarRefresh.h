#pragma once
// The model the Komnar form holds after opening a block: every value it shows in a box is
// stored back as its text reads, with the rules of the boxes.
#include <QLocale>

#include "komnar/KomnarModel.h"

// Opening shows every value in its box and each box stores back what it shows: a value reads
// back at 7 significant digits; an air velocity outside 0..10 becomes 0; a negative K and an
// infiltration outside 0..10000 are not stored (the value read stays); TempBehind(7) follows
// OutdoorTemp; an empty window count becomes the integer 0 (element 0 stays empty, as the form
// holds it). The air temperatures do not re-apply the type rules here, so the windows read
// stay as read. SurfCount is kept.
KomnarModel refreshKomnar(const KomnarModel& read, const QLocale& locale);
