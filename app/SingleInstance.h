#pragma once
// One running program per user. The first start holds a lock file (its owner's death frees it)
// and listens on a local socket beside it; a later start hands its command line over that
// socket and ends, and the first brings its window to the front and opens the file. Lock and
// socket live only in a folder of the user's own that no one else may enter, and each end makes
// sure that the other is the same user before a name goes over: another local user never
// receives a student's file names, nor hands the program one.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace kvr {

class frmMaine;

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    // Default: the user's socket in the user's private runtime folder, or the one that
    // KVR_INSTANCE_SOCKET names (a path, or a name in that folder). The lock is the socket's
    // path with ".lock" added.
    explicit SingleInstance(const QString& socketPath = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True for the first start: the lock is ours, and the socket listens unless it could not
    // be opened (where no lock can be made, the program runs unguarded). False when another
    // live program holds the lock. A socket folder that is not the user's own with mode 0700
    // is not used at all: the program runs unguarded and says so on standard error.
    bool acquire();
    // For a later start: hands `commandLine` and the launcher's activation token to the running
    // program. False when none took it within `timeoutMs` (it may still be starting), or when
    // the one listening is another user's (nothing is sent to it).
    bool forward(const QString& commandLine, const QByteArray& activationToken,
                 int timeoutMs = 5000);

    QString socketPath() const { return socketPath_; }
    bool listening() const;
    // Empty when the session's runtime folder is unsafe and none of the user's own can be made.
    static QString defaultSocketPath();
    // Whether `folder` is a directory of the user's own (not a link to one) that no one else may
    // enter, read or write.
    static bool isPrivateFolder(const QString& folder);

  signals:
    // A later start handed over its command line.
    void started(const QString& commandLine, const QByteArray& activationToken);

  private:
    void acceptConnections();
    void readRequest(QLocalSocket* socket);

    QString socketPath_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

// `commandLine` with a relative file name made absolute against `folder`, taking the name by
// the rules of the command-line open (a leading quote and the last character are not part of
// it), so that the running program opens what the later start meant.
QString absoluteCommandLine(const QString& commandLine, const QString& folder);

// Every later start brings `window` to the front (with the modal window in front of it, which
// takes the focus) and opens its file by the command-line rules, only while no modal form or
// message waits for an answer and no open is under way. Only the newest file waits meanwhile:
// a burst of starts ends in one open, not in a message box for each. A file that comes while a
// form or another modal window is open is announced at once: it opens when that is closed.
void serveLaterStarts(SingleInstance& instance, frmMaine& window);

}  // namespace kvr
