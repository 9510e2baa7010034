#include "rosna/ThermalBlock.h"

#include "rosna/ThermalFields.h"

namespace kvr::rosna {

static_assert(kvr::fields::blockSize<ThermalModel>() == ThermalPayloadSize);

QByteArray thermalPayload(const ThermalModel& m) {
    return kvr::writeFieldBlock(m);
}

QByteArray saveThermalBlock(const ThermalModel& m) {
    return kvr::frameTaggedBlock(ThermalTag, thermalPayload(m));
}

std::optional<ThermalModel> openThermalPayload(QByteArrayView payload) {
    if (payload.size() != ThermalPayloadSize) return std::nullopt;
    return kvr::readFieldBlock<ThermalModel>(payload);
}

ThermalTail openThermalTail(QByteArrayView tail) {
    ThermalTail out;
    bool cut = false;
    for (const TaggedBlock& b : kvr::splitTaggedBlocks(tail, &cut)) {
        if (b.tag != QByteArrayView(ThermalTag.data(), 4) || out.model) {
            out.damaged = true;
            continue;
        }
        out.model = openThermalPayload(b.payload);
        if (!out.model) out.damaged = true;
    }
    if (cut) out.damaged = true;
    return out;
}

}  // namespace kvr::rosna
