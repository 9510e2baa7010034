#include "format/AtomicWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "format/FilePaths.h"

namespace kvr {

namespace {

// The new file while it is written: each write goes to the file at once, so a full disk is
// seen at the write that meets it (a buffered device would meet it in a final flush).
class NewFile : public QIODevice {
  public:
    explicit NewFile(int fd) : fd_(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    int failure() const { return errno_; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override {
        if (errno_) return -1;
        qint64 done = 0;
        while (done < len) {
            const ssize_t n = ::write(fd_, data + done, std::size_t(len - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                errno_ = n < 0 ? errno : ENOSPC;
                setErrorString(systemErrorText(errno_));
                return -1;
            }
            done += n;
        }
        return done;
    }

  private:
    int fd_;
    int errno_ = 0;
};

QByteArray randomSuffix() {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray s(".");
    for (int i = 0; i < 8; ++i)
        s.append(kChars[QRandomGenerator::global()->bounded(int(sizeof kChars) - 1)]);
    return s;
}

QByteArray folderOf(const QByteArray& file) {
    const qsizetype slash = file.lastIndexOf('/');
    if (slash < 0) return QByteArray(".");
    if (slash == 0) return QByteArray("/");
    return file.left(slash);
}

// Best effort: the rename reaches the disk with the folder. A failure here leaves the new
// file in place, complete, so it is not reported.
void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool writeAll(QIODevice& device, QByteArrayView bytes) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = device.write(bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

QString systemErrorText(int error) {
    switch (error) {
        case ENOSPC:
            return QStringLiteral("на диске нет места");
        case EDQUOT:
            return QStringLiteral("превышена дисковая квота");
        case EFBIG:
            return QStringLiteral("файл слишком велик");
        case EACCES:
        case EPERM:
            return QStringLiteral("нет доступа");
        case EROFS:
            return QStringLiteral("диск только для чтения");
        case ENOENT:
            return QStringLiteral("нет такой папки");
        case ENOTDIR:
            return QStringLiteral("часть пути не папка");
        case EISDIR:
            return QStringLiteral("это папка");
        case ENAMETOOLONG:
            return QStringLiteral("слишком длинное имя");
        case EIO:
            return QStringLiteral("ошибка ввода-вывода");
        default:
            return oneLine(QString::fromLocal8Bit(std::strerror(error)));
    }
}

bool saveFileAtomically(const QString& path, QByteArrayView bytes, QString* error) {
    return saveFileAtomically(
        path, [bytes](QIODevice& device) { return writeAll(device, bytes); }, error);
}

bool saveFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write,
                        QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    QByteArray target = encodePath(path);
    if (target.isEmpty() || target.contains('\0'))
        return fail(QStringLiteral("недопустимое имя файла"));

    // A link is followed, so the file it names is replaced and the link stays.
    struct stat st;
    if (::lstat(target.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(target.constData(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return fail(systemErrorText(EISDIR));
    // A device or a pipe is never replaced by a regular file.
    if (exists && !S_ISREG(st.st_mode)) return fail(QStringLiteral("это не обычный файл"));

    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = target + randomSuffix();
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail(systemErrorText(errno));
    auto abandon = [&](const QString& why) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.constData());
        return fail(why);
    };
    if (exists) ::fchmod(fd, st.st_mode & 07777);

    {
        NewFile device(fd);
        const bool written = write(device);
        if (device.failure()) return abandon(systemErrorText(device.failure()));
        // The writer gave up for a reason of its own.
        if (!written) return abandon(QStringLiteral("запись прервана"));
    }
    // Some file systems keep the news of a full disk until the data are flushed or closed.
    if (::fsync(fd) != 0 && errno != EINVAL) return abandon(systemErrorText(errno));
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0 && errno != EINTR) return abandon(systemErrorText(errno));
    if (::rename(temp.constData(), target.constData()) != 0) return abandon(systemErrorText(errno));
    syncFolder(folderOf(target));
    if (error) error->clear();
    return true;
}

}  // namespace kvr
