# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the measuring scripts: runs Zymora with its own home folder and, without a display,
# on an Xvfb server of its own. The caller sets `work` (a scratch folder) and removes it.

xvfb_pid=""

# A virtual display when there is none; stop_display ends it.
start_display() {
    if [ -z "${DISPLAY:-}" ]; then
        local display=":$((90 + RANDOM % 100))"
        Xvfb "$display" -screen 0 1440x900x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        export DISPLAY="$display"
        sleep 1
    fi
}

stop_display() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}

# HOME and the XDG folders in the given home, a private runtime folder in $work.
use_home() {
    export HOME="$1"
    export XDG_DATA_HOME="$1/.local/share" XDG_CONFIG_HOME="$1/.config" XDG_CACHE_HOME="$1/.cache"
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
}
