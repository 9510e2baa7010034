/*
 * Draws a report page into a PDF in memory and sends it to a CUPS queue as one job, so that
 * success means the server accepted it. printReportOnQueue runs the whole path: setUpQueue finds
 * the queue and asks for A4 portrait, then printOnQueue draws, connects, creates the job, streams
 * the PDF and asks whether the queue is stopped. Drawing comes before connecting, so a page that
 * fails to draw leaves nothing on the server. Problems come back as texts for the user.
 */
#include "report/PrintQueue.h"

#include <cups/cups.h>

#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include "shell/AppInfo.h"

namespace kvr {

namespace {

// Qt's own printing of a queue ignores the server's answer, so a refused job would pass for a
// printed one: the page is sent here instead, with the answer read. The limits keep a server
// that stops answering from freezing the viewer or a script.
constexpr int ConnectMilliseconds = 10000;
constexpr double AnswerSeconds = 30;
// The resolution of QPrinter::HighResolution, which the printer is set up with.
constexpr int PrinterResolution = 1200;

// CUPS calls this when the wait runs out: 0 ends the request, any other value would start the wait
// anew.
int giveUp(http_t*, void*) {
    return 0;
}

// Closes the connection on the early returns of printOnQueue as well as at its end.
struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpClose>;

// CUPS keeps only the last error, so this must be read before the next CUPS call replaces it.
QString serviceError() {
    return QString::fromUtf8(cupsLastErrorString());
}

Http connectToServer(QString* error) {
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                ConnectMilliseconds, nullptr);
    if (!http) {
        *error = QStringLiteral("Нет связи с сервером печати %1: %2")
                     .arg(QString::fromLocal8Bit(cupsServer()), serviceError());
        return nullptr;
    }
    httpSetTimeout(http, AnswerSeconds, giveUp, nullptr);
    return Http(http);
}

// Whether the queue is stopped: it keeps the jobs it takes until someone resumes it.
bool queueStopped(http_t* http, const QByteArray& queue) {
    char uri[HTTP_MAX_URI];
    // The URI only names the printer to the server that http is already connected to, so localhost
    // serves for a remote server too. The queue name is percent-encoded where needed.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state");
    // cupsDoRequest frees the request itself, so only the answer is deleted here.
    ipp_t* answer = cupsDoRequest(http, request, "/");
    ipp_attribute_t* state = ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM);
    // A query that fails gives no attribute and counts as not stopped: the job has been accepted
    // by then, and only the warning is lost.
    const bool stopped = state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
    ippDelete(answer);
    return stopped;
}

QByteArray pageDocument(const QPrinter& printer, const PageDrawing& draw, const QString& title,
                        const QLocale& locale, QString* error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(PrinterResolution);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("%1 %2").arg(QString::fromUtf8(AppTitle),
                                                      QString::fromUtf8(VersionText)));
        writer.setPageLayout(printer.pageLayout());
        if (!printPage(writer, printerGeometry(printer), draw, error, locale)) return {};
    }
    return bytes;
}

}  // namespace

QList<PrinterEntry> installedQueues() {
    QList<PrinterEntry> list;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        // Without a driver description the service knows no paper of the queue.
        const bool driver = !info.supportedPageSizes().isEmpty();
        list.push_back(PrinterEntry{info.printerName(), driver ? info.makeAndModel() : QString()});
    }
    return list;
}

QString defaultQueueName() {
    return QPrinterInfo::defaultPrinterName();
}

// printer stays null only for an unknown queue; with a refused paper or orientation it is set all
// the same, so callers must test problem as well.
QueueSetup setUpQueue(const QString& name) {
    QueueSetup setup;
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull()) {
        setup.problem = PrinterUnavailable;
        setup.description = QStringLiteral("Принтер «%1» недоступен.").arg(name);
        return setup;
    }
    setup.hasDriver = !info.supportedPageSizes().isEmpty();
    setup.printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (!setup.printer->setPageSize(QPageSize(QPageSize::A4))) {
        setup.problem = PaperRefused;
        setup.description = QStringLiteral("Принтер «%1» не принимает формат A4.").arg(name);
    }
    // The orientation is set even after a refused paper, but the first problem keeps its code and
    // text.
    if (!setup.printer->setPageOrientation(QPageLayout::Portrait) && !setup.problem) {
        setup.problem = OrientationRefused;
        setup.description =
            QStringLiteral("Принтер «%1» не принимает книжную ориентацию.").arg(name);
    }
    return setup;
}

