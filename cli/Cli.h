#pragma once
// The headless sub-commands of kvr; they need no display and show no window.

namespace kvr {
// Whether argv[1] names a sub-command, --help / --version, or any other option (refused).
bool isCliCommand(const char* arg);
// Runs it; the result is the exit status.
int runCli(int argc, char** argv);
}  // namespace kvr
