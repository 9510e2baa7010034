// Time of one moisture calculation of a four-layer wall.
#include <benchmark/benchmark.h>

#include "rosna/RosnaCalc.h"

namespace {

RosnaModel wall() {
    RosnaModel m;
    m.LayerCount = 4;
    m.Thickness = {0, 0.12f, 0.10f, 0.38f, 0.02f, 0, 0};
    m.Conductivity = {0, 0.81f, 0.045f, 0.87f, 0.93f, 0, 0};
    m.VapourPermeability = {0, 0.11f, 0.30f, 0.11f, 0.09f, 0, 0};
    m.MonthTemp = {0,     -19.0f, -17.2f, -10.7f, 1.9f,  10.5f, 16.8f,
                   19.0f, 15.8f,  10.1f,  1.9f,   -9.2f, -16.5f};
    m.MonthVapourPressure = {0,     1.6f,  1.7f, 2.5f, 4.6f, 6.9f, 11.4f,
                             15.3f, 13.5f, 9.3f, 5.4f, 3.0f, 1.9f};
    m.IndoorTemp = {0, 20, 22};
    m.IndoorHumidity = {0, 55, 60};
    m.InsulationDensity = 125;
    m.MoistureGainLimit = 3;
    m.UniformityR = 0.9f;
    return m;
}

void calculation(benchmark::State& state) {
    RosnaModel m = wall();
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        RosnaOutcome out = calculateRosna(m);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(calculation);

void refusal(benchmark::State& state) {
    RosnaModel m = wall();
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
