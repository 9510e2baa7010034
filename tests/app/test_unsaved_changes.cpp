// Whether the project holds unsaved changes, as the real windows see it: every box, list and
// button of the forms that edits the input counts, showing a form or calculating does not, and
// an opened project is unchanged until the student edits it.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "Files.h"
#include "TestSupport.h"
#include "app/AppSetup.h"
#include "app/FileCommands.h"
#include "app/frmMaine.h"
#include "project/Project.h"
#include "ui/Forms.h"
#include "ui/ModuleForm.h"

using namespace kvr;

namespace {

// exitAsks() returns one of these two texts: the first tells that the project counts as changed,
// the second that it does not.
const QString SaveChanges = QStringLiteral("Сохранить изменения в проекте?");
const QString ExitQuestion = QStringLiteral("Выйти из программы?");

}  // namespace

// Each test works on fresh forms and a main window of its own, made by init() and taken down by
// cleanup(), so no edit of one test reaches the next.
class TestUnsavedChanges : public QObject {
    Q_OBJECT

    std::unique_ptr<frmMaine> window;
    // A member, so it lives as long as the whole run; initTestCase() checks it before the first
    // test.
    test::PrivateSettings config;

    // What "Выход" asks now, answered so that the program stays (Нет, or Отмена where offered).
    QString exitAsks() {
        // Gathers the text of each message, as exactly one is expected. No question, a second one
        // or a call of quitProgram gives "?", which equals neither constant, so the caller's
        // comparison fails.
        QStringList asked;
        kvr::setMessageHook([&](const kvr::MessageCall& c) {
            asked << c.text;
            return c.buttons & QMessageBox::Cancel ? QMessageBox::Cancel : QMessageBox::No;
        });
        bool ended = false;
        window->quitProgram = [&] { ended = true; };
        window->findChild<QAction*>(QStringLiteral("mnuExit"))->trigger();
        // The hook refers to locals of this call, so it has to go before the return.
        kvr::setMessageHook({});
        return ended || asked.size() != 1 ? QStringLiteral("?") : asked.front();
    }
    // Waits until the form is active, because the keys sent later depend on the focus. A form that
    // does not become active only warns, and the test goes on.
    ModuleForm* shown(kvr::Module m) {
        ModuleForm* f = kvr::Forms::module(m);
        f->show();
        QApplication::setActiveWindow(f);
        if (!QTest::qWaitForWindowActive(f)) qWarning("form not active");
        return f;
    }
    // findChild() matches the type as well as the name, so a renamed control and one of another
    // type both end the run here. Callers therefore use the result without a null check.
    template <class T = QWidget>
    T* control(ModuleForm* f, const char* name) {
        T* w = f->findChild<T*>(QString::fromLatin1(name));
        if (!w) qFatal("no control %s", name);
        return w;
    }
    // Selecting all makes the typed text replace the old one, and Tab leaves the box, so a value
    // taken over only on leaving is taken over too.
    void typeAndLeave(ModuleForm* f, const char* box, const QString& text) {
        auto* b = control<QLineEdit>(f, box);
        b->setFocus(Qt::TabFocusReason);
        b->selectAll();
        QTest::keyClicks(b, text);
        QTest::keyClick(b, Qt::Key_Tab);
    }

  private slots:
    // The default locale is set last, so it holds whatever setupApplication() chose; the tests
    // type numbers with the decimal comma, such as "0,38".
    void initTestCase() {
        QVERIFY(config.ready());
        kvr::setupApplication(*qApp);
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }
    void init() {
        // Settings kept by an earlier test would otherwise make the result depend on the order of
        // the tests.
        QSettings(QStringLiteral("KVR"), QStringLiteral("kvr")).clear();
        test::freshForms();
        window = std::make_unique<frmMaine>();
        kvr::installFileCommands(*window);
        window->show();
    }
    void cleanup() {
        // The reverse of init(), which prepares the forms before it makes the window.
        window.reset();
        kvr::Forms::destroyAll();
    }

