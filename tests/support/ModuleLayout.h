#pragma once
// The three modules as the tests know them: their parts of a document and where their blocks
// lie in a file as the forms write it.
#include <type_traits>

#include "komnar/KomnarBlock.h"
#include "komnar/KomnarFields.h"
#include "komnar/KomnarModule.h"
#include "project/ProjectFields.h"
#include "project/ProjectFile.h"
#include "rosna/RosnaBlock.h"
#include "rosna/RosnaFields.h"
#include "rosna/RosnaModule.h"
#include "volna/VolnaBlock.h"
#include "volna/VolnaFields.h"
#include "volna/VolnaModule.h"

namespace kvr {

using komnar::KomnarBlockSize;
using rosna::RosnaBlockSize;
using volna::VolnaBlockSize;
inline const int RosnaOffset = blockOffset(rosna::RosnaModule);     // 124
inline const int VolnaOffset = blockOffset(volna::VolnaModule);     // 544
inline const int KomnarOffset = blockOffset(komnar::KomnarModule);  // 1329
inline const int ProjectFileSize = projectFileSize();               // 1545

// The whole file as one field list, the modules' blocks as objects: the tests walk it to find
// every field's place.
template <class V, class P>
requires std::same_as<std::remove_const_t<P>, Project>
constexpr void fieldsOf(V& v, P& p) {
    headFieldsOf(v, p);
    v.object("rosna", rosna::model(p));
    v.object("volna", volna::model(p));
    v.object("komnar", komnar::model(p));
}

// Rosna's graph page.
inline ReportPage rosnaGraphsPage() {
    return *pageFromKey(u"rosna-graphs");
}

}  // namespace kvr
