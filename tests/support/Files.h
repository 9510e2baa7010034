#pragma once
// The fixtures and the files a test reads and writes. Fixtures live in tests/fixtures
// (KVR_FIXTURES, set for every test and benchmark).
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace test {

// The path of fixture `name`.
inline QString fixturePath(const char* name) {
    return QStringLiteral(KVR_FIXTURES "/") + QString::fromUtf8(name);
}

// The bytes of fixture `name`; a missing fixture ends the test program.
inline QByteArray fixtureBytes(const char* name) {
    QFile f(fixturePath(name));
    if (!f.open(QIODevice::ReadOnly)) qFatal("fixture %s missing", name);
    return f.readAll();
}

// The whole file, or nothing when it cannot be read.
inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the file whole, its folder created; a failure ends the test program.
inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Removes the tree, links not followed (QTemporaryDir cannot remove names that are no UTF-8).
inline void removeTree(const QByteArray& folder) {
    ::nftw(
        folder.constData(),
        [](const char* path, const struct stat*, int, FTW*) {
            ::remove(path);
            return 0;
        },
        16, FTW_PHYS | FTW_DEPTH);
}

// The little-endian single at `offset`.
inline float floatAt(const QByteArray& b, int offset) {
    return qFromLittleEndian<float>(b.constData() + offset);
}

// Writes `bytes` at a name given as the system's bytes (QFile would decode it); a failure ends
// the test program.
inline void writeRaw(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) qFatal("cannot write %s", path.constData());
    const bool whole = ::write(fd, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
    ::close(fd);
    if (!whole) qFatal("cannot write %s", path.constData());
}

// The names in a folder as bytes (QDir would decode them), sorted.
inline QList<QByteArray> namesIn(const QByteArray& folder) {
    QList<QByteArray> names;
    if (DIR* d = ::opendir(folder.constData())) {
        while (const dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names << e->d_name;
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace test
