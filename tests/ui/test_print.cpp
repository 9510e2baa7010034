// Printing through a real print server: the viewer's "Печать" and `kvr report --printer` on the
// queues of the private server that print_server.sh starts (CUPS with the cups-pdf driver).
#include <cups/cups.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <QtTest>
#include <cstring>

#include "app/AppSetup.h"
#include "base/AppInfo.h"
#include "page/Footer.h"
#include "project/Project.h"
#include "tests/support/SamplePage.h"
#include "tests/support/TestSupport.h"
#include "ui/Forms.h"
#include "ui/frmRes.h"

namespace {

const QString PdfQueue = QStringLiteral("Кафедра-PDF");
const QString RawQueue = QStringLiteral("Raw-Printer");
const QString DisabledQueue = QStringLiteral("Disabled-PDF");
const QString StoppedQueue = QStringLiteral("Остановлен-PDF");

const QString VolnaTitle = QStringLiteral("Нестационарная теплопередача");

// The queues' output: the PDF files that the driver writes.
QString outDir;

struct Run {
    int status = -1;
    QByteArray out, err;
};

// Every wait on another process is bounded; a program that does not end is killed.
Run run(const QString& program, const QStringList& args, int ms = 30000) {
    QProcess p;
    p.start(program, args);
    Run r;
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

Run runKvr(const QStringList& args, const QString& server = QString()) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!server.isEmpty()) env.insert(QStringLiteral("CUPS_SERVER"), server);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KVR_BINARY), args);
    Run r;
    if (!p.waitForFinished(60000)) {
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
    if (all) args << QStringLiteral("-W") << QStringLiteral("all");
    args << QStringLiteral("-o");
    const Run r = run(QStringLiteral("lpstat"), args);
    const QString prefix = QString::fromLatin1(QUrl::toPercentEncoding(queue)) + QLatin1Char('-');
    QStringList list;
    for (const QString& line :
         QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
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
        const QStringList files = outputFiles();
        if (!files.isEmpty() && jobs(queue).isEmpty())
            return files.size() == 1 ? files[0] : QString();
        QTest::qWait(200);
    }
    return {};
}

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
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(
                 QStringLiteral("Page size:\\s+595(\\.\\d+)? x 842(\\.\\d+)? pts"))),
             qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page rot:\\s+0\\n"))),
             qPrintable(info));
}

int indexOf(QComboBox* list, const QString& text) {
    const int i = list->findText(text);
    if (i < 0) qWarning("no entry %s", qPrintable(text));
    return i;
}

// The size of the page image of a sheet: 15 twips to a pixel.
QSizeF sheetPixels(const PageGeometry& g) {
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

    void commandPrintsOnTheQueue_data();
    void commandPrintsOnTheQueue();
    void commandRefusals_data();
    void commandRefusals();
    void commandOnAStoppedQueueWarns();
    void commandOnASilentServerEnds();

  private:
    frmRes& viewer() { return frmRes::instance(); }
};

void TestPrint::initTestCase() {
    const QString state = qEnvironmentVariable("KVR_PRINT_STATE");
    QVERIFY2(!state.isEmpty(), "KVR_PRINT_STATE is not set: run the test through ctest");
    QFile skip(state + QStringLiteral("/skip"));
    if (skip.open(QIODevice::ReadOnly))
        QSKIP(qPrintable(QStringLiteral("no print server: ") +
                         QString::fromUtf8(skip.readAll()).trimmed()));
    QFile env(state + QStringLiteral("/env"));
    QVERIFY2(env.open(QIODevice::ReadOnly),
             "the print server did not start (see print_server_start)");
    for (const QByteArray& line : env.readAll().split('\n')) {
        const int eq = line.indexOf('=');
        if (eq <= 0) continue;
        const QByteArray key = line.left(eq), value = line.mid(eq + 1);
        // The program, lpstat and the command line all find the server so.
        if (key == "CUPS_SERVER") qputenv("CUPS_SERVER", value);
        if (key == "KVR_PRINT_OUT") outDir = QString::fromUtf8(value);
    }
    QVERIFY(!outDir.isEmpty() && qEnvironmentVariableIsSet("CUPS_SERVER"));

    kvr::setupApplication(*qApp);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    kvr::setReportClock([] { return QDateTime(QDate(2026, 12, 21), QTime(11, 5, 9)); });
    Forms::setStudentSource([] { return sample::student(); });
    registerModules();
}

