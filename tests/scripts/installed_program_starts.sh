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
# The web engine and Qt Charts are in modules of the program's own, loaded at its first page or
# chart: neither the program nor its library links them (the engine's loading would double the
# start; Qt Charts brings Qt OpenGL, thousands of symbols bound before the window shows), and the
# modules lie beside the library, where the program looks, and find what they link from the prefix.
library=$(find "$prefix" -name libZymcore.so)
for linked in "$program" "$library"; do
    if ldd "$linked" | grep -q 'libQt6WebEngine'; then
        echo "$linked links the web engine" >&2
        exit 1
    fi
    if ldd "$linked" | grep -qE 'libQt6(Charts|OpenGL)'; then
        echo "$linked links Qt Charts or Qt OpenGL" >&2
        exit 1
    fi
done
for module in libZymcoreWeb.so libZymoraWebViews.so libZymoraCharts.so; do
    installed="$(dirname "$library")/$module"
    test -f "$installed" || { echo "not installed beside the library: $module" >&2; exit 1; }
    if ldd "$installed" | grep -E 'not found|libZymcore' | grep -vqF "$prefix/"; then
        ldd "$installed" >&2
        echo "$module does not find its libraries in the prefix" >&2
        exit 1
    fi
done

# Built or installed, the program and its modules look for libraries only in folders named from the
# root or from their own place: an empty or relative entry in their search path is taken from the
# folder the program is started in, where any file named like a library it needs would be loaded.
for binary in "$1/Mac/Zymora" "$1"/Zymcore/lib*.so "$program" "$(dirname "$library")"/lib*.so; do
    searched=$(readelf -d "$binary" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]$/\2/p')
    [ -n "$searched" ] || continue
    IFS=: read -r -a entries <<<"$searched:"
    for entry in "${entries[@]}"; do
        case "$entry" in
            /* | '$ORIGIN' | '$ORIGIN/'*) ;;
            *)
                echo "$binary looks for libraries in the folder it is started in: [$searched]" >&2
                exit 1
                ;;
        esac
    done
done

home="$work/home"
mkdir -p "$home"
mkdir -m 700 "$home/run"
fail() { cat "$work/run.log" >&2; echo "$1" >&2; exit 1; }
start() { # log, then more of the environment
    local log=$1 status=0
    shift
    env -u LD_LIBRARY_PATH -u ZYMORA_RESOURCES_DIR -u QT_LOGGING_RULES HOME="$home" \
        XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
        XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen ZYMORA_EXIT_AFTER_START_MS=500 "$@" \
        timeout 120 "$program" >"$log" 2>&1 || status=$?
    if [ "$status" != 0 ]; then
        cat "$log" >&2
        echo "the installed program ended with status $status" >&2
        exit 1
    fi
}
# What a start writes beyond the one line that says the web engine's sandbox is off (as root, or
# where no user namespace can be made), which the README promises, and the notes of the offscreen
# platform the test runs on about what it cannot do with a window.
unasked() { grep -v -e 'pages are drawn without it\.$' -e '^This plugin does not support ' "$1"; }
# The start-up lines are written when asked for, and then they alone.
start "$work/run.log" QT_LOGGING_RULES=zymora.startup.info=true
if unasked "$work/run.log" | grep -v '^zymora\.startup: startup: '; then
    fail "more than the start-up lines on standard error"
fi
grep -q 'startup: main window shown' "$work/run.log" || { cat "$work/run.log" >&2; exit 1; }
grep -qF "startup: resources in $prefix/share/zymora/Resources" "$work/run.log" \
    || { cat "$work/run.log" >&2; echo "the resources did not come from the prefix" >&2; exit 1; }
# The program ends without taking its windows and lists down, once the store is closed: what it
# had to keep is kept all the same. The store is whole, sealed and without its log; the main
# window's place, kept as the window closed, is in the settings; no lock or socket is left.
store="$home/.local/share/Zymora2"
test -f "$store/Zymora.sqlite.closed" || fail "the store was not sealed as it closed"
test ! -e "$store/Zymora.sqlite-wal" || fail "the store's log was left beside it"
[ "$(sqlite3 "$store/Zymora.sqlite" 'PRAGMA integrity_check')" = ok ] || fail "the store is not whole"
grep -q '^WindowFrame%20MainWindow=' "$home/.config/marrowdale.com/Zymora.ini" \
    || fail "the main window's place was not written to the settings"
if ls -A "$home/run" | grep -q .; then fail "the program left $(ls -A "$home/run") in its runtime folder"; fi
if ls -A "$store" | grep -qi lock; then fail "the program left its data folder's lock"; fi
# Not asked for anything, a later start writes nothing at all.
start "$work/quiet.log"
if unasked "$work/quiet.log"; then echo "a start wrote the lines above" >&2; exit 1; fi
echo "installed program started and quit"
