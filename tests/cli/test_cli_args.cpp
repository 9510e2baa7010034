// The arguments of the headless commands as the system passes them: bytes. File names that are
// no UTF-8 or hold control characters, "--" before a name that begins with "-", and every
// refusal on one line of standard error.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include "cli/Cli.h"
#include "format/FilePaths.h"
#include "project/ProjectFile.h"
#include "tests/support/Files.h"
#include "tests/support/Programs.h"

// Starts the kvr program with raw byte arguments and checks its exit status, its two output
// streams and the files it writes. Before each row init() makes a new folder; the test puts
// fixture copies there, and runRaw() passes names relative to it, so outputs are read back from
// the same place. Functions ending in _data supply the rows for the test of the same name. The
// last test starts no process: it calls the command line functions directly.
extern char** environ;

namespace {

using test::Run;
using test::writeRaw;

Run runRaw(const QList<QByteArray>& args, const QByteArray& folder) {
    return test::runKvrRaw(args, folder);
}

// Ends the whole test program if the fixture cannot be opened, so callers use the bytes without a
// check.
QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(KVR_FIXTURES "/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly)) qFatal("fixture %s missing", name);
    return f.readAll();
}

// A file that cannot be read gives the same empty array as an empty file. Callers therefore
// compare with fixture bytes or look for a text, and a missing output fails either way.
QByteArray readRaw(const QByteArray& path) {
    const auto b = kvr::readFileBytes(kvr::decodePath(path));
    return b ? *b : QByteArray();
}

// Counting newlines catches a name echoed unescaped: "a\nb.kvr" printed raw would make two of
// them. Standard output must stay empty as well.
bool oneErrorLine(const Run& r) {
    return r.out.isEmpty() && r.err.endsWith('\n') && r.err.count('\n') == 1;
}

}  // namespace