    // The forms' start-up, a calculation and the viewer leave the project as it was.
    void showingAndCalculatingChangeNothing() {
        int viewed = 0;
        // Counts instead of opening a viewer. The total of 1 belongs to the showResults() call
        // below, so no calculation or button in the loop may open one.
        kvr::Forms::setViewerOpener([&](std::optional<kvr::Module>) { ++viewed; });
        for (kvr::Module m : kvr::allModules()) {
            ModuleForm* f = shown(m);
            test::MessageLog log;  // a fresh input may be refused
            f->calculate();
            control<QPushButton>(f, "Command4")->click();
            QVERIFY(f->isHidden());
        }
        kvr::Forms::showResults(kvr::komnar::KomnarModule);
        kvr::Forms::setViewerOpener({});
        QCOMPARE(viewed, 1);
        QVERIFY(!kvr::Forms::project().modified());
        QCOMPARE(exitAsks(), ExitQuestion);
    }

    // An opened project, shown in every form, is what was opened.
    void openedProjectIsUnchanged() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("known.kvr"));
        test::writeFile(path, test::fixtureBytes("project-known.kvr"));
        test::MessageLog log;
        QVERIFY(kvr::openProjectPath(*window, path));
        QCOMPARE(log.texts(), QStringList());
        for (kvr::Module m : kvr::allModules()) {
            ModuleForm* f = shown(m);
            // Komnar's calculation copies the windows' K and temperature into the model.
            f->calculate();
            // Proves that the calculation took place; otherwise an unchanged project would show
            // nothing.
            QVERIFY(kvr::Forms::project().resultsValid(m));
            control<QPushButton>(f, "Command4")->click();
        }
        // Read before exitAsks(), which sets and clears a message hook of its own.
        QCOMPARE(log.texts(), QStringList());
        QCOMPARE(exitAsks(), ExitQuestion);
        // The same value typed again is no change.
        ModuleForm* komnar = shown(kvr::komnar::KomnarModule);
        // Taken from the box, so the test holds for any width in the fixture. While it is retyped
        // the box passes through other texts ("5,1" would go through "5" and "5,"), and only the
        // value left at the end may count.
        const QString width = control<QLineEdit>(komnar, "Text1")->text();
        typeAndLeave(komnar, "Text1", width);
        komnar->hide();
        QCOMPARE(exitAsks(), ExitQuestion);
    }

    // Each name picks a branch of everyEditCounts(). A new row needs a branch of its own, since a
    // name not found there runs the Komnar list's edit.
    void everyEditCounts_data() {
        QTest::addColumn<QString>("edit");
        QTest::newRow("student's surname") << "surname";
        QTest::newRow("Rosna box") << "Rosna box";
        QTest::newRow("Rosna name") << "Rosna name";
        QTest::newRow("Volna button") << "Volna button";
        QTest::newRow("Komnar box") << "Komnar box";
        QTest::newRow("Komnar list") << "Komnar list";
    }
    void everyEditCounts() {
        QFETCH(QString, edit);
        // The starting point: if the project were already changed here, the last check would prove
        // nothing about the edit.
        QCOMPARE(exitAsks(), ExitQuestion);
        if (edit == "surname") {
            // No Tab follows, so the surname has to count while the focus is still in its box.
            QTest::keyClicks(window->Text1(0), QStringLiteral("Ivanov"));
        } else if (edit == "Rosna box") {
            typeAndLeave(shown(kvr::rosna::RosnaModule), "Text7", QStringLiteral("0,38"));
        } else if (edit == "Rosna name") {
            typeAndLeave(shown(kvr::rosna::RosnaModule), "Text11", QStringLiteral("Omsk"));
        } else if (edit == "Volna button") {
            control<QPushButton>(shown(kvr::volna::VolnaModule), "Command2")
                ->click();  // a layer added
        } else if (edit == "Komnar box") {
            typeAndLeave(shown(kvr::komnar::KomnarModule), "Text12", QStringLiteral("18"));
        } else {
            auto* list = control<QComboBox>(shown(kvr::komnar::KomnarModule), "Combo3_1");
            list->setFocus(Qt::TabFocusReason);
            QTest::keyClick(list, Qt::Key_Down);
            // One step down from the first entry. It shows that the key reached the list, so a
            // failure below means the edit was not counted.
            QCOMPARE(list->currentIndex(), 1);
        }
        // existing() can give null for a form this row did not show, hence the test before hiding
        // it.
        for (kvr::Module m : kvr::allModules())
            if (ModuleForm* f = kvr::Forms::existing(m)) f->hide();
        QVERIFY(kvr::Forms::project().modified());
        QCOMPARE(exitAsks(), SaveChanges);
    }
};

// Makes the QApplication that the windows need. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestUnsavedChanges)
#include "test_unsaved_changes.moc"
