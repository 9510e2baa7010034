#pragma once
// The stored fields of the project file's head (format/Fields.h): header, moment of saving, the
// student's texts. The modules' blocks follow it, each from its module's own list.
#include <concepts>
#include <type_traits>

#include "base/AppInfo.h"
#include "format/Fields.h"
#include "project/ProjectFile.h"

namespace kvr {

namespace headrule {
inline bool acceptHeader(QByteArrayView header) {
    return headerAccepted(header);
}
inline QString headerRefusal() {
    return QStringLiteral("заголовок, который программа не откроет (нужен «KVR%1.» и одна цифра)")
        .arg(VersionMajor);
}
// A file with another header is one the program refuses to open: build never writes it.
inline constexpr fields::TextRule HeaderRule{&acceptHeader, &headerRefusal};
}  // namespace headrule

// The head alone, of anything holding `header`, `saved` and `student` (the container of blocks
// that the forms wrote has no models).
template <class V, class H>
constexpr void headFieldsOf(V& v, H& p) {
    v.text("header", p.header, &kvr::headrule::HeaderRule);
    v.date("saved", p.saved);
    v.texts("student", p.student);
}

// The head as a model of its own: the file and the JSON begin with it, the modules' blocks and
// objects follow it (moduleTable()).
struct ProjectHead {
    std::array<char, HeaderSize> header{};
    double saved = 0;
    std::array<FixedText25, 4> student{};
};

template <class V, class H>
requires std::same_as<std::remove_const_t<H>, ProjectHead>
constexpr void fieldsOf(V& v, H& h) {
    headFieldsOf(v, h);
}

}  // namespace kvr
