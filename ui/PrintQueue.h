#pragma once
// The print service's queues: the list the viewer offers, a queue set up for the report's
// sheet, and the page sent to it as one job whose answer is checked. The viewer's "Печать" and
// `kvr report --printer` both print through here.
#include <QList>
#include <QLocale>
#include <QString>
#include <memory>

#include "page/PageRender.h"

class QPrinter;

// One entry of the printer list as the print service describes it.
struct PrinterEntry {
    QString name;    // device name
    QString driver;  // make and model; empty when the queue has no driver
};

namespace kvr {

// Numbers of the print-problem message; the print service names none of its own.
enum PrintProblem : int {
    PrinterUnavailable = 1,
    PaperRefused = 2,
    OrientationRefused = 3,
    PrintFailed = 4,
    FileFailed = 5,
    NoDriver = 6,
};

// The installed queues in the system's order. A queue without a driver description (a raw
// queue passes the page to the device as it is) has an empty driver. A server that does not
// answer has none.
QList<PrinterEntry> installedQueues();
QString defaultQueueName();

struct QueueSetup {
    std::unique_ptr<QPrinter> printer;  // null when the queue cannot be used
    bool unknown = false;               // the server knows no such queue
    bool hasDriver = false;
    int problem = 0;  // a PrintProblem, or 0
    QString description;
};
// The queue as the report's printer: A4, portrait.
QueueSetup setUpQueue(const QString& name);

// The sheet of the printer as it is set up, in twips.
PageGeometry printerGeometry(const QPrinter& printer);

struct PrintOutcome {
    bool sent = false;  // the queue took the job
    int job = 0;        // the job's number on the server
    QString message;    // why it was not sent, or why a sent page may not come out now
};
// Draws the page on the printer's sheet as a PDF document and sends it to the printer's queue
// as one job named `title`. Every wait on the server is bounded.
PrintOutcome printOnQueue(const QPrinter& printer, const PageDrawing& draw, const QString& title,
                          const QLocale& locale = QLocale());

// The queue set up as the viewer's printer choice sets it, then the page printed as the
// viewer's "Печать" prints it. False, with the one-line reason, when nothing was sent; true
// with an empty note, or with a warning.
bool printReportOnQueue(const QString& queue, const PageDrawing& draw, const QString& title,
                        const QLocale& locale, QString* note);

}  // namespace kvr
