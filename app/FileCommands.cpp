#include "app/FileCommands.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>

#include "app/frmMaine.h"
#include "check/CheckColumns.h"
#include "check/GroupCheckWindow.h"
#include "format/FilePaths.h"
#include "page/Footer.h"
#include "project/Project.h"
#include "project/ProjectFile.h"
#include "ui/Forms.h"
#include "ui/MsgBox.h"
#include "ui/ProgramSettings.h"

namespace kvr {

namespace {

// Stays empty until setSaveClock fills it; with an empty one a save takes the system's time.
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
// With the reason, as `kvr build` says it.
void notSaved(const QString& path, const QString& why) {
    message(QString::fromUtf8(NotSavedText) + QLatin1Char('\n') +
                QStringLiteral("Не удалось записать файл «%1»: %2").arg(printablePath(path), why),
            MsgIcon::Warning);
}

// Case does not matter in the extension, so "A.KVR" passes, but the file must be there already; a
// save therefore cannot use this test.
bool nameAccepted(const QString& path) {
    return path.right(4).toLower() == extension() && pathExists(path);
}

const char* const kRecentKey = "recentProjects";

// The names are kept as the system's bytes, so that every name comes back as it was.
void rememberProject(frmMaine& window, const QString& path) {
    const QString full = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    QStringList list = recentProjects();
    list.removeAll(full);
    list.prepend(full);
    QVariantList stored;
    for (const QString& p : list.first(std::min<qsizetype>(list.size(), RecentProjectCount)))
        stored << encodePath(p);
    programSettings().setValue(kRecentKey, stored);
    if (QMenu* menu = window.recentProjectsMenu()) fillRecentProjectsMenu(window, *menu);
}

// What was opened or saved is what the document is compared with from now on.
void kept(frmMaine& window, const QString& path) {
    kvr::Forms::project().markKept();
    window.setProjectPath(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    rememberProject(window, path);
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
    kvr::Forms::openProject(*project);
    kept(window, path);
    if (!read.warnings.isEmpty())
        message(QString::fromUtf8(ExtraBlockSkippedText), MsgIcon::Warning);
    return true;
}

}  // namespace

void installFileCommands(frmMaine& window) {
    window.onOpen = [&window] { openProjectCommand(window); };
    window.onSave = [&window] { saveProjectCommand(window); };
}

bool saveProjectCommand(frmMaine& window) {
    // The dialog starts at the open project, so that "Да" and Ctrl+S save over the file the
    // student works on unless another name is chosen.
    QString path = chooseFile(FileDialogKind::Save, QString::fromUtf8(ProjectFilter), &window,
                              window.projectPath());
    if (path.isEmpty()) return false;
    if (!path.endsWith(extension(), Qt::CaseInsensitive)) path += extension();

    const QFileInfo target(path);
    if (target.exists()) {
        const QString question = QStringLiteral("Заменить существующий файл:   ") + path +
                                 QStringLiteral(" Сохранённый: ") +
                                 generalDateText(target.lastModified());
        if (message(question, MsgIcon::None, QMessageBox::Yes | QMessageBox::No) !=
            QMessageBox::Yes)
            return false;
        // A read-only project stays as it is, although the folder would let us replace it.
        if (target.isFile() && !target.isWritable()) {
            notSaved(path, QStringLiteral("файл только для чтения"));
            return false;
        }
    }

    Project& document = kvr::Forms::project();
    for (int i = 0; i < 4; ++i)
        document.student[std::size_t(i)] = studentText(window.Text1(i)->text());
    const QDateTime now = saveClock() ? saveClock()() : QDateTime::currentDateTime();
    document.header = currentHeader();
    document.saved = daysFromDate(now);
    // The old file is replaced only by a complete new one.
    QString why;
    if (!document.writeFile(path, &why)) {
        notSaved(path, why);
        return false;
    }
    kept(window, path);
    return true;
}

void openProjectCommand(frmMaine& window) {
    // Asked before the dialog appears, whereas openProjectPath already has a name and can refuse a
    // bad one before asking.
    if (!settleUnsavedChanges(window)) return;
    const QString path =
        chooseFile(FileDialogKind::Open, QString::fromUtf8(ProjectFilter), &window);
    if (path.isEmpty()) return;
    if (!nameAccepted(path)) {
        refuseName();
        return;
    }
    loadProject(window, path);
}

bool openProjectPath(frmMaine& window, const QString& path) {
    if (!nameAccepted(path)) {
        refuseName();
        return false;
    }
    return settleUnsavedChanges(window) && loadProject(window, path);
}

bool openProjectFromCommandLine(frmMaine& window, const QString& commandLine) {
    // A quoted name loses its first and last characters; the extension is taken before the
    // closing quote.
    const QString name = commandLine.startsWith(QLatin1Char('"'))
                             ? commandLine.mid(1, commandLine.size() - 2)
                             : commandLine;
    // A lone quote or an empty quoted name also ends up here and is passed over without a message.
    if (name.isEmpty()) return false;
    // A missing project is refused, never created.
    if (!nameAccepted(name)) {
        refuseName();
        return false;
    }
    return settleUnsavedChanges(window) && loadProject(window, name);
}

bool settleUnsavedChanges(frmMaine& window) {
    if (!kvr::Forms::project().modified()) return true;
    const QString& path = window.projectPath();
    const QString question = path.isEmpty() ? QStringLiteral("Сохранить изменения в проекте?")
                                            : QStringLiteral("Сохранить изменения в проекте «%1»?")
                                                  .arg(isolatedName(QFileInfo(path).fileName()));
    switch (message(question, MsgIcon::Question,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
        case QMessageBox::Yes:
            return saveProjectCommand(window);
        case QMessageBox::No:
            return true;
        default:
            return false;
    }
}

QStringList recentProjects() {
    QStringList list;
    for (const QVariant& v : programSettings().value(kRecentKey).toList()) {
        const QByteArray name = v.toByteArray();
        if (name.isEmpty() || list.size() == RecentProjectCount) continue;
        const QString path = decodePath(name);
        if (!list.contains(path)) list << path;
    }
    return list;
}

void fillRecentProjectsMenu(frmMaine& window, QMenu& menu) {
    // An entry may be what asked for the new list: it goes once its signal is done.
    for (QAction* a : menu.actions()) {
        menu.removeAction(a);
        a->deleteLater();
    }
    const QStringList list = recentProjects();
    const QFontMetrics metrics(menu.font());
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString path = list[i];
        // Escaped as the group check shows names and isolated, so that no name reads as
        // another or turns the number beside it.
        const QString shown = shownName(path);
        const QString cut =
            metrics.elidedText(shown, Qt::ElideMiddle, metrics.averageCharWidth() * 48);
        QAction* a = menu.addAction(QStringLiteral("&%1 ").arg(i + 1) + QChar(0x2068) +
                                    QString(cut).replace(QLatin1Char('&'), QStringLiteral("&&")) +
                                    QChar(0x2069));
        a->setObjectName(QStringLiteral("mnuRecent_%1").arg(i));
        a->setToolTip(QChar(0x2068) + shown + QChar(0x2069));
        a->setEnabled(isRegularFile(path));
        QObject::connect(a, &QAction::triggered, &window,
                         [&window, path] { openProjectPath(window, path); });
    }
    menu.setToolTipsVisible(true);
    menu.menuAction()->setEnabled(!list.isEmpty());
}

void setSaveClock(std::function<QDateTime()> clock) {
    saveClock() = std::move(clock);
}

GroupCheckWindow& showGroupCheck(frmMaine& window) {
    return GroupCheckWindow::showFor(
        window, [&window](const QString& path) { return openProjectPath(window, path); });
}

}  // namespace kvr
