// Printing through a real print server: the viewer's "Печать" and `kvr report --printer` on the
// queues of the private server that print_server.sh starts (CUPS with the cups-pdf driver).
#include <cups/cups.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <algorithm>
#include <cstring>

#include "app/AppSetup.h"
#include "base/AppInfo.h"
#include "page/Footer.h"
#include "project/Project.h"
#include "tests/support/SamplePage.h"
#include "tests/support/TestSupport.h"
#include "ui/Forms.h"
#include "ui/frmRes.h"

using namespace kvr;

namespace {

// Drives the viewer in this process and the kvr binary as a child against the same private print
// server, and judges the result by what lands outside the program: the jobs lpstat lists, the PDF
// files in outDir, and the messages shown or written to standard error. initTestCase reads the
// server's address and output directory, init empties that directory before each run, and cleanup
// drops the viewer and the stopped queue's jobs. Two local servers replace the private one when a
// test needs a silence: one never answers, the other passes a set number of requests first.
const QString PdfQueue = QStringLiteral("Кафедра-PDF");
const QString RawQueue = QStringLiteral("Raw-Printer");
const QString DisabledQueue = QStringLiteral("Disabled-PDF");
const QString StoppedQueue = QStringLiteral("Остановлен-PDF");

// Shared by the viewer and command tests, which look for it in the text extracted from the printed
// PDF.
const QString VolnaTitle = QStringLiteral("Нестационарная теплопередача");

// The queues' output: the PDF files that the driver writes.
QString outDir;
// The private server's address, as CUPS_SERVER names it.
QString realServer;

// The limits within which the program gives up on a server that does not answer: a question,
// and the page sent as a job; and what a loaded machine may add to them.
constexpr int AnswerSeconds = 5;
constexpr int DocumentSeconds = 30;
constexpr int SlackSeconds = 20;
// The viewer asks for the list and sets up the queue it chooses: at most two questions go
// unanswered before it gives up.
constexpr int ListingMs = (2 * AnswerSeconds + SlackSeconds) * 1000;

// The viewer, once its printer list has settled: the print server is asked off its thread.
#define OPEN_VIEWER(v)              \
    frmRes& v = frmRes::instance(); \
    QTRY_VERIFY_WITH_TIMEOUT(!v.listingPrinters(), ListingMs)

// The status stays -1 unless the process exits normally, so a crash, a kill and a program that
// never started all differ from every real exit code the tests expect.
struct Run {
    int status = -1;
    QByteArray out, err;
};

// Every wait on another process is bounded; a program that does not end is killed.
Run run(const QString& program, const QStringList& args, int ms = 30000) {
    // The child inherits this process's environment, so after initTestCase lpstat and cancel reach
    // the private server through CUPS_SERVER, whatever cupsSetServer has set inside this process.
    QProcess p;
    p.start(program, args);
    Run r;
    // A program that fails to start comes through this branch too, because waitForFinished then
    // returns false. The second, short wait lets the killed process be collected before QProcess
    // is destroyed.
    if (!p.waitForFinished(ms)) {
        p.kill();
        p.waitForFinished(5000);
        r.err = program.toUtf8() + " did not finish";
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Unlike run, this can point the program at another server. With an empty server the child keeps
// the CUPS_SERVER that initTestCase exported. A timeout leaves the status at -1 and both outputs
// empty, which commandOnAServerThatStopsAnswering relies on to tell a hang from a refusal.
Run runKvr(const QStringList& args, const QString& server = QString(), int ms = 60000) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without a display and without a chosen Qt platform, the report command has to print on its
    // own, not with what this test's session happens to offer.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!server.isEmpty()) env.insert(QStringLiteral("CUPS_SERVER"), server);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KVR_BINARY), args);
    Run r;
    if (!p.waitForFinished(ms)) {
        p.kill();
        p.waitForFinished(5000);
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The jobs of a queue that have not ended ("lpstat -o"), or of every state. lpstat names a job
// after its queue's name in URI encoding and cannot select by a name beyond ASCII, so the test
// selects itself.
QStringList jobs(const QString& queue, bool all = false) {
    QStringList args;
    // Without this option lpstat leaves out completed and cancelled jobs. The tests that claim a
    // queue never received a job need the full history, since a job that was taken and then
    // dropped would otherwise go unseen.
    if (all) args << QStringLiteral("-W") << QStringLiteral("all");
    args << QStringLiteral("-o");
    const Run r = run(QStringLiteral("lpstat"), args);
    // "Raw-Printer" gives the prefix "Raw-Printer-", which matches the job "Raw-Printer-12"; a
    // Cyrillic name begins with escapes such as "%D0%9A". The closing hyphen keeps a queue called
    // "Raw-Printer2" from matching. The comparison below ignores case because hexadecimal escapes
    // may be written in either case.
    const QString prefix = QString::fromLatin1(QUrl::toPercentEncoding(queue)) + QLatin1Char('-');
    QStringList list;
    for (const QString& line :
         QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The job's name is the first word of the line; owner, size and date follow it. An lpstat
        // run that yields no output gives an empty list, the same as a queue without jobs.
        const QString id = line.section(QLatin1Char(' '), 0, 0);
        if (id.startsWith(prefix, Qt::CaseInsensitive)) list << id;
    }
    return list;
}

QStringList outputFiles() {
    QStringList files;
    for (const QString& name : QDir(outDir).entryList({QStringLiteral("*.pdf")}, QDir::Files))
        files << QDir(outDir).filePath(name);
    return files;
}

// The driver's file of the one job just sent to the queue, once the job has ended; empty when
// none came within a minute.
QString waitForOutput(const QString& queue) {
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        // Both conditions are needed: a file can appear while the driver is still writing it, and
        // a queue can be empty before its file is there. More than one file also gives an empty
        // result, so a page printed twice fails the caller. This counts correctly only because
        // init has removed the files of earlier runs.
        const QStringList files = outputFiles();
        if (!files.isEmpty() && jobs(queue).isEmpty())
            return files.size() == 1 ? files[0] : QString();
        QTest::qWait(200);
    }
    return {};
}

// The last argument makes pdftotext write to standard output instead of a file next to the PDF,
// where outputFiles could be looking. The layout option keeps text that shares a printed line
// together, so the footer's version and time can be matched by one pattern.
QString pdfText(const QString& path) {
    return QString::fromUtf8(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
            .out);
}

QString pdfInfo(const QString& path) {
    return QString::fromUtf8(run(QStringLiteral("pdfinfo"), {path}).out);
}

// One A4 portrait page (the queues default to US Letter, landscape).
void verifyOneA4PortraitPage(const QString& path) {
    const QString info = pdfInfo(path);
    // The line break in the pattern ties the count to exactly 1, so a report that spilled over to
    // a second page fails here.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    // US Letter is 612 x 792 points and a landscape A4 sheet is 842 x 595, so a page that kept
    // either of the queue's defaults does not match.
    QVERIFY2(info.contains(QRegularExpression(
                 QStringLiteral("Page size:\\s+595(\\.\\d+)? x 842(\\.\\d+)? pts"))),
             qPrintable(info));
    // A landscape job can be stored as a portrait-sized sheet with a rotation flag, which the size
    // check alone would accept.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page rot:\\s+0\\n"))),
             qPrintable(info));
}

// Gives -1 for a missing entry; the warning then names the text, as the index alone would not say
// which queue was absent.
int indexOf(QComboBox* list, const QString& text) {
    const int i = list->findText(text);
    if (i < 0) qWarning("no entry %s", qPrintable(text));
    return i;
}

// The size of the page image of a sheet: 15 twips to a pixel.
QSizeF sheetPixels(const PageGeometry& g) {
    // An A4 sheet of 11906 x 16838 twips gives 793.7 x 1122.5, rounded to 794 x 1123 pixels. The
    // result is compared with the image's device-independent size, so it holds on screens of any
    // scale factor.
    return QSizeF(std::round(g.paper.width() / 15), std::round(g.paper.height() / 15));
}

QString fixture(const char* name) {
    return QStringLiteral(KVR_FIXTURES "/") + QLatin1String(name);
}

}  // namespace

class TestPrint : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void viewerListsTheQueuesAndChoosesTheDefault();
    void rawQueueWarnsAndGetsNoJob();
    void printOnTheDefaultQueue_data();
    void printOnTheDefaultQueue();
    void disabledQueueReportsTheProblemAndTheViewerStaysUsable();
    void stoppedQueueKeepsTheJobAndSaysSo();
    void silentServerLeavesTheViewerThePdfFile();
    void viewerOnAServerThatStopsAnswering_data();
    void viewerOnAServerThatStopsAnswering();
    void viewerPrintsOffItsThreadAndCancels();
    void viewerOpensAtOnceWhileADrippingServerIsAsked();
    void closingTheViewerWhileTheListIsAskedDropsTheAnswer();
    void pdfFileChosenWhileTheListIsAskedStaysChosen();

