// The File menu's "Сохранить" and "Открыть" and the project named on the command line, driven
// through the main window's menu with the dialogs and message boxes answered.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <cstdio>

#include "TestSupport.h"
#include "app/AppSetup.h"
#include "app/FileCommands.h"
#include "app/frmMaine.h"
#include "check/GroupCheckWindow.h"
#include "format/FilePaths.h"
#include "page/Footer.h"
#include "project/Project.h"
#include "project/ProjectFile.h"
#include "tests/support/Files.h"
#include "ui/Forms.h"
#include "ui/ModuleForm.h"

using namespace kvr;

namespace {

// A module form that counts how often opening showed it the document.
class FakeForm : public ModuleForm {
  public:
    // The module number is kept because the base class asks for it through module(); one class can
    // so stand for each of the modules.
    explicit FakeForm(kvr::Module module) : module_(module) {}
    void showOpened() override { ++opens; }
    int opens = 0;

  protected:
    kvr::Module module() const override { return module_; }

  private:
    kvr::Module module_;
};

// The fixed time that saves of these tests are stamped with. It makes the date in a header
// predictable and lets two files saved at different moments be compared byte for byte.
const QDateTime kSaveMoment(QDate(2026, 12, 21), QTime(10, 30, 15));
const QString SaveChangesText = QStringLiteral("Сохранить изменения в проекте?");

// The cast is unchecked, so this may be called only after registerFakes() has set the factories
// and before freshProgram() clears them again.
FakeForm* fake(kvr::Module module) {
    return static_cast<FakeForm*>(kvr::Forms::module(module));
}

}  // namespace

