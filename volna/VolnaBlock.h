#pragma once
// The Volna block of the project file, byte for byte.
#include <QByteArray>
#include <QByteArrayView>
#include <optional>

#include "volna/VolnaModel.h"

namespace kvr::volna {

inline constexpr int VolnaBlockSize = 785;

// Exactly VolnaBlockSize bytes.
QByteArray saveVolnaBlock(const VolnaModel& model);

}  // namespace kvr::volna
