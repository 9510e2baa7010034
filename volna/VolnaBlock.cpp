/*
 * Serialises a model by walking its field list, whose total size the build checks against
 * VolnaBlockSize.
 */
#include "volna/VolnaBlock.h"

#include "volna/VolnaFields.h"

namespace kvr::volna {

static_assert(kvr::fields::blockSize<VolnaModel>() == VolnaBlockSize);

QByteArray saveVolnaBlock(const VolnaModel& m) {
    return kvr::writeFieldBlock(m);
}

}  // namespace kvr::volna
