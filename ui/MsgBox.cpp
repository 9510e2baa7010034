/*
 * Shows the program's messages and file dialogs. Each request goes first to a hook, if one is set,
 * and then no window opens and the hook's answer is returned. Otherwise a Qt dialog runs and
 * blocks until it is answered.
 */
#include "ui/MsgBox.h"

#include <QApplication>
#include <QFileDialog>

#include "base/AppInfo.h"

namespace kvr {

namespace {
MessageHook& messageHook() {
    // Built on first use, so a hook can be set at any time; setting an empty one brings the real
    // dialogs back.
    static MessageHook h;
    return h;
}
FileDialogHook& fileHook() {
    static FileDialogHook h;
    return h;
}
QMessageBox::Icon qtIcon(MsgIcon icon) {
    switch (icon) {
        // clang-format off
        case MsgIcon::Information: return QMessageBox::Information;
        case MsgIcon::Warning: return QMessageBox::Warning;
        case MsgIcon::Critical: return QMessageBox::Critical;
        case MsgIcon::Question: return QMessageBox::Question;
        case MsgIcon::None: break;
            // clang-format on
    }
    return QMessageBox::NoIcon;
}
QWidget* dialogParent() {
    // An open modal window comes first: a dialog belonging to another window could end up behind
    // it. With no active window the parent is null.
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    return QApplication::activeWindow();
}
}  // namespace

QMessageBox::StandardButton message(const QString& text, MsgIcon icon,
                                    QMessageBox::StandardButtons buttons) {
    if (messageHook()) return messageHook()(MessageCall{text, icon, buttons});
    // Carriage returns in the text become line feeds for display; a hook gets the text unchanged.
    QMessageBox box(qtIcon(icon), QString::fromUtf8(AppTitle),
                    QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')), buttons,
                    dialogParent());
    // Plain text keeps characters such as "<" from being read as markup.
    box.setTextFormat(Qt::PlainText);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void setMessageHook(MessageHook hook) {
    messageHook() = std::move(hook);
}

QString chooseFile(FileDialogKind kind, const QString& filter, QWidget* parent,
                   const QString& directory) {
    // Folders are passed on before the hook is tested, so chooseFolder() calls it once, with an
    // empty filter.
    if (kind == FileDialogKind::Folder) return chooseFolder(directory, parent);
    if (fileHook()) return fileHook()(FileDialogCall{kind, filter, directory});
    if (!parent) parent = dialogParent();
    // The dialog neither asks about overwriting nor insists on existence: the commands do.
    const QFileDialog::Options options = QFileDialog::DontConfirmOverwrite;
    if (kind == FileDialogKind::Open)
        return QFileDialog::getOpenFileName(parent, QString(), directory, filter, nullptr, options);
    // Cancelling returns an empty string.
    return QFileDialog::getSaveFileName(parent, QString(), directory, filter, nullptr, options);
}

QString chooseFolder(const QString& directory, QWidget* parent) {
    if (fileHook()) return fileHook()(FileDialogCall{FileDialogKind::Folder, QString(), directory});
    if (!parent) parent = dialogParent();
    return QFileDialog::getExistingDirectory(parent, QString(), directory);
}

void setFileDialogHook(FileDialogHook hook) {
    fileHook() = std::move(hook);
}

}  // namespace kvr
