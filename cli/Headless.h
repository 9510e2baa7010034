#pragma once
// What every headless command shares: its one error line (CliErrors.h), the locale it is asked
// for, and the
// GUI layer that drawing needs without a display.
#include <QGuiApplication>
#include <QLocale>
#include <QString>
#include <memory>
#include <optional>

#include "cli/CliErrors.h"

namespace kvr {

// The locale named by --locale; nullopt for a name Qt does not know.
std::optional<QLocale> namedLocale(const QString& name);

// Fonts and pictures need the GUI layer, never a display; the platform's chatter (a missing
// runtime folder and the like) would bury the one line a script reads. `argc` must outlive it.
std::unique_ptr<QGuiApplication> startDrawing(int& argc, char** argv);

}  // namespace kvr
