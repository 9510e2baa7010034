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
// A block of exactly VolnaBlockSize bytes; nullopt when the layer count is above 10, a side's
// regime above 5, or the size is wrong. Every value as stored (a layer count of 0 stays 0;
// opening makes it one layer, VolnaRefresh).
std::optional<VolnaModel> openVolnaBlock(QByteArrayView block);

}  // namespace kvr::volna
