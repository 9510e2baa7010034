// The commands that draw nothing load QtCore and nothing of the window, the page or printing;
// those that draw go on in the program of the window, with the same exit status. The dynamic
// loader itself says what it loaded (LD_DEBUG), the exec included.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the kvr program under the dynamic loader's own logging and searches the log for library
// names. Each row gives the arguments, the expected exit status and whether the command draws. The
// test first prepares a JSON input in a temporary folder, then puts that folder in place of %1 and
// hands the arguments to runWatched(), which returns status, errors and log text. Logs and command
// outputs share the folder, so the logs are told apart by their "ld." prefix.
const QString kProject = QStringLiteral(KVR_FIXTURES "/project-known.kvr");

struct Loaded {
    // Stays -1 after a failed start, a timeout or a crash, and so matches no row, since rows
    // expect 0 or 2.
    int status = -1;
    QString libraries;  // every library the loader opened for the process
    QString err;
};

Loaded runWatched(const QStringList& args, const QTemporaryDir& dir) {
    const QString log = dir.filePath(QStringLiteral("ld"));
    // The loader adds a dot and the process id to the name in LD_DEBUG_OUTPUT, hence the pattern.
    // Old logs go first, or their libraries would count for this run.
    for (const QString& f : QDir(dir.path()).entryList({QStringLiteral("ld.*")}))
        QFile::remove(dir.filePath(f));
    QProcess p;
    // A copy: the removals below reach only the started program, not the test's own environment.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    env.insert(QStringLiteral("LD_DEBUG_OUTPUT"), log);
    // No catalogue of the user's or the system's in the listing.
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_DIRS"), dir.filePath(QStringLiteral("system")));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KVR_BINARY), args);
    Loaded r;
    if (!p.waitForFinished(60000)) {
        // The process is killed and waited for before p goes out of scope, and the caller gets the
        // default status -1.
        p.kill();
        p.waitForFinished(5000);
        return r;
    }
    // An exit code means something only after a normal exit.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromUtf8(p.readAllStandardError());
    for (const QString& f : QDir(dir.path()).entryList({QStringLiteral("ld.*")})) {
        QFile in(dir.filePath(f));
        if (in.open(QIODevice::ReadOnly)) r.libraries += QString::fromUtf8(in.readAll());
    }
    return r;
}

}  // namespace

class TestCliLibraries : public QObject {
    Q_OBJECT
  private slots:
    void onlyWhatTheyUse_data() {
        QTest::addColumn<QStringList>("args");  // %1 stands for the test's folder
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("draws");
        QTest::newRow("calc") << QStringList{"calc", kProject} << 0 << false;
        QTest::newRow("calc of a module")
            << QStringList{"calc", kProject, "--module", "komnar"} << 0 << false;
        QTest::newRow("dump") << QStringList{"dump", kProject} << 0 << false;
        QTest::newRow("build") << QStringList{"build", "%1/in.json", "-o", "%1/out.kvr"} << 0
                               << false;
        QTest::newRow("check") << QStringList{"check", kProject, "-o", "%1/group.json"} << 0
                               << false;
        QTest::newRow("check table") << QStringList{"check", kProject} << 0 << false;
        QTest::newRow("catalogue list") << QStringList{"catalogue", "list"} << 0 << false;
        QTest::newRow("version") << QStringList{"--version"} << 0 << false;
        QTest::newRow("wrong option") << QStringList{"--verison"} << 2 << false;
        QTest::newRow("mistyped command") << QStringList{"calcc", kProject} << 2 << false;
        QTest::newRow("report") << QStringList{"report", kProject, "--module",
                                               "rosna",  "-o",     "%1/page.txt"}
                                << 0 << true;
        // The refusal keeps status 2 although the page's library is loaded: the command decides
        // what is loaded, not its success.
        QTest::newRow("report refused")
            << QStringList{"report", kProject, "--module", "nothing", "-o", "%1/page.txt"} << 2
            << true;
        // Differs from the plain check rows by --reports, which alone turns draws to true.
        QTest::newRow("check with reports")
            << QStringList{"check", kProject, "--reports", "%1/pdf"} << 0 << true;
    }
    void onlyWhatTheyUse() {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(bool, draws);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        {
            QProcess dump;
            dump.start(QStringLiteral(KVR_BINARY), {QStringLiteral("dump"), kProject});
            QVERIFY(dump.waitForFinished(60000));
            // The inner scope closes the file, so in.json is fully written before the watched
            // command reads it. This dump runs without LD_DEBUG and leaves no log.
            QFile json(dir.filePath(QStringLiteral("in.json")));
            QVERIFY(json.open(QIODevice::WriteOnly));
            json.write(dump.readAllStandardOutput());
        }
        // The rows are built before the folder exists, so its path can only be filled in here.
        args.replaceInStrings(QStringLiteral("%1"), dir.path());
        const Loaded r = runWatched(args, dir);
        QVERIFY2(r.status == status, qPrintable(r.err));
        // Proves that the log was captured at all: with an empty text, every check below for an
        // absent library would pass.
        QVERIFY2(r.libraries.contains(QStringLiteral("libQt6Core.so")), qPrintable(r.libraries));
        for (const char* lib :
             {"libQt6Gui.so", "libQt6Widgets.so", "libQt6Network.so", "libcups.so"}) {
            // The names stop at ".so", so a versioned file such as libQt6Gui.so.6 matches too.
            const bool loaded = r.libraries.contains(QLatin1String(lib));
            // What draws needs the page's library; the window's and printing's come with it.
            if (draws && QLatin1String(lib) == QLatin1String("libQt6Gui.so"))
                QVERIFY2(loaded, lib);
            else if (!draws)
                QVERIFY2(!loaded, lib);
        }
    }
};

QTEST_MAIN(TestCliLibraries)
#include "test_cli_libraries.moc"
