/*
 * Writes the Rosna model as its fixed-size block by walking the shared field list.
 */
#include "rosna/RosnaBlock.h"

#include "rosna/RosnaFields.h"

namespace kvr::rosna {

static_assert(kvr::fields::blockSize<RosnaModel>() == RosnaBlockSize);

QByteArray saveRosnaBlock(const RosnaModel& m) {
    return kvr::writeFieldBlock(m);
}

}  // namespace kvr::rosna
