#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) in build-fuzz/ and runs each for the
# given number of seconds (default 600), starting from the test fixtures and what earlier runs
# found (build-fuzz/corpus/). A broken property or a crash stops with the input kept in
# build-fuzz/artifacts/ and exit status 1.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
#        (targets: fuzz_project_file fuzz_json_build fuzz_group_files fuzz_catalogue)
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_project_file fuzz_json_build fuzz_group_files fuzz_catalogue)
if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz: clang++ не найден (пакеты clang и libclang-rt-dev)" >&2
    exit 1
fi
jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKVR_FUZZ=ON -DKVR_SANITIZE=ON -DKVR_TESTS=OFF -DKVR_BENCH=OFF -DKVR_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build build-fuzz -j"$jobs" --target "${targets[@]}"
mkdir -p build-fuzz/artifacts
for t in "${targets[@]}"; do
    corpus=build-fuzz/corpus/$t
    mkdir -p "$corpus"
    case $t in
        fuzz_project_file) seeds=(tests/fixtures/*.kvr); extra=() ;;
        fuzz_json_build) seeds=(tests/fixtures/*.json); extra=(-dict=fuzz/json.dict) ;;
        fuzz_group_files) seeds=(fuzz/seeds/group_files/*); extra=() ;;
        fuzz_catalogue) seeds=(fuzz/seeds/catalogue/*); extra=(-dict=fuzz/catalogue.dict) ;;
        *) echo "fuzz: unknown target $t" >&2; exit 2 ;;
    esac
    cp -n "${seeds[@]}" "$corpus"/
    log=build-fuzz/$t.log
    echo "fuzz: $t, ${seconds} s (log: $log)"
    if ! QT_QPA_PLATFORM=offscreen build-fuzz/fuzz/$t -max_total_time="$seconds" -timeout=20 \
        -rss_limit_mb=4096 -max_len=8192 -print_final_stats=1 \
        -artifact_prefix=build-fuzz/artifacts/$t- "${extra[@]}" "$corpus" >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "fuzz: $t found a failure; the input is in build-fuzz/artifacts/" >&2
        exit 1
    fi
    grep -E '^(Done|stat::new_units_added)' "$log" | sed "s/^/fuzz: $t: /"
done
