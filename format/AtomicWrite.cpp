#include "format/AtomicWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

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

// A name of its own, short, so that a target of the longest name a folder allows still has
// room beside it.
QByteArray temporaryName() {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray s(".kvr");
    for (int i = 0; i < 8; ++i)
        s.append(kChars[QRandomGenerator::global()->bounded(int(sizeof kChars) - 1)]);
    return s + ".tmp";
}

// One part of a name: no folder in it, and not the folder itself or its parent.
bool isOnePart(const QByteArray& name) {
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') &&
           !name.contains('\0');
}

QString shownPart(const QByteArray& name) {
    return printablePath(decodePath(name));
}

// A folder opened to work in. One that may be written but not listed is still taken.
int openFolderAt(int at, const char* name, int extra) {
    int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | extra);
    if (fd < 0 && errno == EACCES)
        fd = ::openat(at, name, O_PATH | O_DIRECTORY | O_CLOEXEC | extra);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = ENOTDIR;
        return -1;
    }
    return fd;
}

// Whether the user may write the file. The superuser may write any, so the permissions are
// read as the user's word: a file without any write permission stays.
bool mayWrite(int dir, const char* name, const struct stat& st) {
    if (::geteuid() == 0) return (st.st_mode & 0222) != 0;
    if (::faccessat(dir, name, W_OK, AT_EACCESS) == 0) return true;
    // A disk that is read-only says so itself when the file is replaced.
    return errno == EROFS;
}

