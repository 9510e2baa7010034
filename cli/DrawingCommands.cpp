#include "cli/DrawingCommands.h"

#include <QGuiApplication>
#include <cstdio>
#include <memory>

#include "base/Text.h"
#include "check/GroupCheck.h"
#include "cli/CheckCommand.h"
#include "cli/Cli.h"
#include "cli/CliTexts.h"
#include "cli/Headless.h"
#include "format/AtomicWrite.h"
#include "format/FilePaths.h"
#include "page/PageRender.h"

namespace kvr {

using namespace clitext;

namespace {

QueuePrinter& queuePrinter() {
    static QueuePrinter printer;
    return printer;
}

int drawingFailure(const QString& text) {
    errorLine(text);
    return 2;
}

// Fonts and pictures need the GUI layer, never a display; the platform's chatter (a missing
// runtime folder and the like) would bury the one line a script reads. `argc` must outlive it.
std::unique_ptr<QGuiApplication> startDrawing(int& argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) errorLine(text);
    });
    return std::make_unique<QGuiApplication>(argc, argv);
}

int drawReport(const ReportRequest& r, int& argc, char** argv) {
    const auto app = startDrawing(argc, argv);
    const ReportPage page = r.page;
    const QLocale& locale = r.locale;
    const QString& suffix = r.suffix;

    // The page as the viewer shows it after opening the project and, unless --no-calc, pressing
    // "Расчёт"; a refused calculation leaves its message.
    Project doc;
    doc.open(r.project, locale);
    const QString note = r.noCalc ? QString() : doc.calculate(r.module, locale);
    const PageDrawing draw = doc.drawing(page);
    QString why;
    if (!r.printer.isNull()) {
        if (!queuePrinter()) return drawingFailure(u(NoPrinterText));
        // The page as the viewer's list names it.
        const QString title =
            printJobTitle(QString::fromUtf8(pageEntry(page).name), doc.studentData());
        if (!queuePrinter()(r.printer, draw, title, locale, &why)) return drawingFailure(why);
        if (!why.isEmpty()) errorLine(why);
    } else if (suffix == QLatin1String("txt")) {
        if (!saveFileAtomically(r.output, textPage(draw, locale).toUtf8(), &why))
            return drawingFailure(u(CannotWriteText).arg(printablePath(r.output), why));
    } else if (!(suffix == QLatin1String("pdf") ? writePdf(draw, r.output, &why, locale)
                                                : writePng(draw, r.output, r.dpi, &why, locale))) {
        return drawingFailure(why);
    }
    // A refused calculation is a result: the report says so, the message tells why.
    if (!note.isEmpty()) errorLine(note);
    return 0;
}

}  // namespace

void setQueuePrinter(QueuePrinter printer) {
    queuePrinter() = std::move(printer);
}

void installDrawingCommands() {
    setReportCommand(drawReport);
    setCheckReportsWriter([](CheckResult& result, const QString& dir, const QLocale& locale,
                             const CheckObserver& observer, int& argc, char** argv) {
        const auto app = startDrawing(argc, argv);
        return writeReports(result, dir, locale, observer);
    });
}

}  // namespace kvr
