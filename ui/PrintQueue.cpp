#include "ui/PrintQueue.h"

#include <cups/cups.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QHash>
#include <QPageSize>
#include <QPdfWriter>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "base/AppInfo.h"
#include "base/Text.h"
#include "ui/UiTexts.h"

namespace kvr {

using namespace uitext;

namespace {

// Qt's own printing of a queue ignores the server's answer, so a refused job would pass for a
// printed one, and its own questions to the server wait for the answer without end: the
// queues are listed, set up and sent their page here instead, on connections that give up.
constexpr int ConnectMilliseconds = 10000;
// How long the server may take over one question, and over taking the page.
constexpr int AnswerMilliseconds = 5000;
constexpr int DocumentMilliseconds = 30000;
// How long a whole connection's work may take: the listing's three questions, or a job's
// creation, page, state and cancelling.
constexpr int ListMilliseconds = 3 * AnswerMilliseconds;
constexpr int JobMilliseconds = 3 * AnswerMilliseconds + DocumentMilliseconds;
// How often a wait looks at its limit.
constexpr double WaitStepSeconds = 0.2;
// The resolution the page is drawn at for the queue.
constexpr int PrinterResolution = 1200;

QString serviceError() {
    return QString::fromUtf8(cupsLastErrorString());
}

QString serverName() {
    return QString::fromLocal8Bit(cupsServer());
}

QString noAnswer() {
    return u(ServerNoAnswerText).arg(serverName());
}

struct IppDelete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDelete>;

// Ends a connection's waits by their deadline however the server answers: libcups asks the
// timeout callback only when nothing at all comes within a step, so a server that drips a byte
// now and then would hold a request without end. A thread of its own shuts the connection down
// at the deadline, or when the user cancels; every wait on it then ends at once. libcups may
// open the connection again within one of its calls (cupsGetDests2 asks twice), so from then on
// every socket of the program that leads to that server is shut down as soon as it is seen.
// Only the job's thread talks to the print server meanwhile.
class Watchdog {
  public:
    Watchdog(int socket, const PrintCancel* cancel)
        : peer_(peerOf(socket)), cancel_(cancel), thread_([this] { watch(); }) {}
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void setDeadline(QDeadlineTimer deadline) {
        const std::lock_guard lock(mutex_);
        deadline_ = deadline;
    }
    bool fired() const { return fired_; }

  private:
    static QByteArray peerOf(int socket) {
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        if (::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) return {};
        return QByteArray(reinterpret_cast<const char*>(&address), int(size));
    }
    void shutDownConnections() const {
        if (peer_.isEmpty()) return;
        QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QString& name :
             fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            bool ok = false;
            const int fd = name.toInt(&ok);
            if (ok && peerOf(fd) == peer_) ::shutdown(fd, SHUT_RDWR);
        }
    }
    void watch() {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            // Often enough that a cancel is felt at once; the deadline is exact to this step.
            wake_.wait_for(lock, std::chrono::milliseconds(20));
            if (stop_) break;
            if (!fired_ && (deadline_.hasExpired() || (cancel_ && cancel_->cancelled())))
                fired_ = true;
            if (fired_) shutDownConnections();
        }
    }

    const QByteArray peer_;
    const PrintCancel* cancel_;
    std::mutex mutex_;
    std::condition_variable wake_;
    QDeadlineTimer deadline_{QDeadlineTimer::Forever};
    bool stop_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

// One connection to the print server. Every request on it ends at its own limit and within
// the limit of the connection's whole work; the requests that libcups chains itself share
// that limit.
class Server {
  public:
    explicit Server(int wholeMilliseconds, const PrintCancel* cancel = nullptr)
        : whole_(wholeMilliseconds), cancel_(cancel) {}
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    ~Server() {
        watchdog_.reset();
        if (http_) httpClose(http_);
    }

    // False, with the reason, when no connection is made.
    bool connect(QString* error) {
        const int milliseconds = int(std::min<qint64>(ConnectMilliseconds, whole_.remainingTime()));
        http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                             milliseconds, nullptr);
        if (!http_) {
            *error = u(NoConnectionText).arg(serverName(), serviceError());
            return false;
        }
        httpSetTimeout(http_, WaitStepSeconds, &Server::keepWaiting, this);
        watchdog_ = std::make_unique<Watchdog>(httpGetFd(http_), cancel_);
        allow(AnswerMilliseconds);
        return true;
    }
    http_t* http() const { return http_; }

