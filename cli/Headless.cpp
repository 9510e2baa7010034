#include "cli/Headless.h"

namespace kvr {

std::optional<QLocale> namedLocale(const QString& name) {
    const QLocale locale(name);
    // Qt answers an unknown name with the C locale.
    if (locale == QLocale::c() && name != QLatin1String("C") && name != QLatin1String("POSIX"))
        return std::nullopt;
    return locale;
}

}  // namespace kvr