    void commandPrintsOnTheQueue_data();
    void commandPrintsOnTheQueue();
    void commandRefusals_data();
    void commandRefusals();
    void commandOnAStoppedQueueWarns();
    void commandOnASilentServerEnds();
    void commandOnAServerThatStopsAnswering_data();
    void commandOnAServerThatStopsAnswering();
};

void TestPrint::initTestCase() {
    const QString state = qEnvironmentVariable("KVR_PRINT_STATE");
    QVERIFY2(!state.isEmpty(), "KVR_PRINT_STATE is not set: run the test through ctest");
    // A skip file holds the reason why there is no server. QSKIP in initTestCase skips every test
    // of the class, while a missing env file below counts as a failure.
    QFile skip(state + QStringLiteral("/skip"));
    if (skip.open(QIODevice::ReadOnly))
        QSKIP(qPrintable(QStringLiteral("no print server: ") +
                         QString::fromUtf8(skip.readAll()).trimmed()));
    QFile env(state + QStringLiteral("/env"));
    QVERIFY2(env.open(QIODevice::ReadOnly),
             "the print server did not start (see print_server_start)");
    for (const QByteArray& line : env.readAll().split('\n')) {
        // The split is at the first "=" only, so a value may itself contain one. Empty lines and
        // lines without a key are passed over; unknown keys are ignored.
        const int eq = line.indexOf('=');
        if (eq <= 0) continue;
        const QByteArray key = line.left(eq), value = line.mid(eq + 1);
        // The program, lpstat and the command line all find the server so.
        if (key == "CUPS_SERVER") {
            // Exported before the application is set up and before any viewer exists, so that
            // libcups in this process and every child started later agree on the server.
            // realServer keeps the address for StallingServer, which must forward to it.
            qputenv("CUPS_SERVER", value);
            realServer = QString::fromUtf8(value);
        }
        if (key == "KVR_PRINT_OUT") outDir = QString::fromUtf8(value);
    }
    QVERIFY(!outDir.isEmpty() && qEnvironmentVariableIsSet("CUPS_SERVER"));

    kvr::setupApplication(*qApp);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // The fixed time is what printOnTheDefaultQueue finds in the footer as "21.12.2026 11:05:09".
    // It applies to this process only, as does the student set below, so the command tests match
    // just the version and take other student data.
    kvr::setReportClock([] { return QDateTime(QDate(2026, 12, 21), QTime(11, 5, 9)); });
    kvr::Forms::setStudent(sample::student());
    registerModules();
}

