#pragma once
// Helpers of the widget tests: answer and record message boxes and file dialogs, type into
// boxes, leave them.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <vector>

#include "ModuleLayout.h"
#include "project/Modules.h"
#include "ui/MsgBox.h"

namespace kvr {
class ModuleForm;
}

namespace test {

// A settings folder of the test's own while it lives: what the program keeps (the recent
// projects, the group window's choices) never mixes with the user's settings, wherever the test
// runs. `ready()` is false when the folder could not be made or the settings would not land in it.
class PrivateSettings {
  public:
    PrivateSettings();
    bool ready() const;

  private:
    QTemporaryDir dir_;
};

// Records every message box while it lives and answers from a queue (then `fallback`).
class MessageLog {
  public:
    explicit MessageLog(QMessageBox::StandardButton fallback = QMessageBox::Ok);
    ~MessageLog();
    void answer(QMessageBox::StandardButton b) { answers_.push_back(b); }
    const std::vector<kvr::MessageCall>& calls() const { return calls_; }
    QStringList texts() const;
    QString last() const { return calls_.empty() ? QString() : calls_.back().text; }
    void clear() { calls_.clear(); }

  private:
    std::vector<kvr::MessageCall> calls_;
    std::deque<QMessageBox::StandardButton> answers_;
    QMessageBox::StandardButton fallback_;
};

// Answers file dialogs with the given paths in order (then cancels).
class FileAnswers {
  public:
    explicit FileAnswers(QStringList paths = {});
    ~FileAnswers();
    void add(const QString& path) { paths_.push_back(path); }
    const std::vector<kvr::FileDialogCall>& calls() const { return calls_; }

  private:
    QStringList paths_;
    std::vector<kvr::FileDialogCall> calls_;
};

// A test case on a fresh program: no form left from the last one, the modules registered.
void freshForms();
// Shows the window and waits until it is the active one.
void activate(QWidget* window);
// The form's text box of that name.
QLineEdit* boxOf(QWidget* form, const QString& name);

// Replaces the text as a user would: select all, then type each character.
void typeInto(QLineEdit* box, const QString& text);
// Sends the box a focus-out, as when the user leaves it.
void leave(QWidget* w);
// Chooses entry i of a list as the user would.
void choose(QComboBox* list, int index);

// Runs `act` on the modal window of type T once it is shown and active, as a user would answer
// it; the wait is bounded, and the window never stays open after.
template <class T>
void whenModalShows(std::function<void(T&)> act) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w && ++*tries < 500) return;
        timer->stop();
        timer->deleteLater();
        if (!w) {
            qWarning("the window was not shown");
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
            return;
        }
        if (!QTest::qWaitForWindowActive(w)) qWarning("the window did not become active");
        act(*w);
        if (w->isVisible()) w->reject();
    });
    timer->start(10);
}

// Opens a file block of the module into the program's document as opening a project holding
// it does, and shows it in `form`; false when the module refuses the block.
bool openBlock(kvr::ModuleForm& form, kvr::Module module, QByteArrayView block);
// The module's file block as the program's document now holds it (what saving writes).
QByteArray savedBlock(kvr::Module module);

}  // namespace test