// Writes `name` in the folder `dir`. What stands at the name is looked at, never followed;
// `strict` also refuses a file of another user.
bool saveIn(int dir, const QByteArray& name, const std::function<bool(QIODevice&)>& write,
            QString* error, bool strict, const TargetCheck& check) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (!isOnePart(name)) return fail(QStringLiteral("недопустимое имя файла"));
    struct stat st;
    bool exists = true;
    if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) return fail(systemErrorText(errno));
        exists = false;
    }
    if (exists) {
        if (S_ISLNK(st.st_mode)) return fail(QStringLiteral("это символическая ссылка"));
        if (S_ISDIR(st.st_mode)) return fail(systemErrorText(EISDIR));
        // A device or a pipe is never replaced by a regular file.
        if (!S_ISREG(st.st_mode)) return fail(QStringLiteral("это не обычный файл"));
        if (strict && st.st_uid != ::geteuid())
            return fail(QStringLiteral("файл другого пользователя"));
        if (!mayWrite(dir, name.constData(), st))
            return fail(QStringLiteral("файл только для чтения"));
        if (check) {
            const QString why = check(FileKey{quint64(st.st_dev), quint64(st.st_ino)});
            if (!why.isEmpty()) return fail(why);
        }
    }

    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = temporaryName();
        fd = ::openat(dir, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                      0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail(systemErrorText(errno));
    auto abandon = [&](const QString& why) {
        if (fd >= 0) ::close(fd);
        ::unlinkat(dir, temp.constData(), 0);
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
    // A link put at the name meanwhile is replaced itself: nothing is written through it.
    if (::renameat(dir, temp.constData(), dir, name.constData()) != 0)
        return abandon(systemErrorText(errno));
    // Best effort: the rename reaches the disk with the folder. A failure here leaves the new
    // file in place, complete, so it is not reported.
    ::fsync(dir);
    if (error) error->clear();
    return true;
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
        case ELOOP:
            return QStringLiteral("ссылка ведёт по кругу");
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

    // A link is followed, so the file it names is replaced and the link stays. One that names
    // no file would otherwise be replaced by one.
    struct stat st;
    if (::lstat(target.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = ::realpath(target.constData(), nullptr);
        if (!real) {
            const int e = errno;
            return fail(e == ENOENT ? QStringLiteral("ссылка ведёт в никуда") : systemErrorText(e));
        }
        target = real;
        std::free(real);
    }
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0    ? QByteArray(".")
                              : slash == 0 ? QByteArray("/")
                                           : target.left(slash);
    const QByteArray name = target.mid(slash + 1);
    if (!isOnePart(name)) {
        const bool folderNamed = ::stat(target.constData(), &st) == 0 && S_ISDIR(st.st_mode);
        return fail(folderNamed ? systemErrorText(EISDIR)
                                : QStringLiteral("недопустимое имя файла"));
    }
    const int dir = openFolderAt(AT_FDCWD, folder.constData(), 0);
    if (dir < 0) return fail(systemErrorText(errno));
    const bool saved = saveIn(dir, name, write, error, false, {});
    ::close(dir);
    return saved;
}

OpenFolder::OpenFolder(OpenFolder&& other) noexcept : fd_(other.fd_) {
    other.fd_ = -1;
}

OpenFolder& OpenFolder::operator=(OpenFolder&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

OpenFolder::~OpenFolder() {
    if (fd_ >= 0) ::close(fd_);
}

OpenFolder OpenFolder::open(const QString& path, QString* error) {
    const QByteArray native = encodePath(path);
    if (native.isEmpty() || native.contains('\0')) {
        if (error) *error = QStringLiteral("недопустимое имя папки");
        return {};
    }
    const int fd = openFolderAt(AT_FDCWD, native.constData(), 0);
    if (fd < 0 && error) *error = systemErrorText(errno);
    return OpenFolder(fd);
}

OpenFolder OpenFolder::enter(const QByteArray& name, QString* error) const {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return OpenFolder();
    };
    if (fd_ < 0) return fail(systemErrorText(EBADF));
    if (!isOnePart(name)) return fail(QStringLiteral("недопустимое имя папки"));
    for (int attempt = 0;; ++attempt) {
        const int fd = openFolderAt(fd_, name.constData(), O_NOFOLLOW);
        if (fd >= 0) return OpenFolder(fd);
        int e = errno;
        if (e == ENOENT && attempt == 0) {
            if (::mkdirat(fd_, name.constData(), 0777) == 0 || errno == EEXIST) continue;
            e = errno;
        }
        struct stat st;
        if (::fstatat(fd_, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISLNK(st.st_mode))
                return fail(
                    QStringLiteral("«%1» — символическая ссылка, а не папка").arg(shownPart(name)));
            if (!S_ISDIR(st.st_mode))
                return fail(QStringLiteral("«%1» — не папка").arg(shownPart(name)));
        }
        return fail(systemErrorText(e));
    }
}

bool saveFileBelow(const OpenFolder& folder, const QString& relative, QByteArrayView bytes,
                   QString* error, const TargetCheck& check) {
    return saveFileBelow(
        folder, relative, [bytes](QIODevice& device) { return writeAll(device, bytes); }, error,
        check);
}

bool saveFileBelow(const OpenFolder& folder, const QString& relative,
                   const std::function<bool(QIODevice&)>& write, QString* error,
                   const TargetCheck& check) {
    QList<QByteArray> parts = encodePath(relative).split('/');
    parts.removeAll(QByteArray());
    if (parts.isEmpty() || !folder.isOpen()) {
        if (error) *error = QStringLiteral("недопустимое имя файла");
        return false;
    }
    const QByteArray name = parts.takeLast();
    OpenFolder here;
    const OpenFolder* at = &folder;
    for (const QByteArray& part : parts) {
        here = at->enter(part, error);
        if (!here.isOpen()) return false;
        at = &here;
    }
    return saveIn(at->descriptor(), name, write, error, true, check);
}

bool makeFolders(const QString& path, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QByteArray native = encodePath(path);
    if (native.isEmpty() || native.contains('\0'))
        return fail(QStringLiteral("недопустимое имя папки"));
    for (qsizetype end = 1; end <= native.size(); ++end) {
        if (end < native.size() && native[end] != '/') continue;
        if (native[end - 1] == '/') continue;
        if (::mkdir(native.left(end).constData(), 0777) != 0 && errno != EEXIST)
            return fail(systemErrorText(errno));
    }
    struct stat st;
    if (::stat(native.constData(), &st) != 0) return fail(systemErrorText(errno));
    if (!S_ISDIR(st.st_mode)) return fail(QStringLiteral("это не папка"));
    if (error) error->clear();
    return true;
}

}  // namespace kvr
