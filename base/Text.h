#pragma once
// A text literal of the sources (UTF-8) as a QString: the one helper every file uses for its
// Russian texts (QtCore: not for the calculation layer).
#include <QString>

namespace kvr {

inline QString u(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace kvr
