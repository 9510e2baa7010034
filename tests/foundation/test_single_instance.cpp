#include <QDir>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "shell/SingleInstance.h"

// The guard itself, and the program started twice.
class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void secondGuardRefusedFirstKeeps() {
        QTemporaryDir dir;
        const QString path = dir.filePath("kvr.lock");
        SingleInstance first(path);
        QVERIFY(first.acquire());
        // A second process is what matters; within one process QLockFile refuses a second
        // holder as well, so this is the same refusal.
        SingleInstance second(path);
        QVERIFY(!second.acquire());
    }

    void lockOfADeadRunDoesNotBlock() {
        QTemporaryDir dir;
        const QString path = dir.filePath("kvr.lock");
        // A lock file left behind by a process that no longer runs.
        QProcess dead;
        dead.start("/bin/true");
        QVERIFY(dead.waitForFinished());
        const qint64 pid = dead.processId() ? dead.processId() : 999999;
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(pid > 0 ? pid : 999999) + "\nkvr\n" +
                QSysInfo::machineHostName().toUtf8() + "\n");
        f.close();
        SingleInstance next(path);
        QVERIFY(next.acquire());
    }

    void secondProgramEndsFirstRuns() {
        QTemporaryDir tmp;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TMPDIR", tmp.path());
        QProcess first;
        first.setProcessEnvironment(env);
        first.start(KVR_BINARY, {});
        QVERIFY(first.waitForStarted());
        // Wait until the first run holds its lock.
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(tmp.path()).entryList({"kvr-*.lock"}).isEmpty(), 20000);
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
