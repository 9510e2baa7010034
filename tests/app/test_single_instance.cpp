#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <memory>

#include "app/SingleInstance.h"
#include "tests/support/Programs.h"

using namespace kvr;

namespace {

// The other local user of the tests that need one; created when the tests run as root.
const char* const PeerName = "kvrtestpeer";

struct Peer {
    uid_t uid = 0;
    gid_t gid = 0;
};

// What the other user runs, copied where it can reach it: the build may lie under a folder of
// our own (a clone under `mktemp -d`), which the other user cannot enter.
class PeerFiles {
  public:
    PeerFiles() {
        if (!dir_.isValid() || ::chmod(QFile::encodeName(dir_.path()).constData(), 0755) != 0)
            return;
        kvr_ = copy(QStringLiteral(KVR_BINARY), "kvr", 0755);
        // kvr hands the window to the program beside it.
        if (copy(
                QFileInfo(QStringLiteral(KVR_BINARY)).dir().filePath(QStringLiteral("kvr-desktop")),
                "kvr-desktop", 0755)
                .isEmpty())
            kvr_.clear();
        self_ = copy(QCoreApplication::applicationFilePath(), "test", 0755);
        // The leak checker ends a program whose suppressions it cannot read.
        lsanOptions_ = qEnvironmentVariable("LSAN_OPTIONS");
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("suppressions=([^:]+)")).match(lsanOptions_);
        if (m.hasMatch())
            lsanOptions_.replace(m.capturedStart(1), m.capturedLength(1),
                                 copy(m.captured(1), "lsan.supp", 0644));
    }
    bool ready() const { return !kvr_.isEmpty() && !self_.isEmpty(); }
    // The program and this test program, as the other user may start them.
    const QString& kvr() const { return kvr_; }
    const QString& self() const { return self_; }
    const QString& lsanOptions() const { return lsanOptions_; }

  private:
    QString copy(const QString& from, const char* name, mode_t mode) {
        const QString to = dir_.filePath(QString::fromLatin1(name));
        if (!QFile::copy(from, to) || ::chmod(QFile::encodeName(to).constData(), mode) != 0)
            return QString();
        return to;
    }
    QTemporaryDir dir_;
    QString kvr_, self_, lsanOptions_;
};

const PeerFiles& peerFiles() {
    static const PeerFiles files;
    return files;
}

// The second user, or an empty reason why there is none.
std::optional<Peer> peerUser(QString* reason) {
    if (::geteuid() != 0) {
        *reason = "a second user needs root to make and to act as";
        return std::nullopt;
    }
    if (!::getpwnam(PeerName)) {
        const QString useradd = QStandardPaths::findExecutable("useradd", {"/usr/sbin", "/sbin"});
        if (useradd.isEmpty()) {
            *reason = "useradd is not installed";
            return std::nullopt;
        }
        QProcess add;
        add.start(useradd, {"--system", "--no-create-home", "--home-dir", "/nonexistent", "--shell",
                            "/usr/sbin/nologin", PeerName});
        add.waitForFinished(30000);
    }
    const passwd* pw = ::getpwnam(PeerName);
    if (!pw) {
        *reason = "useradd made no user";
        return std::nullopt;
    }
    if (!peerFiles().ready()) {
        *reason = "the programs could not be copied where the second user reaches them";
        return std::nullopt;
    }
    return Peer{pw->pw_uid, pw->pw_gid};
}

// A process that runs as `peer` (one of peerFiles()).
void runAs(QProcess& p, const Peer& peer) {
    QProcessEnvironment env = p.processEnvironment();
    if (env.isEmpty()) env = QProcessEnvironment::systemEnvironment();
    if (!peerFiles().lsanOptions().isEmpty())
        env.insert(QStringLiteral("LSAN_OPTIONS"), peerFiles().lsanOptions());
    p.setProcessEnvironment(env);
    p.setChildProcessModifier([peer] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(peer.gid) != 0 || ::setuid(peer.uid) != 0)
            ::_exit(126);
    });
}

// A folder `path` of `peer` with `mode`.
bool peerFolder(const QString& path, const Peer& peer, mode_t mode) {
    const QByteArray name = QFile::encodeName(path);
    return ::mkdir(name.constData(), mode) == 0 &&
           ::chown(name.constData(), peer.uid, peer.gid) == 0 &&
           ::chmod(name.constData(), mode) == 0;
}

// Serves the event loop until `done` or `ms` have passed.
template <class F>
bool waitUntil(F done, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(20);
    }
    return true;
}

// The environment of a run of the program without a session's runtime folder.
QProcessEnvironment noSession(const QString& tmp) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("XDG_RUNTIME_DIR");
    env.remove("KVR_INSTANCE_SOCKET");
    env.insert("TMPDIR", tmp);
    env.insert("HOME", tmp);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_LOGGING_RULES", "kvr.instance.info=true");
    return env;
}