void TestPrint::init() {
    // Runs before every data row, not just once per test function, so whatever file waitForOutput
    // finds belongs to the current row.
    for (const QString& f : outputFiles()) QFile::remove(f);
}

void TestPrint::cleanup() {
    // With the single instance gone, the next test's viewer() starts afresh and asks the server
    // for its queues again; otherwise a printer list obtained from a failing server would carry
    // over.
    frmRes::destroyInstance();
    kvr::Forms::destroyAll();
    // A job left waiting in the stopped queue belongs to its own test only.
    run(QStringLiteral("cancel"), {QStringLiteral("-a"), StoppedQueue});
}

void TestPrint::viewerListsTheQueuesAndChoosesTheDefault() {
    test::MessageLog log;
    frmRes& v = frmRes::instance();
    QComboBox* list = v.Combo2();
    // Until the server's answer comes, the list says that it is being filled.
    QVERIFY(v.listingPrinters());
    QCOMPARE(list->itemText(0), QStringLiteral("Поиск принтеров…"));
    QTRY_VERIFY_WITH_TIMEOUT(!v.listingPrinters(), ListingMs);
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
    QCOMPARE(entries.size(), 5);
    QCOMPARE(entries.last(), QStringLiteral("Файл PDF"));
    QStringList queues = entries.mid(0, 4);
    queues.sort();
    QStringList expected{PdfQueue, RawQueue, DisabledQueue, StoppedQueue};
    expected.sort();
    QCOMPARE(queues, expected);
    QCOMPARE(list->currentText(), PdfQueue);
    QVERIFY(!v.pdfChosen());
    // The default queue has a driver and takes A4: nothing to say.
    QVERIFY2(log.calls().empty(), qPrintable(log.texts().join('|')));
    // Its sheet is A4 portrait with the printable area its driver describes.
    const PageGeometry& g = v.pageGeometry();
    QVERIFY(std::abs(g.paper.width() - 11906) < 10 && std::abs(g.paper.height() - 16838) < 10);
    QVERIFY(QRectF(QPointF(0, 0), g.paper).contains(g.printable));
    QCOMPARE(v.pageImage().deviceIndependentSize(), sheetPixels(g));
}

void TestPrint::rawQueueWarnsAndGetsNoJob() {
    test::MessageLog log;
    OPEN_VIEWER(v);
    test::choose(v.Combo2(), indexOf(v.Combo2(), RawQueue));
    QCOMPARE(log.texts(), QStringList{"Принтер не обнаружен. Печать на принтер невозможна!"});
    QCOMPARE(log.calls()[0].icon, kvr::MsgIcon::Warning);
    // The page still has its A4 sheet.
    QVERIFY(std::abs(v.pageGeometry().paper.width() - 11906) < 10);
    QCOMPARE(v.pageImage().deviceIndependentSize(), sheetPixels(v.pageGeometry()));
    log.clear();
    QTest::mouseClick(v.Command1(), Qt::LeftButton);
    QCOMPARE(log.calls().size(), std::size_t(1));
    QVERIFY2(log.last().startsWith("Возможны проблемы с печатью! 6 "), qPrintable(log.last()));
    QVERIFY(log.last().contains(RawQueue));
    QCOMPARE(jobs(RawQueue, true), QStringList{});
}

void TestPrint::printOnTheDefaultQueue_data() {
    QTest::addColumn<int>("module");
    QTest::addColumn<QString>("title");
    QTest::newRow("Rosna") << kvr::pagePosition(kvr::modulePage(kvr::rosna::RosnaModule))
                           << QString::fromUtf8(kvr::RosnaCaption);
    QTest::newRow("Volna") << kvr::pagePosition(kvr::modulePage(kvr::volna::VolnaModule))
                           << VolnaTitle;
    QTest::newRow("Komnar") << kvr::pagePosition(kvr::modulePage(kvr::komnar::KomnarModule))
                            << QString::fromUtf8(kvr::KomnarCaption);
    QTest::newRow("Rosna — графики") << kvr::pagePosition(kvr::rosnaGraphsPage())
                                     << QStringLiteral("Графики влажностного режима ограждения");
}

void TestPrint::printOnTheDefaultQueue() {
    QFETCH(int, module);
    QFETCH(QString, title);
    test::MessageLog log;
    OPEN_VIEWER(v);
    test::choose(v.Combo1(), module);
    const QImage screen = v.pageImage();
    QTest::mouseClick(v.Command1(), Qt::LeftButton);
    QVERIFY2(log.calls().empty(), qPrintable(log.texts().join('|')));
    const QString file = waitForOutput(PdfQueue);
    QVERIFY2(!file.isEmpty(), qPrintable(outputFiles().join(' ')));
    verifyOneA4PortraitPage(file);
    const QString text = pdfText(file);
    QVERIFY2(text.contains(title), qPrintable(text));
    QVERIFY(text.contains("Иванова Мария Петровна"));
    QVERIFY(text.contains("ПГС-21 гр. 3"));
    QVERIFY2(text.contains(QRegularExpression(
                 "Программа расчётов KVR\\. Версия: 1\\.0\\.10\\s+21\\.12\\.2026 11:05:09")),
             qPrintable(text));
    // The screen keeps its page.
    QCOMPARE(v.pageImage(), screen);
}

