#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program as a user gets it: installed into a fresh prefix, started with a fresh home, it finds
# its library and its resources there, shows its main window and quits cleanly. $1 is the build
# folder.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$1" --prefix "$prefix" >"$work/install.log"

program="$prefix/bin/Zymora"
test -x "$program"
for installed in share/applications/Zymora.desktop share/mime/packages/zymora.xml \
    share/icons/hicolor/scalable/apps/zymora.svg share/icons/hicolor/16x16/apps/zymora.png \
    share/icons/hicolor/256x256/apps/zymora.png share/zymora/Resources/lists/Hops.plist \
    share/zymora/Resources/templates; do
    test -e "$prefix/$installed" || { echo "not installed: $installed" >&2; exit 1; }
done
grep -qx 'Icon=zymora' "$prefix/share/applications/Zymora.desktop"
# The library comes from the prefix, through the program's own RPATH, not from the build tree.
readelf -d "$program" | grep -E 'RUNPATH|RPATH' | grep -q '\$ORIGIN/\.\./'
if readelf -d "$program" | grep -E 'RUNPATH|RPATH' | grep -qF "$1"; then
    echo "the installed program still looks in the build tree" >&2
    exit 1
fi

home="$work/home"
mkdir -p "$home"
mkdir -m 700 "$home/run"
status=0
env -u LD_LIBRARY_PATH -u ZYMORA_RESOURCES_DIR HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" \
    QT_QPA_PLATFORM=offscreen ZYMORA_EXIT_AFTER_START_MS=500 \
    timeout 120 "$program" >"$work/run.log" 2>&1 || status=$?
if [ "$status" != 0 ]; then
    cat "$work/run.log" >&2
    echo "the installed program ended with status $status" >&2
    exit 1
fi
grep -q 'startup: main window shown' "$work/run.log" || { cat "$work/run.log" >&2; exit 1; }
grep -qF "startup: resources in $prefix/share/zymora/Resources" "$work/run.log" \
    || { cat "$work/run.log" >&2; echo "the resources did not come from the prefix" >&2; exit 1; }
echo "installed program started and quit"