// What a listener of another user does: hold the lock, listen, say "listening", and print each
// byte that anyone sends it.
int listenAsPeer(const QString& socket) {
    QLockFile lock(socket + ".lock");
    if (!lock.tryLock(0)) return 3;
    QLocalServer server;
    server.setSocketOptions(QLocalServer::WorldAccessOption);
    QLocalServer::removeServer(socket);
    if (!server.listen(socket)) return 4;
    QObject::connect(&server, &QLocalServer::newConnection, [&server] {
        while (QLocalSocket* s = server.nextPendingConnection()) {
            QObject::connect(s, &QLocalSocket::readyRead, s, [s] {
                const QByteArray bytes = s->readAll();
                std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
                std::fflush(stdout);
                s->putChar('k');
            });
        }
    });
    std::puts("listening");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

}  // namespace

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
        QVERIFY(guard.acquire());
        QVERIFY(!guard.listening());
    }

    // A folder that others may enter, or that is not a folder of ours, holds neither the lock
    // nor the socket: the program runs unguarded.
    void folderThatIsNotPrivate_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("open to the group") << "0770";
        QTest::newRow("open to all") << "0755";
        QTest::newRow("world-writable") << "1777";
        QTest::newRow("a link to a private folder") << "link";
        QTest::newRow("a file") << "file";
    }
    void folderThatIsNotPrivate() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString folder = dir.filePath("f");
        if (kind == "link") {
            QVERIFY(QDir().mkdir(dir.filePath("private")));
            QVERIFY(QFile::setPermissions(dir.filePath("private"),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            QVERIFY(SingleInstance::isPrivateFolder(dir.filePath("private")));
            QVERIFY(QFile::link(dir.filePath("private"), folder));
        } else if (kind == "file") {
            QFile f(folder);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkdir(folder));
            QCOMPARE(
                ::chmod(QFile::encodeName(folder).constData(), mode_t(kind.toUInt(nullptr, 8))), 0);
        }
        QVERIFY(!SingleInstance::isPrivateFolder(folder));
        SingleInstance guard(folder + "/kvr.socket");
        QVERIFY(guard.acquire());
        QVERIFY(!guard.listening());
        QVERIFY(!QFileInfo::exists(folder + "/kvr.socket.lock"));
        QVERIFY(!QFileInfo::exists(dir.filePath("private/kvr.socket.lock")));
        // A second guard there is not refused either: nothing holds a lock.
        SingleInstance second(folder + "/kvr.socket");
        QVERIFY(second.acquire());
    }

    // A runtime folder of the session that others may enter is passed over for the user's own.
    void sessionFolderThatIsNotPrivate() {
        QTemporaryDir tmp, session;
        const QByteArray oldTmp = qgetenv("TMPDIR"), oldRuntime = qgetenv("XDG_RUNTIME_DIR"),
                         oldName = qgetenv("KVR_INSTANCE_SOCKET");
        auto restore = qScopeGuard([&] {
            qputenv("TMPDIR", oldTmp);
            oldRuntime.isNull() ? qunsetenv("XDG_RUNTIME_DIR")
                                : qputenv("XDG_RUNTIME_DIR", oldRuntime);
            oldName.isNull() ? qunsetenv("KVR_INSTANCE_SOCKET")
                             : qputenv("KVR_INSTANCE_SOCKET", oldName);
        });
        QCOMPARE(::chmod(QFile::encodeName(session.path()).constData(), 0755), 0);
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", session.path().toLocal8Bit());
        qunsetenv("KVR_INSTANCE_SOCKET");
        const QString path = SingleInstance::defaultSocketPath();
        QVERIFY2(path.startsWith(tmp.path() + "/runtime-"), qPrintable(path));
        QVERIFY(SingleInstance::isPrivateFolder(QFileInfo(path).path()));
    }

    // Another local user made the runtime folder of our name first, or owns the socket's folder,
    // and listens there: the program takes neither, hands that user no name and opens its
    // window unguarded, saying so.
    void foldersOfAnotherUser_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("our runtime folder made first") << "runtime";
        QTest::newRow("a socket folder of theirs") << "socket";
    }
    void foldersOfAnotherUser() {
        QFETCH(QString, kind);
        QString reason;
        const std::optional<Peer> peer = peerUser(&reason);
        if (!peer) QSKIP(qPrintable(reason));
        QTemporaryDir dir;
        // A shared temporary folder like /tmp.
        const QString shared = dir.filePath("tmp");
        QVERIFY(QDir().mkdir(shared));
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        const QString ours = shared + "/runtime-" + QString::fromLocal8Bit(::getpwuid(0)->pw_name);
        QVERIFY(peerFolder(ours, *peer, 0700));
        QString socket = shared + "/kvr.socket";
        if (kind == "socket") {
            QVERIFY(peerFolder(shared + "/sock", *peer, 0777));
            socket = shared + "/sock/kvr.socket";
        }
        QProcess listener;
        runAs(listener, *peer);
        listener.start(peerFiles().self(), {"--listen-as-peer", socket});
        QVERIFY(listener.waitForReadyRead(20000));
        QCOMPARE(listener.readLine(), QByteArray("listening\n"));

        QProcess program;
        QProcessEnvironment env = noSession(shared);
        if (kind == "socket") env.insert("KVR_INSTANCE_SOCKET", socket);
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(shared);
        const QString project = QStringLiteral(KVR_FIXTURES "/project-known.kvr");
        program.start(KVR_BINARY, {project});
        QVERIFY(program.waitForStarted(10000));
        QByteArray err;
        const bool said = waitUntil(
            [&] {
                err += program.readAllStandardError();
                return err.contains("не личная") || program.state() == QProcess::NotRunning;
            },
            30000);
        QTest::qWait(500);
        const bool running = program.state() == QProcess::Running;
        program.kill();
        program.waitForFinished(5000);
        listener.kill();
        listener.waitForFinished(5000);
        // Not a byte of a request reached the other user.
        QCOMPARE(listener.readAll(), QByteArray());
        QVERIFY2(said && err.contains("не личная"), err.constData());
        QCOMPARE(err.count("не личная"), 1);
        // The window opened: the program did not end as a later start does.
        QVERIFY(running);
    }

    // The folder passes, but the one listening in it is another user: a later start sends it
    // nothing.
    void laterStartSendsNothingToAnotherUser() {
        QString reason;
        const std::optional<Peer> peer = peerUser(&reason);
        if (!peer) QSKIP(qPrintable(reason));
        QTemporaryDir dir;
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QString folder = dir.filePath("theirs");
        QVERIFY(peerFolder(folder, *peer, 0700));
        const QString socket = folder + "/s";
        QLockFile lock(socket + ".lock");
        QVERIFY(lock.tryLock(0));
        QLocalServer server;
        server.setSocketOptions(QLocalServer::WorldAccessOption);
        QVERIFY(server.listen(socket));
        QByteArray heard;
        int connections = 0;
        connect(&server, &QLocalServer::newConnection, &server, [&] {
            while (QLocalSocket* s = server.nextPendingConnection()) {
                ++connections;
                connect(s, &QLocalSocket::readyRead, s, [&heard, s] {
                    heard += s->readAll();
                    s->putChar('k');
                });
            }
        });
        QProcess program;
        QProcessEnvironment env = noSession(dir.path());
        env.insert("KVR_INSTANCE_SOCKET", socket);
        program.setProcessEnvironment(env);
        runAs(program, *peer);
        program.start(peerFiles().kvr(), {QStringLiteral("/tmp/secret-name.kvr")});
        QVERIFY(program.waitForStarted(10000));
        QVERIFY(waitUntil([&] { return program.state() == QProcess::NotRunning; }, 30000));
        QVERIFY(waitUntil([&] { return connections > 0; }, 1000));
        QTest::qWait(300);
        QCOMPARE(heard, QByteArray());
    }

    // The running program takes no name from a start of another user.
    void runningProgramTakesNothingFromAnotherUser() {
        QString reason;
        const std::optional<Peer> peer = peerUser(&reason);
        if (!peer) QSKIP(qPrintable(reason));
        QTemporaryDir dir;
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QString folder = dir.filePath("theirs");
        QVERIFY(peerFolder(folder, *peer, 0700));
        const QString socket = folder + "/s";
        QProcess program;
        QProcessEnvironment env = noSession(dir.path());
        env.insert("KVR_INSTANCE_SOCKET", socket);
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        runAs(program, *peer);
        program.start(peerFiles().kvr(), {});
        QByteArray log;
        QVERIFY(waitUntil(
            [&] {
                log += program.readAll();
                return log.contains("listening on") || program.state() == QProcess::NotRunning;
            },
            30000));
        QVERIFY2(log.contains("listening on"), log.constData());
        QLocalSocket client;
        client.connectToServer(socket);
        QVERIFY(client.waitForConnected(5000));
        client.write(test::laterStartRequest("/tmp/from-another-user.kvr"));
        client.flush();
        QVERIFY(waitUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }, 10000));
        QCOMPARE(client.bytesAvailable(), 0);
        QTest::qWait(300);
        log += program.readAll();
        program.kill();
        program.waitForFinished(5000);
        QVERIFY2(!log.contains("another start"), log.constData());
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

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--listen-as-peer") == 0)
        return listenAsPeer(QString::fromLocal8Bit(argv[2]));
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_single_instance.moc"
