#pragma once
// The headless sub-commands of kvr; they need no display and show no window.
#include <QLocale>
#include <QString>
#include <functional>

#include "project/Project.h"

namespace kvr {

// What `kvr report` was asked for, its arguments checked and its project read.
struct ReportRequest {
    Project project;
    ReportPage page;
    Module module;
    bool noCalc = false;
    QString printer;  // null: to the file `output`
    QString output;
    QString suffix;  // of `output`: "pdf", "png" or "txt"
    int dpi = 150;
    QLocale locale;
};
// Draws and writes or prints the page; the result is the exit status. Drawing needs QtGui,
// which the commands that draw nothing never load: the program that draws installs it
// (cli/DrawingCommands.h); without it `report` is refused.
using ReportCommand = std::function<int(const ReportRequest& request, int& argc, char** argv)>;
void setReportCommand(ReportCommand command);

// Whether argv[1] names a sub-command, --help / --version, or any other option (refused).
bool isCliCommand(const char* arg);
// Whether the words after the program's name are a mistyped command rather than a project for
// the window: a first word that is no sub-command, names nothing that exists, holds no "/" and
// no extension, and (with more words) does not begin a name that exists. runCli refuses it.
bool isMistypedCommand(int argc, char** argv);
// Runs it; the result is the exit status.
int runCli(int argc, char** argv);
// What the window takes as its command line: the words after the program's name, file names
// as the system's bytes, a leading "--" (the end of the options) dropped.
QString windowCommandLine(int argc, char** argv);
}  // namespace kvr
