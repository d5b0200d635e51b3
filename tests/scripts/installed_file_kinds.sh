#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The file kinds as the desktop reads them once installed: GLib's gio asked about small files,
# against a MIME database built from the system's definitions and the installed ones, and against
# the one the install itself brought up to date. A BeerXML file is BeerXML; other XML (a plain
# file, one with a RECIPES element deeper down, a Maven pom.xml, an SVG picture) is not. The
# installed desktop entry passes desktop-file-validate. $1 is the build folder.
set -euo pipefail
system_types=/usr/share/mime/packages/freedesktop.org.xml
for tool in gio update-mime-database desktop-file-validate; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed (Debian: libglib2.0-bin, shared-mime-info, desktop-file-utils)"
        exit 77
    fi
done
if [ ! -f "$system_types" ]; then
    echo "SKIPPED: no $system_types (Debian: shared-mime-info)"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$1" --prefix "$prefix" >"$work/install.log" 2>&1
desktop-file-validate "$prefix/share/applications/Zymora.desktop"

mkdir -p "$work/db/mime/packages"
cp "$system_types" "$work/db/mime/packages/"
cp "$prefix/share/mime/packages/zymora.xml" "$work/db/mime/packages/"
update-mime-database "$work/db/mime" >/dev/null 2>&1

files="$work/files"
mkdir -p "$files"
printf '<?xml version="1.0" encoding="ISO-8859-1"?>\n<!-- written by hand -->\n<RECIPES>\n<RECIPE><NAME>Pale</NAME></RECIPE>\n</RECIPES>\n' >"$files/pale.xml"
printf '<?xml version="1.0"?>\r\n<RECIPES><RECIPE/></RECIPES>\r\n' >"$files/windows.xml"
printf '<?xml version="1.0"?>\n<book>\n<RECIPES><RECIPE/></RECIPES>\n</book>\n' >"$files/book.xml"
printf '<?xml version="1.0"?>\n<catalog><item/></catalog>\n' >"$files/catalog.xml"
printf '<?xml version="1.0"?>\n<project><modelVersion>4.0.0</modelVersion></project>\n' >"$files/pom.xml"
printf '<?xml version="1.0"?>\n<svg xmlns="http://www.w3.org/2000/svg"/>\n' >"$files/picture.svg"

type_of() { # data folders, file
    env XDG_DATA_HOME="$work/nothing" XDG_DATA_DIRS="$1" gio info -a standard::content-type "$2" \
        | sed -n 's/^ *standard::content-type: //p'
}
failed=0
while read -r file expected; do
    got=$(type_of "$work/db" "$files/$file")
    case "$expected" in
    !*) [ "$got" != "${expected#!}" ] ;;
    *) [ "$got" = "$expected" ] ;;
    esac || { echo "$file: $got, expected $expected" >&2; failed=1; }
done <<'TABLE'
pale.xml application/x-beerxml
windows.xml application/x-beerxml
book.xml application/xml
catalog.xml application/xml
pom.xml !application/x-beerxml
picture.svg !application/x-beerxml
TABLE
# The database the install brought up to date in the prefix, beside the system's.
got=$(type_of "$prefix/share:/usr/share" "$files/pale.xml")
[ "$got" = application/x-beerxml ] || { echo "installed database: pale.xml is $got" >&2; failed=1; }
exit $failed
