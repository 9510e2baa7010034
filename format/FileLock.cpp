#include "format/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QThread>
#include <cerrno>

#include "format/AtomicWrite.h"
#include "format/FilePaths.h"

namespace kvr {

FolderLock::FolderLock(const QString& folder, int waitMs) {
    fd_ = ::open(encodePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = systemErrorText(errno);
        return;
    }
    // The folder, not the file: the file is replaced by a new one, the folder stays.
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            locked_ = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error_ = systemErrorText(errno);
            return;
        }
        if (deadline.hasExpired()) {
            error_ = QStringLiteral("файл занят другой программой, которая его дополняет");
            return;
        }
        QThread::msleep(20);
    }
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace kvr
