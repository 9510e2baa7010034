#include "komnar/KomnarBlock.h"

#include "komnar/KomnarFields.h"

namespace kvr::komnar {

static_assert(kvr::fields::blockSize<KomnarModel>() == KomnarBlockSize);

QByteArray saveKomnarBlock(const KomnarModel& m) {
    // The form's model holds element 0 of WindowCount empty and the four counts as integers
    // (the refresh after opening makes them so); a block read elsewhere is written back as it
    // was.
    return kvr::writeFieldBlock(m);
}

}  // namespace kvr::komnar
