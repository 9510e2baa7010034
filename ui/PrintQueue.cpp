#include "ui/PrintQueue.h"

#include <cups/cups.h>

#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include "base/AppInfo.h"

namespace kvr {

namespace {

// Qt's own printing of a queue ignores the server's answer, so a refused job would pass for a
// printed one: the page is sent here instead, with the answer read. Qt's own queries of the
// server wait for its answer without end, so each use of a queue first asks the server here,
// within these limits: a server that stops answering freezes neither the viewer nor a script.
constexpr int ConnectMilliseconds = 10000;
constexpr double LookUpSeconds = 5;
constexpr double JobSeconds = 30;
// The resolution of QPrinter::HighResolution, which the printer is set up with.
constexpr int PrinterResolution = 1200;

int giveUp(http_t*, void*) {
    return 0;
}

struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpClose>;

QString serviceError() {
    return QString::fromUtf8(cupsLastErrorString());
}

QString serverName() {
    return QString::fromLocal8Bit(cupsServer());
}

Http connectToServer(double answerSeconds, QString* error) {
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                ConnectMilliseconds, nullptr);
    if (!http) {
        *error =
            QStringLiteral("Нет связи с сервером печати %1: %2").arg(serverName(), serviceError());
        return nullptr;
    }
    httpSetTimeout(http, answerSeconds, giveUp, nullptr);
    return Http(http);
}

// A name "queue/instance" names the user's saved options of a queue; the server knows the queue.
QByteArray queueOf(const QString& name) {
    return name.section(QLatin1Char('/'), 0, 0).toUtf8();
}

struct IppDelete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDelete>;

// The server's answer about one attribute of a queue; null when it gave none.
Ipp queueAttribute(http_t* http, const QByteArray& queue, const char* attribute) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 attribute);
    return Ipp(cupsDoRequest(http, request, "/"));
}

enum class Lookup { Found, Unknown, NoAnswer };

// Asks the server about the queue (an empty name: about any), within the limits.
Lookup lookUp(const QString& name, QString* error) {
    const Http http = connectToServer(LookUpSeconds, error);
    if (!http) return Lookup::NoAnswer;
    Ipp answer;
    if (name.isEmpty()) {
        answer = Ipp(cupsDoRequest(http.get(), ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"));
    } else {
        answer = queueAttribute(http.get(), queueOf(name), "printer-name");
    }
    if (!answer) {
        *error = QStringLiteral("Сервер печати %1 не отвечает.").arg(serverName());
        return Lookup::NoAnswer;
    }
    return ippGetStatusCode(answer.get()) == IPP_STATUS_OK || name.isEmpty() ? Lookup::Found
                                                                             : Lookup::Unknown;
}

// Whether the queue is stopped: it keeps the jobs it takes until someone resumes it.
bool queueStopped(http_t* http, const QByteArray& queue) {
    const Ipp answer = queueAttribute(http, queue, "printer-state");
    ipp_attribute_t* state = ippFindAttribute(answer.get(), "printer-state", IPP_TAG_ENUM);
    return state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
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
    QString error;
    if (lookUp(QString(), &error) != Lookup::Found) return list;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        // Without a driver description the service knows no paper of the queue.
        const bool driver = !info.supportedPageSizes().isEmpty();
        list.push_back(PrinterEntry{info.printerName(), driver ? info.makeAndModel() : QString()});
    }
    return list;
}

QString defaultQueueName() {
    QString error;
    return lookUp(QString(), &error) == Lookup::Found ? QPrinterInfo::defaultPrinterName()
                                                      : QString();
}

QueueSetup setUpQueue(const QString& name) {
    QueueSetup setup;
    const Lookup found = lookUp(name, &setup.description);
    const QPrinterInfo info =
        found == Lookup::Found ? QPrinterInfo::printerInfo(name) : QPrinterInfo();
    if (info.isNull()) {
        setup.problem = PrinterUnavailable;
        setup.unknown = found != Lookup::NoAnswer;
        if (setup.unknown) setup.description = QStringLiteral("Принтер «%1» недоступен.").arg(name);
        return setup;
    }
    setup.hasDriver = !info.supportedPageSizes().isEmpty();
    setup.printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (!setup.printer->setPageSize(QPageSize(QPageSize::A4))) {
        setup.problem = PaperRefused;
        setup.description = QStringLiteral("Принтер «%1» не принимает формат A4.").arg(name);
    }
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

    const Http http = connectToServer(JobSeconds, &out.message);
    if (!http) return out;
    const QByteArray queue = queueOf(name);
    const QByteArray titleBytes = title.toUtf8();
    const QPageLayout layout = printer.pageLayout();
    cups_option_t* options = nullptr;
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
        out.message =
            QStringLiteral("Задание не отправлено на принтер «%1»: %2").arg(name, serviceError());
        cupsCancelJob2(http.get(), queue.constData(), out.job, 0);
        out.job = 0;
        return out;
    }
    out.sent = true;
    if (queueStopped(http.get(), queue))
        out.message = QStringLiteral("Принтер «%1» остановлен: задание %2 ждёт в очереди.")
                          .arg(name)
                          .arg(out.job);
    return out;
}

bool printReportOnQueue(const QString& queue, const PageDrawing& draw, const QString& title,
                        const QLocale& locale, QString* note) {
    const QueueSetup setup = setUpQueue(queue);
    if (!setup.printer) {
        *note = setup.unknown ? QStringLiteral("Принтер «%1» не найден.").arg(queue)
                              : setup.description;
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
