// Any bytes as a group folder a student could leave: files, folders, links (to files and folders
// outside, up, in circles, nowhere), pipes, names of any bytes. The walk must read no link and
// nothing outside the group; the PDFs written below the folder must land below it as regular
// files, and nothing outside may change.
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "check/GroupFiles.h"
#include "format/AtomicWrite.h"
#include "format/FilePaths.h"

namespace {

QByteArray& base() {
    static QByteArray path;
    return path;
}

QByteArray contentOf(const QByteArray& path) {
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return "?";
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) bytes.append(buf, qsizetype(n));
    ::close(fd);
    return bytes;
}

// Everything under `folder`, links as their text, never followed.
QByteArray snapshot(const QByteArray& folder) {
    static QByteArray out;
    out.clear();
    ::nftw(
        folder.constData(),
        [](const char* path, const struct stat* st, int, FTW*) {
            out += path;
            if (S_ISREG(st->st_mode)) out += "=" + contentOf(path);
            out += '\n';
            return 0;
        },
        16, FTW_PHYS);
    return out;
}

void removeTree(const QByteArray& folder) {
    ::nftw(
        folder.constData(),
        [](const char* path, const struct stat*, int, FTW*) {
            ::remove(path);
            return 0;
        },
        16, FTW_PHYS | FTW_DEPTH);
}

// Reads the input one byte at a time; zeros once it ends.
struct Input {
    const std::uint8_t* data;
    std::size_t size, at = 0;
    bool more() const { return at < size; }
    std::uint8_t next() { return at < size ? data[at++] : 0; }
};

// A name of one part: any bytes but the separator and NUL, never "." or "..".
QByteArray nameFrom(Input& in) {
    const int length = 1 + in.next() % 40;
    QByteArray name;
    for (int i = 0; i < length; ++i) {
        char c = char(in.next());
        if (c == '/' || c == '\0') c = 'x';
        name += c;
    }
    const std::uint8_t ending = in.next() % 3;
    if (ending == 0) name += ".kvr";
    if (ending == 1) name += ".KVR";
    if (name == "." || name == "..") name += 'x';
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A memory file system where there is one: every PDF is flushed to the disk.
    char shm[] = "/dev/shm/kvr-fuzz-group-XXXXXX";
    char tmp[] = "/tmp/kvr-fuzz-group-XXXXXX";
    const char* folder = ::mkdtemp(shm);
    if (!folder) folder = ::mkdtemp(tmp);
    if (!folder) fuzz::broken("a scratch folder");
    base() = folder;
    std::atexit([] { removeTree(base()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kvr;
    const QByteArray root = base() + "/run";
    const QByteArray group = root + "/group";
    const QByteArray outside = root + "/outside";
    removeTree(root);
    ::mkdir(root.constData(), 0755);
    ::mkdir(group.constData(), 0755);
    ::mkdir(outside.constData(), 0755);
    const int canary = ::open((outside + "/canary.kvr").constData(), O_WRONLY | O_CREAT, 0644);
    (void)!::write(canary, "canary", 6);
    ::close(canary);
    const QByteArray outsideBefore = snapshot(outside);

    // The tree the input describes.
    Input in{data, size};
    QList<QByteArray> folders{group};
    QList<QByteArray> names;  // relative to the group
    for (int entry = 0; entry < 64 && in.more(); ++entry) {
        const std::uint8_t kind = in.next() % 6;
        if (kind == 5) {
            if (folders.size() > 1) folders.removeLast();
            continue;
        }
        const QByteArray name = nameFrom(in);
        const QByteArray path = folders.last() + '/' + name;
        const QByteArray relative = path.mid(group.size() + 1);
        names << relative;
        switch (kind) {
            case 0: {
                const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                if (fd >= 0) {
                    const QByteArray body(in.next() * 8, 'p');
                    (void)!::write(fd, body.constData(), std::size_t(body.size()));
                    ::close(fd);
                }
                break;
            }
            case 1:
                if (::mkdir(path.constData(), 0755) == 0 && folders.size() < 8) folders << path;
                break;
            case 2: {
                static const char* const targets[] = {
                    "/etc/passwd", "..", ".", "../..", "nowhere.kvr", "/tmp",
                };
                QByteArray target;
                const std::uint8_t t = in.next() % 9;
                if (t < 6) target = targets[t];
                if (t == 6) target = outside;
                if (t == 7) target = outside + "/canary.kvr";
                if (t == 8) target = name;  // itself: a circle
                (void)::symlink(target.constData(), path.constData());
                break;
            }
            case 3:
                (void)::mkfifo(path.constData(), 0644);
                break;
            default: {
                const QByteArray other = names.value(in.next() % names.size());
                (void)::symlink(other.constData(), path.constData());
                break;
            }
        }
    }

    char* real = ::realpath(group.constData(), nullptr);
    const QByteArray groupReal = real ? QByteArray(real) + '/' : QByteArray();
    std::free(real);
    const std::vector<CheckSource> sources = findProjectFiles({decodePath(group)});
    for (const CheckSource& s : sources) {
        // The record's name is the file's own bytes below the group.
        fuzz::check(s.path == group + '/' + encodePath(s.file) || s.file.isEmpty(),
                    "a record names its file by its bytes");
        const FileBytes read = readCheckedFile(s.path, ProjectReadLimit, s.given);
        if (!read.error.isEmpty()) continue;
        struct stat st;
        fuzz::check(::lstat(s.path.constData(), &st) == 0 && S_ISREG(st.st_mode),
                    "only regular files are read, never a link");
        char* at = ::realpath(s.path.constData(), nullptr);
        fuzz::check(at && QByteArray(at).startsWith(groupReal),
                    "nothing outside the group is read");
        std::free(at);
    }

    // A PDF beside and below every name in the tree, as the check writes them with the group as
    // the folder.
    const OpenFolder folder = OpenFolder::open(decodePath(group));
    fuzz::check(folder.isOpen(), "the group folder opens");
    QList<QByteArray> targets;
    for (const QByteArray& name : names) targets << name + ".pdf" << name + "/r.pdf";
    for (const QByteArray& relative : targets) {
        if (!saveFileBelow(folder, decodePath(relative), QByteArrayView("%PDF"))) continue;
        // Reached part by part without following anything, it is the file just written.
        QByteArray path = group;
        const QList<QByteArray> parts = relative.split('/');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            path += '/' + parts[i];
            struct stat st;
            fuzz::check(::lstat(path.constData(), &st) == 0, "the written file is there");
            fuzz::check(i + 1 < parts.size() ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode),
                        "no link on the way to a written file");
        }
        fuzz::check(contentOf(path) == "%PDF", "the written file holds what was written");
    }
    fuzz::check(snapshot(outside) == outsideBefore, "nothing outside the group changes");
    removeTree(root);
    return 0;
}
