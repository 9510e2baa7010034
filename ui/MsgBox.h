#pragma once
// The one message box of the program (caption "KVR", Russian buttons) and the file dialogs,
// each with a hook through which tests read what would be shown and give the answer.
#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

namespace kvr {

enum class MsgIcon { None, Information, Warning, Critical, Question };

struct MessageCall {
    QString text;
    MsgIcon icon;
    QMessageBox::StandardButtons buttons;
};
using MessageHook = std::function<QMessageBox::StandardButton(const MessageCall&)>;

// Shows a modal message box over the active window and returns the button pressed.
QMessageBox::StandardButton message(const QString& text, MsgIcon icon = MsgIcon::None,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok);
// While a hook is set, no box is shown: the hook answers.
void setMessageHook(MessageHook hook);

enum class FileDialogKind { Open, Save, Folder };
struct FileDialogCall {
    FileDialogKind kind;
    QString filter;
    QString directory;  // where the dialog starts; empty: the system's choice
};
using FileDialogHook = std::function<QString(const FileDialogCall&)>;

// The chosen full path, or an empty text when cancelled.
QString chooseFile(FileDialogKind kind, const QString& filter, QWidget* parent = nullptr,
                   const QString& directory = QString());
// The system's folder dialog starting at `directory`: the chosen folder, or empty when cancelled.
QString chooseFolder(const QString& directory, QWidget* parent = nullptr);
void setFileDialogHook(FileDialogHook hook);

}  // namespace kvr