    // What follows must be answered within `milliseconds`, and within the whole limit.
    void allow(int milliseconds) {
        QDeadlineTimer request(milliseconds);
        if (whole_.deadline() < request.deadline()) request = whole_;
        deadline_ = request;
        if (watchdog_) watchdog_->setDeadline(request);
    }
    // Whether a wait ran out of its limit, or the user cancelled.
    bool stalled() const { return stalled_ || (watchdog_ && watchdog_->fired()); }
    bool cancelled() const { return cancel_ && cancel_->cancelled(); }

  private:
    static int keepWaiting(http_t*, void* data) {
        auto* self = static_cast<Server*>(data);
        if (!self->deadline_.hasExpired() && !self->cancelled()) return 1;
        self->stalled_ = true;
        return 0;
    }

    http_t* http_ = nullptr;
    QDeadlineTimer whole_;
    const PrintCancel* cancel_;
    QDeadlineTimer deadline_{AnswerMilliseconds};
    bool stalled_ = false;
    std::unique_ptr<Watchdog> watchdog_;
};

// A name "queue/instance" names the user's saved options of a queue; the server knows the queue.
QByteArray queueOf(const QString& name) {
    return name.section(QLatin1Char('/'), 0, 0).toUtf8();
}

QByteArray printerUri(const QByteArray& queue) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.constData());
    return QByteArray(uri);
}

// The server's answer about attributes of a queue; null when it gave none.
Ipp queueAttributes(Server& server, const QByteArray& queue,
                    std::initializer_list<const char*> attributes) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 printerUri(queue).constData());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(attributes.size()), nullptr, attributes.begin());
    server.allow(AnswerMilliseconds);
    return Ipp(cupsDoRequest(server.http(), request, "/"));
}

// The make and model of each queue that has a driver description: one that knows its paper.
QHash<QString, QString> queueDrivers(Server& server) {
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    const char* const attributes[] = {"printer-name", "printer-make-and-model", "media-supported"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(std::size(attributes)), nullptr, attributes);
    server.allow(AnswerMilliseconds);
    const Ipp answer(cupsDoRequest(server.http(), request, "/"));
    QHash<QString, QString> drivers;
    QString name, model;
    bool paper = false;
    const auto endOfQueue = [&] {
        if (!name.isEmpty() && paper) drivers.insert(name, model);
        name.clear();
        model.clear();
        paper = false;
    };
    for (ipp_attribute_t* a = ippFirstAttribute(answer.get()); a;
         a = ippNextAttribute(answer.get())) {
        const char* attribute = ippGetName(a);
        if (ippGetGroupTag(a) != IPP_TAG_PRINTER || !attribute) {
            endOfQueue();
            continue;
        }
        if (!std::strcmp(attribute, "printer-name"))
            name = QString::fromUtf8(ippGetString(a, 0, nullptr));
        else if (!std::strcmp(attribute, "printer-make-and-model"))
            model = QString::fromUtf8(ippGetString(a, 0, nullptr));
        else if (!std::strcmp(attribute, "media-supported"))
            paper = ippGetCount(a) > 0;
    }
    endOfQueue();
    return drivers;
}

bool isA4(int width, int length) {
    const pwg_media_t* media = pwgMediaForSize(width, length);
    return media && media->pwg && !std::strcmp(media->pwg, "iso_a4_210x297mm");
}

int integerOf(ipp_t* collection, const char* name) {
    return ippGetInteger(ippFindAttribute(collection, name, IPP_TAG_INTEGER), 0);
}

int largestOf(ipp_t* answer, const char* name) {
    ipp_attribute_t* a = ippFindAttribute(answer, name, IPP_TAG_INTEGER);
    int largest = 0;
    for (int i = 0; a && i < ippGetCount(a); ++i) largest = std::max(largest, ippGetInteger(a, i));
    return largest;
}

// Hundredths of a millimetre, as the print service gives sizes, in points.
double points(int hundredths) {
    return hundredths * 72.0 / 2540.0;
}