class TestCliArgs : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls this before every data row too. Replacing dir_ deletes the previous folder
    // with its files, so no row can pass on the output of another. folder_ is kept as bytes so
    // that names that are no UTF-8 can be appended unchanged.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        folder_ = QFile::encodeName(dir_->path());
    }

    void namesThatAreNoUtf8_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("no UTF-8") << QByteArray("\xFF\xFE.kvr");
        // C8 opens a two-byte sequence in UTF-8, but E2 is no continuation byte (80 to BF), so the
        // name is already invalid at its first letter.
        QTest::newRow("Cyrillic in Windows-1251") << QByteArray("\xC8\xE2\xE0\xED\xEE\xE2.kvr");
        QTest::newRow("UTF-8") << QByteArray("Иванов.kvr");
    }
    void namesThatAreNoUtf8() {
        QFETCH(QByteArray, name);
        const QByteArray k = fixture("project-known.kvr");
        writeRaw(folder_ + '/' + name, k);
        Run r = runRaw({"calc", name, "--module", "komnar"}, folder_);
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains("\"ok\": true"));
        r = runRaw({"dump", name}, folder_);
        QCOMPARE(r.status, 0);
        // Dump and build form a round trip: the JSON saved here must build back into exactly the
        // fixture's bytes, under names that carry the same odd bytes.
        writeRaw(folder_ + "/" + name + ".json", r.out);
        // The outputs take exactly the names given.
        const QByteArray built = "b-" + name;
        r = runRaw({"build", name + ".json", "-o", built}, folder_);
        QCOMPARE(r.status, 0);
        QCOMPARE(readRaw(folder_ + '/' + built), k);
        const QByteArray page = name + ".txt";
        r = runRaw({"report", name, "--module", "rosna", "-o", page}, folder_);
        QCOMPARE(r.status, 0);
        QVERIFY(readRaw(folder_ + '/' + page).contains("KVR"));
    }

    void optionsEndAtTwoDashes() {
        const QByteArray k = fixture("project-known.kvr");
        writeRaw(folder_ + "/-x.kvr", k);
        // The file exists, so status 2 comes from reading "-x.kvr" as an option, not from a
        // missing file.
        Run r = runRaw({"calc", "-x.kvr"}, folder_);
        QCOMPARE(r.status, 2);
        QVERIFY(oneErrorLine(r));
        r = runRaw({"calc", "--module", "rosna", "--", "-x.kvr"}, folder_);
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains("\"rosna\""));
        // "-r.txt" needs no "--" before it: it follows -o and is taken as its value. Only the
        // project's own name has to stand behind the dashes.
        r = runRaw({"report", "--module", "volna", "-o", "-r.txt", "--", "-x.kvr"}, folder_);
        QCOMPARE(r.status, 0);
        QVERIFY(readRaw(folder_ + "/-r.txt").contains("KVR"));
        r = runRaw({"dump", "--", "-x.kvr"}, folder_);
        QCOMPARE(r.status, 0);
        writeRaw(folder_ + "/-in.json", r.out);
        r = runRaw({"build", "-o", "-y.kvr", "--", "-in.json"}, folder_);
        QCOMPARE(r.status, 0);
        QCOMPARE(readRaw(folder_ + "/-y.kvr"), k);
        // After "--" an option is a name like any other.
        r = runRaw({"calc", "--", "--module"}, folder_);
        // No file called --module is in the folder, so the refusal quotes it as a name.
        QCOMPARE(r.status, 2);
        QVERIFY(r.err.contains("«--module»"));
    }

    void refusalsStayOnOneLine_data() {
        // Each refusal names what it refuses, escaped, on one line.
        QTest::addColumn<QList<QByteArray>>("args");
        QTest::addColumn<QByteArray>("shown");
        // The doubled backslash in the expected text leaves two printable characters, a backslash
        // and an n, where the argument holds the single byte 0A.
        QTest::newRow("missing file with a newline")
            << QList<QByteArray>{"calc", "a\nb.kvr"} << QByteArray("«a\\nb.kvr»");
        // Printed raw, ESC [2J would clear the terminal.
        QTest::newRow("terminal escape in a name")
            << QList<QByteArray>{"dump", "\x1B[2J.kvr"} << QByteArray("«\\x1B[2J.kvr»");
        QTest::newRow("bytes that are no UTF-8")
            << QList<QByteArray>{"dump", "\xFF\n.kvr"} << QByteArray("«\\xFF\\n.kvr»");
        // The input is valid; the folder "none" is never made, so only the output can be refused.
        QTest::newRow("unwritable output")
            << QList<QByteArray>{"build", "in.json", "-o", "none/\r.kvr"}
            << QByteArray("«none/\\r.kvr»");
        QTest::newRow("unknown option")
            << QList<QByteArray>{"calc", "in.kvr", "--x\ny"} << QByteArray("--x\\ny");
        QTest::newRow("unknown module")
            << QList<QByteArray>{"calc", "in.kvr", "--module", "ro\nsna"} << QByteArray("ro\\nsna");
        QTest::newRow("unknown locale")
            << QList<QByteArray>{"report", "in.kvr", "--module", "rosna",
                                 "-o",     "r.txt",  "--locale", "x\ny"}
            << QByteArray("x\\ny");
        // This file exists and holds JSON, so its content is refused, not its absence.
        QTest::newRow("not a project")
            << QList<QByteArray>{"calc", "in.json\t"} << QByteArray("in.json\\t");
        QTest::newRow("first word an option") << QList<QByteArray>{"-\n"} << QByteArray("-\\n");
    }
    void refusalsStayOnOneLine() {
        QFETCH(QList<QByteArray>, args);
        QFETCH(QByteArray, shown);
        writeRaw(folder_ + "/in.kvr", fixture("project-known.kvr"));
        writeRaw(folder_ + "/in.json", fixture("project-known.json"));
        writeRaw(folder_ + "/in.json\t", fixture("project-known.json"));
        const Run r = runRaw(args, folder_);
        QCOMPARE(r.status, 2);
        QVERIFY2(oneErrorLine(r), r.err.constData());
        QVERIFY2(r.err.contains(shown), r.err.constData());
    }

    // A first word that can only be a mistyped command is refused on the terminal; anything that
    // may name a project goes to the window (here: no display, so its one notice).
    void mistypedCommand_data() {
        QTest::addColumn<QList<QByteArray>>("args");
        QTest::addColumn<QByteArray>("refused");  // the word the refusal names; empty: the window
        QTest::newRow("one word") << QList<QByteArray>{"chek"} << QByteArray("chek");
        QTest::newRow("more words") << QList<QByteArray>{"chek", "group"} << QByteArray("chek");
        // in.kvr exists, yet a project later in the line does not save an unknown first word.
        QTest::newRow("before a project")
            << QList<QByteArray>{"calk", "in.kvr", "--module", "rosna"} << QByteArray("calk");
        QTest::newRow("Cyrillic") << QList<QByteArray>{"проверка"} << QByteArray("проверка");
        // The literal is split because a hex escape takes every hex digit that follows: unsplit,
        // the "e" would become part of it.
        QTest::newRow("escape in the word")
            << QList<QByteArray>{"ch\x1B" "ek"} << QByteArray("ch\\x1Bek");
        QTest::newRow("an existing folder") << QList<QByteArray>{"group"} << QByteArray();
        QTest::newRow("an existing file") << QList<QByteArray>{"notes"} << QByteArray();
        QTest::newRow("a missing project") << QList<QByteArray>{"gone.kvr"} << QByteArray();
        QTest::newRow("a path") << QList<QByteArray>{"sub/chek"} << QByteArray();
        // Neither word is a file by itself; joined by a space they give "my work.kvr", which the
        // test writes.
        QTest::newRow("words that name a file")
            << QList<QByteArray>{"my", "work.kvr"} << QByteArray();
    }
    void mistypedCommand() {
        QFETCH(QList<QByteArray>, args);
        QFETCH(QByteArray, refused);
        QVERIFY(QDir(QString::fromLocal8Bit(folder_)).mkdir("group"));
        writeRaw(folder_ + "/notes", "text");
        writeRaw(folder_ + "/in.kvr", fixture("project-known.kvr"));
        writeRaw(folder_ + "/my work.kvr", fixture("project-known.kvr"));
        // Without a display the window's road ends at once with its own notice.
        const char* display[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
        QList<QByteArray> saved;
        for (const char* name : display) {
            // qgetenv gives a null array for a variable that is not set, which differs from one
            // set to an empty value. The guard below relies on this to put back only what was
            // there.
            saved << qgetenv(name);
            qunsetenv(name);
        }
        // The check macros return from the function when they fail, so the variables are restored
        // by a guard and not by a last statement; otherwise later rows would run in a changed
        // environment. The bound 3 must match the length of display.
        auto restore = qScopeGuard([&] {
            for (int i = 0; i < 3; ++i)
                if (!saved[i].isNull()) qputenv(display[i], saved[i]);
        });
        const Run r = runRaw(args, folder_);
        QCOMPARE(r.status, 2);
        QVERIFY(r.out.isEmpty());
        if (refused.isEmpty()) {
            QVERIFY2(r.err.contains("графического дисплея"), r.err.constData());
            return;
        }
        const QByteArray first = "kvr: неизвестная команда «" + refused + "»\n";
        QVERIFY2(r.err.startsWith(first), r.err.constData());
        // The list of commands follows.
        for (const char* command : {"kvr calc", "kvr report", "kvr dump", "kvr build", "kvr check"})
            QVERIFY2(r.err.contains(command), r.err.constData());
    }

    void theWindowTakesTheNameAfterTwoDashes() {
        QByteArray a0("kvr"), a1("--"), a2("-x.kvr"), b1("\xFF.kvr");
        char* dashes[] = {a0.data(), a1.data(), a2.data(), nullptr};
        QVERIFY(!kvr::isCliCommand("--"));
        QCOMPARE(kvr::windowCommandLine(3, dashes), QStringLiteral("-x.kvr"));
        char* bytes[] = {a0.data(), b1.data(), nullptr};
        // FF is no UTF-8, so the name must survive decoding to a QString and encoding back without
        // loss.
        QCOMPARE(kvr::encodePath(kvr::windowCommandLine(2, bytes)), b1);
    }

  private:
    std::unique_ptr<QTemporaryDir> dir_;
    QByteArray folder_;
};

// The guiless main creates a QCoreApplication, so the test itself needs no display.
QTEST_GUILESS_MAIN(TestCliArgs)
#include "test_cli_args.moc"
