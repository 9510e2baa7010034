#pragma once
// `kvr check`: a whole group's project files in one run.
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>

namespace kvr {

struct CheckRequest {
    QStringList paths;
    QString output;   // empty: the table on standard output
    QString reports;  // empty: no PDFs
    QLocale locale;
};

// The exit status: 0 every file read, 1 some could not be, 2 nothing found or an output that
// could not be written.
int runCheckCommand(const CheckRequest& request, int argc, char** argv);

struct CheckResult;
struct CheckObserver;
// Writes the PDFs of --reports and gives the number that failed. Drawing needs QtGui, which
// the commands that draw nothing never load: the program that draws installs it
// (cli/DrawingCommands.h); without it --reports is refused.
using CheckReportsWriter =
    std::function<int(CheckResult& result, const QString& dir, const QLocale& locale,
                      const CheckObserver& observer, int& argc, char** argv)>;
void setCheckReportsWriter(CheckReportsWriter writer);

}  // namespace kvr
