#pragma once
// What every headless command shares: its one error line (CliErrors.h) and the locale it is
// asked for.
#include <QLocale>
#include <QString>
#include <optional>

#include "cli/CliErrors.h"

namespace kvr {

// The locale named by --locale; nullopt for a name Qt does not know.
std::optional<QLocale> namedLocale(const QString& name);

}  // namespace kvr
