#pragma once
// The stored fields of the project file in file order (doc/Fields.h): the head (header, moment
// of saving, the student's texts), then the three modules' blocks. The file and the JSON of
// `kvr dump` are both walked from this list.
#include <concepts>
#include <type_traits>

#include "base/AppInfo.h"
#include "format/Fields.h"
#include "komnar/KomnarFields.h"
#include "project/ProjectFile.h"
#include "rosna/RosnaFields.h"
#include "volna/VolnaFields.h"

namespace kvr {

namespace project {
inline bool acceptHeader(QByteArrayView header) {
    return headerAccepted(header);
}
inline QString headerRefusal() {
    return QStringLiteral("заголовок, который программа не откроет (нужен «KVR%1.» и одна цифра)")
        .arg(VersionMajor);
}
// A file with another header is one the program refuses to open: build never writes it.
inline constexpr fields::TextRule HeaderRule{&acceptHeader, &headerRefusal};
}  // namespace project

// The head alone, of anything holding `header`, `saved` and `student` (the container of blocks
// that the forms wrote has no models).
template <class V, class H>
constexpr void headFieldsOf(V& v, H& p) {
    v.text("header", p.header, &kvr::project::HeaderRule);
    v.date("saved", p.saved);
    v.texts("student", p.student);
}

template <class V, class P>
requires std::same_as<std::remove_const_t<P>, Project>
constexpr void fieldsOf(V& v, P& p) {
    headFieldsOf(v, p);
    v.object("rosna", p.rosna);
    v.object("volna", p.volna);
    v.object("komnar", p.komnar);
}

}  // namespace kvr
