#pragma once
// The teacher's check of a group: one record per project file with each module's key results,
// their verdicts and its group of files with the same input; then, on request, each student's
// PDF of the reports.
#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QSet>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "check/GroupFiles.h"
#include "format/AtomicWrite.h"
#include "project/Modules.h"
#include "project/ProjectFile.h"

namespace kvr {

struct ModuleCheck {
    bool ok = false;
    QString message;           // the form's warning when refused
    ModuleCheckValues values;  // its values in the check, when calculated
};

struct CheckRecord {
    QString file;   // as the records name it
    QString path;   // the file to open
    QString error;  // why it could not be read; empty when it was
    QString student, group;
    QDateTime saved;  // local time; invalid when the stored date is none
    std::vector<ModuleCheck> modules = std::vector<ModuleCheck>(moduleTable().size());
    // Per module, the number of its group of files with the same input (CheckResult::sameInput);
    // 0 when its block is unique or a new project's.
    std::vector<int> sameInput = std::vector<int>(moduleTable().size(), 0);
    // The project as read and its bytes (for the same input and the reports).
    std::shared_ptr<const Project> project;
    QByteArray bytes;
    // The PDF written for it, or why it could not be.
    QString report, reportError;

    bool read() const { return error.isEmpty(); }
    const ModuleCheck& module(Module m) const { return modules[std::size_t(m)]; }
};

struct CheckSummary {
    int files = 0, read = 0;
    std::vector<int> ok = std::vector<int>(moduleTable().size(), 0);  // per module
    // Per module, those that pass (a module with a pass rule).
    std::vector<int> pass = std::vector<int>(moduleTable().size(), 0);
};

// Files whose block of a module is byte-identical: the indexes of their records, in order.
using SameInputGroup = std::vector<int>;

struct CheckResult {
    std::vector<CheckRecord> records;
    // Per module, the groups of two or more files with the same input, in the order of their
    // first file; group n is sameInput[m][n - 1]. Each file is listed once, in one group.
    std::vector<std::vector<SameInputGroup>> sameInput =
        std::vector<std::vector<SameInputGroup>>(moduleTable().size());
    CheckSummary summary;
    bool cancelled = false;

    // The group of the record in the module, or none.
    const SameInputGroup* groupOf(const CheckRecord& record, Module module) const;
};

struct CheckObserver {
    // Called before each file with the count done so far, the total and its name.
    std::function<void(int done, int total, const QString& file)> progress;
    // Asked before each file; true ends the run with the records made so far.
    std::function<bool()> cancelled;
};

// The record of one file: read, refused with its reason, or computed module by module exactly
// as `kvr calc` computes it, under `locale` (the box texts of opening).
CheckRecord checkFile(const CheckSource& source, const QLocale& locale);

// Every file in order, then the same input and the summary of the records made.
CheckResult checkFiles(const std::vector<CheckSource>& sources, const QLocale& locale,
                       const CheckObserver& observer = {});

// Finds the groups of the same input and numbers each record's, and counts the summary. Blocks
// equal to those of a new project (a module never filled) match nothing.
void linkRecords(CheckResult& result);

// The block a new project holds for the module.
QByteArray newProjectBlock(Module module);

// The PDF path of each record under `dir`: its name with ".kvr" replaced by ".pdf", never
// outside `dir` (no "..", no root), and a name taken twice gets " (2)", " (3)" …
// Empty for a record that was not read.
std::vector<QString> reportPaths(const std::vector<CheckRecord>& records, const QString& dir);

// The report pages of the record after calculation, as the viewer prints them.
QByteArray reportPdf(const CheckRecord& record, const QLocale& locale, QString* error);
// The PDFs of every readable record under `dir` (created when missing), one at a time, so that
// a window can show each step between two. Each is written whole or not at all, and nothing
// under `dir` is followed: a link, another user's file or anything but a regular file standing
// where a folder or a PDF must go refuses that PDF with its reason (record.reportError); so
// does a file under check. The run goes on.
class ReportBatch {
  public:
    // `result` must outlive the batch.
    ReportBatch(CheckResult& result, const QString& dir, const QLocale& locale);
    int total() const { return int(order_.size()); }
    int done() const { return done_; }
    int failed() const { return failed_; }
    bool atEnd() const { return done_ >= total(); }
    // The record the next step writes.
    const QString& nextFile() const;
    // Writes the next PDF and sets its record's report or reportError; false when it could not
    // be written.
    bool writeNext();
    // The record the last step wrote (-1 before the first).
    int lastRecord() const { return done_ > 0 ? order_[std::size_t(done_ - 1)] : -1; }

  private:
    CheckResult& result_;
    QLocale locale_;
    std::vector<QString> names_, paths_;  // relative to the folder / as the records show them
    OpenFolder folder_;
    QString folderError_;
    std::vector<int> order_;  // the readable records
    std::set<FileKey> inputs_;
    int done_ = 0, failed_ = 0;
};

// Every readable record's PDF under `dir`; the number of PDFs that could not be written.
int writeReports(CheckResult& result, const QString& dir, const QLocale& locale,
                 const CheckObserver& observer = {});

// Every output of the check is written through here: whole or not at all.
bool writeCheckFile(const QString& path, const QByteArray& bytes, QString* error);

}  // namespace kvr
