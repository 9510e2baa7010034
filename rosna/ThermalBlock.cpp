/*
 * Converts the thermal inputs to and from their fixed-length payload with the generic field-block
 * functions, refusing a payload of any other length.
 */
#include "rosna/ThermalBlock.h"

#include "rosna/ThermalFields.h"

namespace kvr::rosna {

// Stops the build when the fields and the declared size disagree.
static_assert(kvr::fields::blockSize<ThermalModel>() == ThermalPayloadSize);

QByteArray thermalPayload(const ThermalModel& m) {
    return kvr::writeFieldBlock(m);
}

std::optional<ThermalModel> openThermalPayload(QByteArrayView payload) {
    if (payload.size() != ThermalPayloadSize) return std::nullopt;
    return kvr::readFieldBlock<ThermalModel>(payload);
}

}  // namespace kvr::rosna
