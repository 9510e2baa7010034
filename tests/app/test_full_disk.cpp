// Saving onto a full file system loses nothing: a small tmpfs, mounted by the test and filled
// to the last page, receives the File menu's save, `kvr build` and `kvr report` of every kind.
// Each must keep the old file, leave no other file and say so. Mounting needs root (as in CI);
// elsewhere the test is skipped with a message.
#include <sys/mount.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>

#include "TestSupport.h"
#include "app/AppSetup.h"
#include "app/FileCommands.h"
#include "app/frmMaine.h"
#include "project/ProjectFile.h"
#include "tests/support/Files.h"
#include "ui/Forms.h"

using namespace kvr;

namespace {

using test::readAll;
using test::writeFile;

// Checks what a failed write leaves behind, both from the window and from the separate kvr
// program. Before each test the small disk is emptied, given an old project and then filled up;
// the test tries to write, then compares the directory listing and the old bytes with what was
// there before. One test first shows that the disk really refuses data and that the same build
// succeeds once room is made, so the failures seen elsewhere come from lack of space.
QString fixture(const char* name) {
    return QStringLiteral(KVR_FIXTURES "/") + QLatin1String(name);
}

// A status of -1 marks a run that did not exit normally, which keeps a crash apart from the
// program's own exit codes.
struct Run {
    int status = -1;
    QByteArray out, err;
};

// Waits up to a minute, then kills the process; the second wait lets QProcess collect its end, so
// that a killed run is reported as -1. Both output channels are read after the exit and kept
// apart.
Run runKvr(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(KVR_BINARY), args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
    }
    Run r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

}  // namespace

