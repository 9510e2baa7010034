// The desktop program started where it cannot open a window: no display at all, a display
// named that nothing serves, and one whose socket closes without a word. Each prints the same
// one-line notice and ends with 2; the headless commands do not need a display.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QtTest>

namespace {

const QString SocketDir = QStringLiteral("/tmp/.X11-unix");

struct Run {
    int exitCode = -1;
    bool crashed = false;
    QByteArray err, out;
};

// Runs kvr with `args` without any display but `display`, serving the event loop meanwhile
// (a server of the test may need it); every wait is bounded.
Run runKvr(const QString& display, const QStringList& args = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY", "XAUTHORITY"})
        env.remove(QString::fromLatin1(name));
    if (!display.isEmpty()) env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("XAUTHORITY"), QStringLiteral("/nonexistent"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KVR_BINARY), args);
    Run r;
    if (!p.waitForStarted(10000)) return r;
    QElapsedTimer clock;
    clock.start();
    while (!p.waitForFinished(20) && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
        return r;
    }
    r.exitCode = p.exitCode();
    r.crashed = p.exitStatus() == QProcess::CrashExit;
    r.err = p.readAllStandardError();
    r.out = p.readAllStandardOutput();
    return r;
}

// A display number that nothing serves: no socket, no lock file. Test runs side by side start
// their search at different numbers.
int freeDisplay() {
    const int first = 171 + int(QCoreApplication::applicationPid() % 60);
    for (int n = first; n < first + 60; ++n)
        if (!QFile::exists(SocketDir + QStringLiteral("/X%1").arg(n)) &&
            !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return n;
    return -1;
}

}  // namespace

class TestDisplay : public QObject {
    Q_OBJECT
  private slots:
    void noDisplayAtAll() {
        const Run r = runKvr(QString());
        QCOMPARE(r.exitCode, 2);
        QVERIFY(!r.crashed);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(r.err.endsWith('\n'));
        QVERIFY2(r.err.startsWith("kvr: "), r.err.constData());
    }

    void displayThatDoesNotAnswer_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("nothing serves it") << "none";
        QTest::newRow("nothing serves it, screen given") << "screen";
        QTest::newRow("its socket closes at once") << "closing";
    }
    void displayThatDoesNotAnswer() {
        QFETCH(QString, kind);
        const QByteArray notice = runKvr(QString()).err;
        const int n = freeDisplay();
        QVERIFY(n > 0);
        QLocalServer server;
        const QString socket = SocketDir + QStringLiteral("/X%1").arg(n);
        if (kind == "closing") {
            QVERIFY(QDir().mkpath(SocketDir));
            QVERIFY2(server.listen(socket), qPrintable(server.errorString()));
            connect(&server, &QLocalServer::newConnection, &server, [&server] {
                while (QLocalSocket* s = server.nextPendingConnection()) s->abort();
            });
        }
        const QString display = QStringLiteral(":%1").arg(n) + (kind == "screen" ? ".0" : "");
        const Run r = runKvr(display);
        server.close();
        QVERIFY(!r.crashed);  // Qt's abort dumped core here
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err, notice);
    }

    // The headless commands run whatever the display.
    void headlessCommandsNeedNoDisplay() {
        const QString project = QStringLiteral(KVR_FIXTURES "/project-known.kvr");
        const Run r = runKvr(QStringLiteral(":%1").arg(freeDisplay()), {"dump", project});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.err.isEmpty());
        QVERIFY(r.out.contains("\"rosna\""));
    }
};

QTEST_GUILESS_MAIN(TestDisplay)
#include "test_display.moc"
