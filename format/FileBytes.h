#pragma once
// The one reader of a file's bytes: a regular file only, opened without waiting (a pipe or a
// device named like a project never blocks), read whole up to a limit, and on failure the
// reason as the messages say it (the system's errno kept). The project file, the catalogues
// and the group walk read through here.
#include <QByteArray>
#include <QString>
#include <optional>

namespace kvr {

// What failed, for a message: "файл не найден", "нет доступа к файлу", … else the system's own
// text.
QString fileErrorReason(int error);
// "это не обычный файл (канал, устройство или сокет)"
QString notRegularReason();

// Reads an open descriptor of a regular file to its end, at most `limit` + 1 bytes (so that a
// caller sees a file larger than the limit); false with the errno in *error.
bool readOpenFile(int fd, qint64 limit, QByteArray* bytes, int* error);

// Reads at most `limit` bytes of a regular file (a name as FilePaths.h holds it); nullopt with
// the reason in *reason when it is none or cannot be opened or read (the file is only read, so a
// read-only file opens).
std::optional<QByteArray> readFileBytes(const QString& path, qint64 limit = 1 << 20,
                                        QString* reason = nullptr);

}  // namespace kvr
