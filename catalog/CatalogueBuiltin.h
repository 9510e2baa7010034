#pragma once
// The catalogue the program ships: the norms' places and materials of catalog/data/, each row
// with its source, read as a department's files are.
#include <QByteArray>
#include <vector>

#include "catalog/CatalogueFile.h"

namespace kvr {

// The shipped CSV texts, byte for byte as in catalog/data/.
QByteArray builtinMaterialsText();
QByteArray builtinClimatesText();
// Both read (their entries name no file), materials first.
const std::vector<CatalogueFile>& builtinCatalogues();

}  // namespace kvr
