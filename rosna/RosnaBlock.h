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
// nullopt unless the block has exactly RosnaBlockSize bytes and a LayerCount of at most 6.
// Every value as stored (a LayerCount of 0 stays 0; opening makes it one layer, RosnaRefresh).
std::optional<RosnaModel> openRosnaBlock(QByteArrayView block);

}  // namespace kvr::rosna
