#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The record-key check refuses every shape a literal key can take past a look-up (a variable of
# any kind, auto, an assignment, a list walked or streamed, a return, either branch of ?:, a
# helper's parameter by any name) and passes a value compared and a word shown: it is run on
# key-shapes/KeyShapes.cpp, whose lines marked "refused" must be named, and only those.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$(cd "$here/../.." && pwd)"
probe="tests/scripts/key-shapes/KeyShapes.cpp"
expected="$(grep -n 'refused' "$top/$probe" | grep -v '^[0-9]*:\s*//' | cut -d: -f1 | sort -n | uniq)"
set +e
output="$(bash "$here/record_keys.sh" tests/scripts/key-shapes 2>/dev/null)"
status=$?
set -e
named="$(printf '%s\n' "$output" | grep "^$probe:" | cut -d: -f2 | sort -n | uniq)"
if [ "$status" -ne 1 ] || [ "$named" != "$expected" ]; then
    echo "record_keys.sh named lines:"
    echo "${named:-(none)}"
    echo "where the refused shapes stand on lines:"
    echo "$expected"
    exit 1
fi
echo "every shape of a literal key is refused, and nothing else, in $probe"
