#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Set-up, build and run in one place, so the README's two commands stay two:
#   scripts/zymora.sh run    install what is missing, build optimised, start Zymora
#   scripts/zymora.sh test   install what is missing, run every test with sanitizers, then optimised
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

# Debian 12 packages the build, the tests and the program need.
packages=(
    build-essential cmake pkg-config git python3
    qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webengine-dev-tools qt6-charts-dev
    qt6-positioning-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libgl-dev
    libplist-dev libxml2-dev libsqlite3-dev sqlite3 libavahi-client-dev libfontconfig-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth fonts-dejavu-core locales
    poppler-utils  # pdftotext: the PDF export test reads the title line of the exported page
    # The install test builds a MIME database from the installed file kinds and asks GLib (gio)
    # what a BeerXML file is; the desktop entry is checked with desktop-file-validate.
    shared-mime-info libglib2.0-bin desktop-file-utils
    clang-format  # the suite checks that every source keeps the layout of .clang-format
    # XXH3: the recipe needs beside the store are found by a hash of each stored recipe, the same
    # in every run and fast enough to hash every recipe at each report.
    libxxhash-dev
)

as_root() {
    if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

# How long the set-up waits for another package run (an upgrade, unattended-upgrades on a freshly
# started machine) to finish before it gives up.
lock_wait_seconds=1800
deadline=$((SECONDS + lock_wait_seconds))

# What dpkg says of a package: "i" installed, "n"/"c"/"" not (or only its configuration left),
# "U", "F", "H", "W", "t" in the middle of an install or upgrade.
package_state() {
    local state
    state=$(dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null) || true
    echo "${state:1:1}"
}

# Whether a package run is under way: dpkg or an apt front end is running.
package_run_active() {
    local comm
    for comm in /proc/[0-9]*/comm; do
        case "$(cat "$comm" 2>/dev/null)" in
        dpkg | apt | apt-get | aptitude | unattended-upgr | synaptic) return 0 ;;
        esac
    done
    return 1
}

# Runs apt-get as root. apt-get waits for dpkg's lock itself (DPkg::Lock::Timeout, saying so on
# its output) but not for the package lists' or the download folder's: while another package run
# holds one of those, this says so once and tries again every few seconds. apt-get runs in the C
# locale, whatever the brewer's language, so that its lock message is the one looked for here.
apt_get_waiting() {
    local err holder said=""
    err=$(mktemp)
    while :; do
        if as_root env -u LANGUAGE LC_ALL=C DEBIAN_FRONTEND=noninteractive \
            apt-get -o DPkg::Lock::Timeout="$lock_wait_seconds" "$@" 2>"$err"; then
            cat "$err" >&2
            rm -f "$err"
            return 0
        fi
        if ! grep -q 'Could not get lock' "$err" || [ "$SECONDS" -ge "$deadline" ]; then
            cat "$err" >&2
            rm -f "$err"
            return 1
        fi
        if [ -z "$said" ]; then
            holder=$(grep -o -m1 'process [0-9]* ([^)]*)' "$err" || true)
            echo "Waiting for another package run to finish: ${holder:-another process} holds the package lock."
            said=1
        fi
        sleep 3
    done
}

install_missing() {
    local missing changing said="" p
    # A package counts as present when dpkg has it installed. One that another package run is
    # upgrading at this moment is neither present nor missing yet: wait for that run to end.
    while :; do
        missing=()
        changing=()
        for p in "${packages[@]}"; do
            case "$(package_state "$p")" in
            i) ;;
            U | F | H | W | t) changing+=("$p") ;;
            *) missing+=("$p") ;;
            esac
        done
        [ ${#changing[@]} -gt 0 ] && package_run_active && [ "$SECONDS" -lt "$deadline" ] || break
        if [ -z "$said" ]; then
            echo "Waiting for the package run under way to finish (it is installing ${changing[*]})..."
            said=1
        fi
        sleep 3
    done
    # Left half-installed by a run that ended: apt-get finishes them, or says what to do.
    missing+=("${changing[@]}")
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        apt_get_waiting update
        apt_get_waiting install -y --no-install-recommends "${missing[@]}"
    fi
    # The tests check number text under a German locale.
    if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
        as_root sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/; s/^# *\(en_US.UTF-8 UTF-8\)/\1/' /etc/locale.gen
        as_root locale-gen
    fi
}

# Sourced (as the set-up's test does), the script only defines its functions.
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0

jobs=$(nproc)

case "${1:-}" in
run)
    install_missing
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DZYMORA_BUILD_TESTS=OFF
    cmake --build build/release -j"$jobs"
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "No display found: starting Zymora on a virtual X display (Xvfb)."
        exec xvfb-run -a -s "-screen 0 1440x900x24" build/release/Mac/Zymora "${@:2}"
    fi
    exec build/release/Mac/Zymora "${@:2}"
    ;;
test)
    install_missing
    # The suite runs twice: with the sanitizers, which find memory and undefined-behaviour faults,
    # and optimised, as the program ships, which finds the races a slow build hides.
    cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DZYMORA_SANITIZE=ON -DZYMORA_BUILD_BENCH=OFF
    cmake --build build/test -j"$jobs"
    (cd build/test && ctest --output-on-failure -j"$jobs")
    cmake -S . -B build/test-release -DCMAKE_BUILD_TYPE=Release -DZYMORA_BUILD_BENCH=OFF
    cmake --build build/test-release -j"$jobs"
    (cd build/test-release && ctest --output-on-failure -j"$jobs")
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
