#pragma once
// Finding a group's project files and reading each one without ever blocking or following a
// link found in a folder: whatever lies in the folder, every name gives a file or a reason.
// Names are the system's bytes (FilePaths.h), whatever their encoding.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace kvr {

// One file of the check as the walk found it.
struct CheckSource {
    QString file;     // how the records name it: relative to its PATH, or the PATH as given
    QByteArray path;  // the name to open (the system's bytes)
    QString error;    // a reason already known (a PATH that does not exist, an unreadable folder)
    bool given = false;  // a PATH as the teacher named it: a link there is followed
};

// Files of the PATHs in order: a folder is searched recursively for names ending in ".kvr" in any
// case (a folder so named and any other non-file so named is taken too, to be refused when read);
// a link found there is never followed: one so named is listed with its reason and not read.
// Each folder and each file is taken once, and a folder's files come in the order of their
// sorted relative paths. A file PATH is taken whatever its name.
// With more than one PATH each file is named with its PATH in front, so that no two names clash.
std::vector<CheckSource> findProjectFiles(const QStringList& paths,
                                          const std::function<bool()>& cancelled = {});

// The largest file taken for a project file (a project is 1545 bytes; more is kept as ignored).
inline constexpr qint64 ProjectReadLimit = 1 << 20;

struct FileBytes {
    QByteArray bytes;
    QString error;  // empty when read
};
// Reads a regular file of at most `limit` bytes. Checks the type before opening and opens
// without blocking, so a pipe, a device or a folder is refused with its reason and never opened.
// A link is followed only with `followLink`; otherwise it is refused with its reason.
FileBytes readCheckedFile(const QByteArray& path, qint64 limit = ProjectReadLimit,
                          bool followLink = false);

}  // namespace kvr