// Each test drives a main window built by freshProgram(). It queues the answers of the file
// dialogs in FileAnswers and of the message boxes in MessageLog, triggers the menu through save()
// and open(), and then compares what was asked, what was written and what the window shows. The
// answers are taken in the order they were queued, so that order has to follow the dialogs of the
// command under test.
class TestFileCommands : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        // The recent projects of the tests never mix with the user's.
        QVERIFY(config_.ready());
        kvr::setupApplication(*qApp);
        // Set once for the whole run; no test changes it, and freshProgram() leaves it alone.
        setSaveClock([] { return kSaveMoment; });
    }

    void init() {
        // Cleared before freshProgram(), because a new window fills its recent projects menu from
        // these settings. In the other order the entries of the previous test would still be in
        // the menu.
        QSettings(QStringLiteral("KVR"), QStringLiteral("kvr")).clear();
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        freshProgram();
    }
    void cleanup() {
        // The group check window is shown from the main window, so it goes first, then the main
        // window and the module forms. The folder is removed last, when nothing that worked with
        // its files is left.
        GroupCheckWindow::destroyInstance();
        window_.reset();
        kvr::Forms::destroyAll();
        dir_.reset();
    }

    void saveNamesTheFile_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        // A name that ends in .kvr in whatever case stays as typed; another ending is kept and
        // .kvr put behind it, so "work.txt" becomes "work.txt.kvr" and not "work.kvr".
        QTest::newRow("no extension") << "work"
                                      << "work.kvr";
        QTest::newRow("upper case kept") << "work.KVR"
                                         << "work.KVR";
        QTest::newRow("mixed case kept") << "Work.Kvr"
                                         << "Work.Kvr";
        QTest::newRow("other extension") << "work.txt"
                                         << "work.txt.kvr";
    }
    void saveNamesTheFile() {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        test::MessageLog log;
        test::FileAnswers files({dir_->filePath(chosen)});
        save();
        QCOMPARE(files.calls().size(), std::size_t(1));
        QCOMPARE(files.calls()[0].kind, FileDialogKind::Save);
        QCOMPARE(files.calls()[0].filter, QStringLiteral("Файлы (KVR) (*.kvr)"));
        QCOMPARE(log.texts(), QStringList());
        QCOMPARE(test::readAll(dir_->filePath(written)).size(), ProjectFileSize);
        // For a chosen "work.KVR" this looks for "work.KVR.kvr": the extension must not be added a
        // second time.
        QVERIFY(!QFileInfo::exists(dir_->filePath(written + ".kvr")));
    }

    void saveWritesTheWindowAndTheModules() {
        registerFakes();
        test::typeInto(window_->Text1(0), QStringLiteral("Иванов"));
        test::typeInto(window_->Text1(3), QStringLiteral(" ФТФ-2-31 "));
        const QString path = dir_->filePath(QStringLiteral("a.kvr"));
        test::MessageLog log;
        test::FileAnswers files({path});
        save();
        const QByteArray b = test::readAll(path);
        // The parts add up to this size: 16 bytes of signature, 8 of date and four fields of 25
        // make a header of 124; the blocks of 420, 785 and 216 follow at 124, 544 and 1329 and end
        // at 1545.
        QCOMPARE(b.size(), 1545);
        QCOMPARE(b.left(16), QByteArray("KVR1.0          "));
        // The date is a little-endian double counted in days. The time of day is its fraction, so
        // the comparison also shows that 10:30:15 survives the way there and back.
        QCOMPARE(dateFromDays(qFromLittleEndian<double>(b.constData() + 16)), kSaveMoment);
        // Text is stored with one byte for a letter and filled up with blanks: the 6 letters typed
        // take 6 bytes and 19 blanks follow. Field i starts at 24 + 25 * i, so the second is at 49
        // and the fourth at 99.
        QCOMPARE(b.mid(24, 25), QByteArray("\xC8\xE2\xE0\xED\xEE\xE2").leftJustified(25, ' '));
        QCOMPARE(b.mid(49, 25), QByteArray(25, ' '));
        // Typed text keeps its blanks.
        QCOMPARE(b.mid(99, 25), QByteArray(" \xD4\xD2\xD4-2-31 ").leftJustified(25, ' '));
        QCOMPARE(b.mid(124, 420), test::savedBlock(kvr::rosna::RosnaModule));
        QCOMPARE(b.mid(544, 785), test::savedBlock(kvr::volna::VolnaModule));
        QCOMPARE(b.mid(1329, 216), test::savedBlock(kvr::komnar::KomnarModule));
        // Saving leaves the status panel alone; the date shown there comes from opening a project.
        QCOMPARE(window_->statusText(), QString());
    }

    void cancelledDialogsDoNothing() {
        window_->setStatusText(QStringLiteral("как было"));
        test::MessageLog log;
        // With no answer queued, each dialog counts as cancelled. Both are still recorded, which
        // shows that the commands got as far as asking.
        test::FileAnswers files;
        save();
        open();
        QCOMPARE(files.calls().size(), std::size_t(2));
        QCOMPARE(files.calls()[1].kind, FileDialogKind::Open);
        QCOMPARE(files.calls()[1].filter, QStringLiteral("Файлы (KVR) (*.kvr)"));
        QCOMPARE(log.texts(), QStringList());
        QCOMPARE(window_->statusText(), QStringLiteral("как было"));
        // Nothing may be created before a name is chosen, so the folder has to stay empty.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void overwriteAnsweredNo() {
        const QString path = dir_->filePath(QStringLiteral("work.kvr"));
        const QByteArray old(5000, 'o');
        test::writeFile(path, old);
        // Read before the save, since the question quotes the time of the file that is about to be
        // replaced.
        const QDateTime modified = QFileInfo(path).lastModified();
        test::MessageLog log(QMessageBox::No);
        // The name is given without its extension, yet the question below is about work.kvr. The
        // extension therefore has to be added before the program looks whether the file exists;
        // otherwise the old file would be replaced unasked.
        test::FileAnswers files({dir_->filePath(QStringLiteral("work"))});
        save();
        QCOMPARE(log.calls().size(), std::size_t(1));
        QCOMPARE(log.calls()[0].text, QStringLiteral("Заменить существующий файл:   ") + path +
                                          QStringLiteral(" Сохранённый: ") +
                                          generalDateText(modified));
        QCOMPARE(log.calls()[0].icon, MsgIcon::None);
        QCOMPARE(log.calls()[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(test::readAll(path), old);
    }

    void overwriteAnsweredYesLeavesNoTail() {
        const QString path = dir_->filePath(QStringLiteral("work.kvr"));
        // The old file is longer than a project, 5000 bytes against 1545. Writing over its start
        // without cutting the rest would leave 3455 old bytes behind.
        test::writeFile(path, QByteArray(5000, 'o'));
        test::MessageLog log(QMessageBox::Yes);
        test::FileAnswers files({path});
        save();
        QCOMPARE(log.calls().size(), std::size_t(1));
        const QByteArray b = test::readAll(path);
        QCOMPARE(b.size(), 1545);
        QVERIFY(readProject(b));
        // Hidden files are listed too, so a temporary file left beside the project would be
        // noticed.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"work.kvr"});
    }

    void failedSaveWarnsAndKeepsWhatWasThere() {
        // The name is taken by a folder: asked, answered Yes, the write fails.
        QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("taken.kvr/inner")));
        {
            test::MessageLog log(QMessageBox::Yes);
            test::FileAnswers files({dir_->filePath(QStringLiteral("taken.kvr"))});
            save();
            // The first message is the question about replacing, the second the warning. The
            // warning has two lines: the fixed text, then the reason with the full path.
            QCOMPARE(log.calls().size(), std::size_t(2));
            const QStringList said = log.calls()[1].text.split(QLatin1Char('\n'));
            QCOMPARE(said.size(), 2);
            QCOMPARE(said[0], QString::fromUtf8(NotSavedText));
            QVERIFY2(said[1].startsWith(QStringLiteral("Не удалось записать файл «%1»: ")
                                            .arg(dir_->filePath(QStringLiteral("taken.kvr")))) &&
                         said[1].size() > 40,
                     qPrintable(said[1]));
            QCOMPARE(log.calls()[1].icon, MsgIcon::Warning);
            // The folder inside still stands, so the Yes to replacing did not cost the user what
            // was stored under that name.
            QVERIFY(QFileInfo(dir_->filePath(QStringLiteral("taken.kvr/inner"))).isDir());
        }
        // A folder that does not exist: nothing to ask, the write fails, nothing is created.
        {
            test::MessageLog log;
            test::FileAnswers files({dir_->filePath(QStringLiteral("missing/work"))});
            save();
            QCOMPARE(log.texts().size(), 1);
            QVERIFY(log.texts()[0].startsWith(QString::fromUtf8(NotSavedText) +
                                              QStringLiteral("\nНе удалось записать файл")));
            QVERIFY(!QFileInfo::exists(dir_->filePath(QStringLiteral("missing"))));
        }
        // Holds for both failed saves together: neither left a temporary file or a new folder
        // behind.
        QCOMPARE(
            QDir(dir_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"taken.kvr"});
    }

    void openShowsTheSavedDateAndTrimmedFields() {
        const QString path = dir_->filePath(QStringLiteral("known.kvr"));
        test::writeFile(path, test::fixtureBytes("project-known.kvr"));
        test::MessageLog log;
        test::FileAnswers files({path});
        open();
        QCOMPARE(log.texts(), QStringList());
        // The date is the one stored in the file. It lies a year after kSaveMoment, so a panel
        // that showed the moment of the save instead would differ in the check at the end.
        QCOMPARE(window_->statusText(),
                 generalDateText(QDateTime(QDate(2027, 12, 21), QTime(18, 0))));
        QCOMPARE(window_->Text1(0)->text(), QStringLiteral("Иванов"));
        QCOMPARE(window_->Text1(1)->text(), QStringLiteral("Пётр"));
        // This name has exactly 25 characters and fills its field without a blank, so trimming
        // must not take a letter from it.
        QCOMPARE(window_->Text1(2)->text(), QStringLiteral("Константинопольский-Задун"));
        QCOMPARE(window_->Text1(3)->text(), QStringLiteral("ФТФ-2-31"));
        // Saving afterwards leaves the panel as it is.
        files.add(dir_->filePath(QStringLiteral("again.kvr")));
        save();
        QCOMPARE(window_->statusText(),
                 generalDateText(QDateTime(QDate(2027, 12, 21), QTime(18, 0))));
    }

    void openShowsEachFormTheBlocksRead() {
        registerFakes();
        // No form exists yet, so the forms found after opening were created by the command itself,
        // and the count of 1 shows that each was given the document once and not again on top of
        // its creation.
        QVERIFY(!kvr::Forms::existing(kvr::rosna::RosnaModule));
        const QByteArray k = test::fixtureBytes("project-known.kvr");
        // The upper-case extension has to be accepted for opening as well as for saving.
        const QString path = dir_->filePath(QStringLiteral("WORK.KVR"));
        test::writeFile(path, k);
        test::MessageLog log;
        test::FileAnswers files({path});
        open();
        QCOMPARE(log.texts(), QStringList());
        for (kvr::Module m : kvr::allModules()) {
            QVERIFY(kvr::Forms::existing(m));
            QCOMPARE(fake(m)->opens, 1);
        }
        QCOMPARE(test::savedBlock(kvr::rosna::RosnaModule), k.mid(124, 420));
        QCOMPARE(test::savedBlock(kvr::volna::VolnaModule), k.mid(544, 785));
        QCOMPARE(test::savedBlock(kvr::komnar::KomnarModule), k.mid(1329, 216));
    }

    void modulesWithoutAFormLoseNothing() {
        const QByteArray k = test::fixtureBytes("project-known.kvr");
        const QString in = dir_->filePath(QStringLiteral("in.kvr"));
        const QString out = dir_->filePath(QStringLiteral("out.kvr"));
        test::writeFile(in, k);
        test::MessageLog log;
        // freshProgram() has set empty factories, so no module has a form here. The blocks have to
        // travel from one file to the other through the project document alone.
        test::FileAnswers files({in, out});
        open();
        save();
        QCOMPARE(log.texts(), QStringList());
        // The header is left out because the save stamps its own date there; from byte 124 on the
        // two files have to agree to the end.
        QCOMPARE(test::readAll(out).mid(124), k.mid(124));
    }

    // The thermal-protection inputs travel through opening and saving; a cut block of them
    // opens the three blocks with a warning.
    void thermalInputsOpenAndSave() {
        const QByteArray t = test::fixtureBytes("rosna-thermal.kvr");
        const QString in = dir_->filePath(QStringLiteral("thermal.kvr"));
        const QString out = dir_->filePath(QStringLiteral("thermal-out.kvr"));
        test::writeFile(in, t);
        test::MessageLog log;
        test::FileAnswers files({in, out});
        open();
        QVERIFY(kvr::rosna::document(kvr::Forms::project()).thermal);
        // Filling in the document is not an edit. If opening left it modified, the next command
        // would ask to save a project the user never touched.
        QVERIFY(!kvr::Forms::project().modified());
        save();
        QCOMPARE(log.texts(), QStringList());
        // The comparison runs to the end of the file, so it takes in the three blocks and the
        // thermal block behind them.
        QCOMPARE(test::readAll(out).mid(124), t.mid(124));
    }
    void cutExtraBlockOpensWithAWarning() {
        const QString path = dir_->filePath(QStringLiteral("cut.kvr"));
        // The extra block is the last thing in the file, so losing 3 bytes damages it and leaves
        // the blocks before it whole.
        test::writeFile(path, test::fixtureBytes("rosna-thermal.kvr").chopped(3));
        test::MessageLog log;
        test::FileAnswers files({path});
        open();
        QCOMPARE(log.texts(), QStringList{QString::fromUtf8(ExtraBlockSkippedText)});
        QCOMPARE(log.calls()[0].icon, MsgIcon::Warning);
        QCOMPARE(window_->Text1(0)->text(), QStringLiteral("Иванов"));
        // The damaged block is dropped as a whole; no half-read thermal inputs may reach the
        // document.
        QVERIFY(!kvr::rosna::document(kvr::Forms::project()).thermal);
        // Compared with the other fixture, whose Rosna block is the same, so the warning did not
        // cost any of the module's ordinary input.
        QCOMPARE(test::savedBlock(kvr::rosna::RosnaModule),
                 test::fixtureBytes("project-known.kvr").mid(124, 420));
    }

    void saveOpenSaveIsByteIdentical() {
        registerFakes();
        const QByteArray k = test::fixtureBytes("project-known.kvr");
        // The models as stored, without the refresh of opening.
        const std::optional<Project> stored = readProject(k);
        QVERIFY(stored);
        kvr::rosna::model(kvr::Forms::project()) = kvr::rosna::model(*stored);
        kvr::volna::model(kvr::Forms::project()) = kvr::volna::model(*stored);
        kvr::komnar::model(kvr::Forms::project()) = kvr::komnar::model(*stored);
        test::typeInto(window_->Text1(0), QStringLiteral("Жукова"));
        test::typeInto(window_->Text1(1), QStringLiteral("Анна-Мария Ъ"));
        // Twenty-five letters fill the field to its last byte: a field cut one short or an ending
        // zero byte would lose a letter on the way through the file.
        window_->Text1(2)->setText(QString(25, QChar(0x0429)));
        test::typeInto(window_->Text1(3), QStringLiteral("ИСФ-1-07"));
        const QString first = dir_->filePath(QStringLiteral("first.kvr"));
        const QString second = dir_->filePath(QStringLiteral("second.kvr"));
        test::MessageLog log;
        test::FileAnswers files({first});
        save();

        // A fresh program opens it and saves it again.
        freshProgram();
        registerFakes();
        // The first answer serves open(), the second save(). The queue is the one used before
        // freshProgram(), which replaces the window but not the log or the answers.
        files.add(first);
        files.add(second);
        open();
        QCOMPARE(window_->Text1(2)->text(), QString(25, QChar(0x0429)));
        save();
        QCOMPARE(log.texts(), QStringList());
        // The whole files can be compared, header included, because the clock gives both saves the
        // same moment.
        QCOMPARE(test::readAll(second), test::readAll(first));
    }

    void refusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");  // empty: no file is made
        QTest::addColumn<QString>("message");
        const QString notName = QString::fromUtf8(NotKvrNameText);
        const QString notMine = QString::fromUtf8(NotMyFileText);
        QByteArray k = test::fixtureBytes("project-known.kvr");
        QByteArray v2 = k;
        // Each replacement is as long as what it replaces, so the blocks stay at their offsets and
        // only the signature is wrong. For KVR1.10 the seventh byte, a blank in KVR1.0, is
        // overwritten as well.
        v2.replace(0, 6, "KVR2.0");
        QByteArray v110 = k;
        v110.replace(0, 7, "KVR1.10");
        QByteArray badKomnar = k;
        badKomnar[KomnarOffset + 110] = 9;  // no such wall type
        QByteArray badVolna = k;
        badVolna[VolnaOffset] = 11;
        // The content of this row and the next is a valid project, so the refusal can come only
        // from the name. A missing file gets the same message as a wrong name; content that cannot
        // be read gets the other one.
        QTest::newRow("other extension") << "work.txt" << k << notName;
        QTest::newRow("kvr inside the name") << "work.kvr.bak" << k << notName;
        QTest::newRow("missing file") << "missing.kvr" << QByteArray() << notName;
        QTest::newRow("KVR2.0") << "v2.kvr" << v2 << notMine;
        QTest::newRow("KVR1.10") << "v110.kvr" << v110 << notMine;
        QTest::newRow("another program")
            << "zip.kvr" << QByteArray("PK\x03\x04 not a project") << notMine;
        // A cut at 1000 falls inside the Volna block, which runs from 544 to 1329, so the header
        // and the Rosna block are complete and still must not be taken over.
        QTest::newRow("short") << "short.kvr" << k.left(1000) << notMine;
        QTest::newRow("bad Volna block") << "volna.kvr" << badVolna << notMine;
        QTest::newRow("bad Komnar block") << "komnar.kvr" << badKomnar << notMine;
        QTest::newRow("a folder") << "folder.kvr" << QByteArray("(folder)") << notMine;
    }
    void refusals() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        registerFakes();
        const QString path = dir_->filePath(name);
        // This text is a mark and not content: it asks for a folder with the name of the project.
        if (content == "(folder)")
            QVERIFY(QDir(dir_->path()).mkpath(name));
        else if (!content.isEmpty())
            test::writeFile(path, content);

        // Two jobs: the name makes the project modified, so the question about saving comes first,
        // and its outer blanks would vanish if a refused opening still put trimmed fields into the
        // window.
        window_->Text1(0)->setText(QStringLiteral("  Прежняя  "));
        window_->setStatusText(QStringLiteral("прежний"));
        const QByteArray rosnaBefore = test::savedBlock(kvr::rosna::RosnaModule);
        test::MessageLog log;
        log.answer(QMessageBox::No);  // the name typed is not saved, and not lost either
        test::FileAnswers files({path});
        open();
        // The order matters: the question is settled before the file is looked at, and the refusal
        // follows it.
        QCOMPARE(log.texts(), (QStringList{SaveChangesText, message}));
        QCOMPARE(log.calls()[1].icon, MsgIcon::Critical);
        QCOMPARE(window_->Text1(0)->text(), QStringLiteral("  Прежняя  "));
        QCOMPARE(window_->Text1(1)->text(), QString());
        QCOMPARE(window_->statusText(), QStringLiteral("прежний"));
        // A form must not be told of an opening that was refused, for it would redraw as if there
        // were a new document.
        for (kvr::Module m : kvr::allModules()) QCOMPARE(fake(m)->opens, 0);
        QCOMPARE(test::savedBlock(kvr::rosna::RosnaModule), rosnaBefore);
        if (content.isEmpty()) QVERIFY(!QFileInfo::exists(path));
    }

    void refusalKeepsTheModulesWithoutAForm() {
        const QByteArray k = test::fixtureBytes("project-known.kvr");
        QByteArray bad = k;
        bad[KomnarOffset + 115] = 7;  // no such floor type: refused after Rosna and Volna parsed
        test::writeFile(dir_->filePath(QStringLiteral("bad.kvr")), bad);
        const QString out = dir_->filePath(QStringLiteral("out.kvr"));
        test::MessageLog log;
        test::FileAnswers files({dir_->filePath(QStringLiteral("bad.kvr")), out});
        open();
        save();
        QCOMPARE(log.texts(), QStringList{QString::fromUtf8(NotMyFileText)});
        // The project expected is one as the program starts with. A save after the refusal has to
        // give its blocks, which fails if Rosna or Volna had been copied into the document before
        // Komnar was found bad. Header bytes are left out of the comparison.
        Project startUp;
        startUp.header = currentHeader();
        QCOMPARE(test::readAll(out).mid(124), writeProject(startUp).mid(124));
    }

    void readOnlyFileOpens() {
        const QString path = dir_->filePath(QStringLiteral("ro.kvr"));
        test::writeFile(path, test::fixtureBytes("project-known.kvr"));
        // Opening needs no write access: a project opened for reading and writing would be refused
        // here.
        QVERIFY(
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        test::MessageLog log;
        test::FileAnswers files({path});
        open();
        QCOMPARE(log.texts(), QStringList());
        QCOMPARE(window_->Text1(0)->text(), QStringLiteral("Иванов"));
    }

    void commandLine_data() {
        QTest::addColumn<QString>("commandLine");  // %1 stands for the test's folder
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("loaded");
        const QString notName = QString::fromUtf8(NotKvrNameText);
        // The text is taken as one path: quotes around it are removed, and a blank inside it does
        // not split it, with or without quotes. Empty quotes name no file, so they give neither a
        // message nor a project.
        QTest::newRow("plain") << "%1/cmd.kvr" << QString() << true;
        QTest::newRow("quoted") << "\"%1/cmd.kvr\"" << QString() << true;
        QTest::newRow("blank in the name") << "%1/my work.kvr" << QString() << true;
        QTest::newRow("upper-case extension") << "%1/CMD.KVR" << QString() << true;
        QTest::newRow("missing") << "%1/missing.kvr" << notName << false;
        QTest::newRow("quoted missing") << "\"%1/missing.kvr\"" << notName << false;
        QTest::newRow("other extension") << "%1/cmd.txt" << notName << false;
        QTest::newRow("empty quotes") << "\"\"" << QString() << false;
    }
    void commandLine() {
        QFETCH(QString, commandLine);
        QFETCH(QString, message);
        QFETCH(bool, loaded);
        const QByteArray k = test::fixtureBytes("project-known.kvr");
        test::writeFile(dir_->filePath(QStringLiteral("cmd.kvr")), k);
        test::writeFile(dir_->filePath(QStringLiteral("CMD.KVR")), k);
        test::writeFile(dir_->filePath(QStringLiteral("cmd.txt")), k);
        test::writeFile(dir_->filePath(QStringLiteral("my work.kvr")), k);
        commandLine.replace(QStringLiteral("%1"), dir_->path());
        // Taken after the files are written, so that a difference at the end can come only from
        // the command.
        const QStringList before = QDir(dir_->path()).entryList(QDir::Files);
        test::MessageLog log;
        test::FileAnswers files;
        openProjectFromCommandLine(*window_, commandLine);
        QCOMPARE(log.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(window_->Text1(0)->text(), loaded ? QStringLiteral("Иванов") : QString());
        // A path given on the command line is opened or refused directly; no file dialog may
        // appear, not even when the file is missing.
        QCOMPARE(files.calls().size(), std::size_t(0));
        // A missing project is never created.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), before);
    }

    // A changed project is not dropped without a word: each road that replaces it asks first.
    void changesAreAskedFor_data() {
        QTest::addColumn<QString>("road");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("saveAs");  // what the save dialog answers; "-": not shown
        QTest::addColumn<bool>("opened");
        // Four roads by four outcomes give sixteen rows. An empty saveAs means that the save
        // dialog appears and is cancelled, while "-" means that it must not appear, so the two
        // cannot be merged.
        for (const char* road : {"menu", "Ctrl+O", "command line", "group check"}) {
            QTest::addRow("%s, Да", road) << road << int(QMessageBox::Yes) << "kept.kvr" << true;
            QTest::addRow("%s, Да, saving cancelled", road)
                << road << int(QMessageBox::Yes) << "" << false;
            QTest::addRow("%s, Нет", road) << road << int(QMessageBox::No) << "-" << true;
            QTest::addRow("%s, Отмена", road) << road << int(QMessageBox::Cancel) << "-" << false;
        }
    }
    void changesAreAskedFor() {
        QFETCH(QString, road);
        QFETCH(int, answer);
        QFETCH(QString, saveAs);
        QFETCH(bool, opened);
        registerFakes();
        // The project lies in a folder of its own, so the group check scans just that and never
        // meets kept.kvr, which is saved one level up.
        const QString group = dir_->filePath(QStringLiteral("group"));
        const QString known = group + QStringLiteral("/known.kvr");
        test::writeFile(known, test::fixtureBytes("project-known.kvr"));
        activate();
        test::typeInto(window_->Text1(0), QStringLiteral("Петров"));

        test::MessageLog log;
        log.answer(QMessageBox::StandardButton(answer));
        test::FileAnswers files;
        // The save dialog comes before the open dialog, so its answer is queued first. The command
        // line and the group check already know their file and get no answer for an open dialog.
        if (saveAs != "-") files.add(saveAs.isEmpty() ? QString() : dir_->filePath(saveAs));
        if (road == "menu" || road == "Ctrl+O") files.add(known);
        if (road == "menu") {
            open();
        } else if (road == "Ctrl+O") {
            QTest::keyClick(window_->Text1(0), Qt::Key_O, Qt::ControlModifier);
        } else if (road == "command line") {
            // Also the road of a file handed over by a later start.
            openProjectFromCommandLine(*window_, known);
        } else {
            doubleClickInGroupCheck(group, QStringLiteral("known.kvr"));
        }
        // value(0) yields an empty string when nothing was asked, so the row fails with a readable
        // difference instead of reading past the end of the list.
        QCOMPARE(log.texts().value(0), SaveChangesText);
        QCOMPARE(log.calls()[0].icon, MsgIcon::Question);
        QCOMPARE(log.calls()[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(log.texts().size(), 1);
        if (saveAs != "-") {
            QCOMPARE(files.calls().at(0).kind, FileDialogKind::Save);
        }
        const bool saved = !saveAs.isEmpty() && saveAs != "-";
        if (saved) {
            const QByteArray b = test::readAll(dir_->filePath(saveAs));
            // The file saved on the way holds the name as edited, so the save took place before
            // the new project replaced it.
            QCOMPARE(b.mid(24, 25), QByteArray("\xCF\xE5\xF2\xF0\xEE\xE2").leftJustified(25, ' '));
        }
        // A cancelled save cancels the command before its dialog.
        QCOMPARE(files.calls().size(),
                 std::size_t(saveAs != "-") + std::size_t((road == "menu" || road == "Ctrl+O") &&
                                                          (answer == QMessageBox::No || saved)));
        QCOMPARE(window_->Text1(0)->text(),
                 opened ? QStringLiteral("Иванов") : QStringLiteral("Петров"));
        // What was opened is the project now: nothing more to ask.
        QCOMPARE(kvr::Forms::project().modified(), !opened);
    }

    // Without a change nothing is asked, also after a save or an opening, after an edit undone,
    // and after a module's form edited its part and the edit was taken back.
    void noChangeNothingAsked_data() {
        QTest::addColumn<QString>("before");
        QTest::newRow("new project") << "";
        QTest::newRow("saved") << "saved";
        QTest::newRow("opened") << "opened";
        QTest::newRow("typed back") << "typed back";
        QTest::newRow("opened and typed back") << "opened, typed back";
    }
    void noChangeNothingAsked() {
        QFETCH(QString, before);
        const QString known = dir_->filePath(QStringLiteral("known.kvr"));
        test::writeFile(known, test::fixtureBytes("project-known.kvr"));
        {
            test::MessageLog log;
            test::FileAnswers files;
            if (before == "saved") {
                test::typeInto(window_->Text1(1), QStringLiteral("Анна"));
                files.add(dir_->filePath(QStringLiteral("saved.kvr")));
                save();
            }
            // The row's text is read from both ends: "opened, typed back" passes this test and the
            // next one and so runs both steps, while "opened" and "typed back" run one each.
            if (before.startsWith("opened")) {
                files.add(known);
                open();
            }
            if (before.endsWith("typed back")) {
                // The text to return to depends on the row: blank in a new project, the
                // 25-character name in the opened one.
                const QString was = window_->Text1(2)->text();
                test::typeInto(window_->Text1(2), QStringLiteral("Другое"));
                // Without this check the row could pass with an edit that never reached the
                // document.
                QVERIFY(kvr::Forms::project().modified());
                test::typeInto(window_->Text1(2), was);
            }
            QCOMPARE(log.texts(), QStringList());
        }
        QVERIFY(!kvr::Forms::project().modified());
        // A new log, so that what is found in it belongs to the opening below and not to the
        // preparation above.
        test::MessageLog log;
        test::FileAnswers files({known});
        open();
        QCOMPARE(log.texts(), QStringList());
        QCOMPARE(window_->Text1(0)->text(), QStringLiteral("Иванов"));
    }

    // A module's input counts as well as the student's data; a calculation does not.
    void moduleInputCounts() {
        const QByteArray k = test::fixtureBytes("project-known.kvr");
        Project& doc = kvr::Forms::project();
        QVERIFY(!doc.modified());
        doc.calculate(kvr::komnar::KomnarModule);
        QVERIFY(!doc.modified());
        // modified() has to compare contents: a flag set by the edit would stay true after the
        // value went back. A step of one half is exact in binary, so for ordinary heights the
        // subtraction restores the same float.
        kvr::komnar::model(doc).RoomHeight += 0.5f;
        QVERIFY(doc.modified());
        kvr::komnar::model(doc).RoomHeight -= 0.5f;
        QVERIFY(!doc.modified());
        // The thermal-protection inputs count too, once given.
        kvr::rosna::document(doc).thermal = kvr::rosna::ThermalModel{};
        QVERIFY(doc.modified());
        kvr::rosna::document(doc).thermal.reset();
        QVERIFY(!doc.modified());
        // The addition is done in int, so the sum is cast back to the field's type.
        kvr::rosna::model(doc).LayerCount = std::uint8_t(kvr::rosna::model(doc).LayerCount + 1);
        QVERIFY(doc.modified());
    }

    // "Последние проекты": what was opened or saved, newest first, eight at most, each once.
    void recentProjectsList() {
        registerFakes();
        const QByteArray k = test::fixtureBytes("project-known.kvr");
        QMenu* menu = window_->recentProjectsMenu();
        QVERIFY(menu);
        QVERIFY(!menu->menuAction()->isEnabled());  // nothing yet
        QStringList paths;
        for (int i = 0; i < 10; ++i) {
            paths << dir_->filePath(QStringLiteral("p%1.kvr").arg(i));
            // p0 to p5 are there to be opened and p9 to be replaced; p6 to p8 are left out because
            // the saves below create them.
            if (i < 6 || i == 9) test::writeFile(paths.back(), k);
        }
        test::MessageLog log(QMessageBox::Yes);
        test::FileAnswers files;
        for (int i = 0; i < 6; ++i) {
            files.add(paths[i]);
            open();
        }
        files.add(paths[1]);  // opened again: to the top, once
        open();
        for (int i = 6; i < 9; ++i) {
            files.add(paths[i]);
            save();
        }
        files.add(dir_->filePath(QStringLiteral("p9")));  // saved as p9.kvr over the old p9
        save();
        QCOMPARE(log.texts().size(), 1);  // "Заменить существующий файл…" of p9
        // A file that is refused is not remembered.
        const QString refused = dir_->filePath(QStringLiteral("refused.kvr"));
        test::writeFile(refused, QByteArray("not a project"));
        log.clear();
        files.add(refused);
        open();
        QCOMPARE(log.texts(), QStringList{QString::fromUtf8(NotMyFileText)});

        // After the first six openings the order is 5 4 3 2 1 0; opening p1 again makes it 1 5 4 3
        // 2 0. The four saves put 9 8 7 6 in front, which gives ten entries, and the limit of
        // eight drops p2 and p0.
        const QStringList expected{paths[9], paths[8], paths[7], paths[6],
                                   paths[1], paths[5], paths[4], paths[3]};
        QCOMPARE(recentProjects(), expected);
        QVERIFY(menu->menuAction()->isEnabled());
        QStringList shown;
        for (QAction* a : menu->actions()) shown << a->text();
        QCOMPARE(shown.size(), 8);
        // The ampersand makes the digit the entry's access key, and the path stands between
        // isolating characters.
        QCOMPARE(shown[0], QStringLiteral("&1 ") + isolated(paths[9]));
        QCOMPARE(shown[7], QStringLiteral("&8 ") + isolated(paths[3]));

        // A project that is gone shows disabled when the menu opens; the list keeps it.
        QVERIFY(QFile::remove(paths[7]));
        // The signal is sent by hand, which gives the menu its chance to look at the files again
        // without a popup on the screen. p7 is third in the list, hence index 2 below.
        emit menu->aboutToShow();
        QList<QAction*> items = menu->actions();
        QCOMPARE(items.size(), 8);
        for (int i = 0; i < 8; ++i) QCOMPARE(items[i]->isEnabled(), i != 2);

        // Kept for the next start of the program.
        freshProgram();
        registerFakes();
        menu = window_->recentProjectsMenu();
        // Read without aboutToShow this time: the new window has to fill the menu from the
        // settings and find the missing p7 at once.
        items = menu->actions();
        QCOMPARE(items.size(), 8);
        QCOMPARE(items[3]->toolTip(), isolated(paths[6]));
        QVERIFY(!items[2]->isEnabled());
        // An entry opens its project as "Открыть" does, and moves to the top.
        log.clear();
        // Entry 4 is p1, behind 9 8 7 6. The menu's actions are fetched again afterwards, because
        // the order has changed and the old list of pointers may no longer fit it.
        items[4]->trigger();
        QCOMPARE(log.texts(), QStringList());
        QCOMPARE(window_->Text1(0)->text(), QStringLiteral("Иванов"));
        QCOMPARE(recentProjects().first(), paths[1]);
        QCOMPARE(menu->actions().size(), 8);
        QCOMPARE(menu->actions()[0]->text(), QStringLiteral("&1 ") + isolated(paths[1]));
        // With unsaved changes it asks first.
        test::typeInto(window_->Text1(0), QStringLiteral("Петров"));
        log.answer(QMessageBox::Cancel);
        menu->actions()[1]->trigger();
        // The question names p1.kvr, the project that is open, and not p9.kvr, the one the entry
        // would have opened.
        QCOMPARE(log.texts(), QStringList{savesChangesOf(QStringLiteral("p1.kvr"))});
        QCOMPARE(window_->Text1(0)->text(), QStringLiteral("Петров"));
        QCOMPARE(recentProjects().first(), paths[1]);
    }

    // Names that are no UTF-8 and names with "&" come back as they were.
    void recentNamesComeBackWhole() {
        const QByteArray k = test::fixtureBytes("project-known.kvr");
        const QByteArray native = QFile::encodeName(dir_->path()) + "/\xcf\xf0 & co.kvr";
        const QString odd = decodePath(native);
        // Written with fopen because the name is a row of bytes that is not valid UTF-8; the bytes
        // have to reach the file system unchanged. decodePath() gives the QString that stands for
        // them in the program.
        FILE* f = std::fopen(native.constData(), "wb");
        QVERIFY(f);
        QCOMPARE(std::fwrite(k.constData(), 1, std::size_t(k.size()), f), std::size_t(k.size()));
        std::fclose(f);
        test::MessageLog log;
        test::FileAnswers files({odd});
        open();
        QCOMPARE(log.texts(), QStringList());
        QCOMPARE(recentProjects(), QStringList{odd});
        // The odd name has to survive being stored in the settings as well, so it is read back by
        // a new window.
        freshProgram();
        QCOMPARE(recentProjects(), QStringList{odd});
        QAction* entry = window_->recentProjectsMenu()->actions().value(0);
        QVERIFY(entry);
        QVERIFY(entry->isEnabled());
        // In the text of an action a single ampersand marks an access key and is not shown, so one
        // that belongs to the name has to be doubled.
        QVERIFY(entry->text().contains(QStringLiteral("&& co.kvr")));
        QVERIFY(entry->text().contains(QStringLiteral("\\xCF")));
        // Shows that the entry keeps the real path beside its text: the escaped text names no file
        // that exists.
        entry->trigger();
        QCOMPARE(window_->Text1(0)->text(), QStringLiteral("Иванов"));
    }

    // Control and direction characters of a name show escaped, the name isolated from the
    // entry's number, as the group check shows names.
    void recentNamesShowEscaped_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ESC") << QStringLiteral("a\x1b[31mb.kvr")
                             << QStringLiteral("a\\x1B[31mb.kvr");
        // The literal is split because a hexadecimal escape takes in as many hex digits as follow:
        // "\x07b" would be one character, 0x7B. The ESC row needs no split, since "[" is not such
        // a digit.
        QTest::newRow("BEL") << QStringLiteral(
                                    "a\x07"
                                    "b.kvr")
                             << QStringLiteral("a\\x07b.kvr");
        QTest::newRow("DEL") << QStringLiteral(
                                    "a\x7f"
                                    "b.kvr")
                             << QStringLiteral("a\\x7Fb.kvr");
        QTest::newRow("right-to-left override")
            << (QStringLiteral("ivanov") + QChar(0x202E) + QStringLiteral("rvk.exe.kvr"))
            << QStringLiteral("ivanov\\u202Ervk.exe.kvr");
        QTest::newRow("isolate") << (QStringLiteral("x") + QChar(0x2067) + QStringLiteral("y.kvr"))
                                 << QStringLiteral("x\\u2067y.kvr");
    }
    void recentNamesShowEscaped() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        const QString path = dir_->filePath(name);
        test::writeFile(path, test::fixtureBytes("project-known.kvr"));
        test::MessageLog log;
        test::FileAnswers files({path});
        open();
        QCOMPARE(log.texts(), QStringList());
        // The list keeps the path as it is on disk; escaping belongs to the display and must not
        // get into what is stored.
        QCOMPARE(recentProjects(), QStringList{path});
        QAction* entry = window_->recentProjectsMenu()->actions().value(0);
        QVERIFY(entry);
        const QString text = entry->text();
        QVERIFY2(text.startsWith(QStringLiteral("&1 ") + QChar(0x2068)), qPrintable(text));
        QVERIFY2(text.endsWith(shown + QChar(0x2069)), qPrintable(text));
        for (const QString& t : {text, entry->toolTip()}) {
            QVERIFY(t.endsWith(shown + QChar(0x2069)));
            // The first 4 characters are skipped, "&1 " and the opening isolate, and the last one,
            // the closing isolate, since the two isolates would fail the range check. In the tool
            // tip, which has no number, the same cut drops the isolate and the first 3 characters
            // of the path.
            for (const QChar c : t.mid(4, t.size() - 5)) {
                const char16_t v = c.unicode();
                // Refuses control characters below 0x20, DEL, the embedding and override
                // characters 202A to 202E and the isolates 2066 to 2069. One of these inside the
                // name could change how the rest of the entry is drawn.
                QVERIFY2(v >= 0x20 && v != 0x7F && !(v >= 0x202A && v <= 0x202E) &&
                             !(v >= 0x2066 && v <= 0x2069),
                         qPrintable(QString::number(v, 16)));
            }
        }
        entry->trigger();
        QCOMPARE(window_->Text1(0)->text(), QStringLiteral("Иванов"));
    }

    // "Да" to the question and "Сохранить" start the save dialog at the open project, by its
    // name, and the question names it; a new project leaves the start to the system.
    void saveStartsAtTheOpenProject_data() {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("opened");
        // Four roads, each with and without an opened project, and one row for a project saved
        // under another name make nine. That last row also starts from an opened project, so the
        // new place has to win over the old one.
        for (const char* road : {"Ctrl+S", "menu", "Да, opening another", "Да, exit"}) {
            QTest::addRow("%s, opened project", road) << road << true;
            QTest::addRow("%s, new project", road) << road << false;
        }
        QTest::newRow("saved as another name, Ctrl+S") << "saved elsewhere" << true;
    }
    void saveStartsAtTheOpenProject() {
        QFETCH(QString, road);
        QFETCH(bool, opened);
        const QString folder = dir_->filePath(QStringLiteral("Курсовая"));
        QVERIFY(QDir().mkpath(folder));
        const QString project = folder + QStringLiteral("/ivanov.kvr");
        const QString other = dir_->filePath(QStringLiteral("other.kvr"));
        const QByteArray k = test::fixtureBytes("project-known.kvr");
        test::writeFile(project, k);
        test::writeFile(other, k);
        activate();
        QString expected;  // where the dialog starts
        if (opened) {
            const QString cwd = QDir::currentPath();
            // Named as a double-click names it: relative to the program's folder.
            QDir::setCurrent(folder);
            test::MessageLog log;
            QVERIFY(openProjectFromCommandLine(*window_, QStringLiteral("ivanov.kvr")));
            // The former folder is restored before the save dialog is asked for. The program must
            // therefore have made "ivanov.kvr" absolute while opening it; a relative path kept
            // until now would point elsewhere.
            QDir::setCurrent(cwd);
            QCOMPARE(log.texts(), QStringList());
            expected = project;
        }
        if (road == "saved elsewhere") {
            const QString copy = dir_->filePath(QStringLiteral("copy.kvr"));
            test::FileAnswers files({copy});
            test::MessageLog log;
            save();
            QCOMPARE(log.texts(), QStringList());
            // A save moves the project to its new file, so the next dialog and the question go by
            // copy.kvr and no longer by ivanov.kvr.
            expected = copy;
        }
        // The edit is what makes the two "Да" roads ask. The Ctrl+S and menu roads save without a
        // question whether there is a change or not.
        test::typeInto(window_->Text1(0), QStringLiteral("Петров"));
        const QString question =
            expected.isEmpty() ? SaveChangesText : savesChangesOf(QFileInfo(expected).fileName());

        test::MessageLog log(QMessageBox::Yes);
        test::FileAnswers files({QString()});  // the dialog is cancelled: only its start counts
        bool ended = false;
        // Stands in for the real end of the program, which would take the test down with it, and
        // records whether the exit went through.
        window_->quitProgram = [&] { ended = true; };
        if (road == "Ctrl+S" || road == "saved elsewhere") {
            QTest::keyClick(window_->Text1(0), Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(log.texts(), QStringList());
        } else if (road == "menu") {
            save();
            QCOMPARE(log.texts(), QStringList());
        } else if (road == "Да, opening another") {
            openProjectFromCommandLine(*window_, other);
            QCOMPARE(log.texts(), QStringList{question});
        } else {
            window_->findChild<QAction*>(QStringLiteral("mnuExit"))->trigger();
            QCOMPARE(log.texts(), QStringList{question});
        }
        // On the exit road the answer was Да but the save dialog was cancelled, so the program has
        // to stay open with the edit in place.
        QVERIFY(!ended);
        QCOMPARE(files.calls().size(), std::size_t(1));
        QCOMPARE(files.calls()[0].kind, FileDialogKind::Save);
        QCOMPARE(files.calls()[0].directory, expected);
        QCOMPARE(window_->Text1(0)->text(), QStringLiteral("Петров"));
    }

  private:
    // U+2068 and U+2069 open and close an isolate: the direction of the text between them is
    // settled by itself and does not reorder what stands around it, here the entry's number or the
    // quotation marks.
    static QString isolated(const QString& path) { return QChar(0x2068) + path + QChar(0x2069); }
    static QString savesChangesOf(const QString& name) {
        return QStringLiteral("Сохранить изменения в проекте «") + isolated(name) +
               QStringLiteral("»?");
    }
    // Key clicks for shortcuts such as Ctrl+O need an active window, so this has to run before
    // them; showing the window alone is not enough.
    void activate() {
        window_->show();
        QApplication::setActiveWindow(window_.get());
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }
    // A real double-click on the project's row of the group check of `folder`.
    void doubleClickInGroupCheck(const QString& folder, const QString& file) {
        GroupCheckWindow& w = showGroupCheck(*window_);
        // The spy is set up before the scan starts, so a scan that finishes quickly is still
        // noticed.
        QSignalSpy done(&w, &GroupCheckWindow::scanFinished);
        w.scan(folder);
        QVERIFY(done.wait(60000));
        // Rows are searched in the unsorted model by the end of the file column, which may show
        // more than the bare name. If several rows match, the last is used.
        int row = -1;
        for (int r = 0; r < w.model()->rowCount(); ++r)
            if (w.model()
                    ->index(r, CheckTableModel::column(CheckField::File))
                    .data()
                    .toString()
                    .endsWith(file))
                row = r;
        QVERIFY(row >= 0);
        // The table shows the sorted model, where the row can stand elsewhere, so the index is
        // mapped before its rectangle is asked for.
        const QModelIndex at = w.sortedModel()->mapFromSource(
            w.model()->index(row, CheckTableModel::column(CheckField::Student)));
        const QRect rect = w.table()->visualRect(at);
        // Mouse events of a table go to its viewport, and visualRect() gives viewport coordinates.
        // The single click comes first, as with a real mouse, where a double-click follows an
        // ordinary press and release.
        QTest::mouseClick(w.table()->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(w.table()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Found by object name and triggered, so the test takes the same path as a click in the menu.
    // Renaming the action in the window would leave a null pointer here.
    void save() { window_->findChild<QAction*>(QStringLiteral("mnuSave"))->trigger(); }
    void open() { window_->findChild<QAction*>(QStringLiteral("mnuOpen"))->trigger(); }
    // Imitates a new start: window, forms and factories go and a new window gets its file
    // commands. The settings and the test's folder stay, which is what lets a test look at what
    // one run leaves to the next. A test that uses fakes has to call registerFakes() again
    // afterwards.
    void freshProgram() {
        window_.reset();
        kvr::Forms::destroyAll();
        for (kvr::Module m : kvr::allModules()) kvr::Forms::setModuleFactory(m, {});
        window_ = std::make_unique<frmMaine>();
        installFileCommands(*window_);
    }
    void registerFakes() {
        // The module is captured by value because the factory runs long after the loop variable is
        // gone.
        for (kvr::Module m : kvr::allModules())
            kvr::Forms::setModuleFactory(m, [m] { return new FakeForm(m); });
    }

    // Members are destroyed from the last to the first, so the window goes before the folder and
    // the private settings outlive both. Keep this order when adding a member.
    test::PrivateSettings config_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<frmMaine> window_;
};

QTEST_MAIN(TestFileCommands)
#include "test_file_commands.moc"
