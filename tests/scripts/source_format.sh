#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every C++ source keeps the one layout of the root .clang-format, so that a diff shows a change and
# never a re-indent. The layout is the one Debian 12's clang-format (version 14) writes; other
# versions place some constructs differently, so with another version, or none, the check is
# skipped rather than failed.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$top"
if ! command -v clang-format >/dev/null; then
    echo "clang-format is not installed: the layout is not checked"
    exit 77
fi
version="$(clang-format --version)"
if ! [[ "$version" =~ version\ 14\. ]]; then
    echo "the layout is that of clang-format 14, not of: $version"
    exit 77
fi
# The build folders hold generated sources; everything else is ours.
mapfile -d '' files < <(find Zymcore Mac tests bench fuzz -path '*/build' -prune -o \
    \( -name '*.cpp' -o -name '*.h' \) -type f -print0)
if ! clang-format --dry-run -Werror "${files[@]}" 2>/tmp/source_format.$$; then
    grep -o '^[^:]*:[0-9]*:[0-9]*' /tmp/source_format.$$ | cut -d: -f1 | sort -u | sed 's/^/not laid out as .clang-format says: /'
    echo "run: clang-format -i <file> (clang-format 14)"
    rm -f /tmp/source_format.$$
    exit 1
fi
rm -f /tmp/source_format.$$
echo "${#files[@]} sources laid out as .clang-format says"
