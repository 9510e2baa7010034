#include "check/GroupCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace kvr {

namespace {

// A stored text as the tables show it: NUL prints as nothing (as on the report), any other
// control character cannot reach a terminal or a spreadsheet as such.
QString shownText(QString s) {
    s.remove(QChar(0));
    for (QChar& c : s)
        if (c.category() == QChar::Other_Control) c = QChar(0xFFFD);
    return s.trimmed();
}

// The module calculated as `kvr calc` calculates it, its key results into the record.
void keyResults(CheckRecord& r, Project& doc, Module m, const QLocale& numbers) {
    ModuleCheck& c = r.modules[moduleIndex(m)];
    c.message = doc.calculate(m, numbers);
    c.ok = doc.resultsValid(m);
    if (const RosnaResults* x = m == Module::Rosna ? doc.rosnaState.results() : nullptr) {
        r.rosna.Rp_vn = x->Rp_vn;
        r.rosna.Rp1_tr = x->Rp1_tr;
        r.rosna.Rp2_tr = x->Rp2_tr;
        r.rosna.pass = x->Rp_vn >= x->Rp1_tr && x->Rp_vn >= x->Rp2_tr;
    }
    if (const VolnaResults* x = m == Module::Volna ? doc.volnaState.results() : nullptr) {
        // The inner surface is the last node of each profile.
        r.volna.TnEnd = x->Steps.empty() ? x->NodeTemp[x->NodeCount] : x->Steps.back().Tn;
        r.volna.TnMin = r.volna.TnEnd;
        for (const VolnaStep& s : x->Steps) r.volna.TnMin = std::min(r.volna.TnMin, s.Tn);
        r.volna.SwitchOffMark = x->SwitchOffMark;
    }
    if (const KomnarResults* x = m == Module::Komnar ? doc.komnarState.results() : nullptr) {
        const int n = x->SurfCount;
        for (int s = 1; s <= 5; ++s) {
            r.komnar.AirTemp[std::size_t(s - 1)] = x->SurfTemp[std::size_t(n + 3)][std::size_t(s)];
            r.komnar.RadTemp[std::size_t(s - 1)] = x->SurfTemp[std::size_t(n + 2)][std::size_t(s)];
            r.komnar.HeatLoss[std::size_t(s - 1)] = x->HeatLoss[std::size_t(s)];
        }
    }
}

}  // namespace

QByteArray newProjectBlock(Module module) {
    static const Project fresh;
    return moduleEntry(module).saveBlock(fresh);
}

CheckRecord checkFile(const CheckSource& source, const QLocale& locale) {
    CheckRecord r;
    r.file = source.file;
    r.path = QFile::decodeName(source.path);
    if (!source.error.isEmpty()) {
        r.error = source.error;
        return r;
    }
    const FileBytes read = readCheckedFile(source.path);
    if (!read.error.isEmpty()) {
        r.error = read.error;
        return r;
    }
    const qsizetype size = read.bytes.size();
    if (size == 0) {
        r.error = QStringLiteral("пустой файл");
        return r;
    }
    // Empty window counts shorten the Komnar block, so a project may be shorter than the
    // forms write it; only a file shorter than the shortest project is refused here.
    constexpr int shortestProject = KomnarOffset + KomnarMinBlockSize;
    if (size < shortestProject) {
        r.error = QStringLiteral("файл короче файла проекта (байт: %1 из %2)")
                      .arg(size)
                      .arg(ProjectFileSize);
        return r;
    }
    QString why;
    std::optional<Project> project = readProject(read.bytes, &why);
    if (!project) {
        r.error = why;
        return r;
    }
    // The blocks as read, up to the end of the Komnar block (trailing bytes are no part of it).
    r.bytes = read.bytes.left(KomnarOffset + blockOf(read.bytes, 2).size());
    const StudentData student = projectStudent(*project);
    r.student = shownText(student.fullName());
    r.group = shownText(student.group);
    r.saved = dateFromDays(project->saved);
    const QLocale numbers = numberLocale(locale);
    Project doc;
    doc.open(*project, numbers);
    for (Module m : AllModules) keyResults(r, doc, m, numbers);
    r.project = std::make_shared<const Project>(std::move(*project));
    return r;
}

CheckResult checkFiles(const std::vector<CheckSource>& sources, const QLocale& locale,
                       const CheckObserver& observer) {
    CheckResult result;
    result.records.reserve(sources.size());
    const int total = int(sources.size());
    for (int i = 0; i < total; ++i) {
        if (observer.cancelled && observer.cancelled()) {
            result.cancelled = true;
            break;
        }
        if (observer.progress) observer.progress(i, total, sources[std::size_t(i)].file);
        result.records.push_back(checkFile(sources[std::size_t(i)], locale));
    }
    result.summary = linkRecords(result.records);
    return result;
}

