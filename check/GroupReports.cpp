// The group's PDFs: apart from the rest of the group check, so that `kvr check` without
// --reports links without the pages and QtGui.
#include "base/Text.h"
#include "check/CheckTexts.h"
#include "check/GroupCheck.h"
#include "format/FilePaths.h"
#include "page/PageRender.h"

namespace kvr {

using namespace checktext;

// A record that was not read gives no bytes and passes on its own read error. Otherwise the
// project is opened afresh in a local document, calculated, drawn page by page and turned into one
// PDF.
QByteArray reportPdf(const CheckRecord& record, const QLocale& locale, QString* error) {
    if (!record.project) {
        if (error) *error = record.error;
        return {};
    }
    const QLocale numbers = numberLocale(locale);
    Project doc;
    doc.open(*record.project, numbers);
    // Every module is calculated before the loop below asks any of them about its pages. A page
    // without an inReports condition goes in for every student.
    for (Module m : allModules()) doc.calculate(m, numbers);
    std::vector<PageDrawing> pages;
    for (ReportPage p : modulePagesInOrder())
        if (const PageEntry& e = pageEntry(p); !e.inReports || e.inReports(doc.module(e.module)))
            pages.push_back(doc.drawing(p));
    return pdfPages(pages, error, locale);
}

ReportBatch::ReportBatch(CheckResult& result, const QString& dir, const QLocale& locale)
    : result_(result),
      locale_(locale),
      names_(reportNames(result.records)),
      paths_(reportPaths(result.records, dir)) {
    // The folder is held from here on: a link put in its place later changes nothing.
    if (makeFolders(dir, &folderError_)) folder_ = OpenFolder::open(dir, &folderError_);
    // A folder that could not be made or opened does not stop the constructor. The reason is kept,
    // and writeNext puts it on each record in turn.
    if (!folder_.isOpen())
        folderError_ = u(ReportsFolderText).arg(printablePath(dir), folderError_);
    for (int i = 0; i < int(result.records.size()); ++i) {
        const CheckRecord& r = result.records[std::size_t(i)];
        // Unread records count here too, so a file that could not be read is still protected from
        // being overwritten. Only read ones are queued: with record 1 of 0, 1, 2 unread, order_ is
        // 0, 2.
        if (const std::optional<FileKey> key = fileKey(r.path)) inputs_.insert(*key);
        if (r.read()) order_.push_back(i);
    }
}

const QString& ReportBatch::nextFile() const {
    static const QString none;
    return atEnd() ? none : result_.records[std::size_t(order_[std::size_t(done_)])].file;
}

bool ReportBatch::writeNext() {
    if (atEnd()) return false;
    // The counter moves before the work, so a failed report is passed over and a loop until
    // atEnd() ends. With order_ 0, 2 and done_ at 1, record 2 is taken.
    const int i = order_[std::size_t(done_++)];
    CheckRecord& r = result_.records[std::size_t(i)];
    const QString& path = paths_[std::size_t(i)];
    // Results of an earlier batch over the same records must not survive beside the new outcome.
    r.report.clear();
    r.reportError.clear();
    auto fail = [&](const QString& why) {
        r.reportError = u(CannotWriteText).arg(printablePath(path), why);
        ++failed_;
        return false;
    };
    if (!folder_.isOpen()) return fail(folderError_);
    QString why;
    const QByteArray pdf = reportPdf(r, locale_, &why);
    if (pdf.isEmpty()) return fail(why.isEmpty() ? u(NoReportText) : why);
    // Nothing is written over a file under check, whatever it is named.
    const auto underCheck = [this](const FileKey& key) {
        return inputs_.count(key) ? u(UnderCheckText) : QString();
    };
    // The save uses the name below the held folder; the full path serves the message and the
    // record.
    if (!saveFileBelow(folder_, names_[std::size_t(i)], QByteArrayView(pdf), &why, underCheck))
        return fail(why);
    r.report = path;
    return true;
}

// Cancelling takes effect between files: records not reached keep their fields and are not counted
// in the returned number of failures.
int writeReports(CheckResult& result, const QString& dir, const QLocale& locale,
                 const CheckObserver& observer) {
    ReportBatch batch(result, dir, locale);
    while (!batch.atEnd()) {
        if (observer.cancelled && observer.cancelled()) break;
        if (observer.progress) observer.progress(batch.done(), batch.total(), batch.nextFile());
        batch.writeNext();
    }
    return batch.failed();
}

}  // namespace kvr
