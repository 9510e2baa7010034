#pragma once
// The print service's queues: the list the viewer offers, a queue set up for the report's
// sheet, and the page sent to it as one job whose answer is checked. The viewer's "Печать" and
// `kvr report --printer` both print through here. Every question to the print server is asked
// here on a connection of its own with a time limit: a server that stops answering costs the
// viewer or a script a few seconds, and they say so.
#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QPageLayout>
#include <QString>
#include <atomic>
#include <optional>

#include "page/PageRender.h"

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

// What the viewer's list offers: the destinations in the system's order (the queues and the
// user's saved instances "queue/instance") and the user's default among them. A queue without
// a driver description (a raw queue passes the page to the device as it is) has an empty
// driver. Without a print server the list is empty and nothing is said; a server that stops
// answering leaves it empty with `problem` saying so.
struct InstalledQueues {
    QList<PrinterEntry> queues;
    QString defaultName;
    QString problem;
};
InstalledQueues installedQueues();

// The print server a thread talks to. The print service's settings belong to a thread: work
// handed to another thread takes them along.
struct PrintServer {
    QByteArray server;  // empty: the other thread finds the server as any thread would
    int port = 0;
    int encryption = 0;
    QByteArray user;
};
PrintServer currentPrintServer();
void usePrintServer(const PrintServer& server);

// A queue set up as the report's printer: its sheet A4 portrait with the margins its driver
// gives (a queue without a driver gets those of the PDF file's page).
struct PrintQueue {
    QString name;
    QPageLayout layout;
    // The print server it was found on, as the thread that set it up named it: the print
    // service's settings belong to a thread, and a job may be sent from another.
    QByteArray server;
    int port = 0;
    int encryption = 0;
    QByteArray user;
};

struct QueueSetup {
    std::optional<PrintQueue> queue;  // none when the queue cannot be used
    bool unknown = false;             // the server knows no such queue
    bool hasDriver = false;
    int problem = 0;  // a PrintProblem, or 0
    QString description;
};
QueueSetup setUpQueue(const QString& name);

// The sheet of the queue as it is set up, in twips.
PageGeometry printerGeometry(const PrintQueue& queue);

struct PrintOutcome {
    bool sent = false;  // the queue took the job
    int job = 0;        // the job's number on the server
    QString message;    // why it was not sent, or why a sent page may not come out now
};
// Draws the page on the queue's sheet as a PDF document and sends it to the queue as one job
// named `title`.
PrintOutcome printOnQueue(const PrintQueue& queue, const PageDrawing& draw, const QString& title,
                          const QLocale& locale = QLocale());

// The two halves of printOnQueue, so that the page is drawn where the document lives and sent
// from another thread. The page for the queue as a PDF document; empty, with the reason, when
// it cannot be drawn.
QByteArray queueDocument(const PrintQueue& queue, const PageDrawing& draw, const QString& title,
                         const QLocale& locale, QString* error);
// Stops a job being sent from another thread.
class PrintCancel {
  public:
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }

  private:
    std::atomic<bool> cancelled_{false};
};
// Sends the document to the queue as one job. Each request ends by its own deadline and the
// whole job by another, however slowly the server answers; a cancel ends it at once (and the
// message says "Печать отменена.").
PrintOutcome sendToQueue(const PrintQueue& queue, const QByteArray& document, const QString& title,
                         const PrintCancel* cancel = nullptr);
QString cancelledText();

// The queue set up as the viewer's printer choice sets it, then the page printed as the
// viewer's "Печать" prints it. False, with the one-line reason, when nothing was sent; true
// with an empty note, or with a warning.
bool printReportOnQueue(const QString& queue, const PageDrawing& draw, const QString& title,
                        const QLocale& locale, QString* note);

}  // namespace kvr
