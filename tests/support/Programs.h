#pragma once
// Running the built program and the system's tools, each wait bounded.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDataStream>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <vector>

extern char** environ;

namespace test {

struct Run {
    int status = -1;  // the exit code; -1 when the program crashed
    QByteArray out, err;
};

// The system's environment without a display: the headless commands must not need one.
inline QProcessEnvironment headless() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
}

// The built kvr (KVR_BINARY) in `env` (headless by default), waiting at most `ms`: one that does
// not finish is killed and reads as crashed.
inline Run runKvr(const QStringList& args, int ms = 60000,
                  const QProcessEnvironment& env = headless()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KVR_BINARY), args);
    if (!p.waitForFinished(ms)) {
        p.kill();
        p.waitForFinished(5000);
        qWarning("kvr %s did not finish", qPrintable(args.join(QLatin1Char(' '))));
        return {};
    }
    Run r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The same with the arguments as bytes (QProcess would pass them as UTF-8), in `folder` when
// one is given, headless.
inline Run runKvrRaw(const QList<QByteArray>& args, const QByteArray& folder = {}, int ms = 60000) {
    Run r;
    std::vector<QByteArray> env;
    for (char** e = environ; *e; ++e) {
        const QByteArray v(*e);
        if (!v.startsWith("DISPLAY=") && !v.startsWith("WAYLAND_DISPLAY=") &&
            !v.startsWith("QT_QPA_PLATFORM="))
            env.push_back(v);
    }
    std::vector<char*> envp;
    for (QByteArray& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    if (!folder.isEmpty()) posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    QList<QByteArray> all{QByteArray(KVR_BINARY)};
    all += args;
    std::vector<char*> argv;
    for (QByteArray& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, KVR_BINARY, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    if (spawned != 0) {
        ::close(out[0]);
        ::close(err[0]);
        return r;
    }
    QElapsedTimer clock;
    clock.start();
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    while (open > 0 && clock.elapsed() < ms) {
        if (::poll(fds, 2, 1000) <= 0) continue;
        for (pollfd& p : fds) {
            if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            const ssize_t n = ::read(p.fd, buf, sizeof buf);
            if (n > 0) {
                (p.fd == out[0] ? r.out : r.err).append(buf, n);
            } else {
                ::close(p.fd);
                p.fd = -1;
                --open;
            }
        }
    }
    if (open > 0) {
        ::kill(pid, SIGKILL);
        qWarning("kvr did not finish");
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    for (pollfd& p : fds)
        if (p.fd >= 0) ::close(p.fd);
    r.status = open == 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The object a command printed; a text that is no JSON is named in the log.
inline QJsonObject jsonOf(const QByteArray& text) {
    QJsonParseError e{};
    const QJsonDocument d = QJsonDocument::fromJson(text, &e);
    if (e.error != QJsonParseError::NoError) qWarning("bad JSON: %s", qPrintable(e.errorString()));
    return d.object();
}

// A later start's request on the instance socket, framed as the program frames it.
inline QByteArray laterStartRequest(const QString& commandLine) {
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << quint32(0x4b565231) << commandLine << QByteArray();
    QByteArray framed;
    QDataStream(&framed, QIODevice::WriteOnly) << quint32(body.size());
    return framed + body;
}

// What a system tool (pdftotext, pdfinfo …) prints; empty when it fails or takes over 30 s.
inline QString runTool(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace test
