#pragma once
// `kvr check`: a whole group's project files in one run.
#include <QLocale>
#include <QString>
#include <QStringList>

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

}  // namespace kvr
