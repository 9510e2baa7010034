/*
 * Drives the program's forms from a test and stands in for its message boxes and file dialogs. The
 * two hook classes record each call and hand back a prepared answer, so no test has to click a box
 * away. The input helpers send Qt events straight to a widget, while the block helpers work on the
 * document that `Forms` holds, which the forms share.
 */
#include "TestSupport.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QSettings>
#include <QTest>

#include "project/Project.h"
#include "project/ProjectFile.h"
#include "ui/Forms.h"
#include "ui/ModuleForm.h"

using namespace kvr;

namespace test {

PrivateSettings::PrivateSettings() {
    if (dir_.isValid()) qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path()));
}

void freshForms() {
    Forms::destroyAll();
    registerModules();
}

void activate(QWidget* window) {
    window->show();
    QApplication::setActiveWindow(window);
    // QVERIFY returns from this function only: a window that stays inactive marks the test failed,
    // but the caller runs on.
    QVERIFY(QTest::qWaitForWindowActive(window));
}

QLineEdit* boxOf(QWidget* form, const QString& name) {
    return form->findChild<QLineEdit*>(name);
}

bool PrivateSettings::ready() const {
    // The slash keeps a sibling out: for folder /tmp/ab, the file /tmp/abc/x does not count as
    // inside.
    return dir_.isValid() && QSettings(QStringLiteral("KVR"), QStringLiteral("kvr"))
                                 .fileName()
                                 .startsWith(dir_.path() + QLatin1Char('/'));
}

MessageLog::MessageLog(QMessageBox::StandardButton fallback) : fallback_(fallback) {
    // The hook holds `this`, so the destructor must clear it before the log is gone.
    kvr::setMessageHook([this](const kvr::MessageCall& c) {
        calls_.push_back(c);
        if (!answers_.empty()) {
            auto b = answers_.front();
            answers_.pop_front();
            return b;
        }
        return fallback_;
    });
}

MessageLog::~MessageLog() {
    kvr::setMessageHook({});
}

QStringList MessageLog::texts() const {
    QStringList t;
    for (const auto& c : calls_) t << c.text;
    return t;
}

FileAnswers::FileAnswers(QStringList paths) : paths_(std::move(paths)) {
    kvr::setFileDialogHook([this](const kvr::FileDialogCall& c) {
        calls_.push_back(c);
        return paths_.isEmpty() ? QString() : paths_.takeFirst();
    });
}

FileAnswers::~FileAnswers() {
    kvr::setFileDialogHook({});
}

void typeInto(QLineEdit* box, const QString& text) {
    box->selectAll();
    // With no character to type, the selected text would stay, so Delete removes it.
    if (text.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Delete);
        return;
    }
    for (QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(box, ch.toLatin1());
        } else {
            // QTest maps only ASCII to keys; a Cyrillic letter is typed as its text.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &release);
        }
    }
}

void leave(QWidget* w) {
    // Only the event is delivered; the application's focus widget does not change.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

void choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
}

bool openBlock(ModuleForm& form, kvr::Module module, QByteArrayView block) {
    // The file the document would save with this block in the module's place, read as opening
    // reads it.
    const kvr::Project& doc = kvr::Forms::project();
    std::vector<QByteArray> blocks;
    for (kvr::Module m : kvr::allModules()) blocks.push_back(savedBlock(m));
    // The blocks were gathered in the order of `allModules()`, which `moduleIndex` must match for
    // the right one to be replaced.
    blocks[kvr::moduleIndex(module)] = block.toByteArray();
    const std::optional<kvr::Project> read = kvr::readProject(
        kvr::assembleProject(kvr::currentHeader(), doc.saved, doc.student, blocks));
    // A refused file returns before anything is opened, so document and form stay as they were.
    if (!read) return false;
    kvr::Forms::project().module(module).open(read->module(module), kvr::numberLocale());
    form.showOpened();
    return true;
}

QByteArray savedBlock(kvr::Module module) {
    return kvr::Forms::project().module(module).block();
}

}  // namespace test
