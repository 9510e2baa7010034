#pragma once
// The File menu's "Открыть", "Последние проекты" and "Сохранить", and the project named on the
// command line.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class QMenu;

namespace kvr {

class frmMaine;

// The filter of the one file dialog of both commands.
inline constexpr const char* ProjectFilter = "Файлы (KVR) (*.kvr)";

// Binds the window's onOpen and onSave to the commands below.
void installFileCommands(frmMaine& window);

// True when the project was written.
bool saveProjectCommand(frmMaine& window);
void openProjectCommand(frmMaine& window);
// The command-line branch of the open command (also a file a later start hands over):
// `commandLine` is what followed the program's name. A quoted name loses its quotes; a missing
// file is refused, never created; a name accepted asks about unsaved changes first. True when
// the project was loaded.
bool openProjectFromCommandLine(frmMaine& window, const QString& commandLine);

// Opens the project at `path` without the dialog: the checks, messages and effects of the open
// command from its extension test on, the question about unsaved changes after the name's
// checks. True when the project was loaded.
bool openProjectPath(frmMaine& window, const QString& path);

// "Проверка группы…": the group check window, whose double-click opens through openProjectPath.
class GroupCheckWindow;
GroupCheckWindow& showGroupCheck(frmMaine& window);

// Before a command replaces the project or ends the program: when the document differs from
// what was last opened or saved, asks "Сохранить изменения в проекте?" (Да saves through the
// save command). True when the command may go on: nothing to save, Нет, or Да and the project
// written; false for Отмена or a save cancelled or refused.
bool settleUnsavedChanges(frmMaine& window);

// "Последние проекты": the projects last opened or saved, newest first, kept in the program's
// settings.
inline constexpr int RecentProjectCount = 8;
QStringList recentProjects();
// Fills the window's submenu from the list; a project that is no longer there shows disabled.
void fillRecentProjectsMenu(frmMaine& window, QMenu& menu);

// The moment a save records; tests fix it.
void setSaveClock(std::function<QDateTime()> clock);

}  // namespace kvr