void TestPrint::disabledQueueReportsTheProblemAndTheViewerStaysUsable() {
    test::MessageLog log;
    OPEN_VIEWER(v);
    test::choose(v.Combo2(), indexOf(v.Combo2(), DisabledQueue));
    QVERIFY2(log.calls().empty(), qPrintable(log.texts().join('|')));
    QTest::mouseClick(v.Command1(), Qt::LeftButton);
    QCOMPARE(log.calls().size(), std::size_t(1));
    QVERIFY2(log.last().startsWith(
                 "Возможны проблемы с печатью! 4 Принтер «Disabled-PDF» не принял задание: "),
             qPrintable(log.last()));
    QCOMPARE(log.calls()[0].icon, kvr::MsgIcon::None);
    QCOMPARE(log.calls()[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(jobs(DisabledQueue, true), QStringList{});
    QVERIFY(outputFiles().isEmpty());
    // The viewer goes on: another module, another queue, and the page comes out.
    log.clear();
    test::choose(v.Combo1(), int(kvr::volna::VolnaModule));
    test::choose(v.Combo2(), indexOf(v.Combo2(), PdfQueue));
    QTest::mouseClick(v.Command1(), Qt::LeftButton);
    QVERIFY2(log.calls().empty(), qPrintable(log.texts().join('|')));
    const QString file = waitForOutput(PdfQueue);
    QVERIFY(!file.isEmpty());
    QVERIFY(pdfText(file).contains(VolnaTitle));
}

void TestPrint::stoppedQueueKeepsTheJobAndSaysSo() {
    test::MessageLog log;
    OPEN_VIEWER(v);
    test::choose(v.Combo2(), indexOf(v.Combo2(), StoppedQueue));
    QTest::mouseClick(v.Command1(), Qt::LeftButton);
    QCOMPARE(log.calls().size(), std::size_t(1));
    const QStringList waiting = jobs(StoppedQueue);
    QCOMPARE(waiting.size(), 1);
    const QString number = waiting[0].section(QLatin1Char('-'), -1);
    QCOMPARE(log.last(), QStringLiteral("Возможны проблемы с печатью! 4 Принтер «Остановлен-PDF» "
                                        "остановлен: задание %1 ждёт в очереди.")
                             .arg(number));
}

// A server that takes the connection and never answers: it listens and accepts nothing.
struct SilentServer {
    // Members are initialised in this order, and path needs dir to exist. On destruction the
    // descriptor is closed first, then the temporary directory is removed together with the socket
    // file.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("silent.sock"));
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    SilentServer() {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // The name must be strictly shorter than the field so that a zero byte remains after it;
        // the address was zeroed above, so memcpy need not add one. On Linux the field has 108
        // bytes, so 107 is the longest name taken.
        if (fd < 0 || std::size_t(name.size()) >= sizeof address.sun_path)
            qFatal("no socket for the silent server");
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        // Listening is enough for a client's connect to succeed: the kernel completes up to about
        // 16 waiting connections without an accept. The client then waits for a reply that never
        // comes, instead of being refused at once.
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(fd, 16) != 0)
            qFatal("the silent server cannot listen on %s", name.constData());
    }
    ~SilentServer() { close(fd); }
};

// A print server that answers the first `answered` requests and then none: stall_proxy.py
// in front of the private server, on a port of 127.0.0.1. It reports each request it passed
// or held. With `dripMs`, it answers each later request with a head that never ends, a byte
// every `dripMs` milliseconds.
class StallingServer {
  public:
    explicit StallingServer(int answered, int dripMs = 0) {
        QStringList args{QStringLiteral(KVR_STALL_PROXY), realServer, QString::number(answered)};
        if (dripMs > 0) args << QString::number(dripMs);
        proxy_.start(QStringLiteral("python3"), args);
        QDeadlineTimer deadline(10000);
        while (!proxy_.canReadLine() && !deadline.hasExpired())
            proxy_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        const QByteArray port = proxy_.readLine().trimmed();
        if (!port.isEmpty()) address_ = QStringLiteral("127.0.0.1:") + QString::fromLatin1(port);
    }
    ~StallingServer() {
        // The proxy ends when its input closes.
        proxy_.closeWriteChannel();
        if (!proxy_.waitForFinished(5000)) {
            proxy_.kill();
            proxy_.waitForFinished(5000);
        }
    }
    QString address() const { return address_; }
    QStringList requests() {
        // What the proxy wrote is read here: the test runs no event loop meanwhile.
        QDeadlineTimer deadline(2000);
        while (!deadline.hasExpired() && proxy_.waitForReadyRead(200))
            log_ += QString::fromUtf8(proxy_.readAllStandardOutput());
        log_ += QString::fromUtf8(proxy_.readAllStandardOutput());
        return log_.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Whether a request was held: the program did meet a server that stopped answering.
    bool held() { return requests().filter(QStringLiteral(" held ")).size() > 0; }

  private:
    QProcess proxy_;
    QString address_;
    QString log_;
};

void TestPrint::silentServerLeavesTheViewerThePdfFile() {
    SilentServer silent;
    const QByteArray server = cupsServer();
    cupsSetServer(silent.path.toUtf8().constData());
    test::MessageLog log;
    QElapsedTimer clock;
    clock.start();
    OPEN_VIEWER(v);
    const qint64 elapsed = clock.elapsed();
    cupsSetServer(server.constData());
    QVERIFY2(elapsed < (2 * AnswerSeconds + SlackSeconds) * 1000,
             qPrintable(QString::number(elapsed)));
    QCOMPARE(v.Combo2()->count(), 1);
    QVERIFY(v.pdfChosen());
    QCOMPARE(log.texts(), QStringList{"Возможны проблемы с печатью! 1 Сервер печати " +
                                      silent.path + " не отвечает."});
}

void TestPrint::viewerOnAServerThatStopsAnswering_data() {
    QTest::addColumn<int>("answered");
    QTest::addColumn<QString>("loading");   // what opening the viewer says, if anything
    QTest::addColumn<int>("listed");        // the entries of the printer list, the PDF file's too
    QTest::addColumn<QString>("printing");  // a pattern of what "Печать" then says
    QTest::addColumn<int>("seconds");       // the limit of the request that gets no answer
    QTest::addColumn<bool>("printed");
    // The viewer asks for the default destination and the list (libcups asks both in one
    // call), then which queues have a driver, then sets up the default queue; "Печать" creates
    // the job, sends its page and asks for the queue's state.
    const QString silent =
        QStringLiteral("Возможны проблемы с печатью! 1 Сервер печати 127.0.0.1 не отвечает.");
    const QString printing = QStringLiteral(
        "Возможны проблемы с печатью! 4 Сервер печати 127\\.0\\.0\\.1 не отвечает\\.");
    QTest::addColumn<int>("drip");  // ms between the bytes of an answer that never ends; 0: none
    QTest::newRow("nothing answered")
        << 0 << silent << 1 << QString() << AnswerSeconds << false << 0;
    QTest::newRow("the default answered")
        << 1 << silent << 1 << QString() << AnswerSeconds << false << 0;
    QTest::newRow("the list answered")
        << 2 << silent << 1 << QString() << AnswerSeconds << false << 0;
    QTest::newRow("the drivers answered")
        << 3 << silent << 5 << QString() << AnswerSeconds << false << 0;
    QTest::newRow("the queue set up")
        << 4 << QString() << 5 << printing << AnswerSeconds << false << 0;
    QTest::newRow("the job created")
        << 5 << QString() << 5 << printing << DocumentSeconds << false << 0;
    QTest::newRow("the page taken") << 6 << QString() << 5
                                    << "Возможны проблемы с печатью! 4 Задание \\d+ отправлено "
                                       "на принтер «Кафедра-PDF», но сервер печати 127\\.0\\.0"
                                       "\\.1 не отвечает\\."
                                    << AnswerSeconds << true << 0;
    // A server that drips a byte every 50 ms: each request still ends by its limit.
    QTest::newRow("dripping, nothing answered")
        << 0 << silent << 1 << QString() << AnswerSeconds << false << 50;
    QTest::newRow("dripping, the queue set up")
        << 4 << QString() << 5 << printing << AnswerSeconds << false << 50;
    QTest::newRow("dripping, the job created")
        << 5 << QString() << 5 << printing << DocumentSeconds << false << 50;
}

void TestPrint::viewerOnAServerThatStopsAnswering() {
    QFETCH(int, answered);
    QFETCH(QString, loading);
    QFETCH(int, listed);
    QFETCH(QString, printing);
    QFETCH(int, seconds);
    QFETCH(bool, printed);
    QFETCH(int, drip);
    StallingServer stalling(answered, drip);
    QVERIFY2(!stalling.address().isEmpty(), "the proxy did not start");
    const auto cancelEveryJob = qScopeGuard([] {
        run(QStringLiteral("cancel"), {QStringLiteral("-a"), PdfQueue});
    });
    const QByteArray server = cupsServer();
    const auto restore = qScopeGuard([&] { cupsSetServer(server.constData()); });
    cupsSetServer(stalling.address().toUtf8().constData());
    test::MessageLog log;
    QElapsedTimer clock;
    clock.start();
    OPEN_VIEWER(v);
    qint64 elapsed = clock.elapsed();
    // Listing and setting up ask at most two questions before they give up.
    QVERIFY2(
        elapsed < (2 * AnswerSeconds + SlackSeconds) * 1000,
        qPrintable(QStringLiteral("%1 ms: %2").arg(elapsed).arg(stalling.requests().join('|'))));
    QCOMPARE(v.Combo2()->count(), listed);
    if (!loading.isEmpty()) {
        QCOMPARE(log.texts(), QStringList{loading});
        QVERIFY2(stalling.held(), qPrintable(stalling.requests().join('|')));
        // Whatever was listed, the viewer goes on with a sheet and the PDF file.
        QVERIFY(!v.pageImage().isNull());
        QCOMPARE(v.Combo2()->itemText(v.Combo2()->count() - 1), frmRes::pdfEntryText());
        return;
    }
    QVERIFY2(log.calls().empty(), qPrintable(log.texts().join('|')));
    QCOMPARE(v.Combo2()->currentText(), PdfQueue);
    clock.restart();
    QTest::mouseClick(v.Command1(), Qt::LeftButton);
    elapsed = clock.elapsed();
    QVERIFY2(
        elapsed < (seconds + SlackSeconds) * 1000,
        qPrintable(QStringLiteral("%1 ms: %2").arg(elapsed).arg(stalling.requests().join('|'))));
    QVERIFY2(stalling.held(), qPrintable(stalling.requests().join('|')));
    QCOMPARE(log.calls().size(), std::size_t(1));
    QVERIFY2(QRegularExpression("^" + printing + "$").match(log.last()).hasMatch(),
             qPrintable(log.last()));
    if (printed) {
        QVERIFY(!waitForOutput(PdfQueue).isEmpty());
    } else {
        QVERIFY(outputFiles().isEmpty());
    }
}

// While a dripping server holds the job, the window's own loop runs (a timer of the window's
// thread ticks), the progress is on screen, and its "Отмена" ends the job at once.
void TestPrint::viewerPrintsOffItsThreadAndCancels() {
    StallingServer stalling(4, 50);  // the queue set up, then the job's creation drips
    QVERIFY2(!stalling.address().isEmpty(), "the proxy did not start");
    const auto cancelEveryJob = qScopeGuard([] {
        run(QStringLiteral("cancel"), {QStringLiteral("-a"), PdfQueue});
    });
    const QByteArray server = cupsServer();
    const auto restore = qScopeGuard([&] { cupsSetServer(server.constData()); });
    cupsSetServer(stalling.address().toUtf8().constData());
    test::MessageLog log;
    OPEN_VIEWER(v);
    QVERIFY2(log.calls().empty(), qPrintable(log.texts().join('|')));
    QCOMPARE(v.Combo2()->currentText(), PdfQueue);
    int ticks = 0;
    QString shown;
    QTimer timer;
    timer.setInterval(20);
    connect(&timer, &QTimer::timeout, &v, [&] {
        ++ticks;
        auto* progress = v.findChild<QProgressDialog*>(QStringLiteral("PrintProgress"));
        if (!shown.isEmpty() || !progress || !progress->isVisible() ||
            !stalling.requests().filter(QStringLiteral(" held ")).size())
            return;
        shown = progress->labelText();
        QPushButton* cancel = progress->findChild<QPushButton*>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Отмена"));
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    timer.start();
    QTest::mouseClick(v.Command1(), Qt::LeftButton);
    timer.stop();
    QCOMPARE(shown, QStringLiteral("Страница отправляется на принтер «Кафедра-PDF»…"));
    QVERIFY(ticks > 1);
    QCOMPARE(log.texts(), QStringList{"Возможны проблемы с печатью! 4 Печать отменена."});
    QVERIFY(stalling.held());
    QVERIFY(outputFiles().isEmpty());
    // The viewer is usable again.
    QVERIFY(v.Command1()->isEnabled());
    QVERIFY(!v.findChild<QProgressDialog*>(QStringLiteral("PrintProgress")));
}

// A server that drips its answer holds the list until the request's limit; the window opens at
// once, its loop runs all the while (a timer of the window's thread ticks throughout), and the
// PDF file prints meanwhile. Then the list keeps the PDF file and the viewer says why.
void TestPrint::viewerOpensAtOnceWhileADrippingServerIsAsked() {
    StallingServer stalling(0, 50);
    QVERIFY2(!stalling.address().isEmpty(), "the proxy did not start");
    const QByteArray server = cupsServer();
    const auto restore = qScopeGuard([&] { cupsSetServer(server.constData()); });
    cupsSetServer(stalling.address().toUtf8().constData());
    test::MessageLog log;
    QElapsedTimer clock;
    clock.start();
    frmRes& v = frmRes::instance();
    const qint64 opened = clock.elapsed();
    QComboBox* list = v.Combo2();
    QVERIFY(v.listingPrinters());
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->itemText(0), QStringLiteral("Поиск принтеров…"));
    QVERIFY(!(list->model()->flags(list->model()->index(0, 0)) & Qt::ItemIsEnabled));
    QCOMPARE(list->currentText(), frmRes::pdfEntryText());
    QVERIFY(v.pdfChosen());

    QTemporaryDir dir;
    test::FileAnswers files({dir.filePath(QStringLiteral("report.pdf"))});
    QTest::mouseClick(v.Command1(), Qt::LeftButton);
    QVERIFY2(log.calls().empty(), qPrintable(log.texts().join('|')));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("report.pdf"))));
    QVERIFY(pdfInfo(dir.filePath(QStringLiteral("report.pdf"))).contains("Pages:"));

    int ticks = 0;
    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    QTimer timer;
    timer.setInterval(20);
    connect(&timer, &QTimer::timeout, &v, [&] {
        ++ticks;
        longestGap = std::max(longestGap, sinceTick.restart());
    });
    QVERIFY(v.listingPrinters());
    sinceTick.start();
    timer.start();
    QTRY_VERIFY_WITH_TIMEOUT(!v.listingPrinters(), ListingMs);
    const qint64 wait = clock.elapsed();
    longestGap = std::max(longestGap, sinceTick.elapsed());
    timer.stop();
    QVERIFY2(stalling.held(), qPrintable(stalling.requests().join('|')));
    // Against the wait itself: opening, and each pause of the window's loop, took a small part
    // of it; a window held by the server would have paused for the whole wait.
    const QString figures = QStringLiteral("opened %1 ms, %2 ticks, longest gap %3 ms, wait %4 ms")
                                .arg(opened)
                                .arg(ticks)
                                .arg(longestGap)
                                .arg(wait);
    QVERIFY2(ticks >= 3, qPrintable(figures));
    QVERIFY2(longestGap * 2 < wait, qPrintable(figures));
    QVERIFY2(opened * 2 < wait, qPrintable(figures));

    QCOMPARE(list->count(), 1);
    QCOMPARE(list->itemText(0), frmRes::pdfEntryText());
    QVERIFY(v.pdfChosen());
    QVERIFY(list->isEnabled());
    QCOMPARE(log.texts(),
             QStringList{"Возможны проблемы с печатью! 1 Сервер печати 127.0.0.1 не отвечает."});
}

