#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "app/SingleInstance.h"

// The guard itself, and the program started twice.
class TestSingleInstance : public QObject {
    Q_OBJECT
  private slots:
    void secondGuardRefusedFirstKeeps() {
        QTemporaryDir dir;
        const QString path = dir.filePath("kvr.socket");
        SingleInstance first(path);
        QVERIFY(first.acquire());
        // A second process is what matters; within one process QLockFile refuses a second
        // holder as well, so this is the same refusal.
        SingleInstance second(path);
        QVERIFY(!second.acquire());
    }

    void lockOfADeadRunDoesNotBlock() {
        QTemporaryDir dir;
        const QString path = dir.filePath("kvr.socket");
        // A lock file left behind by a process that no longer runs.
        QProcess dead;
        dead.start("/bin/true");
        QVERIFY(dead.waitForFinished());
        const qint64 pid = dead.processId() ? dead.processId() : 999999;
        QFile f(path + ".lock");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(pid > 0 ? pid : 999999) + "\nkvr\n" +
                QSysInfo::machineHostName().toUtf8() + "\n");
        f.close();
        SingleInstance next(path);
        QVERIFY(next.acquire());
        QVERIFY(next.listening());
    }

    void noPlaceForALockStillStarts() {
        QTemporaryDir dir;
        SingleInstance guard(dir.filePath("missing/kvr.socket"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot create the lock"));
        QVERIFY(guard.acquire());
        QVERIFY(!guard.listening());
    }

    void socketIsTheUsersOwn_data() {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("expected");
        QTest::newRow("default") << ""
                                 << "RUNTIME/kvr.socket";
        QTest::newRow("a name") << "test.socket"
                                << "RUNTIME/test.socket";
        QTest::newRow("a path") << "/elsewhere/s"
                                << "/elsewhere/s";
    }
    void socketIsTheUsersOwn() {
        QFETCH(QString, variable);
        QFETCH(QString, expected);
        QTemporaryDir tmp;
        const QByteArray oldTmp = qgetenv("TMPDIR"), oldRuntime = qgetenv("XDG_RUNTIME_DIR"),
                         oldName = qgetenv("KVR_INSTANCE_SOCKET");
        auto restore = qScopeGuard([&] {
            qputenv("TMPDIR", oldTmp);
            oldRuntime.isNull() ? qunsetenv("XDG_RUNTIME_DIR")
                                : qputenv("XDG_RUNTIME_DIR", oldRuntime);
            oldName.isNull() ? qunsetenv("KVR_INSTANCE_SOCKET")
                             : qputenv("KVR_INSTANCE_SOCKET", oldName);
        });
        // Without a session's runtime folder the user gets a private one in the temporary folder.
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("KVR_INSTANCE_SOCKET", variable.toLocal8Bit());
        const QString path = SingleInstance::defaultSocketPath();
        const QString runtime = QFileInfo(path).path();
        QCOMPARE(path, QString(expected).replace("RUNTIME", runtime));
        if (!variable.startsWith('/')) {
            QVERIFY(runtime.startsWith(tmp.path() + "/"));
            QCOMPARE(QFileInfo(runtime).permissions() &
                         ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser | QFile::ReadOwner |
                           QFile::WriteOwner | QFile::ExeOwner),
                     QFile::Permissions());
            QCOMPARE(QFileInfo(runtime).ownerId(), uint(getuid()));
        }
    }

    void secondProgramEndsFirstRuns() {
        QTemporaryDir tmp;
        const QString socket = tmp.filePath("kvr.socket");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("KVR_INSTANCE_SOCKET", socket);
        QProcess first;
        first.setProcessEnvironment(env);
        first.start(KVR_BINARY, {});
        QVERIFY(first.waitForStarted());
        // Wait until the first run holds its lock and listens.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 20000);
        QVERIFY(QFileInfo::exists(socket + ".lock"));
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(KVR_BINARY, {});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished();
        // The killed run left its lock: the next start is not blocked by it.
        QProcess third;
        third.setProcessEnvironment(env);
        third.start(KVR_BINARY, {});
        QVERIFY(third.waitForStarted());
        QTest::qWait(1500);
        QCOMPARE(third.state(), QProcess::Running);
        third.kill();
        third.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
