// The File menu's "Сохранить" and "Открыть" and the project named on the command line, driven
// through the main window's menu with the dialogs and message boxes answered.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "TestSupport.h"
#include "app/AppSetup.h"
#include "app/FileCommands.h"
#include "app/frmMaine.h"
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
    void calculate() override {}
    void showOpened() override { ++opens; }
    int opens = 0;
};

const QDateTime kSaveMoment(QDate(2026, 12, 21), QTime(10, 30, 15));

FakeForm* fake(kvr::Module module) {
    return static_cast<FakeForm*>(Forms::module(module));
}

}  // namespace

class TestFileCommands : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        kvr::setupApplication(*qApp);
        setSaveClock([] { return kSaveMoment; });
    }

    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        freshProgram();
    }
    void cleanup() {
        window_.reset();
        Forms::destroyAll();
        dir_.reset();
    }

    void saveNamesTheFile_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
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
        QCOMPARE(b.size(), 1545);
        QCOMPARE(b.left(16), QByteArray("KVR1.0          "));
        QCOMPARE(dateFromDays(qFromLittleEndian<double>(b.constData() + 16)), kSaveMoment);
        QCOMPARE(b.mid(24, 25), QByteArray("\xC8\xE2\xE0\xED\xEE\xE2").leftJustified(25, ' '));
        QCOMPARE(b.mid(49, 25), QByteArray(25, ' '));
        // Typed text keeps its blanks.
        QCOMPARE(b.mid(99, 25), QByteArray(" \xD4\xD2\xD4-2-31 ").leftJustified(25, ' '));
        QCOMPARE(b.mid(124, 420), test::savedBlock(kvr::Module::Rosna));
        QCOMPARE(b.mid(544, 785), test::savedBlock(kvr::Module::Volna));
        QCOMPARE(b.mid(1329, 216), test::savedBlock(kvr::Module::Komnar));
        QCOMPARE(window_->statusText(), QString());
    }

    void cancelledDialogsDoNothing() {
        window_->setStatusText(QStringLiteral("как было"));
        test::MessageLog log;
        test::FileAnswers files;
        save();
        open();
        QCOMPARE(files.calls().size(), std::size_t(2));
        QCOMPARE(files.calls()[1].kind, FileDialogKind::Open);
        QCOMPARE(files.calls()[1].filter, QStringLiteral("Файлы (KVR) (*.kvr)"));
        QCOMPARE(log.texts(), QStringList());
        QCOMPARE(window_->statusText(), QStringLiteral("как было"));
        QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void overwriteAnsweredNo() {
        const QString path = dir_->filePath(QStringLiteral("work.kvr"));
        const QByteArray old(5000, 'o');
        test::writeFile(path, old);
        const QDateTime modified = QFileInfo(path).lastModified();
        test::MessageLog log(QMessageBox::No);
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
        test::writeFile(path, QByteArray(5000, 'o'));
        test::MessageLog log(QMessageBox::Yes);
        test::FileAnswers files({path});
        save();
        QCOMPARE(log.calls().size(), std::size_t(1));
        const QByteArray b = test::readAll(path);
        QCOMPARE(b.size(), 1545);
        QVERIFY(readProject(b));
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"work.kvr"});
    }

    void failedSaveWarnsAndKeepsWhatWasThere() {
        // The name is taken by a folder: asked, answered Yes, the write fails.
        QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("taken.kvr/inner")));
        {
            test::MessageLog log(QMessageBox::Yes);
            test::FileAnswers files({dir_->filePath(QStringLiteral("taken.kvr"))});
            save();
            QCOMPARE(log.calls().size(), std::size_t(2));
            QCOMPARE(log.calls()[1].text, QString::fromUtf8(NotSavedText));
            QCOMPARE(log.calls()[1].icon, MsgIcon::Warning);
            QVERIFY(QFileInfo(dir_->filePath(QStringLiteral("taken.kvr/inner"))).isDir());
        }
        // A folder that does not exist: nothing to ask, the write fails, nothing is created.
        {
            test::MessageLog log;
            test::FileAnswers files({dir_->filePath(QStringLiteral("missing/work"))});
            save();
            QCOMPARE(log.texts(), QStringList{QString::fromUtf8(NotSavedText)});
            QVERIFY(!QFileInfo::exists(dir_->filePath(QStringLiteral("missing"))));
        }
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
        QCOMPARE(window_->statusText(),
                 generalDateText(QDateTime(QDate(2027, 12, 21), QTime(18, 0))));
        QCOMPARE(window_->Text1(0)->text(), QStringLiteral("Иванов"));
        QCOMPARE(window_->Text1(1)->text(), QStringLiteral("Пётр"));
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
        QVERIFY(!Forms::existing(kvr::Module::Rosna));
        const QByteArray k = test::fixtureBytes("project-known.kvr");
        const QString path = dir_->filePath(QStringLiteral("WORK.KVR"));
        test::writeFile(path, k);
        test::MessageLog log;
        test::FileAnswers files({path});
        open();
        QCOMPARE(log.texts(), QStringList());
        for (kvr::Module m : kvr::AllModules) {
            QVERIFY(Forms::existing(m));
            QCOMPARE(fake(m)->opens, 1);
        }
        QCOMPARE(test::savedBlock(kvr::Module::Rosna), k.mid(124, 420));
        QCOMPARE(test::savedBlock(kvr::Module::Volna), k.mid(544, 785));
        QCOMPARE(test::savedBlock(kvr::Module::Komnar), k.mid(1329, 216));
    }

    void modulesWithoutAFormLoseNothing() {
        const QByteArray k = test::fixtureBytes("project-known.kvr");
        const QString in = dir_->filePath(QStringLiteral("in.kvr"));
        const QString out = dir_->filePath(QStringLiteral("out.kvr"));
        test::writeFile(in, k);
        test::MessageLog log;
        test::FileAnswers files({in, out});
        open();
        save();
        QCOMPARE(log.texts(), QStringList());
        QCOMPARE(test::readAll(out).mid(124), k.mid(124));
    }

    void saveOpenSaveIsByteIdentical() {
        registerFakes();
        const QByteArray k = test::fixtureBytes("project-known.kvr");
        // The models as stored, without the refresh of opening.
        const std::optional<Project> stored = readProject(k);
        QVERIFY(stored);
        Forms::project().rosna = stored->rosna;
        Forms::project().volna = stored->volna;
        Forms::project().komnar = stored->komnar;
        test::typeInto(window_->Text1(0), QStringLiteral("Жукова"));
        test::typeInto(window_->Text1(1), QStringLiteral("Анна-Мария Ъ"));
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
        files.add(first);
        files.add(second);
        open();
        QCOMPARE(window_->Text1(2)->text(), QString(25, QChar(0x0429)));
        save();
        QCOMPARE(log.texts(), QStringList());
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
        v2.replace(0, 6, "KVR2.0");
        QByteArray v110 = k;
        v110.replace(0, 7, "KVR1.10");
        QByteArray badKomnar = k;
        badKomnar[KomnarOffset + 110] = 9;  // no such wall type
        QByteArray badVolna = k;
        badVolna[VolnaOffset] = 11;
        QTest::newRow("other extension") << "work.txt" << k << notName;
        QTest::newRow("kvr inside the name") << "work.kvr.bak" << k << notName;
        QTest::newRow("missing file") << "missing.kvr" << QByteArray() << notName;
        QTest::newRow("KVR2.0") << "v2.kvr" << v2 << notMine;
        QTest::newRow("KVR1.10") << "v110.kvr" << v110 << notMine;
        QTest::newRow("another program")
            << "zip.kvr" << QByteArray("PK\x03\x04 not a project") << notMine;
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
        if (content == "(folder)")
            QVERIFY(QDir(dir_->path()).mkpath(name));
        else if (!content.isEmpty())
            test::writeFile(path, content);

        window_->Text1(0)->setText(QStringLiteral("  Прежняя  "));
        window_->setStatusText(QStringLiteral("прежний"));
        const QByteArray rosnaBefore = test::savedBlock(kvr::Module::Rosna);
        test::MessageLog log;
        test::FileAnswers files({path});
        open();
        QCOMPARE(log.texts(), QStringList{message});
        QCOMPARE(log.calls()[0].icon, MsgIcon::Critical);
        QCOMPARE(window_->Text1(0)->text(), QStringLiteral("  Прежняя  "));
        QCOMPARE(window_->Text1(1)->text(), QString());
        QCOMPARE(window_->statusText(), QStringLiteral("прежний"));
        for (kvr::Module m : kvr::AllModules) QCOMPARE(fake(m)->opens, 0);
        QCOMPARE(test::savedBlock(kvr::Module::Rosna), rosnaBefore);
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
        Project startUp;
        startUp.header = currentHeader();
        QCOMPARE(test::readAll(out).mid(124), writeProject(startUp).mid(124));
    }

    void readOnlyFileOpens() {
        const QString path = dir_->filePath(QStringLiteral("ro.kvr"));
        test::writeFile(path, test::fixtureBytes("project-known.kvr"));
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
        const QStringList before = QDir(dir_->path()).entryList(QDir::Files);
        test::MessageLog log;
        test::FileAnswers files;
        openProjectFromCommandLine(*window_, commandLine);
        QCOMPARE(log.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(window_->Text1(0)->text(), loaded ? QStringLiteral("Иванов") : QString());
        QCOMPARE(files.calls().size(), std::size_t(0));
        // A missing project is never created.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), before);
    }

  private:
    void save() { window_->findChild<QAction*>(QStringLiteral("mnuSave"))->trigger(); }
    void open() { window_->findChild<QAction*>(QStringLiteral("mnuOpen"))->trigger(); }
    void freshProgram() {
        window_.reset();
        Forms::destroyAll();
        for (kvr::Module m : kvr::AllModules) Forms::setModuleFactory(m, {});
        window_ = std::make_unique<frmMaine>();
        installFileCommands(*window_);
    }
    void registerFakes() {
        for (kvr::Module m : kvr::AllModules)
            Forms::setModuleFactory(m, [] { return new FakeForm; });
    }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<frmMaine> window_;
};

QTEST_MAIN(TestFileCommands)
#include "test_file_commands.moc"
