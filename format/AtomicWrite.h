#pragma once
// Every file the program writes goes through here. The content goes into a new file beside the
// target, every write is checked, the data are flushed to the disk, and only then the new file
// takes the target's name. On any failure (a full disk, a quota, a lost device) the old file
// stays as it was, no partial or temporary file remains, and the caller gets the reason.
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <functional>

namespace kvr {

// Writes all bytes; false on any failure of the device.
bool writeAll(QIODevice& device, QByteArrayView bytes);

// `path` as FilePaths.h holds names. False, with the reason on one line in *error ("на диске
// нет места"), when the file could not be written whole; the target is then untouched. An
// existing target keeps its permissions; a symbolic link is followed; a folder or a device is
// never replaced.
bool saveFileAtomically(const QString& path, QByteArrayView bytes, QString* error = nullptr);
// The same with the content written by `write` into the new file, an unbuffered device on
// which every write reaches the file or fails at once. A false from `write` fails the save, and
// so does any write that failed, even when `write` went on.
bool saveFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write,
                        QString* error = nullptr);

// The reason of a failed system call with this errno, in Russian where it is a common one.
QString systemErrorText(int error);

}  // namespace kvr
