#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the sync model (tests/sync/SyncModelTest.cpp) over many seeds, split over a few processes,
# and prints each kind of violation once, as its shortest replayable sequence, then the figures:
#   scripts/sync-model.sh SEEDS STEPS [HANDHELDS] [FAULTS] [JOBS]
#       SEEDS "1-200" or "3,7,9"; STEPS per run; HANDHELDS "1", "2" or "1,2" (both);
#       FAULTS the share of exchanges with a lost last message or a killed desktop (0.3); JOBS (4)
#   scripts/sync-model.sh --replay 'SETTINGS;STEPS'    one sequence, as a report gives it
# The clocks (handheld 0, ±30 s, ±120 s, ±1 h) are taken in turn by seed; ZYMORA_SYNC_MODEL_CLOCKS
# and ZYMORA_SYNC_MODEL_SHRINK (seconds per violation kind, 60) may be set. Uses build/release.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
binary="${ZYMORA_BUILD:-$here/build/release}/tests/test_sync"
[ -x "$binary" ] || { echo "build test_sync first ($binary)" >&2; exit 2; }
export QT_QPA_PLATFORM=offscreen ZYMORA_SOURCE_DIR="$here"
filter=--gtest_filter=SyncModelTest.*

if [ "${1:-}" = "--replay" ]; then
    ZYMORA_SYNC_MODEL_REPLAY="${2:?usage: $0 --replay 'SETTINGS;STEPS'}" exec "$binary" "$filter"
fi

seeds="${1:?usage: $0 SEEDS STEPS [HANDHELDS] [FAULTS] [JOBS]}"
steps="${2:?usage: $0 SEEDS STEPS [HANDHELDS] [FAULTS] [JOBS]}"
handhelds="${3:-1,2}"
faults="${4:-0.3}"
jobs="${5:-4}"

# The seeds, one a line, dealt out to the jobs in turn.
all=$(echo "$seeds" | tr ',' '\n' | while IFS=- read -r from to; do seq "$from" "${to:-$from}"; done)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ((j = 0; j < jobs; j++)); do
    part=$(echo "$all" | awk -v j="$j" -v n="$jobs" 'NR % n == j' | paste -sd, -)
    [ -n "$part" ] || continue
    ZYMORA_SYNC_MODEL_SEEDS="$part" ZYMORA_SYNC_MODEL_STEPS="$steps" ZYMORA_SYNC_MODEL_HANDHELDS="$handhelds" \
        ZYMORA_SYNC_MODEL_FAULTS="$faults" "$binary" "$filter" >"$work/$j.out" 2>&1 &
done
wait || true

# Each kind's first example (from the first job that found it), then the counts summed.
awk '/^\[/ { kind = $0; keep = !(kind in seen); seen[kind] = 1 }
     /^\[/, /replay:/ { if (keep) print }' "$work"/*.out
echo
cat "$work"/*.out | awk -F'\t' '/^CLASS / { split($1, a, " "); n[$2] += a[2] } END { for (k in n) printf "%6d  %s\n", n[k], k }' | sort -rn
cat "$work"/*.out | awk '/^FIGURES handhelds/ { split($0, a, /[ :,]+/); runs[a[3]] += a[4]; v[a[3]] += a[6];
                                              clean[a[3]] += a[8]; items[a[3]] += a[11] }
     /^FIGURES total/ { split($0, a, /[ :,]+/); r += a[3]; s += a[5]; e += a[7]; j += a[9] }
     END { for (h in runs) printf "handhelds %s: %d runs (%d clean), %d violations of %d items\n", h, runs[h], clean[h], v[h], items[h];
           printf "total: %d runs, %d steps, %d exchanges, %d judged\n", r, s, e, j }'
