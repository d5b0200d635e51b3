#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the program's icon, Mac/icons/zymora.svg, as the fixed-size pictures the icon theme asks
# for beside the scalable one (Mac/icons/<side>/zymora.png, installed under
# share/icons/hicolor/<side>x<side>/apps). Run it after changing the picture; it needs
# rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail
icons="$(cd "$(dirname "${BASH_SOURCE[0]}")/../Mac/icons" && pwd)"
for side in 16 22 24 32 48 64 128 256; do
    mkdir -p "$icons/$side"
    rsvg-convert --width "$side" --height "$side" --output "$icons/$side/zymora.png" "$icons/zymora.svg"
done
