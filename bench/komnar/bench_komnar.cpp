// The whole Komnar calculation for the largest room: four walls with windows, N = 10.
#include <benchmark/benchmark.h>

#include "komnar/KomnarCalc.h"
#include "tests/support/Models.h"

using namespace kvr;
using namespace kvr::komnar;

static void KomnarTenSurfaces(benchmark::State& state) {
    KomnarModel m = test::komnarRoom();
    m.InfiltrationLoss = 300;
    // Walls 3, 4, 5 and 6 each get windows, which brings the room to the ten surfaces tested for
    // below.
    for (int wall = 3; wall <= 6; ++wall) test::setWindows(m, wall, 1, 1.2f, 1, 0);
    for (auto _ : state) {
        KomnarOutcome out = calculateKomnar(m);
        benchmark::DoNotOptimize(out);
        // The count is read only once results exist; a run with another surface count would time a
        // different amount of work.
        if (!out.results || out.results->SurfCount != 10) state.SkipWithError("not ten surfaces");
    }
}
BENCHMARK(KomnarTenSurfaces)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