CheckSummary linkRecords(std::vector<CheckRecord>& records) {
    CheckSummary sum;
    sum.files = int(records.size());
    for (Module m : AllModules) {
        const std::size_t mi = std::size_t(m);
        const QByteArray fresh = newProjectBlock(m);
        // Hashing the blocks keeps this linear in the number of files.
        QHash<QByteArrayView, std::vector<int>> same;
        for (int i = 0; i < int(records.size()); ++i) {
            CheckRecord& r = records[std::size_t(i)];
            r.sameInput[mi].clear();
            if (!r.read()) continue;
            const QByteArrayView block = blockOf(r.bytes, int(m));
            if (block.isEmpty() || block == QByteArrayView(fresh)) continue;
            same[block].push_back(i);
        }
        for (const std::vector<int>& group : std::as_const(same)) {
            if (group.size() < 2) continue;
            for (int i : group)
                for (int j : group)
                    if (i != j) records[std::size_t(i)].sameInput[mi].push_back(j);
        }
    }
    for (const CheckRecord& r : records) {
        if (!r.read()) continue;
        ++sum.read;
        for (std::size_t m = 0; m < 3; ++m) sum.ok[m] += r.modules[m].ok ? 1 : 0;
        if (r.modules[0].ok && r.rosna.pass) ++sum.pass;
    }
    return sum;
}

std::vector<QString> reportPaths(const std::vector<CheckRecord>& records, const QString& dir) {
    std::vector<QString> paths;
    paths.reserve(records.size());
    QSet<QString> taken;
    const QDir root(dir);
    for (const CheckRecord& r : records) {
        if (!r.read()) {
            paths.emplace_back();
            continue;
        }
        QStringList parts;
        for (const QString& part : r.file.split(QLatin1Char('/'), Qt::SkipEmptyParts))
            if (part != QLatin1String(".") && part != QLatin1String("..")) parts << part;
        QString base = parts.isEmpty() ? QStringLiteral("report") : parts.join(QLatin1Char('/'));
        if (base.endsWith(QLatin1String(".kvr"), Qt::CaseInsensitive)) base.chop(4);
        QString path = root.filePath(base + QStringLiteral(".pdf"));
        // "a.kvr" and "a.KVR" both become "a.pdf": the second must not replace the first.
        for (int n = 2; taken.contains(path); ++n)
            path = root.filePath(base + QStringLiteral(" (%1).pdf").arg(n));
        taken.insert(path);
        paths.push_back(path);
    }
    return paths;
}

QByteArray reportPdf(const CheckRecord& record, const QLocale& locale, QString* error) {
    if (!record.project) {
        if (error) *error = record.error;
        return {};
    }
    const QLocale numbers = numberLocale(locale);
    Project doc;
    doc.open(*record.project, numbers);
    for (Module m : AllModules) doc.calculate(m, numbers);
    std::vector<PageDrawing> pages;
    for (ReportPage p :
         {ReportPage::Rosna, ReportPage::RosnaGraphs, ReportPage::Volna, ReportPage::Komnar})
        pages.push_back(doc.drawing(p));
    return pdfPages(pages, error, locale);
}

bool writeReport(CheckRecord& record, const QString& path, const QLocale& locale) {
    record.report.clear();
    record.reportError.clear();
    auto fail = [&](const QString& why) {
        record.reportError = QStringLiteral("Не удалось записать файл «%1»: %2")
                                 .arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    QString why;
    const QByteArray pdf = reportPdf(record, locale, &why);
    if (pdf.isEmpty()) return fail(why.isEmpty() ? QStringLiteral("отчёт не построен") : why);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) return fail(QStringLiteral("не удалось создать папку"));
    if (!writeCheckFile(path, pdf, &why)) return fail(why);
    record.report = path;
    return true;
}

ReportBatch::ReportBatch(CheckResult& result, const QString& dir, const QLocale& locale)
    : result_(result), locale_(locale), paths_(reportPaths(result.records, dir)) {
    for (int i = 0; i < int(result.records.size()); ++i) {
        const CheckRecord& r = result.records[std::size_t(i)];
        const QString canonical = QFileInfo(r.path).canonicalFilePath();
        if (!canonical.isEmpty()) inputs_.insert(canonical);
        if (r.read()) order_.push_back(i);
    }
}

const QString& ReportBatch::nextFile() const {
    static const QString none;
    return atEnd() ? none : result_.records[std::size_t(order_[std::size_t(done_)])].file;
}

bool ReportBatch::writeNext() {
    if (atEnd()) return false;
    const int i = order_[std::size_t(done_++)];
    CheckRecord& r = result_.records[std::size_t(i)];
    const QString& path = paths_[std::size_t(i)];
    // Nothing is written over a file under check, whatever it is named.
    if (inputs_.contains(QFileInfo(path).canonicalFilePath())) {
        r.report.clear();
        r.reportError = QStringLiteral("Не удалось записать файл «%1»: это проверяемый файл")
                            .arg(QDir::toNativeSeparators(path));
        ++failed_;
        return false;
    }
    if (writeReport(r, path, locale_)) return true;
    ++failed_;
    return false;
}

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

bool writeCheckFile(const QString& path, const QByteArray& bytes, QString* error) {
    return saveFileAtomically(path, QByteArrayView(bytes), error);
}

}  // namespace kvr
