#pragma once
// File names as the system's bytes. A name is any byte string, not always valid UTF-8; the
// program holds it in a QString where each byte that is no part of a UTF-8 character stands as
// the lone surrogate U+DC80..U+DCFF, so that every byte string names its own file and comes
// back unchanged. Valid UTF-8 names read as Qt reads them.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <compare>
#include <optional>

namespace kvr {

QString decodePath(QByteArrayView native);
QByteArray encodePath(const QString& path);

// The name for a message: one line, every byte visible. Control characters as \n, \t, \r or
// \xHH, bytes that are no character as \xHH, the Unicode line breaks as \uHHHH, a backslash as
// \\ (so that the escapes are unambiguous).
QString printablePath(const QString& path);
// A text as the terminal and the files a user reads show it: printablePath, and the characters
// that set the direction of the text (embeddings, overrides, isolates) escaped as \uHHHH, so
// that no name can read as another.
QString visibleText(const QString& text);
// A message on one line: control characters and line breaks as above; nothing else changes.
QString oneLine(const QString& text);

// Whether the name names anything (a dangling symbolic link counts) / a regular file
// (following links).
bool pathExists(const QString& path);
bool isRegularFile(const QString& path);
// Whether both names reach the same file (same device and inode); for names of which one does
// not exist yet, whether their absolute forms are equal.
bool sameFile(const QString& a, const QString& b);

// What a file is on its device: one key for all of its names (links, hard links).
struct FileKey {
    quint64 device = 0, inode = 0;
    friend auto operator<=>(const FileKey&, const FileKey&) = default;
};
// The file the name reaches, links followed; none when it reaches nothing.
std::optional<FileKey> fileKey(const QString& path);

}  // namespace kvr
