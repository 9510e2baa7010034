#pragma once
// The thermal-protection inputs in the project file: a tagged block after the three (see
// format/TaggedBlocks.h), "THRM" and 15 bytes, little-endian.
#include <QByteArray>
#include <QByteArrayView>
#include <optional>

#include "format/TaggedBlocks.h"
#include "rosna/ThermalModel.h"

namespace kvr::rosna {

inline constexpr BlockTag ThermalTag{'T', 'H', 'R', 'M'};
inline constexpr int ThermalPayloadSize = 15;

// The block's own bytes, and the whole tagged block: tag, length, those bytes.
QByteArray thermalPayload(const ThermalModel& model);
QByteArray saveThermalBlock(const ThermalModel& model);
// nullopt unless the payload has exactly ThermalPayloadSize bytes.
std::optional<ThermalModel> openThermalPayload(QByteArrayView payload);

// What the blocks after the three say of the inputs: none, or the model; `damaged` when the
// tail holds anything else (a cut block, an unknown tag, a thermal block of another size), which
// opening reports as a warning and leaves out.
struct ThermalTail {
    std::optional<ThermalModel> model;
    bool damaged = false;
};
ThermalTail openThermalTail(QByteArrayView tail);

}  // namespace kvr::rosna
