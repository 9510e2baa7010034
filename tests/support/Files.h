#pragma once
// The fixtures and the files a test reads and writes. Fixtures live in tests/fixtures
// (KVR_FIXTURES, set for every test and benchmark).
#include <ftw.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtEndian>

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

}  // namespace test
