#include "check/GroupCheck.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "base/Text.h"
#include "check/CheckTexts.h"

namespace kvr {

using namespace checktext;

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
    c.values = doc.module(m).checkValues();
}

}  // namespace

QByteArray newProjectBlock(Module module) {
    static const Project fresh;
    return fresh.module(module).block();
}

CheckRecord checkFile(const CheckSource& source, const QLocale& locale) {
    CheckRecord r;
    r.file = source.file;
    r.path = decodePath(source.path);
    if (!source.error.isEmpty()) {
        r.error = source.error;
        return r;
    }
    const FileBytes read = readCheckedFile(source.path, ProjectReadLimit, source.given);
    if (!read.error.isEmpty()) {
        r.error = read.error;
        return r;
    }
    const qsizetype size = read.bytes.size();
    if (size == 0) {
        r.error = u(EmptyFileText);
        return r;
    }
    // A block may be shorter than the forms write it (Komnar's empty window counts); only a
    // file shorter than the shortest project is refused here.
    if (size < shortestProjectSize()) {
        r.error = u(ShortFileText).arg(size).arg(projectFileSize());
        return r;
    }
    QString why;
    std::optional<Project> project = readProject(read.bytes, &why);
    if (!project) {
        r.error = why;
        return r;
    }
    // The blocks as read, up to the end of the last module's (what follows is no part of them).
    const QByteArrayView last = blockOf(read.bytes, allModules().back());
    r.bytes = last.isEmpty()
                  ? read.bytes
                  : read.bytes.left(qsizetype(last.data() - read.bytes.constData()) + last.size());
    const StudentData student = projectStudent(*project);
    r.student = shownText(student.fullName());
    r.group = shownText(student.group);
    r.saved = dateFromDays(project->saved);
    const QLocale numbers = numberLocale(locale);
    Project doc;
    doc.open(*project, numbers);
    for (Module m : allModules()) keyResults(r, doc, m, numbers);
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
    linkRecords(result);
    return result;
}

const SameInputGroup* CheckResult::groupOf(const CheckRecord& record, Module module) const {
    const std::vector<SameInputGroup>& groups = sameInput[std::size_t(module)];
    const int n = record.sameInput[std::size_t(module)];
    return n > 0 && n <= int(groups.size()) ? &groups[std::size_t(n - 1)] : nullptr;
}

void linkRecords(CheckResult& result) {
    std::vector<CheckRecord>& records = result.records;
    for (Module m : allModules()) {
        const std::size_t mi = std::size_t(m);
        const QByteArray fresh = newProjectBlock(m);
        std::vector<SameInputGroup>& groups = result.sameInput[mi];
        groups.clear();
        // Each block is hashed once and each file joins one group at most: time and memory grow
        // with the number of files, however many share a block. First how often each block
        // occurs, then the groups numbered in the order of their first file.
        struct Seen {
            int count = 0;
            int group = 0;
        };
        QHash<QByteArrayView, Seen> seen;
        seen.reserve(qsizetype(records.size()));
        const auto blockOfRecord = [&](const CheckRecord& r) {
            if (!r.read()) return QByteArrayView();
            const QByteArrayView block = blockOf(r.bytes, m);
            return block == QByteArrayView(fresh) ? QByteArrayView() : block;
        };
        for (const CheckRecord& r : records)
            if (const QByteArrayView block = blockOfRecord(r); !block.isEmpty())
                ++seen[block].count;
        for (int i = 0; i < int(records.size()); ++i) {
            CheckRecord& r = records[std::size_t(i)];
            r.sameInput[mi] = 0;
            const QByteArrayView block = blockOfRecord(r);
            if (block.isEmpty()) continue;
            Seen& s = seen[block];
            if (s.count < 2) continue;
            if (s.group == 0) {
                groups.emplace_back().reserve(std::size_t(s.count));
                s.group = int(groups.size());
            }
            groups[std::size_t(s.group - 1)].push_back(i);
            r.sameInput[mi] = s.group;
        }
    }
    CheckSummary& sum = result.summary;
    sum = CheckSummary{};
    sum.files = int(records.size());
    for (const CheckRecord& r : records) {
        if (!r.read()) continue;
        ++sum.read;
        for (std::size_t m = 0; m < r.modules.size(); ++m) {
            sum.ok[m] += r.modules[m].ok ? 1 : 0;
            if (r.modules[m].ok && r.modules[m].values.pass.value_or(false)) ++sum.pass[m];
        }
    }
}

std::vector<QString> reportNames(const std::vector<CheckRecord>& records) {
    std::vector<QString> names;
    names.reserve(records.size());
    QSet<QString> taken;
    for (const CheckRecord& r : records) {
        if (!r.read()) {
            names.emplace_back();
            continue;
        }
        QStringList parts;
        for (const QString& part : r.file.split(QLatin1Char('/'), Qt::SkipEmptyParts))
            if (part != QLatin1String(".") && part != QLatin1String("..")) parts << part;
        QString base = parts.isEmpty() ? QStringLiteral("report") : parts.join(QLatin1Char('/'));
        if (base.endsWith(QLatin1String(".kvr"), Qt::CaseInsensitive)) base.chop(4);
        QString name = base + QStringLiteral(".pdf");
        // "a.kvr" and "a.KVR" both become "a.pdf": the second must not replace the first.
        for (int n = 2; taken.contains(name); ++n) name = base + QStringLiteral(" (%1).pdf").arg(n);
        taken.insert(name);
        names.push_back(name);
    }
    return names;
}

std::vector<QString> reportPaths(const std::vector<CheckRecord>& records, const QString& dir) {
    // Joined as text: the folder's name may be any bytes (FilePaths.h).
    QString at = dir;
    while (at.size() > 1 && at.endsWith(QLatin1Char('/'))) at.chop(1);
    if (!at.isEmpty() && !at.endsWith(QLatin1Char('/'))) at += QLatin1Char('/');
    std::vector<QString> paths = reportNames(records);
    for (QString& p : paths)
        if (!p.isEmpty()) p.prepend(at);
    return paths;
}

bool writeCheckFile(const QString& path, const QByteArray& bytes, QString* error) {
    return saveFileAtomically(path, QByteArrayView(bytes), error);
}

}  // namespace kvr
