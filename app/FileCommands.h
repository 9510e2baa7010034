#pragma once
// The File menu's "Открыть" and "Сохранить", and the project named on the command line.
#include <QDateTime>
#include <QString>
#include <functional>

class frmMaine;

namespace kvr {

// The filter of the one file dialog of both commands.
inline constexpr const char* ProjectFilter = "Файлы (KVR) (*.kvr)";

// Binds the window's onOpen and onSave to the commands below.
void installFileCommands(frmMaine& window);

void saveProjectCommand(frmMaine& window);
void openProjectCommand(frmMaine& window);
// The command-line branch of the open command: `commandLine` is what followed the program's
// name. A quoted name loses its quotes; a missing file is refused, never created. True when the
// project was loaded.
bool openProjectFromCommandLine(frmMaine& window, const QString& commandLine);

// Opens the project at `path` without the dialog: the checks, messages and effects of the open
// command from its extension test on. True when the project was loaded.
bool openProjectPath(frmMaine& window, const QString& path);

// "Проверка группы…": the group check window, whose double-click opens through openProjectPath.
class GroupCheckWindow;
GroupCheckWindow& showGroupCheck(frmMaine& window);

// The moment a save records; tests fix it.
void setSaveClock(std::function<QDateTime()> clock);

}  // namespace kvr