PageGeometry printerGeometry(const QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    PageGeometry g;
    const QRectF full = layout.fullRectPoints();
    const QRectF paint = layout.paintRectPoints();
    // Points to twips, 20 to the point: A4 of 595 × 842 points becomes 11900 × 16840.
    g.paper = full.size() * 20;
    g.printable = QRectF(paint.topLeft() * 20, paint.size() * 20);
    return g;
}

PrintOutcome printOnQueue(const QPrinter& printer, const PageDrawing& draw, const QString& title,
                          const QLocale& locale) {
    PrintOutcome out;
    const QString name = printer.printerName();
    const QByteArray document = pageDocument(printer, draw, title, locale, &out.message);
    if (document.isEmpty()) return out;

    const Http http = connectToServer(&out.message);
    if (!http) return out;
    // A name "queue/instance" names the user's saved options of a queue; the job goes to the queue.
    const QByteArray queue = name.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray titleBytes = title.toUtf8();
    const QPageLayout layout = printer.pageLayout();
    cups_option_t* options = nullptr;
    // cupsAddOption copies the strings, so the temporary key may die here; it returns the new
    // count, which the next call extends.
    int count = cupsAddOption("media", layout.pageSize().key().toUtf8().constData(), 0, &options);
    count =
        cupsAddOption("orientation-requested",
                      layout.orientation() == QPageLayout::Portrait ? "3" : "4", count, &options);
    out.job = cupsCreateJob(http.get(), queue.constData(), titleBytes.constData(), count, options);
    cupsFreeOptions(count, options);
    if (out.job == 0) {
        out.message =
            QStringLiteral("Принтер «%1» не принял задание: %2").arg(name, serviceError());
        return out;
    }
    // The closing 1 marks this as the job's last document, so the server need not wait for more.
    bool ok = cupsStartDocument(http.get(), queue.constData(), out.job, titleBytes.constData(),
                                CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
    if (ok) {
        const bool written =
            cupsWriteRequestData(http.get(), document.constData(), std::size_t(document.size())) ==
            HTTP_STATUS_CONTINUE;
        // The answer is read even after a failed write: it says why.
        ok = cupsFinishDocument(http.get(), queue.constData()) == IPP_STATUS_OK && written;
    }
    if (!ok) {
        // The text is built before the cancel, which would replace the last error. Without the
        // cancel the created job would stay on the server with no complete document.
        out.message =
            QStringLiteral("Задание не отправлено на принтер «%1»: %2").arg(name, serviceError());
        cupsCancelJob2(http.get(), queue.constData(), out.job, 0);
        out.job = 0;
        return out;
    }
    // From here the job counts as sent: a message about a stopped queue is a note beside success,
    // not a failure.
    out.sent = true;
    if (queueStopped(http.get(), queue))
        out.message = QStringLiteral("Принтер «%1» остановлен: задание %2 ждёт в очереди.")
                          .arg(name)
                          .arg(out.job);
    return out;
}

// note is overwritten on success too, for instance with the warning of a stopped queue, so the
// caller must go by the returned value.
bool printReportOnQueue(const QString& queue, const PageDrawing& draw, const QString& title,
                        const QLocale& locale, QString* note) {
    const QueueSetup setup = setUpQueue(queue);
    if (!setup.printer) {
        *note = QStringLiteral("Принтер «%1» не найден.").arg(queue);
        return false;
    }
    if (!setup.hasDriver) {
        *note =
            QStringLiteral("Принтер «%1» без драйвера: печать на принтер невозможна.").arg(queue);
        return false;
    }
    if (setup.problem) {
        *note = setup.description;
        return false;
    }
    const PrintOutcome out = printOnQueue(*setup.printer, draw, title, locale);
    *note = out.message;
    return out.sent;
}

}  // namespace kvr
