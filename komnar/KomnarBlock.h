#pragma once
// The Komnar block of the project file: little-endian, fields in a fixed order, the window
// counts as tagged values (code 0 empty, code 2 a 16-bit integer).
#include <QByteArray>
#include <QByteArrayView>
#include <optional>

#include "komnar/KomnarModel.h"

namespace kvr::komnar {

// The length as the form writes it: element 0 of WindowCount empty, 1..4 integers. Each
// further empty count makes a block 2 bytes shorter, each integer at element 0 2 bytes longer.
inline constexpr int KomnarBlockSize = 216;
inline constexpr int KomnarMinBlockSize = KomnarBlockSize - 4 * 2;
inline constexpr int KomnarMaxBlockSize = KomnarBlockSize + 2;

// Every window count as the model holds it: empty (00 00) or an integer (02 00 nn 00).
QByteArray saveKomnarBlock(const KomnarModel& model);

}  // namespace kvr::komnar
