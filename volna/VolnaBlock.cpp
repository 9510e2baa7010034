/*
 * Converts the model to and from its fixed-size field block, refusing a block of the wrong size
 * before reading any field.
 */
#include "volna/VolnaBlock.h"

#include "volna/VolnaFields.h"

namespace kvr::volna {

static_assert(kvr::fields::blockSize<VolnaModel>() == VolnaBlockSize);

QByteArray saveVolnaBlock(const VolnaModel& m) {
    return kvr::writeFieldBlock(m);
}

std::optional<VolnaModel> openVolnaBlock(QByteArrayView block) {
    if (block.size() != VolnaBlockSize) return std::nullopt;
    return kvr::readFieldBlock<VolnaModel>(block);
}

}  // namespace kvr::volna