class TestFullDisk : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        if (::geteuid() != 0) QSKIP("mounting a small full file system needs root (CI runs so)");
        QVERIFY(mountDir_.isValid());
        disk_ = mountDir_.path();
        // The 256k limit keeps the filling short. The mount covers the empty temporary directory,
        // and errno is read straight after a failure so that the skip message gives the real
        // cause.
        if (::mount("tmpfs", QFile::encodeName(disk_).constData(), "tmpfs",
                    MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=256k,mode=0755") != 0)
            QSKIP(qPrintable(QStringLiteral("a tmpfs cannot be mounted here: %1")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno)))));
        mounted_ = true;
        kvr::setupApplication(*qApp);
    }
    void cleanupTestCase() {
        // Only a mount that succeeded is undone. MNT_DETACH takes it out of the tree even if
        // something still uses it, and this must come before QTemporaryDir removes its directory.
        if (mounted_) ::umount2(QFile::encodeName(disk_).constData(), MNT_DETACH);
    }

    // Hidden files are removed too, so a leftover from one test cannot appear in the next one's
    // listing. The old project must be written before fill(), as afterwards there is no room for
    // it.
    void init() {
        // The old project, then everything else the disk holds goes to a filler.
        for (const QString& f : QDir(disk_).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(QDir(disk_).filePath(f));
        writeFile(oldPath(), oldBytes());
        fill();
    }

    void theDiskIsFullIndeed() {
        // Without this the other tests would prove nothing.
        QFile f(QDir(disk_).filePath(QStringLiteral("probe")));
        // Unbuffered, so the write itself reports the error; with a buffer one byte would seem
        // accepted and fail only at the flush. Creating the empty file still works, as it needs no
        // data page.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        QCOMPARE(f.write("x", 1), qint64(-1));
        f.close();
        f.remove();
        // With room again the same build goes through.
        QFile::remove(QDir(disk_).filePath(QStringLiteral("fill")));
        const Run r = runKvr({QStringLiteral("build"), fixture("project-known.json"),
                              QStringLiteral("-o"), oldPath()});
        QCOMPARE(r.status, 0);
        QCOMPARE(readAll(oldPath()), readAll(fixture("project-known.kvr")));
    }

    void saveInTheWindowKeepsTheOldProject() {
        kvr::Forms::destroyAll();
        // Every module gets an empty factory, so this test saves without module forms.
        for (kvr::Module m : kvr::allModules()) kvr::Forms::setModuleFactory(m, {});
        frmMaine window;
        installFileCommands(window);
        test::MessageLog log(QMessageBox::Yes);  // yes, replace it
        test::FileAnswers files({oldPath()});
        window.findChild<QAction*>(QStringLiteral("mnuSave"))->trigger();
        // Two messages are expected in this order: the question about replacing the file, answered
        // Yes by the log, and then the warning that nothing was saved.
        QCOMPARE(log.texts().size(), 2);
        QVERIFY(log.texts().at(0).startsWith(QStringLiteral("Заменить существующий файл:")));
        QCOMPARE(log.last(), QString::fromUtf8(NotSavedText));
        QCOMPARE(log.calls().back().icon, MsgIcon::Warning);
        expectNothingLost();
    }

    // In the arguments %old and %disk are placeholders that the test fills in. overOld tells
    // whether a file of the target's name exists before the run; if not, none may exist after it.
    void commandLineWritesKeepTheOldFile_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("overOld");
        const QString k = fixture("project-known.kvr");
        const QString json = fixture("project-known.json");
        QTest::newRow("build over the old") << QStringList{"build", json, "-o", "%old"} << true;
        QTest::newRow("build, new name")
            << QStringList{"build", json, "-o", "%disk/new.kvr"} << false;
        for (const char* suffix : {"txt", "png", "pdf"}) {
            QTest::addRow("report .%s over the old", suffix)
                << QStringList{"report", k, "--module", "komnar", "-o", "%old." + QString(suffix)}
                << true;
            QTest::addRow("report .%s, new name", suffix)
                << QStringList{"report", k, "--module", "rosna", "-o", "%disk/r." + QString(suffix)}
                << false;
        }
    }
    void commandLineWritesKeepTheOldFile() {
        QFETCH(QStringList, args);
        QFETCH(bool, overOld);
        QString target = args.last();
        // The last argument is the output path: "%old.txt" becomes old.kvr.txt on the disk, and
        // "%disk/r.pdf" becomes r.pdf there.
        target.replace(QStringLiteral("%old"), oldPath()).replace(QStringLiteral("%disk"), disk_);
        args.last() = target;
        // When the target is old.kvr itself, init() has already written it. Other targets need the
        // filler removed first to make room, and fill() then creates it anew.
        if (overOld && target != oldPath()) {
            // An old report of that name, written before the disk filled up.
            QFile::remove(QDir(disk_).filePath(QStringLiteral("fill")));
            writeFile(target, oldBytes());
            fill();
        }
        const Run r = runKvr(args);
        // Exit code 2 is the reported failure; a crash or a timeout would give -1 and fail here.
        QCOMPARE(r.status, 2);
        // One newline, at the very end, means exactly one line of error text.
        QVERIFY2(r.err.count('\n') == 1 && r.err.endsWith('\n'), r.err.constData());
        QVERIFY2(QString::fromUtf8(r.err).contains(QStringLiteral("на диске нет места")),
                 r.err.constData());
        QVERIFY2(QString::fromUtf8(r.err).contains(target), r.err.constData());
        if (overOld) QCOMPARE(readAll(target), oldBytes());
        // Sorted by name to match the listing. A partly written or temporary file, hidden or not,
        // would be an extra entry and fail the comparison.
        QStringList expected{QStringLiteral("fill"), QStringLiteral("old.kvr")};
        if (overOld && target != oldPath()) expected << QFileInfo(target).fileName();
        expected.sort();
        QCOMPARE(QDir(disk_).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        QCOMPARE(readAll(oldPath()), oldBytes());
    }

  private:
    QString oldPath() const { return QDir(disk_).filePath(QStringLiteral("old.kvr")); }
    static QByteArray oldBytes() { return readAll(fixture("project-known.kvr")); }

    // Takes every free page of the disk.
    void fill() {
        // Unbuffered writes let the loops see at once when space runs out. Whole chunks go first,
        // at most 64 of 4096 bytes in 256k, and single bytes then use up any remainder smaller
        // than a chunk.
        QFile f(QDir(disk_).filePath(QStringLiteral("fill")));
        QVERIFY(f.open(QIODevice::Append | QIODevice::Unbuffered));
        const QByteArray chunk(4096, 'f');
        while (f.write(chunk) == chunk.size()) {
        }
        while (f.write("f", 1) == 1) {
        }
    }

    void expectNothingLost() {
        QCOMPARE(readAll(oldPath()), oldBytes());
        // The parentheses around the list keep the macro from taking its comma as an argument
        // separator.
        QCOMPARE(QDir(disk_).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{QStringLiteral("fill"), QStringLiteral("old.kvr")}));
    }

    QTemporaryDir mountDir_;
    QString disk_;
    // Set only after mount() succeeds; cleanupTestCase relies on it.
    bool mounted_ = false;
};

QTEST_MAIN(TestFullDisk)
#include "test_full_disk.moc"
