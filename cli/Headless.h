#pragma once
// What every headless command shares: its one error line and the locale it is asked for.
#include <QLocale>
#include <QString>
#include <optional>

namespace kvr {

// "kvr: text" on standard error, always one line.
void errorLine(const QString& text);

// The locale named by --locale; nullopt for a name Qt does not know.
std::optional<QLocale> namedLocale(const QString& name);

}  // namespace kvr
