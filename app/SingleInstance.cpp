#include "app/SingleInstance.h"

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <utility>

#include "app/FileCommands.h"
#include "app/frmMaine.h"
#include "check/CheckColumns.h"
#include "format/FilePaths.h"
#include "ui/ModuleForm.h"
#include "ui/MsgBox.h"

namespace kvr {

// Off unless asked for (QT_LOGGING_RULES="kvr.instance.info=true"): what the running program
// did with the starts handed to it.
Q_LOGGING_CATEGORY(lcInstance, "kvr.instance", QtWarningMsg)

namespace {

using kvr::decodePath;
using kvr::encodePath;
using kvr::printablePath;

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

// Whether the process at the other end of a connected local socket runs as this user.
bool peerIsThisUser(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) ==
               0 &&
           size == sizeof peer && peer.uid == ::geteuid();
}

QString userName() {
    if (const passwd* pw = ::getpwuid(::geteuid())) return decodePath(pw->pw_name);
    return QString::number(::geteuid());
}

// The session's runtime folder, else one of the user's own in the temporary folder (where Qt
// makes it too); empty when neither is private.
QString runtimeFolder() {
    const QString session = decodePath(qgetenv("XDG_RUNTIME_DIR"));
    if (QDir::isAbsolutePath(session) && SingleInstance::isPrivateFolder(session)) return session;
    const QString own = QDir::tempPath() + QStringLiteral("/runtime-") + userName();
    const QByteArray path = encodePath(own);
    struct stat st;
    if (::lstat(path.constData(), &st) != 0) {
        ::mkdir(path.constData(), 0700);
    } else if (S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0777) != 0700) {
        // Ours, only too open: as Qt does, close it.
        ::chmod(path.constData(), 0700);
    }
    return SingleInstance::isPrivateFolder(own) ? own : QString();
}

void sayUnguarded(const QString& folder) {
    const QString text =
        QStringLiteral(
            "kvr: папка «%1» не личная (нужна своя папка с правами 0700): программа "
            "работает без проверки второго запуска.\n")
            .arg(printablePath(folder));
    std::fputs(text.toUtf8().constData(), stderr);
    std::fflush(stderr);
}

}  // namespace

SingleInstance::SingleInstance(const QString& socketPath, QObject* parent)
    : QObject(parent), socketPath_(socketPath.isEmpty() ? defaultSocketPath() : socketPath) {}

SingleInstance::~SingleInstance() {
    // The server removes its socket file on close; the lock file goes with the QLockFile.
    if (server_) server_->close();
}

QString SingleInstance::defaultSocketPath() {
    const QString name = qEnvironmentVariable("KVR_INSTANCE_SOCKET");
    if (QDir::isAbsolutePath(name)) return name;
    // Never the current folder: a folder that others may write lets them take the lock first.
    const QString runtime = runtimeFolder();
    if (runtime.isEmpty()) return QString();
    return QDir(runtime).filePath(name.isEmpty() ? QStringLiteral("kvr.socket") : name);
}

bool SingleInstance::isPrivateFolder(const QString& folder) {
    struct stat st;
    // lstat: a link planted in the folder's place is not the folder.
    return !folder.isEmpty() && ::lstat(encodePath(folder).constData(), &st) == 0 &&
           S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700;
}

bool SingleInstance::listening() const {
    return server_ && server_->isListening();
}