// The viewer may go while the server is asked: the answer that comes after is dropped, and a
// new viewer lists the queues again.
void TestPrint::closingTheViewerWhileTheListIsAskedDropsTheAnswer() {
    test::MessageLog log;
    {
        StallingServer stalling(0, 50);
        QVERIFY2(!stalling.address().isEmpty(), "the proxy did not start");
        const QByteArray server = cupsServer();
        const auto restore = qScopeGuard([&] { cupsSetServer(server.constData()); });
        cupsSetServer(stalling.address().toUtf8().constData());
        frmRes& v = frmRes::instance();
        QVERIFY(v.listingPrinters());
        QTest::mouseClick(v.Command4(), Qt::LeftButton);
        frmRes::destroyInstance();
        QTRY_COMPARE_WITH_TIMEOUT(frmRes::printerListingsRunning(), 0, ListingMs);
        QVERIFY2(stalling.held(), qPrintable(stalling.requests().join('|')));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QVERIFY2(log.calls().empty(), qPrintable(log.texts().join('|')));
    OPEN_VIEWER(v);
    QCOMPARE(v.Combo2()->count(), 5);
    QCOMPARE(v.Combo2()->currentText(), PdfQueue);
}

// The PDF file, chosen while the list is asked, stays chosen when the queues come.
void TestPrint::pdfFileChosenWhileTheListIsAskedStaysChosen() {
    test::MessageLog log;
    frmRes& v = frmRes::instance();
    QComboBox* list = v.Combo2();
    QVERIFY(v.listingPrinters());
    list->showPopup();
    QTest::keyClick(list->view(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!v.listingPrinters(), ListingMs);
    QCOMPARE(list->count(), 5);
    QCOMPARE(list->currentText(), frmRes::pdfEntryText());
    QVERIFY(v.pdfChosen());
    QVERIFY2(log.calls().empty(), qPrintable(log.texts().join('|')));
    // The queues are there to be chosen.
    test::choose(list, indexOf(list, PdfQueue));
    QVERIFY(!v.pdfChosen());
}

void TestPrint::commandPrintsOnTheQueue_data() {
    QTest::addColumn<QString>("module");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("digits");
    QTest::newRow("rosna") << "rosna" << QStringList{} << QString::fromUtf8(kvr::RosnaCaption)
                           << "-10.2";
    QTest::newRow("rosna ru_RU") << "rosna" << QStringList{"--locale", "ru_RU"}
                                 << QString::fromUtf8(kvr::RosnaCaption) << "-10,2";
    QTest::newRow("volna no calc")
        << "volna" << QStringList{"--no-calc"} << VolnaTitle << "Расчёты не были проведены!";
    QTest::newRow("komnar") << "komnar" << QStringList{} << QString::fromUtf8(kvr::KomnarCaption)
                            << QString();
    QTest::newRow("rosna-graphs") << "rosna-graphs" << QStringList{"--locale", "ru_RU"}
                                  << QStringLiteral("Графики влажностного режима ограждения")
                                  << "Сопротивление паропроницанию";
    QTest::newRow("rosna-thermal")
        << "rosna-thermal" << QStringList{"--locale", "ru_RU"}
        << QStringLiteral("Теплозащита ограждения") << "Исходные данные теплозащиты не заданы.";
    QTest::newRow("rosna-thermal with inputs")
        << "rosna-thermal" << QStringList{"--locale", "ru_RU", "--thermal"}
        << QStringLiteral("Теплозащита ограждения") << "условие выполнено";
}

void TestPrint::commandPrintsOnTheQueue() {
    QFETCH(QString, module);
    QFETCH(QStringList, options);
    QFETCH(QString, title);
    QFETCH(QString, digits);
    // "--thermal" is the test's own mark: the project holding the thermal-protection inputs.
    const bool thermal = options.removeAll("--thermal") > 0;
    const Run r =
        runKvr(QStringList{"report", fixture(thermal ? "rosna-thermal.kvr" : "project-known.kvr"),
                           "--module", module, "--printer", PdfQueue} +
               options);
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.isEmpty());
    const QString file = waitForOutput(PdfQueue);
    QVERIFY2(!file.isEmpty(), r.err.constData());
    verifyOneA4PortraitPage(file);
    const QString text = pdfText(file);
    QVERIFY2(text.contains(title), qPrintable(text));
    QVERIFY(text.contains("Иванов Пётр"));
    QVERIFY(text.contains("ФТФ-2-31"));
    QVERIFY(text.contains(QRegularExpression("Программа расчётов KVR\\. Версия: 1\\.0\\.10")));
    if (!digits.isEmpty()) QVERIFY2(text.contains(digits), qPrintable(text));
}

void TestPrint::commandRefusals_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("line");
    const QString k = fixture("project-known.kvr");
    const QStringList rosna{"report", k, "--module", "rosna"};
    QTest::newRow("unknown queue") << rosna + QStringList{"--printer", "Нет-такого"}
                                   << "kvr: Принтер «Нет-такого» не найден.\n";
    QTest::newRow("raw queue")
        << rosna + QStringList{"--printer", RawQueue}
        << "kvr: Принтер «Raw-Printer» без драйвера: печать на принтер невозможна.\n";
    // The only row whose line has no newline at its end: the reason that follows the colon is not
    // fixed here.
    QTest::newRow("disabled queue") << rosna + QStringList{"--printer", DisabledQueue}
                                    << "kvr: Принтер «Disabled-PDF» не принял задание: ";
    QTest::newRow("printer and file") << rosna + QStringList{"--printer", PdfQueue, "-o", "x.pdf"}
                                      << "kvr: нужен либо -o, либо --printer (см. kvr --help)\n";
    QTest::newRow("empty printer name") << rosna + QStringList{"--printer", ""}
                                        << "kvr: --printer: нужно имя принтера (см. kvr --help)\n";
    QTest::newRow("printer without name")
        << rosna + QStringList{"--printer"}
        << "kvr: после --printer нужно значение (см. kvr --help)\n";
}

