#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Our property lists read by python3's plistlib, and plistlib's read by us: every value kind,
# dates in 1900 and 2100, microseconds in binary dates, UIDs. $1 is the build folder.
set -euo pipefail
tool="$1/tests/zymora_platform_file_tool"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" write-plist "$work/ours.bin" binary
"$tool" write-plist "$work/ours.xml" xml

TOOL="$tool" WORK="$work" PYTHONPATH="$(dirname "$0")" python3 - <<'PY'
import datetime, json, os, plistlib, subprocess
from tagged_plist import tagged, same

tool, work = os.environ["TOOL"], os.environ["WORK"]

expected = {
    "Name": "Märzen ☃ <&>", "Count": 42, "Negative": -7, "Large": 1 << 40, "Gravity": 1.05,
    "WholeReal": 2.0, "Flag": True, "Off": False,
    "Brewed": datetime.datetime(1900, 1, 1), "Ready": datetime.datetime(2100, 1, 1),
    "Stamped": datetime.datetime(2023, 12, 23, 4, 53, 20, 123456),
    "Image": b"\x00\x01\xfe\xff", "Refs": [plistlib.UID(0), plistlib.UID(300)],
    "Hops": [{"Amount": "1.050000"}, []],
}
for name, fmt in (("ours.bin", plistlib.FMT_BINARY), ("ours.xml", plistlib.FMT_XML)):
    with open(os.path.join(work, name), "rb") as f:
        data = f.read()
    got = plistlib.loads(data)
    want = dict(expected)
    if fmt == plistlib.FMT_XML:
        # XML dates carry whole seconds; plistlib reads XML UIDs as the CF$UID dictionaries.
        want["Stamped"] = want["Stamped"].replace(microsecond=0)
        want["Refs"] = [{"CF$UID": 0}, {"CF$UID": 300}]
    same(tagged(got), tagged(want), name)
    assert isinstance(got["WholeReal"], float) and isinstance(got["Count"], int)

# The other way: plistlib writes, we read.
theirs = dict(expected)
theirs["Stamped"] = datetime.datetime(2023, 12, 23, 4, 53, 20)
for name, fmt in (("theirs.bin", plistlib.FMT_BINARY), ("theirs.xml", plistlib.FMT_XML)):
    path = os.path.join(work, name)
    value = dict(theirs)
    if fmt == plistlib.FMT_XML:
        value["Refs"] = [{"CF$UID": 0}, {"CF$UID": 300}]
    with open(path, "wb") as f:
        plistlib.dump(value, f, fmt=fmt, sort_keys=False)
    out = subprocess.run([tool, "dump-plist", path], check=True, capture_output=True, text=True).stdout
    want = tagged(dict(theirs))
    same(json.loads(out)[0], want, name)
print("plistlib agrees")
PY