bool SingleInstance::acquire() {
    const QString folder = socketPath_.isEmpty()
                               ? QDir::tempPath() + QStringLiteral("/runtime-") + userName()
                               : QFileInfo(socketPath_).path();
    if (socketPath_.isEmpty() || !isPrivateFolder(folder)) {
        // Another user could hold the lock there, or listen in our place.
        sayUnguarded(folder);
        return true;
    }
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
        if (probe.waitForConnected(500) && peerIsThisUser(probe)) {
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
    if (socketPath_.isEmpty()) return false;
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
    if (!peerIsThisUser(socket)) {
        qCWarning(lcInstance).noquote() << "another user listens on" << socketPath_;
        return false;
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
        if (!peerIsThisUser(*socket)) {
            qCWarning(lcInstance) << "refused a start of another user";
            socket->abort();
            socket->deleteLater();
            continue;
        }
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

// "Проект «a.kvr» будет открыт после закрытия формы."
QString waitingNotice(const QString& commandLine, const QWidget& front) {
    // The name by the rules of the command-line open.
    const QString name = commandLine.startsWith(QLatin1Char('"'))
                             ? commandLine.mid(1, commandLine.size() - 2)
                             : commandLine;
    const QString project = isolatedName(QFileInfo(name).fileName());
    if (qobject_cast<const ModuleForm*>(&front))
        return QStringLiteral("Проект «%1» будет открыт после закрытия формы.").arg(project);
    return QStringLiteral("Проект «%1» будет открыт после закрытия окна «%2».")
        .arg(project, front.windowTitle());
}

void bringToFront(QWidget& window, const QByteArray& activationToken) {
    // On Wayland only the launcher's token lets a running program take the focus.
    if (!activationToken.isEmpty() && QGuiApplication::platformName() == QLatin1String("wayland"))
        qputenv("XDG_ACTIVATION_TOKEN", activationToken);
    // The window and each modal window over it (a form, the viewer, a box), lowest first: all
    // come back from being minimised, and the one in front takes the focus, as the windows
    // below it take no input. A modal window left minimised would hold the program's input
    // with nothing on screen to answer.
    QWidget* front = QApplication::activeModalWidget();
    QList<QWidget*> stack{&window};
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &window && w != front && w->isVisible() && w->isModal()) stack << w;
    if (front && front != &window) stack << front;
    for (QWidget* w : stack) {
        if (w->windowState() & Qt::WindowMinimized)
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->show();
        w->raise();
    }
    stack.back()->activateWindow();
}

}  // namespace

void serveLaterStarts(SingleInstance& instance, frmMaine& window) {
    // The window owns the waiting file; it waits while a modal form or message box is up, as
    // the window itself takes no input then, and while an open is under way (its boxes answered
    // by a test, say), so that opens never nest.
    struct Waiting {
        QString commandLine;
        bool opening = false;
        bool telling = false;  // the notice that the file waits is on screen
    };
    auto waiting = std::make_shared<Waiting>();
    auto* pump = new QTimer(&window);
    pump->setInterval(100);
    QObject::connect(pump, &QTimer::timeout, &window, [&window, pump, waiting] {
        if (waiting->opening || QApplication::activeModalWidget()) return;
        if (waiting->commandLine.isEmpty()) {
            pump->stop();
            return;
        }
        const QString commandLine = std::exchange(waiting->commandLine, QString());
        waiting->opening = true;
        const bool opened = openProjectFromCommandLine(window, commandLine);
        waiting->opening = false;
        qCInfo(lcInstance).noquote() << (opened ? "opened" : "did not open") << commandLine;
    });
    QObject::connect(
        &instance, &SingleInstance::started, &window,
        [&window, pump, waiting](const QString& commandLine, const QByteArray& token) {
            bringToFront(window, token);
            qCInfo(lcInstance).noquote() << "another start:" << commandLine;
            // Without a file a later start only brings the window to the front.
            if (commandLine.isEmpty()) return;
            // The newest start is what the user asks for now.
            if (!waiting->commandLine.isEmpty())
                qCInfo(lcInstance).noquote() << "not waiting any more:" << waiting->commandLine;
            waiting->commandLine = commandLine;
            if (!pump->isActive()) pump->start();
            // A double-click must not seem to do nothing: the student learns at
            // once what the file waits for. A box waiting for an answer is not a
            // form: a burst of starts then ends in one open, not in a notice each.
            QWidget* front = QApplication::activeModalWidget();
            if (!front || qobject_cast<QMessageBox*>(front) || waiting->telling) return;
            // Told from the event loop, not from inside the request's handling.
            QTimer::singleShot(0, &window, [waiting] {
                QWidget* now = QApplication::activeModalWidget();
                if (waiting->telling || waiting->commandLine.isEmpty() || !now ||
                    qobject_cast<QMessageBox*>(now))
                    return;
                waiting->telling = true;
                message(waitingNotice(waiting->commandLine, *now), MsgIcon::Information);
                waiting->telling = false;
            });
        });
}

}  // namespace kvr
