#pragma once
// The program's settings (recent projects, the last folders of each dialog): one place names
// where they are kept.
#include <QSettings>

namespace kvr {

inline QSettings programSettings() {
    return QSettings(QStringLiteral("KVR"), QStringLiteral("kvr"));
}

}  // namespace kvr
