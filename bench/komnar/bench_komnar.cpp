// The whole Komnar calculation for the largest room: four walls with windows, N = 10.
#include <benchmark/benchmark.h>

#include "komnar/KomnarCalc.h"

static void KomnarTenSurfaces(benchmark::State& state) {
    KomnarModel m;
    m.RoomWidth = 5;
    m.RoomDepth = 4;
    m.RoomHeight = 3;
    m.SillHeight = 0.8f;
    m.InfiltrationLoss = 300;
    for (int i = 1; i <= 7; ++i) m.KValue[i] = 1.2f;
    for (int i = 1; i <= 4; ++i) {
        m.WindowCount[i] = 1;
        m.WindowWidth[i] = 1.2f;
        m.WindowOffset[i] = 1;
    }
    for (auto _ : state) {
        KomnarOutcome out = calculateKomnar(m);
        benchmark::DoNotOptimize(out);
        if (!out.results || out.results->SurfCount != 10) state.SkipWithError("not ten surfaces");
    }
}
BENCHMARK(KomnarTenSurfaces)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
