#pragma once
// The Rosna block of the project file: 420 bytes, little-endian, no padding.
#include <QByteArray>
#include <QByteArrayView>
#include <optional>

#include "rosna/RosnaModel.h"

namespace kvr::rosna {

inline constexpr int RosnaBlockSize = 420;

// Exactly RosnaBlockSize bytes; every array element is written, removed layers included.
QByteArray saveRosnaBlock(const RosnaModel& model);

}  // namespace kvr::rosna
