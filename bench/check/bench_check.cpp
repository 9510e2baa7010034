// The whole group check as `kvr check` runs it: find the files, read and compute each, link
// the same input, write the output; on groups of growing size (it must stay linear) and, with
// the PDFs of every student, on a group of forty.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "check/CheckWriters.h"
#include "check/GroupCheck.h"
#include "tests/support/Files.h"

using namespace kvr;

namespace {

// A group of `count` students in folders of 25, each with input of their own but for a few
// pairs that share the Rosna block, as copied work would.
const QString& groupOf(int count) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> groups;
    static std::map<int, QString> paths;
    if (auto it = paths.find(count); it != paths.end()) return it->second;
    const std::optional<Project> known = readProject(test::fixtureBytes("project-known.kvr"));
    if (!known) qFatal("fixture does not read");
    auto& dir = groups[count] = std::make_unique<QTemporaryDir>();
    for (int i = 0; i < count; ++i) {
        Project p = *known;
        p.student[0] = studentText(QStringLiteral("Студент %1").arg(i));
        // One student in ten copied the Rosna input of the one before.
        const int own = i % 10 == 1 ? i - 1 : i;
        p.rosna.Thickness[2] = 0.1f + 0.0001f * float(own);
        p.volna.EndTime = std::uint8_t(24 + i % 70);
        p.komnar.RoomWidth = 3 + 0.001f * float(i);
        const QString path =
            dir->filePath(QStringLiteral("группа %1/студент %2.kvr").arg(i / 25).arg(i));
        test::writeFile(path, writeProject(p));
    }
    return paths[count] = dir->path();
}

void BM_CheckToJson(benchmark::State& state) {
    const QString group = groupOf(int(state.range(0)));
    QTemporaryDir out;
    const QString json = out.filePath(QStringLiteral("группа.json"));
    for (auto _ : state) {
        const CheckResult result = checkFiles(findProjectFiles({group}), QLocale::c());
        if (result.summary.read != state.range(0)) state.SkipWithError("files not read");
        QString why;
        if (!writeCheckFile(json, checkJson(result), &why)) state.SkipWithError("not written");
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CheckToJson)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_CheckWithReports(benchmark::State& state) {
    const QString group = groupOf(int(state.range(0)));
    for (auto _ : state) {
        QTemporaryDir out;
        CheckResult result = checkFiles(findProjectFiles({group}), QLocale::c());
        if (writeReports(result, out.filePath(QStringLiteral("pdf")), QLocale::c()) != 0)
            state.SkipWithError("PDF not written");
        QString why;
        if (!writeCheckFile(out.filePath(QStringLiteral("группа.json")), checkJson(result), &why))
            state.SkipWithError("not written");
    }
}
BENCHMARK(BM_CheckWithReports)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
