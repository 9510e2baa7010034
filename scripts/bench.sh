#!/usr/bin/env bash
# Builds the benchmarks in Release in build-bench/ and runs them all, printing their figures.
# Arguments pass to every benchmark, e.g. --benchmark_filter=Rosna or --benchmark_repetitions=5.
# The machine's cores may be shared: compare figures taken under the same load.
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh
kvr_ensure_packages "${KVR_RUNTIME_PACKAGES[@]}" libbenchmark-dev || exit 1
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKVR_SANITIZE=OFF -DKVR_TESTS=OFF \
    -DKVR_BENCH=ON "${launcher[@]}" >/dev/null
jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
cmake --build build-bench -j"$jobs" --target kvr_benchmarks >/dev/null
benches=()
for b in build-bench/bench/kvr_bench_*; do
    [ -f "$b" ] && [ -x "$b" ] && benches+=("$b")
done
if [ ${#benches[@]} -eq 0 ]; then
    echo "Нет программ замеров: не найдена библиотека benchmark (libbenchmark-dev)" >&2
    exit 1
fi
export QT_QPA_PLATFORM=offscreen
for b in "${benches[@]}"; do
    echo "== $(basename "$b") (Release)"
    "$b" --benchmark_counters_tabular=true "$@" 2>&1
done
