#pragma once
// The headless sub-commands of kvr; they need no display and show no window.
#include <QString>

namespace kvr {
// Whether argv[1] names a sub-command, --help / --version, or any other option (refused).
bool isCliCommand(const char* arg);
// Runs it; the result is the exit status.
int runCli(int argc, char** argv);
// What the window takes as its command line: the words after the program's name, file names
// as the system's bytes, a leading "--" (the end of the options) dropped.
QString windowCommandLine(int argc, char** argv);
}  // namespace kvr