// The margins the queue's driver gives for A4, in points; none when it knows no A4. Of a size
// described more than once (with and without borders) the widest margins count: the driver
// reaches at least the area within them.
std::optional<QMarginsF> a4Margins(ipp_t* answer) {
    std::optional<QMarginsF> widest;
    ipp_attribute_t* database =
        ippFindAttribute(answer, "media-col-database", IPP_TAG_BEGIN_COLLECTION);
    for (int i = 0; database && i < ippGetCount(database); ++i) {
        ipp_t* media = ippGetCollection(database, i);
        ipp_t* size =
            ippGetCollection(ippFindAttribute(media, "media-size", IPP_TAG_BEGIN_COLLECTION), 0);
        if (!size || !isA4(integerOf(size, "x-dimension"), integerOf(size, "y-dimension")))
            continue;
        const QMarginsF m(points(integerOf(media, "media-left-margin")),
                          points(integerOf(media, "media-top-margin")),
                          points(integerOf(media, "media-right-margin")),
                          points(integerOf(media, "media-bottom-margin")));
        const auto sum = [](const QMarginsF& k) {
            return k.left() + k.top() + k.right() + k.bottom();
        };
        if (!widest || sum(m) > sum(*widest)) widest = m;
    }
    if (widest) return widest;
    // A queue that lists its paper by name only gives its margins for every size at once.
    ipp_attribute_t* names = ippFindAttribute(answer, "media-supported", IPP_TAG_KEYWORD);
    for (int i = 0; names && i < ippGetCount(names); ++i) {
        const pwg_media_t* media = pwgMediaForPWG(ippGetString(names, i, nullptr));
        if (media && isA4(media->width, media->length))
            return QMarginsF(points(largestOf(answer, "media-left-margin-supported")),
                             points(largestOf(answer, "media-top-margin-supported")),
                             points(largestOf(answer, "media-right-margin-supported")),
                             points(largestOf(answer, "media-bottom-margin-supported")));
    }
    return std::nullopt;
}

QPageLayout a4Layout(const QMarginsF& margins) {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins,
                       QPageLayout::Point);
}

// The sheet of the PDF file, for a queue that describes none.
QPageLayout pdfLayout() {
    const PageGeometry g = pdfPageGeometry();
    return a4Layout(QMarginsF(g.printable.left(), g.printable.top(),
                              g.paper.width() - g.printable.right(),
                              g.paper.height() - g.printable.bottom()) /
                    20);
}

bool takesPortrait(ipp_t* answer) {
    ipp_attribute_t* a = ippFindAttribute(answer, "orientation-requested-supported", IPP_TAG_ENUM);
    if (!a) return true;  // a queue that lists no orientations prints as asked
    for (int i = 0; i < ippGetCount(a); ++i)
        if (ippGetInteger(a, i) == IPP_ORIENT_PORTRAIT) return true;
    return false;
}

QByteArray pageDocument(const PrintQueue& queue, const PageDrawing& draw, const QString& title,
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
        writer.setPageLayout(queue.layout);
        if (!printPage(writer, printerGeometry(queue), draw, error, locale)) return {};
    }
    return bytes;
}

}  // namespace

PrintServer currentPrintServer() {
    return {cupsServer(), ippPort(), int(cupsEncryption()), cupsUser()};
}

void usePrintServer(const PrintServer& server) {
    if (server.server.isEmpty()) return;
    cupsSetServer(server.server.constData());
    ippSetPort(server.port);
    cupsSetEncryption(http_encryption_t(server.encryption));
    cupsSetUser(server.user.constData());
}

InstalledQueues installedQueues() {
    InstalledQueues installed;
    Server server(ListMilliseconds);
    QString error;
    // No print service here: the viewer offers the PDF file without a word.
    if (!server.connect(&error)) return installed;
    cups_dest_t* dests = nullptr;
    server.allow(AnswerMilliseconds);
    const int count = cupsGetDests2(server.http(), &dests);
    const QHash<QString, QString> drivers =
        server.stalled() ? QHash<QString, QString>() : queueDrivers(server);
    if (server.stalled()) {
        cupsFreeDests(count, dests);
        installed.problem = noAnswer();
        return installed;
    }
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& dest = dests[i];
        const QString queue = QString::fromUtf8(dest.name);
        const QString name =
            dest.instance ? queue + QLatin1Char('/') + QString::fromUtf8(dest.instance) : queue;
        installed.queues.push_back(PrinterEntry{name, drivers.value(queue)});
        if (dest.is_default) installed.defaultName = name;
    }
    cupsFreeDests(count, dests);
    return installed;
}

