/*
 * Parses the two CSV texts compiled into the program at the first request and hands out that same
 * list afterwards.
 */
#include "catalog/CatalogueBuiltin.h"

#include "catalog/CatalogueData.h"

namespace kvr {

// Wraps the bytes without copying them, which works because the array lives as long as the
// program.
QByteArray builtinMaterialsText() {
    return QByteArray::fromRawData(catalogueData::materials,
                                   qsizetype(catalogueData::materialsSize));
}

QByteArray builtinClimatesText() {
    return QByteArray::fromRawData(catalogueData::climates, qsizetype(catalogueData::climatesSize));
}

const std::vector<CatalogueFile>& builtinCatalogues() {
    static const std::vector<CatalogueFile> files{parseCatalogue(builtinMaterialsText()),
                                                  parseCatalogue(builtinClimatesText())};
    return files;
}

}  // namespace kvr
