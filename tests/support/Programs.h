#pragma once
// Running the built program and the system's tools, each wait bounded.
#include <QByteArray>
#include <QDataStream>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace test {

struct Run {
    int status = -1;  // the exit code; -1 when the program crashed
    QByteArray out, err;
};

// The built kvr (KVR_BINARY) with nothing of a display: the headless commands must not need one.
inline Run runKvr(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KVR_BINARY), args);
    if (!p.waitForFinished(60000)) qFatal("kvr did not finish");
    Run r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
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
