/*
 * Finds the project files, checks them, has the PDFs written if asked, and prints the table or
 * saves it to a file with a summary on standard output. The PDF writer is a function set from
 * outside beforehand; without one a request for reports fails at once. The reports folder and a
 * clash between output and input are dealt with before the checking starts. An interrupt outranks
 * the other results in the exit status, then a failed write, then files that could not be read.
 */
#include "cli/CheckCommand.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <memory>

#include "base/Text.h"
#include "check/CheckColumns.h"
#include "check/CheckWriters.h"
#include "check/GroupCheck.h"
#include "cli/CliTexts.h"
#include "cli/Headless.h"
#include "cli/Terminal.h"
#include "format/AtomicWrite.h"
#include "format/FilePaths.h"

namespace kvr {

using namespace clitext;

namespace {

constexpr int kSomeUnread = ExitProblems;
constexpr int kFailure = ExitFailure;

void writeOut(const QString& text) {
    terminal::out(text);
}

// One updating line on a terminal, once the run has taken a moment; nothing elsewhere.
class Progress {
  public:
    Progress() : on_(terminal::isTerminal(terminal::Stream::Err)) { clock_.start(); }
    ~Progress() { clear(); }

    void show(const QString& what, int done, int total, const QString& file) {
        // Nothing is drawn in the first 300 ms, then at most one line per 100 ms. Calls at 250,
        // 310, 380 and 420 ms draw at 310 and 420.
        if (!on_ || clock_.elapsed() < 300) return;
        if (shown_ && last_.isValid() && last_.elapsed() < 100) return;
        last_.start();
        // The count of finished files becomes the number of the one in hand: 0 done of 30 shows as
        // 1.
        QString line = u(ProgressLine).arg(what).arg(done + 1).arg(total).arg(shownName(file));
        // A line break or an escape character in a file name would move the cursor and break the
        // single line.
        for (QChar& c : line)
            if (c.category() == QChar::Other_Control) c = QLatin1Char('?');
        // A line longer than the terminal would wrap and never be overwritten again.
        const int room = std::max(20, terminal::columns(terminal::Stream::Err) - 1);
        while (displayWidth(line) > room) line.chop(1);
        // The carriage return goes back to the start and the sequence erases to the end of the
        // line, so a shorter text leaves no tail of a longer one.
        terminal::write(terminal::Stream::Err, "\r\x1b[K" + line.toUtf8());
        shown_ = true;
    }
    void clear() {
        // Without a drawn line nothing is sent, so short runs and redirected output get no control
        // sequences.
        if (!shown_) return;
        terminal::write(terminal::Stream::Err, QByteArray("\r\x1b[K"));
        shown_ = false;
    }

  private:
    bool on_;
    bool shown_ = false;
    QElapsedTimer clock_, last_;
};

// The width of the terminal that shows standard output; 0 for a file or a pipe, which get the
// whole table.
int outputColumns() {
    return terminal::columns(terminal::Stream::Out);
}

CheckReportsWriter& reportsWriter() {
    // Made on first use, so it can be set during static initialisation in any order.
    static CheckReportsWriter writer;
    return writer;
}

}  // namespace

// An empty function counts as no writer, and a run with reports is then refused.
void setCheckReportsWriter(CheckReportsWriter writer) {
    reportsWriter() = std::move(writer);
}

int runCheckCommand(const CheckRequest& request, int argc, char** argv) {
    const std::optional<CheckFormat> format =
        request.output.isEmpty() ? std::nullopt : checkFormatOf(request.output);

    // Done before any file is checked, so a folder that cannot be made costs no wasted run.
    if (!request.reports.isEmpty()) {
        if (!reportsWriter()) {
            errorLine(u(NoPdfReportsText));
            return kFailure;
        }
        QString why;
        if (!makeFolders(request.reports, &why)) {
            errorLine(u(CannotMakeFolderText).arg(printablePath(request.reports), why));
            return kFailure;
        }
    }

    const std::vector<CheckSource> sources = findProjectFiles(request.paths);
    if (sources.empty()) {
        errorLine(
            u(NoProjectFilesText).arg(printablePath(request.paths.join(QStringLiteral(", ")))));
        return kFailure;
    }
    // Sources with a known error are compared too; the output must not replace any file named for
    // the check.
    if (format) {
        for (const CheckSource& s : sources)
            if (sameFile(request.output, decodePath(s.path))) {
                errorLine(u(OutputIsInputText).arg(printablePath(request.output)));
                return kFailure;
            }
    }

    bool writeFailed = false;
    CheckResult result;
    terminal::catchInterrupt();
    {
        // The block ends the progress line's life: its destructor wipes the line before the table
        // or a message is printed.
        Progress progress;
        CheckObserver observer;
        observer.cancelled = [] { return terminal::interrupted(); };
        observer.progress = [&](int done, int total, const QString& file) {
            progress.show(u(CheckingStage), done, total, file);
        };
        result = checkFiles(sources, request.locale, observer);
        if (!request.reports.isEmpty()) {
            observer.progress = [&](int done, int total, const QString& file) {
                progress.show(u(PdfStage), done, total, file);
            };
            // Failed PDFs do not end the run. Their reasons are printed once the progress line is
            // cleared, the table still follows, and the status becomes a failure.
            if (reportsWriter()(result, request.reports, request.locale, observer, argc, argv) >
                0) {
                progress.clear();
                writeFailed = true;
                for (const CheckRecord& r : result.records)
                    if (!r.reportError.isEmpty()) errorLine(r.reportError);
            }
        }
    }

    // After an interrupt the result may cover only some of the files, so neither the table nor the
    // output file is written.
    if (terminal::interrupted()) {
        errorLine(u(CheckCancelledText));
        return terminal::interruptedStatus();
    }
    if (!format) {
        writeOut(checkTable(result, request.locale, outputColumns()));
    } else {
        QString why;
        const QByteArray bytes = checkOutput(*format, result, request.locale, request.output);
        if (!writeCheckFile(request.output, bytes, &why)) {
            errorLine(u(CannotWriteText).arg(printablePath(request.output), why));
            writeFailed = true;
        }
        writeOut(summaryLine(result.summary) + QLatin1Char('\n'));
    }
    // With 30 files of which 28 were read, the status is kSomeUnread; if a write failed as well,
    // it is kFailure.
    if (writeFailed) return kFailure;
    return result.summary.read < result.summary.files ? kSomeUnread : 0;
}

}  // namespace kvr