void TestPrint::commandRefusals() {
    QFETCH(QStringList, args);
    QFETCH(QString, line);
    // The default queue has a history from earlier tests, so its count is compared before and
    // after. The raw and disabled queues never take a job in the whole run, and are simply
    // expected to be empty.
    const qsizetype before = jobs(PdfQueue, true).size();
    const Run r = runKvr(args);
    QCOMPARE(r.status, 2);
    QVERIFY(r.out.isEmpty());
    const QString err = QString::fromUtf8(r.err);
    // Where the expected line ends in a newline, the three conditions together mean equality. For
    // the disabled queue they still require a single, complete line.
    QVERIFY2(err.startsWith(line) && err.endsWith('\n') && err.count('\n') == 1, qPrintable(err));
    QCOMPARE(jobs(PdfQueue, true).size(), before);
    QCOMPARE(jobs(RawQueue, true), QStringList{});
    QCOMPARE(jobs(DisabledQueue, true), QStringList{});
    QVERIFY(outputFiles().isEmpty());
}

void TestPrint::commandOnAStoppedQueueWarns() {
    const Run r = runKvr(
        {"report", fixture("project-known.kvr"), "--module", "rosna", "--printer", StoppedQueue});
    // A job waiting in a stopped queue counts as success, with the warning on standard error; a
    // refused job, by contrast, gives status 2 in commandRefusals.
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.isEmpty());
    const QStringList waiting = jobs(StoppedQueue);
    QCOMPARE(waiting.size(), 1);
    QCOMPARE(
        QString::fromUtf8(r.err),
        QStringLiteral("kvr: Принтер «Остановлен-PDF» остановлен: задание %1 ждёт в очереди.\n")
            .arg(waiting[0].section(QLatin1Char('-'), -1)));
}

