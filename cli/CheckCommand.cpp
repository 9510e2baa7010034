#include "cli/CheckCommand.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <memory>

#include "check/CheckColumns.h"
#include "check/CheckWriters.h"
#include "check/GroupCheck.h"
#include "cli/Headless.h"
#include "format/AtomicWrite.h"
#include "format/FilePaths.h"

namespace kvr {

namespace {

constexpr int kSomeUnread = 1;
constexpr int kFailure = 2;
constexpr int kInterrupted = 128 + SIGINT;

volatile std::sig_atomic_t interrupted = 0;

extern "C" void onInterrupt(int) {
    interrupted = 1;
}

// Ctrl+C ends the run after the file in hand, so that no half-written temporary file is left
// beside the PDFs; a second one ends it at once.
void catchInterrupt() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void writeOut(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// One updating line on a terminal, once the run has taken a moment; nothing elsewhere.
class Progress {
  public:
    Progress() : on_(isatty(STDERR_FILENO) == 1) { clock_.start(); }
    ~Progress() { clear(); }

    void show(const QString& what, int done, int total, const QString& file) {
        if (!on_ || clock_.elapsed() < 300) return;
        if (shown_ && last_.isValid() && last_.elapsed() < 100) return;
        last_.start();
        QString line = QStringLiteral("%1: %2 из %3 — %4")
                           .arg(what)
                           .arg(done + 1)
                           .arg(total)
                           .arg(shownName(file));
        for (QChar& c : line)
            if (c.category() == QChar::Other_Control) c = QLatin1Char('?');
        // A line longer than the terminal would wrap and never be overwritten again.
        const int room = std::max(20, columns() - 1);
        while (displayWidth(line) > room) line.chop(1);
        const QByteArray bytes = "\r\x1b[K" + line.toUtf8();
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
        std::fflush(stderr);
        shown_ = true;
    }
    void clear() {
        if (!shown_) return;
        std::fputs("\r\x1b[K", stderr);
        std::fflush(stderr);
        shown_ = false;
    }

  private:
    static int columns() {
        winsize ws{};
        return ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 ? ws.ws_col : 80;
    }
    bool on_;
    bool shown_ = false;
    QElapsedTimer clock_, last_;
};

// The width of the terminal that shows standard output; 0 for a file or a pipe, which get the
// whole table.
int outputColumns() {
    if (isatty(STDOUT_FILENO) != 1) return 0;
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
    bool ok = false;
    const int columns = qEnvironmentVariableIntValue("COLUMNS", &ok);
    return ok && columns > 0 ? columns : 80;
}

CheckReportsWriter& reportsWriter() {
    static CheckReportsWriter writer;
    return writer;
}

}  // namespace

void setCheckReportsWriter(CheckReportsWriter writer) {
    reportsWriter() = std::move(writer);
}

int runCheckCommand(const CheckRequest& request, int argc, char** argv) {
    const std::optional<CheckFormat> format =
        request.output.isEmpty() ? std::nullopt : checkFormatOf(request.output);

    if (!request.reports.isEmpty()) {
        if (!reportsWriter()) {
            errorLine(QStringLiteral("отчёты PDF недоступны"));
            return kFailure;
        }
        QString why;
        if (!makeFolders(request.reports, &why)) {
            errorLine(QStringLiteral("Не удалось создать папку «%1»: %2")
                          .arg(printablePath(request.reports), why));
            return kFailure;
        }
    }

    const std::vector<CheckSource> sources = findProjectFiles(request.paths);
    if (sources.empty()) {
        errorLine(QStringLiteral("Не найдено ни одного файла проекта (*.kvr): %1")
                      .arg(printablePath(request.paths.join(QStringLiteral(", ")))));
        return kFailure;
    }
    if (format) {
        for (const CheckSource& s : sources)
            if (sameFile(request.output, decodePath(s.path))) {
                errorLine(QStringLiteral("Выходной файл совпадает с входным: «%1»")
                              .arg(printablePath(request.output)));
                return kFailure;
            }
    }

    bool writeFailed = false;
    CheckResult result;
    catchInterrupt();
    {
        Progress progress;
        CheckObserver observer;
        observer.cancelled = [] { return interrupted != 0; };
        observer.progress = [&](int done, int total, const QString& file) {
            progress.show(QStringLiteral("Проверка"), done, total, file);
        };
        result = checkFiles(sources, request.locale, observer);
        if (!request.reports.isEmpty()) {
            observer.progress = [&](int done, int total, const QString& file) {
                progress.show(QStringLiteral("Отчёты PDF"), done, total, file);
            };
            if (reportsWriter()(result, request.reports, request.locale, observer, argc, argv) >
                0) {
                progress.clear();
                writeFailed = true;
                for (const CheckRecord& r : result.records)
                    if (!r.reportError.isEmpty()) errorLine(r.reportError);
            }
        }
    }

    if (interrupted) {
        errorLine(QStringLiteral("Проверка прервана."));
        return kInterrupted;
    }
    if (!format) {
        writeOut(checkTable(result, request.locale, outputColumns()));
    } else {
        QString why;
        const QByteArray bytes = checkOutput(*format, result, request.locale, request.output);
        if (!writeCheckFile(request.output, bytes, &why)) {
            errorLine(QStringLiteral("Не удалось записать файл «%1»: %2")
                          .arg(printablePath(request.output), why));
            writeFailed = true;
        }
        writeOut(summaryLine(result.summary) + QLatin1Char('\n'));
    }
    if (writeFailed) return kFailure;
    return result.summary.read < result.summary.files ? kSomeUnread : 0;
}

}  // namespace kvr
