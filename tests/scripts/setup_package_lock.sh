#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The set-up's wait for another package run: apt-get, run in its place by a stand-in that speaks
# the language its environment asks for as apt-get does (gettext's rules: LC_ALL, LC_MESSAGES,
# LANG, and LANGUAGE unless the locale is C), first refuses for a lock another process holds and
# then installs. In every language the set-up names the holder, waits and goes on; a failure
# that is no lock ends it at once.
set -euo pipefail
source=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/apt-get" <<'STANDIN'
#!/bin/bash
locale=${LC_ALL:-${LC_MESSAGES:-${LANG:-C}}}
case "$locale" in
C | C.* | POSIX) language=en ;;
*) language=${LANGUAGE:-$locale} ;;
esac
calls=$(($(cat "$STANDIN_CALLS" 2>/dev/null || echo 0) + 1))
echo "$calls" >"$STANDIN_CALLS"
if [ "$STANDIN_FAILS" = lock ] && [ "$calls" = 1 ]; then
    case "$language" in
    de*) echo "E: Sperre /var/lib/apt/lists/lock konnte nicht erlangt werden. Sie wird von Prozess 4321 (apt-get) gehalten." >&2 ;;
    *) echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4321 (apt-get)" >&2 ;;
    esac
    exit 100
fi
if [ "$STANDIN_FAILS" = package ]; then
    case "$language" in
    de*) echo "E: Paket hopfen kann nicht gefunden werden." >&2 ;;
    *) echo "E: Unable to locate package hopfen" >&2 ;;
    esac
    exit 100
fi
exit 0
STANDIN
chmod +x "$work/bin/apt-get"

# shellcheck source=../../scripts/zymora.sh
source "$source/scripts/zymora.sh"
as_root() { "$@"; }
sleep() { :; }
export PATH="$work/bin:$PATH" STANDIN_CALLS="$work/calls"

failed=0
while read -r fails calls waits environment; do
    rm -f "$work/calls"
    status=0
    # shellcheck disable=SC2086
    out=$(
        unset LC_ALL LC_MESSAGES LANG LANGUAGE
        export $environment STANDIN_FAILS="$fails"
        apt_get_waiting update 2>&1
    ) || status=$?
    expected_status=0
    [ "$fails" = package ] && expected_status=1
    said=no
    grep -q 'Waiting for another package run to finish: process 4321 (apt-get) holds the package lock' \
        <<<"$out" && said=yes
    if [ "$status" != "$expected_status" ] || [ "$(cat "$work/calls")" != "$calls" ] || [ "$said" != "$waits" ]; then
        echo "$environment, $fails: status $status, $(cat "$work/calls") calls, waiting said: $said" >&2
        echo "$out" >&2
        failed=1
    fi
done <<'TABLE'
lock 2 yes LANG=en_US.UTF-8
lock 2 yes LANG=de_DE.UTF-8 LANGUAGE=de:en
package 1 no LC_ALL=de_DE.UTF-8
TABLE
exit $failed
