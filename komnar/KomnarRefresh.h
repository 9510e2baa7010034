#pragma once
// The numeric boxes of the Komnar form as data (field, kind, range), and the model the form
// holds after opening a block: every value it shows in a box is stored back as its text reads,
// through the same rows.
#include <QLocale>
#include <vector>

#include "format/BoxRule.h"
#include "komnar/KomnarModel.h"

namespace kvr::komnar {

enum class KomnarBox {
    IndoorTemp,
    RoomWidth,
    RoomDepth,
    RoomHeight,
    WindowHeight,
    SillHeight,
    OutdoorTemp,
    Infiltration,
    AirVelocity,
    WindowOffset,   // wall 3..6 at element 1..4
    WindowWidth,    // the same
    WindowSpacing,  // the same
    TempBehind,     // enclosure 1..6, the windows at 7
    KValue          // the same
};

const kvr::BoxField<KomnarModel>& komnarBox(KomnarBox box);
// The boxes in the order ShowInputs writes them (opening too).
const std::vector<kvr::BoxAt<KomnarBox>>& komnarShownBoxes();

// Opening shows every value in its box and each box stores back what it shows: a value reads
// back at 7 significant digits; an air velocity outside 0..10 becomes 0; a negative K and an
// infiltration outside 0..10000 are not stored (the value read stays); TempBehind(7) follows
// OutdoorTemp; an empty window count becomes the integer 0 (element 0 stays empty, as the form
// holds it). The air temperatures do not re-apply the type rules here, so the windows read
// stay as read. SurfCount is kept.
KomnarModel refreshKomnar(const KomnarModel& read, const QLocale& locale);

}  // namespace kvr::komnar
