/*
 * Turns the model into its fixed-size block and back by walking the field list; a wrong size is
 * refused before reading.
 */
#include "rosna/RosnaBlock.h"

#include "rosna/RosnaFields.h"

namespace kvr::rosna {

static_assert(kvr::fields::blockSize<RosnaModel>() == RosnaBlockSize);

QByteArray saveRosnaBlock(const RosnaModel& m) {
    return kvr::writeFieldBlock(m);
}

std::optional<RosnaModel> openRosnaBlock(QByteArrayView block) {
    if (block.size() != RosnaBlockSize) return std::nullopt;
    return kvr::readFieldBlock<RosnaModel>(block);
}

}  // namespace kvr::rosna
