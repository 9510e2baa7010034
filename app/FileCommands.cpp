#include "app/FileCommands.h"

#include <QFileInfo>
#include <QLineEdit>

#include "app/frmMaine.h"
#include "check/GroupCheckWindow.h"
#include "format/FilePaths.h"
#include "page/Footer.h"
#include "project/Project.h"
#include "project/ProjectFile.h"
#include "ui/Forms.h"
#include "ui/MsgBox.h"

namespace kvr {

namespace {

std::function<QDateTime()>& saveClock() {
    static std::function<QDateTime()> c;
    return c;
}

const QString& extension() {
    static const QString e = QStringLiteral(".kvr");
    return e;
}

void refuseName() {
    message(QString::fromUtf8(NotKvrNameText), MsgIcon::Critical);
}
void refuseFile() {
    message(QString::fromUtf8(NotMyFileText), MsgIcon::Critical);
}
void notSaved() {
    message(QString::fromUtf8(NotSavedText), MsgIcon::Warning);
}

// Steps from the header on: nothing changes until the whole file has been parsed. Whatever
// failed, the user reads the one refusal; the log says what it was.
bool loadProject(frmMaine& window, const QString& path) {
    const ProjectRead read = readProjectFile(path);
    const std::optional<Project>& project = read.project;
    if (!project) {
        refuseFile();
        return false;
    }

    const QDateTime saved = dateFromDays(project->saved);
    window.setStatusText(saved.isValid() ? generalDateText(saved) : QString());
    for (int i = 0; i < 4; ++i)
        window.Text1(i)->setText(studentField(project->student[std::size_t(i)]));
    Forms::openProject(*project);
    return true;
}

}  // namespace

void installFileCommands(frmMaine& window) {
    window.onOpen = [&window] { openProjectCommand(window); };
    window.onSave = [&window] { saveProjectCommand(window); };
}

void saveProjectCommand(frmMaine& window) {
    QString path = chooseFile(FileDialogKind::Save, QString::fromUtf8(ProjectFilter), &window);
    if (path.isEmpty()) return;
    if (!path.endsWith(extension(), Qt::CaseInsensitive)) path += extension();

    const QFileInfo target(path);
    if (target.exists()) {
        const QString question = QStringLiteral("Заменить существующий файл:   ") + path +
                                 QStringLiteral(" Сохранённый: ") +
                                 generalDateText(target.lastModified());
        if (message(question, MsgIcon::None, QMessageBox::Yes | QMessageBox::No) !=
            QMessageBox::Yes)
            return;
        // A read-only project stays as it is, although the folder would let us replace it.
        if (target.isFile() && !target.isWritable()) {
            notSaved();
            return;
        }
    }

    Project& document = Forms::project();
    for (int i = 0; i < 4; ++i)
        document.student[std::size_t(i)] = studentText(window.Text1(i)->text());
    const QDateTime now = saveClock() ? saveClock()() : QDateTime::currentDateTime();
    document.header = currentHeader();
    document.saved = daysFromDate(now);
    // The old file is replaced only by a complete new one.
    if (!document.writeFile(path)) notSaved();
}

void openProjectCommand(frmMaine& window) {
    const QString path =
        chooseFile(FileDialogKind::Open, QString::fromUtf8(ProjectFilter), &window);
    if (path.isEmpty()) return;
    openProjectPath(window, path);
}

bool openProjectPath(frmMaine& window, const QString& path) {
    if (path.right(4).toLower() != extension() || !pathExists(path)) {
        refuseName();
        return false;
    }
    return loadProject(window, path);
}

bool openProjectFromCommandLine(frmMaine& window, const QString& commandLine) {
    // A quoted name loses its first and last characters; the extension is taken before the
    // closing quote.
    const QString name = commandLine.startsWith(QLatin1Char('"'))
                             ? commandLine.mid(1, commandLine.size() - 2)
                             : commandLine;
    if (name.isEmpty()) return false;
    // A missing project is refused, never created.
    if (name.right(4).toLower() != extension() || !pathExists(name)) {
        refuseName();
        return false;
    }
    return loadProject(window, name);
}

void setSaveClock(std::function<QDateTime()> clock) {
    saveClock() = std::move(clock);
}

GroupCheckWindow& showGroupCheck(frmMaine& window) {
    return GroupCheckWindow::showFor(
        window, [&window](const QString& path) { return openProjectPath(window, path); });
}

}  // namespace kvr