void TestPrint::commandOnASilentServerEnds() {
    SilentServer silent;
    const Run r =
        runKvr({"report", fixture("project-known.kvr"), "--module", "rosna", "--printer", PdfQueue},
               silent.path);
    // The default limit of runKvr, 60 s, bounds the wait. If the program hung, the status would be
    // -1 and this comparison would fail.
    QCOMPARE(r.status, 2);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(QString::fromUtf8(r.err),
             QStringLiteral("kvr: Сервер печати %1 не отвечает.\n").arg(silent.path));
}

void TestPrint::commandOnAServerThatStopsAnswering_data() {
    QTest::addColumn<int>("answered");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("line");  // a pattern of the one line on standard error
    QTest::addColumn<int>("seconds");   // the limit of the request that gets no answer
    QTest::addColumn<bool>("printed");
    QTest::addColumn<int>("drip");  // ms between the bytes of an answer that never ends; 0: none
    // The command sets up the queue, then creates the job, sends its page and asks for the
    // queue's state.
    const QString silent = QStringLiteral("kvr: Сервер печати 127\\.0\\.0\\.1 не отвечает\\.");
    QTest::newRow("nothing answered") << 0 << 2 << silent << AnswerSeconds << false << 0;
    QTest::newRow("the queue set up") << 1 << 2 << silent << AnswerSeconds << false << 0;
    QTest::newRow("the job created") << 2 << 2 << silent << DocumentSeconds << false << 0;
    QTest::newRow("the page taken")
        << 3 << 0
        << "kvr: Задание \\d+ отправлено на принтер «Кафедра-PDF», но сервер печати "
           "127\\.0\\.0\\.1 не отвечает\\."
        << AnswerSeconds << true << 0;
    // A server that drips a byte every 50 ms once held the command for ten minutes.
    QTest::newRow("dripping, nothing answered") << 0 << 2 << silent << AnswerSeconds << false << 50;
    QTest::newRow("dripping, the job created")
        << 2 << 2 << silent << DocumentSeconds << false << 50;
    QTest::newRow("dripping, the page taken")
        << 3 << 0
        << "kvr: Задание \\d+ отправлено на принтер «Кафедра-PDF», но сервер печати "
           "127\\.0\\.0\\.1 не отвечает\\."
        << AnswerSeconds << true << 50;
}

