#pragma once
// The three modules as the tests know them: their parts of a document and where their blocks
// lie in a file as the forms write it.
#include <type_traits>

#include "komnar/KomnarBlock.h"
#include "komnar/KomnarFields.h"
#include "komnar/KomnarJson.h"
#include "komnar/KomnarModule.h"
#include "project/ProjectFields.h"
#include "project/ProjectFile.h"
#include "rosna/RosnaBlock.h"
#include "rosna/RosnaFields.h"
#include "rosna/RosnaJson.h"
#include "rosna/RosnaModule.h"
#include "volna/VolnaBlock.h"
#include "volna/VolnaFields.h"
#include "volna/VolnaJson.h"
#include "volna/VolnaModule.h"

// The tests read and calculate one module alone, as the program does through the table.
namespace kvr::rosna {
inline std::optional<RosnaModel> openRosnaBlock(QByteArrayView block) {
    if (block.size() != RosnaBlockSize) return std::nullopt;
    return readFieldBlock<RosnaModel>(block);
}
inline std::optional<RosnaModel> rosnaModelFromJson(const QCborMap& object, QString* error) {
    return readFieldJson<RosnaModel>(object, QStringLiteral("rosna"), error);
}
inline QCborMap rosnaCalcJson(const RosnaModel& model) {
    return rosnaCalcJson(calculateRosna(model));
}
}  // namespace kvr::rosna

namespace kvr::volna {
inline std::optional<VolnaModel> openVolnaBlock(QByteArrayView block) {
    if (block.size() != VolnaBlockSize) return std::nullopt;
    return readFieldBlock<VolnaModel>(block);
}
inline std::optional<VolnaModel> volnaModelFromJson(const QCborMap& object, QString* error) {
    return readFieldJson<VolnaModel>(object, QStringLiteral("volna"), error);
}
}  // namespace kvr::volna

namespace kvr::komnar {
inline std::optional<KomnarModel> openKomnarBlock(QByteArrayView block,
                                                  qsizetype* length = nullptr) {
    return readFieldBlock<KomnarModel>(block, length);
}
inline std::optional<KomnarModel> komnarModelFromJson(const QCborMap& object, QString* error) {
    return readFieldJson<KomnarModel>(object, QStringLiteral("komnar"), error);
}
inline QCborMap komnarCalcJson(const KomnarModel& model) {
    return komnarCalcJson(calculateKomnar(model));
}
}  // namespace kvr::komnar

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
