#pragma once
// The thermal-protection inputs in the project file: the bytes of Rosna's optional block (the
// file puts its tag and length before them), 15 bytes, little-endian.
#include <QByteArray>
#include <QByteArrayView>
#include <optional>

#include "rosna/ThermalModel.h"

namespace kvr::rosna {

inline constexpr int ThermalPayloadSize = 15;

QByteArray thermalPayload(const ThermalModel& model);
// nullopt unless the bytes are exactly ThermalPayloadSize long.
std::optional<ThermalModel> openThermalPayload(QByteArrayView payload);

}  // namespace kvr::rosna
