#pragma once
// Every file the program writes goes through here. The content goes into a new file beside the
// target, every write is checked, the data are flushed to the disk, and only then the new file
// takes the target's name. On any failure (a full disk, a quota, a lost device) the old file
// stays as it was, no partial or temporary file remains, and the caller gets the reason.
#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <functional>

#include "format/FilePaths.h"

namespace kvr {

// Writes all bytes; false on any failure of the device.
bool writeAll(QIODevice& device, QByteArrayView bytes);

// `path` as FilePaths.h holds names. False, with the reason on one line in *error ("на диске
// нет места"), when the file could not be written whole; the target is then untouched. An
// existing target keeps its permissions. A symbolic link is followed to the file it names; one
// that leads nowhere or in a circle is refused, as is a folder, a device and a file the user may
// not write (a read-only file stays as it is, although its folder would let it be replaced).
bool saveFileAtomically(const QString& path, QByteArrayView bytes, QString* error = nullptr);
// The same with the content written by `write` into the new file, an unbuffered device on
// which every write reaches the file or fails at once. A false from `write` fails the save, and
// so does any write that failed, even when `write` went on.
bool saveFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write,
                        QString* error = nullptr);

// A folder held by its descriptor: whatever its name comes to mean later, what is written
// through it lands in it. Below it names are taken one part at a time and no link is followed.
class OpenFolder {
  public:
    OpenFolder() = default;
    OpenFolder(OpenFolder&& other) noexcept;
    OpenFolder& operator=(OpenFolder&& other) noexcept;
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder();

    // The folder as the user named it (links in the name followed); not open, with the reason,
    // when it is none.
    static OpenFolder open(const QString& path, QString* error = nullptr);
    bool isOpen() const { return fd_ >= 0; }
    // The subfolder `name` (one part, the system's bytes), created when missing. A link or
    // anything but a folder standing there is refused with the reason.
    OpenFolder enter(const QByteArray& name, QString* error = nullptr) const;
    // The system's handle, for the writer below.
    int descriptor() const { return fd_; }

  private:
    explicit OpenFolder(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// Whether an existing target may be replaced: a reason refuses it.
using TargetCheck = std::function<QString(const FileKey&)>;

// `relative` ("a/b/c.pdf", as FilePaths.h holds names) below `folder`, its folders created.
// Nothing there is followed: a link, or anything but a folder or a regular file of the user's,
// standing on the way or at the target is refused with the reason and stays as it is.
bool saveFileBelow(const OpenFolder& folder, const QString& relative, QByteArrayView bytes,
                   QString* error = nullptr, const TargetCheck& check = {});
bool saveFileBelow(const OpenFolder& folder, const QString& relative,
                   const std::function<bool(QIODevice&)>& write, QString* error = nullptr,
                   const TargetCheck& check = {});

// Creates the folder with its missing parents, named byte for byte; true when it is there.
bool makeFolders(const QString& path, QString* error = nullptr);

// The reason of a failed system call with this errno, in Russian where it is a common one.
QString systemErrorText(int error);

}  // namespace kvr