QueueSetup setUpQueue(const QString& name) {
    QueueSetup setup;
    setup.problem = PrinterUnavailable;
    Server server(AnswerMilliseconds + ConnectMilliseconds);
    if (!server.connect(&setup.description)) return setup;
    const Ipp answer = queueAttributes(
        server, queueOf(name),
        {"printer-name", "media-supported", "media-col-database", "media-left-margin-supported",
         "media-right-margin-supported", "media-top-margin-supported",
         "media-bottom-margin-supported", "orientation-requested-supported"});
    if (!answer) {
        setup.description = noAnswer();
        return setup;
    }
    if (ippGetStatusCode(answer.get()) >= IPP_STATUS_REDIRECTION_OTHER_SITE) {
        setup.unknown = true;
        setup.description = u(PrinterUnavailableText).arg(name);
        return setup;
    }
    setup.problem = 0;
    ipp_attribute_t* paper = ippFindAttribute(answer.get(), "media-supported", IPP_TAG_ZERO);
    setup.hasDriver = paper && ippGetCount(paper) > 0;
    const std::optional<QMarginsF> margins = a4Margins(answer.get());
    setup.queue = PrintQueue{name,
                             margins ? a4Layout(*margins) : pdfLayout(),
                             cupsServer(),
                             ippPort(),
                             int(cupsEncryption()),
                             cupsUser()};
    if (setup.hasDriver && !margins) {
        setup.problem = PaperRefused;
        setup.description = u(PrinterNoA4Text).arg(name);
    } else if (!takesPortrait(answer.get())) {
        setup.problem = OrientationRefused;
        setup.description = u(PrinterNoPortraitText).arg(name);
    }
    return setup;
}

PageGeometry printerGeometry(const PrintQueue& queue) {
    PageGeometry g;
    const QRectF full = queue.layout.fullRectPoints();
    const QRectF paint = queue.layout.paintRectPoints();
    g.paper = full.size() * 20;
    g.printable = QRectF(paint.topLeft() * 20, paint.size() * 20);
    return g;
}

QByteArray queueDocument(const PrintQueue& queue, const PageDrawing& draw, const QString& title,
                         const QLocale& locale, QString* error) {
    return pageDocument(queue, draw, title, locale, error);
}

PrintOutcome printOnQueue(const PrintQueue& printer, const PageDrawing& draw, const QString& title,
                          const QLocale& locale) {
    PrintOutcome out;
    const QByteArray document = pageDocument(printer, draw, title, locale, &out.message);
    if (document.isEmpty()) return out;
    return sendToQueue(printer, document, title);
}

QString cancelledText() {
    return u(PrintCancelledText);
}

