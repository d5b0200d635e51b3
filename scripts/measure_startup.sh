#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cold start to the main window shown and to the window settled (the store read and the list
# shown), and the program's memory, over a few runs:
#   scripts/measure_startup.sh [build-dir] [runs] [home]
# build-dir defaults to build/release; home (a folder whose .local/share/Zymora2 holds the store
# to start with) defaults to a fresh temporary folder, a first start; scripts/make_startup_home.sh
# makes one with many recipes, a later start that shows the first recipe's page. Without a
# display an Xvfb server is started for the runs (and stopped afterwards), so only Zymora itself
# is timed. The program logs the wall-clock times its main window was first shown and settled,
# and the processor time its main thread had taken when it settled, from the process's start with
# the loading of its libraries (which a loaded machine does not lengthen as the wall clock); memory
# is the peak resident size that /usr/bin/time -v reports for the whole run. The load average is
# printed before and after the runs; run the script under `taskset -c 0,1` for the figures of a
# two-core machine. Zymora quits ZYMORA_MEASURE_SHOW_MS (default 300) after its window settled;
# give a later time to lay out its recipe page (3000 or so).
set -euo pipefail

build="${1:-build/release}"
runs="${2:-3}"
home="${3:-}"
program="$build/Mac/Zymora"
[ -x "$program" ] || { echo "no program at $program (build it first)" >&2; exit 2; }

work="$(mktemp -d)"
source "$(dirname "$0")/zymora_run_env.sh"
cleanup() {
    stop_display
    rm -rf "$work"
}
trap cleanup EXIT
start_display

if [ -z "$home" ]; then
    # Zymora hands over to a running Zymora of the same home folder name: a name of its own keeps
    # other measurements on the machine from answering for it.
    home="$work/home-$(basename "$work")"
    mkdir -p "$home"
fi
use_home "$home"
# The start-up lines, quiet unless asked for, go to standard error even where Qt would log to the
# journal.
export QT_LOGGING_RULES="${QT_LOGGING_RULES:+$QT_LOGGING_RULES;}zymora.startup.info=true"
export QT_FORCE_STDERR_LOGGING=1
export ZYMORA_EXIT_AFTER_START_MS="${ZYMORA_MEASURE_SHOW_MS:-300}"

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-5s %12s %16s %14s %18s %16s %14s\n' run "start (ms)" "in process (ms)" "settled (ms)" "settled in (ms)" "main CPU (ms)" "peak RSS (MB)"
for run in $(seq 1 "$runs"); do
    # ZYMORA_DROP_CACHES=1 (as root) empties the kernel's file cache before each run, so libraries
    # and the store are read from disk as after a reboot; it slows everything else on the machine
    # for a while, so it is not the default.
    if [ "${ZYMORA_DROP_CACHES:-0}" = 1 ] && [ -w /proc/sys/vm/drop_caches ]; then
        sync
        echo 3 > /proc/sys/vm/drop_caches
    fi
    started=$(date +%s%3N)
    /usr/bin/time -v -o "$work/time.txt" "$program" >"$work/log.txt" 2>&1 || true
    shown=$(sed -n 's/.*startup: main window shown at \([0-9]*\) ms.*/\1/p' "$work/log.txt" | head -1)
    inside=$(sed -n 's/.*startup: main window shown at .*(\([0-9]*\) ms after start.*/\1/p' "$work/log.txt" | head -1)
    settled=$(sed -n 's/.*startup: main window settled at \([0-9]*\) ms.*/\1/p' "$work/log.txt" | head -1)
    settledInside=$(sed -n 's/.*startup: main window settled at .*(\([0-9]*\) ms after start.*/\1/p' "$work/log.txt" | head -1)
    busy=$(sed -n 's/.*startup: main window settled at .*main thread busy \([0-9]*\) ms.*/\1/p' "$work/log.txt" | head -1)
    rss=$(sed -n 's/.*Maximum resident set size (kbytes): \([0-9]*\).*/\1/p' "$work/time.txt")
    if [ -z "$shown" ] || [ -z "$settled" ]; then
        echo "run $run: the program did not report its start-up; its log:" >&2
        cat "$work/log.txt" >&2
        exit 1
    fi
    printf '%-5s %12d %16d %14d %18d %16s %14.1f\n' "$run" "$((shown - started))" "$inside" "$((settled - started))" \
        "$settledInside" "${busy:--}" "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