void TestPrint::init() {
    for (const QString& f : outputFiles()) QFile::remove(f);
}

void TestPrint::cleanup() {
    frmRes::destroyInstance();
    Forms::destroyAll();
    // A job left waiting in the stopped queue belongs to its own test only.
    run(QStringLiteral("cancel"), {QStringLiteral("-a"), StoppedQueue});
}

void TestPrint::viewerListsTheQueuesAndChoosesTheDefault() {
    test::MessageLog log;
    frmRes& v = viewer();
    QComboBox* list = v.Combo2();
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
    frmRes& v = viewer();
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
    QTest::newRow("Rosna") << int(kvr::Module::Rosna) << QString::fromUtf8(kvr::RosnaCaption);
    QTest::newRow("Volna") << int(kvr::Module::Volna) << VolnaTitle;
    QTest::newRow("Komnar") << int(kvr::Module::Komnar) << QString::fromUtf8(kvr::KomnarCaption);
    QTest::newRow("Rosna — графики") << int(kvr::ReportPage::RosnaGraphs)
                                     << QStringLiteral("Графики влажностного режима ограждения");
}

void TestPrint::printOnTheDefaultQueue() {
    QFETCH(int, module);
    QFETCH(QString, title);
    test::MessageLog log;
    frmRes& v = viewer();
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
    frmRes& v = viewer();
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
    test::choose(v.Combo1(), int(kvr::Module::Volna));
    test::choose(v.Combo2(), indexOf(v.Combo2(), PdfQueue));
    QTest::mouseClick(v.Command1(), Qt::LeftButton);
    QVERIFY2(log.calls().empty(), qPrintable(log.texts().join('|')));
    const QString file = waitForOutput(PdfQueue);
    QVERIFY(!file.isEmpty());
    QVERIFY(pdfText(file).contains(VolnaTitle));
}

void TestPrint::stoppedQueueKeepsTheJobAndSaysSo() {
    test::MessageLog log;
    frmRes& v = viewer();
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
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("silent.sock"));
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    SilentServer() {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (fd < 0 || std::size_t(name.size()) >= sizeof address.sun_path)
            qFatal("no socket for the silent server");
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(fd, 16) != 0)
            qFatal("the silent server cannot listen on %s", name.constData());
    }
    ~SilentServer() { close(fd); }
};

void TestPrint::silentServerLeavesTheViewerThePdfFile() {
    SilentServer silent;
    const QByteArray server = cupsServer();
    cupsSetServer(silent.path.toUtf8().constData());
    test::MessageLog log;
    frmRes& v = viewer();
    cupsSetServer(server.constData());
    QCOMPARE(v.Combo2()->count(), 1);
    QVERIFY(v.pdfChosen());
    QVERIFY2(log.calls().empty(), qPrintable(log.texts().join('|')));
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
}

void TestPrint::commandPrintsOnTheQueue() {
    QFETCH(QString, module);
    QFETCH(QStringList, options);
    QFETCH(QString, title);
    QFETCH(QString, digits);
    const Run r = runKvr(QStringList{"report", fixture("project-known.kvr"), "--module", module,
                                     "--printer", PdfQueue} +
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
    const qsizetype before = jobs(PdfQueue, true).size();
    const Run r = runKvr(args);
    QCOMPARE(r.status, 2);
    QVERIFY(r.out.isEmpty());
    const QString err = QString::fromUtf8(r.err);
    QVERIFY2(err.startsWith(line) && err.endsWith('\n') && err.count('\n') == 1, qPrintable(err));
    QCOMPARE(jobs(PdfQueue, true).size(), before);
    QCOMPARE(jobs(RawQueue, true), QStringList{});
    QCOMPARE(jobs(DisabledQueue, true), QStringList{});
    QVERIFY(outputFiles().isEmpty());
}

void TestPrint::commandOnAStoppedQueueWarns() {
    const Run r = runKvr(
        {"report", fixture("project-known.kvr"), "--module", "rosna", "--printer", StoppedQueue});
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
    QCOMPARE(r.status, 2);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(QString::fromUtf8(r.err),
             QStringLiteral("kvr: Сервер печати %1 не отвечает.\n").arg(silent.path));
}

QTEST_MAIN(TestPrint)
#include "test_print.moc"
