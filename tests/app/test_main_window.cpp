/*
 * Drives the main window, frmMaine, from outside and checks its layout, menus, key commands, exit
 * question and buttons. Each test builds its own window on the stack, but the project, the module
 * factories and the viewer opener behind kvr::Forms are shared, so init() resets the forms and the
 * settings before a test starts. Message boxes and file dialogs are answered through
 * test::MessageLog and test::FileAnswers, which must be set up before the action that asks. Hooks
 * on the window, such as onOpen and quitProgram, are replaced so that a command sets a local
 * variable instead of acting.
 */
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "Files.h"
#include "TestSupport.h"
#include "app/AppSetup.h"
#include "app/FileCommands.h"
#include "app/frmMaine.h"
#include "base/AppInfo.h"
#include "project/Project.h"
#include "ui/FormKit.h"
#include "ui/Forms.h"
#include "ui/ModuleForm.h"

using namespace kvr;

using kvr::twips;

class TestMainWindow : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        // The settings of the tests never mix with the user's.
        QVERIFY(config_.ready());
        // A failed check above returns before this line, and Qt Test then runs none of the test
        // functions. So init(), which clears the settings, is not reached without the private
        // configuration.
        kvr::setupApplication(*qApp);
    }
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // what the row before it typed or saved.
    void init() {
        QSettings(QStringLiteral("KVR"), QStringLiteral("kvr")).clear();
        kvr::Forms::destroyAll();
    }

    void layout() {
        frmMaine w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Учебные программы по KVR"));
        QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        // Expected sizes are written in the units that px() and twips() convert, not in pixels.
        QCOMPARE(w.centralWidget()->size(), QSize(kvr::px(4320), kvr::px(4170)));
        QCOMPARE(w.findChild<QGroupBox*>("Frame1")->title(), QStringLiteral("Данные пользователя"));
        QCOMPARE(w.findChild<QGroupBox*>("Frame1")->geometry(), twips(120, 0, 4095, 1815));
        QCOMPARE(w.findChild<QGroupBox*>("Frame2")->title(), QStringLiteral("Что будем считать?"));
        QCOMPARE(w.findChild<QGroupBox*>("Frame2")->geometry(), twips(120, 1920, 4095, 1695));
        const char* labels[] = {"Фамилия", "Имя", "Отчество", "Факультет - Курс - Группа"};
        for (int i = 0; i < 4; ++i) {
            // The label is looked up by the name that arrayName() builds, the box through the
            // accessor Text1(i). Checking the box's object name as well ties both ways of reaching
            // it to the same index.
            QCOMPARE(w.findChild<QLabel*>(kvr::arrayName("Label1", i))->text(),
                     QString::fromUtf8(labels[i]));
            QCOMPARE(w.Text1(i)->maxLength(), 25);
            QCOMPARE(w.Text1(i)->objectName(), QString::fromLatin1(kvr::arrayName("Text1", i)));
        }
        QCOMPARE(w.Text1(3)->geometry(), twips(2400, 1320, 1455, 285));
        struct Row {
            const char* button;
            const char* caption;
            const char* label;
            int y;
        };
        // The numbers in the names do not follow the order on the screen: Command2 with Label3
        // stands on top, then Command1 with Label2, then Command3 with Label4. The rows are 480
        // apart and 375 high, which leaves a gap of 105 between them.
        const Row rows[] = {{"Command2", "Rosna", "Label3", 240},
                            {"Command1", "Volna", "Label2", 720},
                            {"Command3", "Komnar", "Label4", 1200}};
        for (const Row& r : rows) {
            auto* b = w.findChild<QPushButton*>(r.button);
            QCOMPARE(b->text(), QString::fromUtf8(r.caption));
            QCOMPARE(b->geometry(), twips(120, r.y, 855, 375));
            QCOMPARE(w.findChild<QLabel*>(r.label)->geometry(), twips(1080, r.y, 2775, 375));
        }
        QCOMPARE(w.findChild<QLabel*>("Label3")->text(),
                 QStringLiteral("Расчёт влажностного режима ограждения"));
        auto* results = w.findChild<QPushButton*>("Command4");
        QCOMPARE(results->text(), QStringLiteral("Результаты расчётов"));
        QCOMPARE(results->palette().color(QPalette::Button), QColor(192, 255, 255));
        QCOMPARE(w.statusText(), QString());
    }

    // The captions read as before; "&" only underlines the Alt mnemonic.
    void menus() {
        frmMaine w;
        auto visible = [](const QAction* a) { return QString(a->text()).remove(QLatin1Char('&')); };
        const QList<QAction*> top = w.menuBar()->actions();
        QCOMPARE(top.size(), 2);
        QCOMPARE(top[0]->text(), QStringLiteral("&Файл"));
        QCOMPARE(top[1]->text(), QStringLiteral("&Помощь"));
        QStringList file, mnemonics, shortcuts;
        for (QAction* a : top[0]->menu()->actions()) {
            file << (a->isSeparator() ? "-" : visible(a));
            // A separator counts in `file` but has neither mnemonic nor shortcut, so `file` ends
            // with eight entries and the other two lists with six. An item without a shortcut
            // still adds an empty string, which keeps those two lists in step.
            if (a->isSeparator()) continue;
            mnemonics << QKeySequence::mnemonic(a->text()).toString();
            shortcuts << a->shortcut().toString();
        }
        QCOMPARE(file, (QStringList{"Открыть", "Проверка группы…", "Сохранить", "Последние проекты",
                                    "-", "Результаты расчётов", "-", "Выход"}));
        QCOMPARE(mnemonics, (QStringList{"Alt+О", "Alt+П", "Alt+С", "Alt+Л", "Alt+Р", "Alt+В"}));
        QCOMPARE(shortcuts, (QStringList{"Ctrl+O", "", "Ctrl+S", "", "", ""}));
        // Index 3 is the fourth entry, "Последние проекты"; the separators come after it and do
        // not shift the count.
        QCOMPARE(top[0]->menu()->actions()[3]->menu(), w.recentProjectsMenu());
        QCOMPARE(top[1]->menu()->actions().size(), 1);
        QAction* about = top[1]->menu()->actions()[0];
        QCOMPARE(visible(about), QStringLiteral("О программе"));
        QCOMPARE(about->shortcut(), QKeySequence(Qt::Key_F1));
    }

    // The keys as a user presses them in the shown window: Ctrl+O, Ctrl+S, F1, and Alt with
    // the underlined letter, then the item's letter in the open menu.
    void keys_data() {
        QTest::addColumn<QList<int>>("keys");  // key | modifiers, pressed one after the other
        QTest::addColumn<QString>("text");     // the text of the last key, for the mnemonics
        QTest::addColumn<QString>("command");
        QTest::newRow("Ctrl+O") << QList<int>{(Qt::CTRL | Qt::Key_O).toCombined()} << ""
                                << "open";
        QTest::newRow("Ctrl+S") << QList<int>{(Qt::CTRL | Qt::Key_S).toCombined()} << ""
                                << "save";
        QTest::newRow("F1") << QList<int>{int(Qt::Key_F1)} << ""
                            << "about";
        // Qt names no keys for Cyrillic letters, so the key is the code point of the capital:
        // 0x424 is Ф, 0x41E is О. The first key opens the menu and the second picks the item in
        // it.
        QTest::newRow("Alt+Ф, О") << QList<int>{int(Qt::ALT) | 0x424, 0x41E} << "о"
                                  << "open";
        QTest::newRow("Alt+Ф, С") << QList<int>{int(Qt::ALT) | 0x424, 0x421} << "с"
                                  << "save";
        // The same letter О as in the "open" row, but under "Помощь": the open menu decides which
        // command runs.
        QTest::newRow("Alt+П, О") << QList<int>{int(Qt::ALT) | 0x41F, 0x41E} << "о"
                                  << "about";
    }
    void keys() {
        QFETCH(QList<int>, keys);
        QFETCH(QString, text);
        QFETCH(QString, command);
        frmMaine w;
        QString ran;
        // Only open and save have a hook here; the about command is recognised by the message it
        // leaves in the log.
        w.onOpen = [&] { ran = "open"; };
        w.onSave = [&] { ran = "save"; };
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The first key goes to the focused widget, so one must have the focus before the loop
        // starts.
        w.Text1(0)->setFocus();
        test::MessageLog log;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const QKeyCombination k = QKeyCombination::fromCombined(keys[i]);
            // The letters of the menus are Cyrillic: the event carries the letter typed.
            const QString t = i == keys.size() - 1 ? text : QString();
            // An open menu is a popup and takes the keys ahead of the focused box. For Alt+Ф, О
            // the first pass finds no popup and sends to Text1(0); the second sends to the menu.
            QWidget* target = QApplication::activePopupWidget();
            if (!target) target = QApplication::focusWidget();
            QVERIFY(target);
            QTest::sendKeyEvent(QTest::Click, target, k.key(), t, k.keyboardModifiers());
            // The next letter makes sense only once the menu is open, so wait up to two seconds
            // for it. The last key, and so a row with a single key, skips the wait.
            if (i + 1 < keys.size())
                QVERIFY(QTest::qWaitFor([] { return QApplication::activePopupWidget(); }, 2000));
        }
        if (command == "about") {
            QCOMPARE(log.calls().size(), size_t(1));
            QVERIFY(log.last().endsWith(QStringLiteral("Версия: ") +
                                        QString::fromUtf8(kvr::VersionText)));
        } else {
            QCOMPARE(ran, command);
        }
        // Picking an item must also have closed its menu.
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    }

    // Enter on a focused button presses it, here as in the dialogs (Space always did).
    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("pressed");
        QTest::newRow("Rosna, Return") << "Command2" << int(Qt::Key_Return) << "Rosna";
        QTest::newRow("Komnar, keypad Enter") << "Command3" << int(Qt::Key_Enter) << "Komnar";
        QTest::newRow("results, Return") << "Command4" << int(Qt::Key_Return) << "results";
    }
    void enterPressesTheFocusedButton() {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(QString, pressed);
        struct Quiet : ModuleForm {
            Quiet(QString n, kvr::Module m) : m_(m) { setObjectName(n); }
            void showOpened() override {}
            kvr::Module module() const override { return m_; }
            kvr::Module m_;
        };
        kvr::Forms::destroyAll();
        for (kvr::Module m : kvr::allModules()) {
            const QString name = QString::fromUtf8(kvr::moduleName(m));
            // `name` and `m` are captured by value because the factory is called after this loop
            // has ended.
            kvr::Forms::setModuleFactory(m, [name, m] { return new Quiet(name, m); });
        }
        QString shown;
        // The results button must open the viewer without a module. If it passed one, `shown`
        // would become "?" and the comparison would fail.
        kvr::Forms::setViewerOpener(
            [&](std::optional<kvr::Module> module) { shown = module ? "?" : "results"; });
        frmMaine w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* b = w.findChild<QPushButton*>(button);
        b->setFocus();
        QTimer closer;  // ends with the test: no row leaves it behind
        closer.setSingleShot(true);
        connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                shown = modal->objectName();
                modal->close();
            }
        });
        // Started before the key press, because a modal form keeps keyClick() from returning until
        // it is closed. The timer fires in the form's own event loop, notes the form's name and
        // closes it. In the "results" row no modal form opens and the viewer opener sets `shown`.
        closer.start(0);
        QTest::keyClick(b, Qt::Key(key),
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(shown, pressed);
        // The opener holds a reference to the local `shown`, so it is dropped before that variable
        // goes out of scope.
        kvr::Forms::setViewerOpener({});
        kvr::Forms::destroyAll();
    }

    void studentFieldsRefuseThe26thCharacter() {
        frmMaine w;
        // 26 characters go in and 25 stay, the limit that layout() checks as maxLength.
        QTest::keyClicks(w.Text1(0), QString(26, QLatin1Char('x')));
        QCOMPARE(w.Text1(0)->text(), QString(25, QLatin1Char('x')));
        test::typeInto(w.Text1(3), QStringLiteral("  ФТФ-2-31 "));
        // The group reaches the shared project as typed: the two spaces in front and the one
        // behind are not trimmed.
        QCOMPARE(kvr::Forms::project().studentData().group, QStringLiteral("  ФТФ-2-31 "));
    }

    void exitConfirmation_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("ends");
        QTest::newRow("close box, no") << "close" << int(QMessageBox::No) << false;
        QTest::newRow("close box, yes") << "close" << int(QMessageBox::Yes) << true;
        QTest::newRow("menu, no") << "menu" << int(QMessageBox::No) << false;
        QTest::newRow("menu, yes") << "menu" << int(QMessageBox::Yes) << true;
    }
    void exitConfirmation() {
        QFETCH(QString, route);
        QFETCH(int, answer);
        QFETCH(bool, ends);
        frmMaine w;
        bool ended = false;
        // Replaces the real end of the program, which would take the test process with it, by a
        // flag.
        w.quitProgram = [&] { ended = true; };
        w.show();
        test::MessageLog log;
        // The answer has to be waiting before the close, since the question is asked and answered
        // inside close() or trigger().
        log.answer(QMessageBox::StandardButton(answer));
        if (route == "close")
            w.close();
        else
            w.findChild<QAction*>("mnuExit")->trigger();
        QCOMPARE(log.texts(), QStringList{"Выйти из программы?"});
        QCOMPARE(log.calls()[0].icon, kvr::MsgIcon::Question);
        QCOMPARE(log.calls()[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(ended, ends);
        QVERIFY(w.isVisible());  // the program, not the window, ends
    }

    // With unsaved changes the question is whether to save them: Да saves and ends, Нет ends,
    // Отмена, or a save not done, keeps the program. A stray Enter no longer ends it unasked.
    void exitWithChanges_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("saveAs");  // the save dialog's answer; "-": not shown
        QTest::addColumn<bool>("ends");
        // Three routes with four answers each give twelve rows; every route must lead to the same
        // question and the same outcome.
        for (const char* route : {"close box", "menu", "keys"}) {
            QTest::addRow("%s, Да", route) << route << int(QMessageBox::Yes) << "work" << true;
            QTest::addRow("%s, Да, saving cancelled", route)
                << route << int(QMessageBox::Yes) << "" << false;
            QTest::addRow("%s, Нет", route) << route << int(QMessageBox::No) << "-" << true;
            QTest::addRow("%s, Отмена", route) << route << int(QMessageBox::Cancel) << "-" << false;
        }
    }
    void exitWithChanges() {
        QFETCH(QString, route);
        QFETCH(int, answer);
        QFETCH(QString, saveAs);
        QFETCH(bool, ends);
        QTemporaryDir dir;
        frmMaine w;
        // Connects the file commands to this window; the answer Да needs them to save the project.
        kvr::installFileCommands(w);
        bool ended = false;
        w.quitProgram = [&] { ended = true; };
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Text1(0)->setFocus();
        // This edit is what makes the project count as changed. keyClicks() sends straight to the
        // box, so the focus stays on Text1(0), where the "keys" route starts. Plain Latin text is
        // one byte a character, so it can be found again in the file.
        QTest::keyClicks(w.Text1(3), QStringLiteral("TGV-3-1"));
        test::MessageLog log;
        log.answer(QMessageBox::StandardButton(answer));
        test::FileAnswers files;
        // An empty string stands for a cancelled dialog and must stay empty; passed through
        // filePath() it would become the folder's path.
        if (saveAs != "-") files.add(saveAs.isEmpty() ? QString() : dir.filePath(saveAs));
        if (route == "close box") {
            w.close();
        } else if (route == "menu") {
            w.findChild<QAction*>("mnuExit")->trigger();
        } else {
            QTest::sendKeyEvent(QTest::Click, w.Text1(0), Qt::Key(0x424), QString(),
                                Qt::AltModifier);  // Alt+Ф
            QVERIFY(QTest::qWaitFor([] { return QApplication::activePopupWidget(); }, 2000));
            // 0x412 is В, the mnemonic of "Выход" in the menu that Alt+Ф opened.
            QTest::sendKeyEvent(QTest::Click, QApplication::activePopupWidget(), Qt::Key(0x412),
                                QStringLiteral("в"), Qt::NoModifier);
        }
        QCOMPARE(log.texts(), QStringList{QStringLiteral("Сохранить изменения в проекте?")});
        QCOMPARE(log.calls()[0].icon, kvr::MsgIcon::Question);
        QCOMPARE(log.calls()[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // The condition converts to 1 or 0: one save dialog for Да, none for Нет and Отмена.
        QCOMPARE(files.calls().size(), std::size_t(saveAs != "-"));
        QCOMPARE(ended, ends);
        // The dialog answered "work" without an extension, yet the file is expected as work.kvr.
        // The seven bytes from offset 99 are the group typed above; where nothing was saved the
        // slice is expected to be empty.
        const QByteArray saved = test::readAll(dir.filePath("work.kvr"));
        QCOMPARE(saved.mid(99, 7), saveAs == "work" ? QByteArray("TGV-3-1") : QByteArray());
        QVERIFY(w.isVisible());
    }

    void realBoxIsRussianWithTheTitle() {
        frmMaine w;
        w.quitProgram = [] {};
        QString title, yes, no;
        // No MessageLog here, so the real box appears and blocks confirmExit(). The call queued
        // beforehand runs in the box's event loop, reads its texts and clicks "Нет", which makes
        // confirmExit() return false.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            yes = box->button(QMessageBox::Yes)->text();
            no = box->button(QMessageBox::No)->text();
            box->button(QMessageBox::No)->click();
        });
        QVERIFY(!w.confirmExit());
        QCOMPARE(title, QStringLiteral("KVR"));
        // The button texts may carry a "&" for the mnemonic; only the words are compared.
        QCOMPARE(yes.remove('&'), QStringLiteral("Да"));
        QCOMPARE(no.remove('&'), QStringLiteral("Нет"));
    }

    void about() {
        frmMaine w;
        test::MessageLog log;
        w.findChild<QAction*>("mnuAbout")->trigger();
        QCOMPARE(log.calls().size(), size_t(1));
        QCOMPARE(log.calls()[0].icon, kvr::MsgIcon::Information);
        // The two parts of the message are separated by a carriage return, not a line feed.
        QCOMPARE(log.last(),
                 QStringLiteral("Программа предназначена только для учебных целей курса "
                                "строительной теплофизики.\rВерсия: ") +
                     QString::fromUtf8(kvr::VersionText));
        // Major, minor and revision, never four numbers.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9]+\\.[0-9]+\\.[0-9]+$"))
                    .match(QString::fromUtf8(kvr::VersionText))
                    .hasMatch());
    }

    void buttonsWithoutModulesDoNothing() {
        kvr::Forms::destroyAll();
        // An empty factory means that the module cannot be opened. Set here explicitly, so the
        // test does not depend on what another one registered.
        for (kvr::Module m : kvr::allModules()) kvr::Forms::setModuleFactory(m, {});
        kvr::Forms::setViewerOpener({});
        frmMaine w;
        test::MessageLog log;
        // click() runs the handler at once, so a message or a modal window would show up in the
        // checks below.
        for (const char* b : {"Command1", "Command2", "Command3", "Command4"})
            w.findChild<QPushButton*>(b)->click();
        QVERIFY(log.calls().empty());
        QVERIFY(QApplication::topLevelWidgets().size() >= 1);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

  private:
    // As a member it is built before the first test function runs and lives until the last one has
    // ended.
    test::PrivateSettings config_;
};

// The macro creates the QApplication before the test object, so qApp is valid in initTestCase().
// The moc file is included below because the Q_OBJECT class is defined in a source file, not a
// header.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
