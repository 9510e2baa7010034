#pragma once
// The headless sub-commands of kvr; they need no display and show no window.
#include <QLocale>
#include <QString>
#include <functional>

#include "page/PageRender.h"

namespace kvr {

// Prints one report page on the print queue `queue` as a job named `title`. False, with the
// one-line reason in *note, when nothing was sent; true with an empty note or a warning.
// The program installs the desktop layer's printing here, the one the viewer's "Печать" uses;
// the headless layer itself has no printer.
using QueuePrinter =
    std::function<bool(const QString& queue, const PageDrawing& draw, const QString& title,
                       const QLocale& locale, QString* note)>;
void setQueuePrinter(QueuePrinter printer);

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
