// Reading, writing and dumping a project: what a teacher's check of a whole group costs.
#include <benchmark/benchmark.h>

#include "format/JsonValues.h"
#include "project/ProjectFile.h"
#include "project/ProjectJson.h"
#include "tests/support/Files.h"

namespace {

// Fetches the fixture anew at each call, so the benchmarks call it before their loops and keep
// that out of the timing.
QByteArray known() {
    return test::fixtureBytes("project-known.kvr");
}

void BM_ReadProject(benchmark::State& state) {
    const QByteArray bytes = known();
    for (auto _ : state) benchmark::DoNotOptimize(kvr::readProject(bytes));
}
BENCHMARK(BM_ReadProject);

void BM_WriteProject(benchmark::State& state) {
    // Dereferenced without a test: the fixture must be a readable project.
    const kvr::Project p = *kvr::readProject(known());
    for (auto _ : state) benchmark::DoNotOptimize(kvr::writeProject(p));
}
BENCHMARK(BM_WriteProject);

void BM_DumpJson(benchmark::State& state) {
    const kvr::Project p = *kvr::readProject(known());
    // Times both steps, building the JSON value and turning it into text.
    for (auto _ : state) benchmark::DoNotOptimize(kvr::jsonText(kvr::projectToJson(p)));
}
BENCHMARK(BM_DumpJson);

void BM_BuildFromJson(benchmark::State& state) {
    // The text comes from the project's own writer, so the loop times parsing and rebuilding on
    // input known to have the expected form.
    const QByteArray text = kvr::jsonText(kvr::projectToJson(*kvr::readProject(known())));
    for (auto _ : state)
        benchmark::DoNotOptimize(kvr::projectFromJson(kvr::parseJson(text)->toMap(), nullptr));
}
BENCHMARK(BM_BuildFromJson);

}  // namespace

BENCHMARK_MAIN();