void TestPrint::commandOnAServerThatStopsAnswering() {
    QFETCH(int, answered);
    QFETCH(int, status);
    QFETCH(QString, line);
    QFETCH(int, seconds);
    QFETCH(bool, printed);
    QFETCH(int, drip);
    StallingServer stalling(answered, drip);
    QVERIFY2(!stalling.address().isEmpty(), "the proxy did not start");
    const auto cancelEveryJob = qScopeGuard([] {
        run(QStringLiteral("cancel"), {QStringLiteral("-a"), PdfQueue});
    });
    // A command that waited longer than the limit and what a loaded machine adds is ended.
    const Run r =
        runKvr({"report", fixture("project-known.kvr"), "--module", "rosna", "--printer", PdfQueue},
               stalling.address(), (seconds + SlackSeconds) * 1000);
    QVERIFY2(r.status >= 0,
             qPrintable("no end within the limit: " + stalling.requests().join('|')));
    QCOMPARE(r.status, status);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(QRegularExpression("^" + line + "\n$").match(QString::fromUtf8(r.err)).hasMatch(),
             r.err.constData());
    QVERIFY2(stalling.held(), qPrintable(stalling.requests().join('|')));
    if (printed) {
        QVERIFY(!waitForOutput(PdfQueue).isEmpty());
    } else {
        QVERIFY(outputFiles().isEmpty());
    }
}

// Creates the application object that initTestCase configures through qApp. The moc output is
// included below because a class with Q_OBJECT defined in a source file needs its meta-object code
// in the same translation unit.
QTEST_MAIN(TestPrint)
#include "test_print.moc"
