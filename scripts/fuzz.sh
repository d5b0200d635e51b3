#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzzing harness for a while and reports what each did:
#   scripts/fuzz.sh SECONDS [TARGET...]      each harness SECONDS long, three at a time
#   scripts/fuzz.sh --merge [TARGET...]      fold what the last runs found interesting into the
#                                            checked-in corpus (fuzz/corpus/<target>/), minimised
# The harnesses are built with clang and libFuzzer in build/fuzz. Each run works on a copy of the
# checked-in corpus in build/fuzz/work/<target>/, so the checked-in one changes only by --merge.
# Inputs that make a harness fail land in build/fuzz/findings/<target>/; add each to the corpus
# once its fault is mended, so the test run replays it from then on.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
build=build/fuzz
parallel=3

if ! command -v clang++ >/dev/null; then
    echo "fuzzing needs clang (apt-get install clang)" >&2
    exit 2
fi

mode=run
if [ "${1:-}" = "--merge" ]; then
    mode=merge
    shift
else
    seconds="${1:?usage: $0 SECONDS [TARGET...] | --merge [TARGET...]}"
    shift
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DZYMORA_FUZZ=ON \
      -DZYMORA_BUILD_TESTS=OFF -DZYMORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in fuzz/targets/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

if [ "$mode" = merge ]; then
    for t in "${targets[@]}"; do
        mkdir -p "fuzz/corpus/$t"
        [ -d "$build/work/$t" ] || continue
        "$build/fuzz/fuzz_$t" -merge=1 -max_len=65536 "fuzz/corpus/$t" "$build/work/$t" >/dev/null 2>&1
        echo "$t: $(ls "fuzz/corpus/$t" | wc -l) corpus files, $(du -sh "fuzz/corpus/$t" | cut -f1)"
    done
    exit 0
fi

run_one() {
    local t="$1" seconds="$2" build="$3"
    mkdir -p "$build/work/$t" "$build/findings/$t" "$build/logs"
    cp -n "fuzz/corpus/$t"/* "$build/work/$t/" 2>/dev/null || true
    "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$build/findings/$t/" "$build/work/$t" \
        >"$build/logs/$t.log" 2>&1 || true
}
export -f run_one
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$build"

printf '%-22s %12s %10s %8s %8s %9s\n' target executions exec/s cov ft findings
for t in "${targets[@]}"; do
    log="$build/logs/$t.log"
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
    speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo 0)
    ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo 0)
    found=$(find "$build/findings/$t" -type f | wc -l)
    printf '%-22s %12s %10s %8s %8s %9s\n' "$t" "$runs" "$speed" "$cov" "$ft" "$found"
done
