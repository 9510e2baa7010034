#include "check/GroupFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

#include "base/Text.h"
#include "check/CheckTexts.h"
#include "format/FileBytes.h"
#include "format/FilePaths.h"

namespace kvr {

using namespace checktext;

namespace {

using FileId = std::pair<dev_t, ino_t>;

QString systemReason(int error) {
    return fileErrorReason(error);
}

// A link is named for what it is and never read: where it leads is no student's file.
QString linkReason(int at, const char* name) {
    struct stat st {};
    if (fstatat(at, name, &st, 0) == 0) return u(LinkNotProjectText);
    const int error = errno;
    return error == ENOENT ? u(DanglingLinkText) : systemReason(error);
}

bool hasProjectSuffix(const char* name) {
    const std::size_t n = std::strlen(name);
    return n >= 4 && strncasecmp(name + n - 4, ".kvr", 4) == 0;
}

struct Walk {
    const std::function<bool()>& cancelled;
    std::set<FileId> folders;  // every folder entered, so that nothing is walked twice
    std::vector<CheckSource> found;

    bool stop() const { return cancelled && cancelled(); }

    void folder(const QByteArray& path, const QString& relative) {
        if (stop()) return;
        DIR* dir = opendir(path.constData());
        if (!dir) {
            const int error = errno;
            // The PATH itself is named as given (below), a subfolder as a folder.
            found.push_back({relative.isEmpty() ? QString() : relative + QLatin1Char('/'), path,
                             u(UnreadableFolderPrefix) + systemReason(error)});
            return;
        }
        std::vector<std::pair<QByteArray, QString>> subfolders;
        while (dirent* entry = readdir(dir)) {
            const char* name = entry->d_name;
            if (!std::strcmp(name, ".") || !std::strcmp(name, "..")) continue;
            const QByteArray childPath = path + '/' + name;
            const QString childName =
                (relative.isEmpty() ? QString() : relative + QLatin1Char('/')) + decodePath(name);
            struct stat st {};
            // The link itself, never what it points to: a link is not followed.
            const bool known = fstatat(dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) == 0;
            const bool project = hasProjectSuffix(name);
            if (known && S_ISLNK(st.st_mode)) {
                if (project) found.push_back({childName, childPath, linkReason(dirfd(dir), name)});
            } else if (known && S_ISDIR(st.st_mode)) {
                if (folders.insert({st.st_dev, st.st_ino}).second)
                    subfolders.emplace_back(childPath, childName);
                // A folder named like a project is reported, and its files are still taken.
                if (project) found.push_back({childName, childPath, QString()});
            } else if (project) {
                found.push_back({childName, childPath, QString()});
            }
        }
        closedir(dir);
        // Each subfolder is opened after this one is closed: deep trees hold one handle at a time.
        for (const auto& [sub, name] : subfolders) folder(sub, name);
    }
};

// The identity of what a name stands for (a link's target), to take each file once.
bool fileId(const QByteArray& path, FileId* id) {
    struct stat st {};
    if (stat(path.constData(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    *id = {st.st_dev, st.st_ino};
    return true;
}

}  // namespace

std::vector<CheckSource> findProjectFiles(const QStringList& paths,
                                          const std::function<bool()>& cancelled) {
    std::vector<CheckSource> all;
    Walk walk{cancelled, {}, {}};
    const bool prefixed = paths.size() > 1;
    for (const QString& given : paths) {
        if (walk.stop()) break;
        const QByteArray path = encodePath(given);
        struct stat st {};
        // A PATH is what the teacher named: a link given there is followed.
        if (stat(path.constData(), &st) != 0) {
            const int error = errno;
            all.push_back(
                {given, path, error == ENOENT ? u(NoSuchPathText) : systemReason(error), true});
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            all.push_back({given, path, QString(), true});
            continue;
        }
        walk.found.clear();
        if (!walk.folders.insert({st.st_dev, st.st_ino}).second) continue;
        walk.folder(path, QString());
        std::sort(walk.found.begin(), walk.found.end(),
                  [](const CheckSource& a, const CheckSource& b) { return a.file < b.file; });
        QString prefix = given;
        while (prefix.size() > 1 && prefix.endsWith(QLatin1Char('/'))) prefix.chop(1);
        for (CheckSource& s : walk.found) {
            if (s.file.isEmpty())
                s.file = given;
            else if (prefixed)
                s.file = prefix +
                         (prefix.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
                         s.file;
            all.push_back(std::move(s));
        }
    }
    // One file reached twice (two PATHs, a link beside its target, a hard link) is taken once,
    // where it comes first: otherwise it would show as two students with the same input.
    std::set<FileId> files;
    std::vector<CheckSource> unique;
    unique.reserve(all.size());
    for (CheckSource& s : all) {
        FileId id;
        if (s.error.isEmpty() && fileId(s.path, &id) && !files.insert(id).second) continue;
        unique.push_back(std::move(s));
    }
    return unique;
}

FileBytes readCheckedFile(const QByteArray& path, qint64 limit, bool followLink) {
    FileBytes out;
    auto fail = [&](const QString& why) {
        out.bytes.clear();
        out.error = why;
        return out;
    };
    struct stat st {};
    if (lstat(path.constData(), &st) != 0) return fail(systemReason(errno));
    if (S_ISLNK(st.st_mode) && !followLink) return fail(linkReason(AT_FDCWD, path.constData()));
    if (S_ISLNK(st.st_mode) && stat(path.constData(), &st) != 0) {
        const int error = errno;
        return fail(error == ENOENT ? u(DanglingLinkText) : systemReason(error));
    }
    if (S_ISDIR(st.st_mode)) return fail(u(FolderNotProjectText));
    if (!S_ISREG(st.st_mode)) return fail(notRegularReason());
    auto tooLarge = [&](qint64 size) { return fail(u(TooLargeText).arg(size)); };
    if (st.st_size > limit) return tooLarge(qint64(st.st_size));

    // Non-blocking, in case the name was replaced by a pipe since it was looked at; nor by a
    // link.
    const int fd = open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                                              (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0 && errno == ELOOP && !followLink)
        return fail(linkReason(AT_FDCWD, path.constData()));
    if (fd < 0) return fail(systemReason(errno));
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    if (fstat(fd, &st) != 0) return fail(systemReason(errno));
    if (!S_ISREG(st.st_mode)) return fail(notRegularReason());
    int error = 0;
    if (!readOpenFile(fd, limit, &out.bytes, &error)) return fail(systemReason(error));
    // A file that grew while it was read is judged by what was read, up to the limit.
    if (out.bytes.size() > limit) return tooLarge(out.bytes.size());
    return out;
}

}  // namespace kvr
