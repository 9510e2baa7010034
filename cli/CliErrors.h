#pragma once
// How a headless command ends: its exit status and its one line on standard error.
#include <QString>

namespace kvr {

// The command did its work.
inline constexpr int ExitOk = 0;
// It did, and found problems it reports (files of a group unread, a catalogue's faults).
inline constexpr int ExitProblems = 1;
// Wrong usage, or a file that cannot be read, written or recognised.
inline constexpr int ExitFailure = 2;

// "kvr: text" on standard error, always one line.
void errorLine(const QString& text);
// The line, and ExitFailure. Names and arguments quoted in it are printable already
// (printablePath); whatever else could break the line is escaped.
int failure(const QString& text);
// Wrong usage: the line with the pointer to the help, and ExitFailure.
int usageError(const QString& text);

}  // namespace kvr
