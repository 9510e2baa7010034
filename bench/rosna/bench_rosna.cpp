// Time of one moisture calculation of the tests' four-layer wall.
#include <benchmark/benchmark.h>

#include "rosna/RosnaCalc.h"
#include "tests/support/Models.h"

using namespace kvr;
using namespace kvr::rosna;

namespace {

void calculation(benchmark::State& state) {
    RosnaModel m = test::rosnaWall();
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        RosnaOutcome out = calculateRosna(m);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(calculation);

void refusal(benchmark::State& state) {
    RosnaModel m = test::rosnaWall();
    m.Conductivity[1] = 0.01f;  // no insulation layer: the message path
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        RosnaOutcome out = calculateRosna(m);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(refusal);

}  // namespace

BENCHMARK_MAIN();
