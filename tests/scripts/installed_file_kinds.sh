#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The file kinds as the desktop reads them once installed: GLib's gio asked about small files,
# against a MIME database built from the system's definitions and the installed ones, and against
# the one the install itself brought up to date. A BeerXML file is one whose root element is
# RECIPES, whatever declaration, comments, DOCTYPE and white space come before it; other XML (a
# plain file, a RECIPES element deeper down, a root whose name only begins with RECIPES, a Maven
# pom.xml, an SVG picture) is not. The installed desktop entry passes desktop-file-validate and
# names a program the desktop finds without PATH, even in a prefix with a space in its name.
# $1 is the build folder.
set -euo pipefail
system_types=/usr/share/mime/packages/freedesktop.org.xml
source=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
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
prefix="$work/pre fix"
cmake --install "$1" --prefix "$prefix" >"$work/install.log" 2>&1
entry="$prefix/share/applications/Zymora.desktop"
desktop-file-validate "$entry"

mkdir -p "$work/db/mime/packages"
cp "$system_types" "$work/db/mime/packages/"
cp "$prefix/share/mime/packages/zymora.xml" "$work/db/mime/packages/"
update-mime-database "$work/db/mime" >/dev/null 2>&1

files="$work/files"
mkdir -p "$files"
beerxml() { # name, what comes before the root
    printf '%s<RECIPES><RECIPE><NAME>Pale</NAME></RECIPE></RECIPES>\n' "$2" >"$files/$1"
}
beerxml pale.xml $'<?xml version="1.0" encoding="ISO-8859-1"?>\n<!-- written by hand -->\n'
beerxml windows.xml $'<?xml version="1.0"?>\r\n'
beerxml bare.xml ''
beerxml byte-order-mark.xml $'\xef\xbb\xbf<?xml version="1.0"?>\n'
beerxml empty-line.xml $'<?xml version="1.0"?>\n\n'
beerxml indented.xml $'<?xml version="1.0"?>\n    '
beerxml tab-indented.xml $'<?xml version="1.0"?>\r\n\r\n\t'
beerxml doctype.xml $'<?xml version="1.0"?>\n<!DOCTYPE RECIPES>\n'
beerxml long-comment.xml "<?xml version=\"1.0\"?>"$'\n'"<!-- $(printf 'x%.0s' {1..2000}) -->"$'\n'
printf '<?xml version="1.0"?>\n<RECIPES version="1"><RECIPE/></RECIPES>\n' >"$files/attribute.xml"
printf '<?xml version="1.0"?>\n<RECIPES/>\n' >"$files/empty-root.xml"
cp "$source/fuzz/corpus/beerxml/entities-and-declarations.xml" "$files/declarations.xml"
printf '<?xml version="1.0"?>\n<book>\n<RECIPES><RECIPE/></RECIPES>\n</book>\n' >"$files/book.xml"
printf '<?xml version="1.0"?>\n<export><!-- recipes --><RECIPES><RECIPE/></RECIPES></export>\n' \
    >"$files/export.xml"
printf '<?xml version="1.0"?>\n<export>\n<!-- recipes -->\n<RECIPES><RECIPE/></RECIPES></export>\n' \
    >"$files/export-lines.xml"
printf '<?xml version="1.0"?>\n<RECIPESBOOK><RECIPE/></RECIPESBOOK>\n' >"$files/recipes-book.xml"
printf '<?xml version="1.0"?>\n<!-- a list -->\n<catalog><item/></catalog>\n' >"$files/catalog.xml"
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
bare.xml application/x-beerxml
byte-order-mark.xml application/x-beerxml
empty-line.xml application/x-beerxml
indented.xml application/x-beerxml
tab-indented.xml application/x-beerxml
doctype.xml application/x-beerxml
long-comment.xml application/x-beerxml
attribute.xml application/x-beerxml
empty-root.xml application/x-beerxml
declarations.xml application/x-beerxml
book.xml application/xml
export.xml application/xml
export-lines.xml application/xml
recipes-book.xml application/xml
catalog.xml application/xml
pom.xml !application/x-beerxml
picture.svg !application/x-beerxml
TABLE
# The database the install brought up to date in the prefix, beside the system's.
got=$(type_of "$prefix/share:/usr/share" "$files/pale.xml")
[ "$got" = application/x-beerxml ] || { echo "installed database: pale.xml is $got" >&2; failed=1; }

# The entry's program is the installed one, by its full path: the desktop offers the entry for
# BeerXML with the prefix's bin folder nowhere on PATH.
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ "$exec_line" = "\"$prefix/bin/Zymora\" %F" ] || { echo "entry runs $exec_line" >&2; failed=1; }
offered=$(env PATH=/usr/bin:/bin XDG_DATA_HOME="$work/nothing" XDG_CONFIG_HOME="$work/nothing" \
    XDG_DATA_DIRS="$prefix/share:/usr/share" gio mime application/x-beerxml)
grep -q 'Zymora\.desktop' <<<"$offered" || { echo "the desktop offers: $offered" >&2; failed=1; }
exit $failed
