// The whole group check as `kvr check` runs it: find the files, read and compute each, find the
// same input, write the output; on groups of growing size (it must stay linear), on 20,000 files
// all alike against 20,000 each its own (alike they must cost no more), and, with the PDFs of
// every student, on a group of forty.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "check/CheckWriters.h"
#include "check/GroupCheck.h"
#include "tests/support/Files.h"
#include "tests/support/ModuleLayout.h"

using namespace kvr;

namespace {

const Project& known() {
    static const Project project = [] {
        const std::optional<Project> p = readProject(test::fixtureBytes("project-known.kvr"));
        if (!p) qFatal("fixture project-known.kvr does not read");
        return *p;
    }();
    return project;
}

// A group of `count` students in folders of 25, each with input of their own but for a few
// pairs that share the Rosna block, as copied work would.
const QString& groupOf(int count) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> groups;
    static std::map<int, QString> paths;
    if (auto it = paths.find(count); it != paths.end()) return it->second;
    auto& dir = groups[count] = std::make_unique<QTemporaryDir>();
    for (int i = 0; i < count; ++i) {
        Project p = known();
        p.student[0] = studentText(QStringLiteral("Студент %1").arg(i));
        // One student in ten copied the Rosna input of the one before.
        const int own = i % 10 == 1 ? i - 1 : i;
        kvr::rosna::model(p).Thickness[2] = 0.1f + 0.0001f * float(own);
        kvr::volna::model(p).EndTime = std::uint8_t(24 + i % 70);
        kvr::komnar::model(p).RoomWidth = 3 + 0.001f * float(i);
        test::writeFile(
            dir->filePath(QStringLiteral("группа %1/студент %2.kvr").arg(i / 25).arg(i)),
            writeProject(p));
    }
    return paths[count] = dir->path();
}

// `count` files in folders of 25: all alike in every block, or each with blocks of its own
// (the layers' thicknesses and the room's width a little apart).
QString classOf(int count, bool alike) {
    static std::map<std::pair<int, bool>, std::unique_ptr<QTemporaryDir>> dirs;
    std::unique_ptr<QTemporaryDir>& dir = dirs[{count, alike}];
    if (dir) return dir->path();
    dir = std::make_unique<QTemporaryDir>();
    const QByteArray same = writeProject(known());
    for (int i = 0; i < count; ++i) {
        QByteArray bytes = same;
        if (!alike) {
            Project p = known();
            const float step = 1 + 1e-6f * float(i + 1);
            kvr::rosna::model(p).Thickness[2] *= step;
            kvr::volna::model(p).Thickness[2] *= step;
            kvr::komnar::model(p).RoomWidth *= step;
            bytes = writeProject(p);
        }
        test::writeFile(
            dir->filePath(QStringLiteral("группа %1/студент %2.kvr").arg(i / 25).arg(i)), bytes);
    }
    return dir->path();
}

long statusField(const char* name) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    const std::size_t n = std::strlen(name);
    while (std::fgets(line, sizeof line, f))
        if (!std::strncmp(line, name, n)) kb = std::atol(line + n);
    std::fclose(f);
    return kb;
}

// What `kvr check` of a folder costs with one output: the growth of the resident memory once the
// records and groups are made and at its peak, and the output's size.
struct Cost {
    double checkMB = 0, peakMB = 0, outputMB = 0;
    int files = 0, groups = 0;
};

// The outputs: JSON, HTML, CSV and the terminal table.
QByteArray output(int kind, const CheckResult& result) {
    switch (kind) {
        case 0:
            return checkJson(result);
        case 1:
            return checkHtml(result, QLocale::c());
        case 2:
            return checkCsv(result, QLocale::c());
        default:
            return checkTable(result, QLocale::c()).toUtf8();
    }
}

// Measured in a child process, whose peak starts where this process stands, so that each run's
// peak is its own.
Cost measured(const QString& folder, int kind) {
    int pipefd[2];
    if (pipe(pipefd) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipefd[0]);
        const long start = statusField("VmRSS:");
        Cost c;
        const CheckResult result = checkFiles(findProjectFiles({folder}), QLocale::c());
        c.files = result.summary.read;
        for (const auto& groups : result.sameInput) c.groups += int(groups.size());
        c.checkMB = double(statusField("VmHWM:") - start) / 1024;
        c.outputMB = double(output(kind, result).size()) / (1 << 20);
        c.peakMB = double(statusField("VmHWM:") - start) / 1024;
        const ssize_t written = write(pipefd[1], &c, sizeof c);
        _exit(written == ssize_t(sizeof c) ? 0 : 1);
    }
    close(pipefd[1]);
    Cost c;
    const ssize_t got = child > 0 ? read(pipefd[0], &c, sizeof c) : 0;
    close(pipefd[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return got == ssize_t(sizeof c) ? c : Cost{};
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

// 20,000 files all alike (one group per module of 20,000) against 20,000 each its own (no
// group), with each output: the check's memory must come out alike, and the outputs larger
// only by the lists of the groups' members.
void BM_SameInput(benchmark::State& state) {
    const int count = int(state.range(0));
    const bool alike = state.range(1) != 0;
    const int kind = int(state.range(2));
    const QString folder = classOf(count, alike);
    Cost c;
    for (auto _ : state) c = measured(folder, kind);
    if (c.files != count) state.SkipWithError("files not read");
    if (c.groups != (alike ? 3 : 0)) state.SkipWithError("groups not found");
    static const char* const kinds[] = {"JSON", "HTML", "CSV", "table"};
    state.SetLabel(std::string(alike ? "all alike, " : "each its own, ") + kinds[kind]);
    state.counters["check_MB"] = c.checkMB;
    state.counters["peak_MB"] = c.peakMB;
    state.counters["output_MB"] = c.outputMB;
}
BENCHMARK(BM_SameInput)
    ->ArgsProduct({{20000}, {1, 0}, {0, 1, 2, 3}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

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