PrintOutcome sendToQueue(const PrintQueue& printer, const QByteArray& document,
                         const QString& title, const PrintCancel* cancel) {
    PrintOutcome out;
    const QString& name = printer.name;
    usePrintServer({printer.server, printer.port, printer.encryption, printer.user});
    Server server(JobMilliseconds, cancel);
    if (!server.connect(&out.message)) return out;
    const QByteArray queue = queueOf(name);
    const QByteArray titleBytes = title.toUtf8();
    // The job's requests are written out here: libcups's own job calls look the queue up again
    // and, when that gets no answer, ask on a connection of their own without a limit.
    const auto request = [&](ipp_op_t operation) {
        ipp_t* r = ippNewRequest(operation);
        ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                     printerUri(queue).constData());
        if (out.job) ippAddInteger(r, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", out.job);
        ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                     cupsUser());
        return r;
    };
    const QByteArray resource = "/printers/" + queue;

    ipp_t* create = request(IPP_OP_CREATE_JOB);
    ippAddString(create, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr,
                 titleBytes.constData());
    const pwg_media_t* media = pwgMediaForPPD(printer.layout.pageSize().key().toUtf8().constData());
    ippAddString(create, IPP_TAG_JOB, IPP_TAG_KEYWORD, "media", nullptr,
                 media ? media->pwg : "iso_a4_210x297mm");
    ippAddInteger(create, IPP_TAG_JOB, IPP_TAG_ENUM, "orientation-requested",
                  printer.layout.orientation() == QPageLayout::Portrait ? IPP_ORIENT_PORTRAIT
                                                                        : IPP_ORIENT_LANDSCAPE);
    server.allow(AnswerMilliseconds);
    const Ipp created(cupsDoRequest(server.http(), create, resource.constData()));
    if (created && ippGetStatusCode(created.get()) < IPP_STATUS_REDIRECTION_OTHER_SITE)
        out.job = ippGetInteger(ippFindAttribute(created.get(), "job-id", IPP_TAG_INTEGER), 0);
    if (out.job == 0) {
        out.message = server.cancelled() ? cancelledText()
                      : server.stalled() ? noAnswer()
                                         : u(JobRefusedText).arg(name, serviceError());
        return out;
    }

    ipp_t* send = request(IPP_OP_SEND_DOCUMENT);
    ippAddString(send, IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr,
                 titleBytes.constData());
    ippAddString(send, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                 CUPS_FORMAT_PDF);
    ippAddBoolean(send, IPP_TAG_OPERATION, "last-document", 1);
    server.allow(DocumentMilliseconds);
    http_status_t status =
        cupsSendRequest(server.http(), send, resource.constData(), CUPS_LENGTH_VARIABLE);
    if (status == HTTP_STATUS_CONTINUE)
        status =
            cupsWriteRequestData(server.http(), document.constData(), std::size_t(document.size()));
    ippDelete(send);
    // The answer is read even after a failed write: it says why.
    const Ipp sent(cupsGetResponse(server.http(), resource.constData()));
    if (status != HTTP_STATUS_CONTINUE || !sent ||
        ippGetStatusCode(sent.get()) >= IPP_STATUS_REDIRECTION_OTHER_SITE) {
        out.message = server.cancelled() ? cancelledText()
                      : server.stalled() ? noAnswer()
                                         : u(JobNotSentText).arg(name, serviceError());
        // A job the server may hold without its page goes; a server that has stopped
        // answering gets no more time for it (its connection is shut: libcups would open an
        // unguarded one). One the user stopped goes on a connection of its own.
        if (!server.stalled()) {
            server.allow(AnswerMilliseconds);
            ippDelete(cupsDoRequest(server.http(), request(IPP_OP_CANCEL_JOB), "/jobs/"));
        } else if (server.cancelled()) {
            Server again(AnswerMilliseconds + ConnectMilliseconds);
            QString ignored;
            if (again.connect(&ignored)) {
                ipp_t* r = ippNewRequest(IPP_OP_CANCEL_JOB);
                ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                             printerUri(queue).constData());
                ippAddInteger(r, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", out.job);
                ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                             cupsUser());
                ippDelete(cupsDoRequest(again.http(), r, "/jobs/"));
            }
        }
        out.job = 0;
        return out;
    }
    out.sent = true;
    const Ipp state = queueAttributes(server, queue, {"printer-state"});
    ipp_attribute_t* stateValue = ippFindAttribute(state.get(), "printer-state", IPP_TAG_ENUM);
    // The queue keeps the jobs it takes while it is stopped, until someone resumes it.
    if (stateValue && ippGetInteger(stateValue, 0) == IPP_PSTATE_STOPPED)
        out.message = u(PrinterStoppedText).arg(name).arg(out.job);
    // A cancel that came after the page was taken cancels nothing: the page prints.
    else if (server.stalled() && !server.cancelled())
        out.message = u(SentNoAnswerText).arg(out.job).arg(name, serverName());
    return out;
}

bool printReportOnQueue(const QString& queue, const PageDrawing& draw, const QString& title,
                        const QLocale& locale, QString* note) {
    const QueueSetup setup = setUpQueue(queue);
    if (!setup.queue) {
        *note = setup.unknown ? u(PrinterNotFoundText).arg(queue) : setup.description;
        return false;
    }
    if (!setup.hasDriver) {
        *note = u(PrinterNoDriverText).arg(queue);
        return false;
    }
    if (setup.problem) {
        *note = setup.description;
        return false;
    }
    const PrintOutcome out = printOnQueue(*setup.queue, draw, title, locale);
    *note = out.message;
    return out.sent;
}

}  // namespace kvr
