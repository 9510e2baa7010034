#include "app/SingleInstance.h"

#include <QApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <deque>

#include "app/FileCommands.h"
#include "app/frmMaine.h"

// Off unless asked for (QT_LOGGING_RULES="kvr.instance.info=true"): what the running program
// did with the starts handed to it.
Q_LOGGING_CATEGORY(lcInstance, "kvr.instance", QtWarningMsg)

namespace {

// One request: its length, then the tag, the command line and the activation token.
constexpr quint32 RequestTag = 0x4b565231;  // "KVR1"
constexpr qint64 MaxRequestBytes = 64 * 1024;
constexpr char Accepted = 'k';
// A peer that connects and never finishes its request is dropped.
constexpr int RequestTimeoutMs = 5000;

QByteArray encodeRequest(const QString& commandLine, const QByteArray& token) {
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << RequestTag << commandLine << token;
    QByteArray framed;
    QDataStream frame(&framed, QIODevice::WriteOnly);
    frame.setVersion(QDataStream::Qt_6_0);
    frame << quint32(body.size());
    return framed + body;
}

}  // namespace

SingleInstance::SingleInstance(const QString& socketPath, QObject* parent)
    : QObject(parent), socketPath_(socketPath.isEmpty() ? defaultSocketPath() : socketPath) {}

SingleInstance::~SingleInstance() {
    // The server removes its socket file on close; the lock file goes with the QLockFile.
    if (server_) server_->close();
}

QString SingleInstance::defaultSocketPath() {
    // The runtime folder is the user's own (mode 0700); Qt makes one in the temporary folder
    // when the session gives none.
    const QString name = qEnvironmentVariable("KVR_INSTANCE_SOCKET");
    if (QDir::isAbsolutePath(name)) return name;
    const QDir runtime(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    return runtime.filePath(name.isEmpty() ? QStringLiteral("kvr.socket") : name);
}

bool SingleInstance::listening() const {
    return server_ && server_->isListening();
}

bool SingleInstance::acquire() {
    lock_ = std::make_unique<QLockFile>(socketPath_ + QStringLiteral(".lock"));
    // A lock whose process has died is taken over at once (QLockFile checks the owner's PID);
    // a live owner is never timed out.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        if (lock_->error() == QLockFile::LockFailedError) return false;
        // No lock can be made there at all: the program runs unguarded rather than not at all.
        qCWarning(lcInstance).noquote() << "cannot create the lock" << lock_->fileName();
        lock_.reset();
        return true;
    }

    // A program still listening although its lock is gone (a cleaned-up folder) stays the first.
    {
        QLocalSocket probe;
        probe.connectToServer(socketPath_);
        if (probe.waitForConnected(500)) {
            probe.abort();
            lock_->unlock();
            return false;
        }
    }
    // The lock is ours, so a socket file left here is a killed run's.
    QLocalServer::removeServer(socketPath_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath_)) {
        // The program runs all the same; later starts then just end.
        qCWarning(lcInstance).noquote()
            << "cannot listen on" << socketPath_ << ":" << server_->errorString();
        return true;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    qCInfo(lcInstance).noquote() << "listening on" << socketPath_;
    return true;
}

bool SingleInstance::forward(const QString& commandLine, const QByteArray& activationToken,
                             int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The first start holds its lock a moment before it listens.
    for (;;) {
        socket.connectToServer(socketPath_);
        if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime())))) break;
        socket.abort();
        if (deadline.hasExpired()) return false;
        QThread::msleep(100);
    }
    socket.write(encodeRequest(commandLine, activationToken));
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))))
            return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) return false;
    char answer = 0;
    return socket.getChar(&answer) && answer == Accepted;
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        QTimer::singleShot(RequestTimeoutMs, socket, [socket] { socket->abort(); });
        readRequest(socket);
    }
}

void SingleInstance::readRequest(QLocalSocket* socket) {
    // One request per connection: what follows the answer is not read.
    if (socket->state() != QLocalSocket::ConnectedState) return;
    if (socket->bytesAvailable() < qint64(sizeof(quint32))) return;
    QDataStream lengthIn(socket->peek(sizeof(quint32)));
    lengthIn.setVersion(QDataStream::Qt_6_0);
    quint32 length = 0;
    lengthIn >> length;
    if (length > MaxRequestBytes) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < qint64(sizeof(quint32)) + length) return;
    socket->skip(sizeof(quint32));
    QDataStream in(socket->read(length));
    in.setVersion(QDataStream::Qt_6_0);
    quint32 tag = 0;
    QString commandLine;
    QByteArray token;
    in >> tag >> commandLine >> token;
    if (in.status() != QDataStream::Ok || tag != RequestTag || !in.atEnd()) {
        qCWarning(lcInstance) << "dropped a malformed request";
        socket->abort();
        return;
    }
    socket->putChar(Accepted);
    socket->disconnectFromServer();
    emit started(commandLine, token);
}

namespace kvr {

QString absoluteCommandLine(const QString& commandLine, const QString& folder) {
    const QDir dir(folder);
    if (commandLine.startsWith(QLatin1Char('"'))) {
        if (commandLine.size() < 3) return commandLine;
        const QString name = commandLine.mid(1, commandLine.size() - 2);
        if (!QDir::isRelativePath(name)) return commandLine;
        return QLatin1Char('"') + dir.filePath(name) + commandLine.back();
    }
    if (commandLine.isEmpty() || !QDir::isRelativePath(commandLine)) return commandLine;
    return dir.filePath(commandLine);
}

namespace {

void bringToFront(QWidget& window, const QByteArray& activationToken) {
    // On Wayland only the launcher's token lets a running program take the focus.
    if (!activationToken.isEmpty() && QGuiApplication::platformName() == QLatin1String("wayland"))
        qputenv("XDG_ACTIVATION_TOKEN", activationToken);
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
    // A modal form stays in front of the window it belongs to.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

}  // namespace

void serveLaterStarts(SingleInstance& instance, frmMaine& window) {
    // The window owns the queue; a file waits while a modal form or message box is up, as the
    // window itself takes no input then.
    auto* pump = new QTimer(&window);
    pump->setInterval(100);
    auto queue = std::make_shared<std::deque<QString>>();
    QObject::connect(pump, &QTimer::timeout, &window, [&window, pump, queue] {
        if (queue->empty()) {
            pump->stop();
            return;
        }
        if (QApplication::activeModalWidget()) return;
        const QString commandLine = queue->front();
        queue->pop_front();
        const bool opened = openProjectFromCommandLine(window, commandLine);
        qCInfo(lcInstance).noquote() << (opened ? "opened" : "did not open") << commandLine;
    });
    QObject::connect(&instance, &SingleInstance::started, &window,
                     [&window, pump, queue](const QString& commandLine, const QByteArray& token) {
                         bringToFront(window, token);
                         qCInfo(lcInstance).noquote() << "another start:" << commandLine;
                         // Without a file a later start only brings the window to the front.
                         if (commandLine.isEmpty()) return;
                         queue->push_back(commandLine);
                         if (!pump->isActive()) pump->start();
                     });
}

}  // namespace kvr
