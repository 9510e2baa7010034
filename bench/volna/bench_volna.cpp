#include <benchmark/benchmark.h>

#include "volna/VolnaCalc.h"

namespace {

// 99 intervals, 100 points: the largest run the form allows.
VolnaModel largestWall() {
    VolnaModel m;
    m.LayerCount = 3;
    const float t[] = {0.12f, 0.5f, 0.37f};
    for (int i = 1; i <= 3; ++i) {
        m.Thickness[i] = t[i - 1];
        m.Conductivity[i] = 0.81f;
        m.HeatCapacity[i] = 0.88f;
        m.Density[i] = 1800;
    }
    m.AlphaIn = 8.7f;
    m.AlphaOut = 23;
    m.EndTime = 72;
    m.PointCount = 100;
    m.RegimeParam[1][1] = -25;
    m.RegimeParam[2][1] = 20;
    m.RegimeParam[2][2] = 12;
    return m;
}

void BM_VolnaCalculation(benchmark::State& state) {
    const VolnaModel m = largestWall();
    for (auto _ : state) {
        VolnaOutcome o = calculateVolna(m);
        benchmark::DoNotOptimize(o);
    }
}
BENCHMARK(BM_VolnaCalculation);

}  // namespace

BENCHMARK_MAIN();
