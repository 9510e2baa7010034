#include "format/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "format/FilePaths.h"

namespace kvr {

QString fileErrorReason(int error) {
    switch (error) {
        case ENOENT:
            return QStringLiteral("файл не найден");
        case EACCES:
        case EPERM:
            return QStringLiteral("нет доступа к файлу");
        case ELOOP:
            return QStringLiteral("ссылка ведёт по кругу");
        case ENAMETOOLONG:
            return QStringLiteral("слишком длинное имя");
        case EISDIR:
            return QStringLiteral("это папка, а не файл");
        default:
            break;
    }
    return QStringLiteral("ошибка чтения: %1").arg(QString::fromLocal8Bit(std::strerror(error)));
}

QString notRegularReason() {
    return QStringLiteral("это не обычный файл (канал, устройство или сокет)");
}

bool readOpenFile(int fd, qint64 limit, QByteArray* bytes, int* error) {
    bytes->clear();
    // A regular file's size is known: its bytes go into one buffer, not one grown chunk by
    // chunk (a catalogue of megabytes would be copied over and over).
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        bytes->reserve(qsizetype(std::min<qint64>(qint64(st.st_size), limit) + 1));
    while (bytes->size() <= limit) {
        char chunk[65536];
        const auto want =
            std::size_t(std::min<qint64>(qint64(sizeof chunk), limit + 1 - bytes->size()));
        const ssize_t n = ::read(fd, chunk, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = errno;
            return false;
        }
        if (n == 0) break;
        bytes->append(chunk, n);
    }
    return true;
}

std::optional<QByteArray> readFileBytes(const QString& path, qint64 limit, QString* reason) {
    auto fail = [&](const QString& why) -> std::optional<QByteArray> {
        if (reason) *reason = why;
        return std::nullopt;
    };
    const QByteArray native = encodePath(path);
    if (native.isEmpty()) return fail(fileErrorReason(ENOENT));
    if (native.contains('\0')) return fail(QStringLiteral("недопустимое имя файла"));
    // Only a regular file: a pipe or a device would block or never end, so the opening itself
    // must not wait for a writer.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(fileErrorReason(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0) return fail(fileErrorReason(errno));
    if (S_ISDIR(st.st_mode)) return fail(fileErrorReason(EISDIR));
    if (!S_ISREG(st.st_mode)) return fail(notRegularReason());
    QByteArray bytes;
    int error = 0;
    if (!readOpenFile(fd, limit, &bytes, &error)) return fail(fileErrorReason(error));
    // What lies beyond the limit is not the caller's: it reads `limit` bytes.
    bytes.truncate(qsizetype(std::min<qint64>(limit, bytes.size())));
    return bytes;
}

}  // namespace kvr
