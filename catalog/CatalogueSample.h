#pragma once
// The only rows the program ships: a small sample of materials, read as a catalogue file.
#include "catalog/CatalogueFile.h"

namespace kvr {

// The sample's CSV text, as a department's file would hold it.
QByteArray catalogueSampleText();
// The sample read (its entries name no file).
const CatalogueFile& catalogueSample();

}  // namespace kvr
