#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Keyed archives checked by an independent reader: python3's plistlib reads ours and walks the
# "$objects" table the way the platform's unarchiver does, checking the frame and every class
# description; archives that plistlib writes in the platform archiver's layout (with
# plistlib.UID) are read by ours. Also the "MTMessage" sync message both ways. $1 is the build
# folder.
set -euo pipefail
tool="$1/tests/zymora_platform_file_tool"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" write-archive "$work/ours.bin"
"$tool" write-archive "$work/ours.xml" xml
"$tool" write-message "$work/message.bin" 1003 '{"UUID":"1"}'
"$tool" write-message "$work/empty-message.bin" 2000

TOOL="$tool" WORK="$work" PYTHONPATH="$(dirname "$0")" python3 - <<'PY'
import datetime, json, os, plistlib, subprocess
from plistlib import UID
from tagged_plist import tagged, same

tool, work = os.environ["TOOL"], os.environ["WORK"]
CHAINS = {
    "NSMutableDictionary": ["NSMutableDictionary", "NSDictionary", "NSObject"],
    "NSDictionary": ["NSDictionary", "NSObject"],
    "NSMutableArray": ["NSMutableArray", "NSArray", "NSObject"],
    "NSArray": ["NSArray", "NSObject"],
    "NSDate": ["NSDate", "NSObject"],
    "NSNull": ["NSNull", "NSObject"],
    "MTMessage": ["MTMessage", "NSObject"],
}
REFERENCE = datetime.datetime(2001, 1, 1)


def uids_from_xml(value):
    """plistlib leaves XML's {"CF$UID": n} dictionaries as they are; the platform reads UIDs."""
    if isinstance(value, dict):
        if set(value) == {"CF$UID"}:
            return UID(value["CF$UID"])
        return {k: uids_from_xml(v) for k, v in value.items()}
    if isinstance(value, list):
        return [uids_from_xml(v) for v in value]
    return value


def uids_to_xml(value):
    if isinstance(value, UID):
        return {"CF$UID": value.data}
    if isinstance(value, dict):
        return {k: uids_to_xml(v) for k, v in value.items()}
    if isinstance(value, list):
        return [uids_to_xml(v) for v in value]
    return value


def load_archive(path):
    with open(path, "rb") as f:
        archive = uids_from_xml(plistlib.load(f))
    assert archive["$archiver"] == "NSKeyedArchiver", archive["$archiver"]
    assert archive["$version"] == 100000 and type(archive["$version"]) is int
    assert set(archive["$top"]) == {"root"} and isinstance(archive["$top"]["root"], UID)
    objects = archive["$objects"]
    assert objects[0] == "$null"
    return archive["$top"]["root"].data, objects


def class_of(objects, entry):
    descriptor = objects[entry["$class"].data]
    assert set(descriptor) == {"$classname", "$classes"}, descriptor
    name = descriptor["$classname"]
    assert descriptor["$classes"] == CHAINS[name], descriptor
    return name


def resolve(objects, index):
    """Decodes like the platform's unarchiver; containers come back as (class, content)."""
    if index == 0:
        return None
    entry = objects[index]
    if not isinstance(entry, dict):
        assert isinstance(entry, (str, int, float, bytes)), entry
        return entry
    name = class_of(objects, entry)
    if name in ("NSMutableDictionary", "NSDictionary"):
        assert set(entry) == {"NS.keys", "NS.objects", "$class"}
        keys = [resolve(objects, ref.data) for ref in entry["NS.keys"]]
        assert all(isinstance(k, str) for k in keys)
        return (name, {k: resolve(objects, ref.data) for k, ref in zip(keys, entry["NS.objects"])})
    if name in ("NSMutableArray", "NSArray"):
        assert set(entry) == {"NS.objects", "$class"}
        return (name, [resolve(objects, ref.data) for ref in entry["NS.objects"]])
    if name == "NSDate":
        assert set(entry) == {"NS.time", "$class"} and isinstance(entry["NS.time"], float)
        return REFERENCE + datetime.timedelta(seconds=entry["NS.time"])
    if name == "NSNull":
        return "<NSNull>"
    raise AssertionError(name)


def date(*args):
    return datetime.datetime(*args)


def mutable(d):
    return ("NSMutableDictionary", d)


def marray(items):
    return ("NSMutableArray", items)


expected = mutable({
    "Name": "Märzen ☃ <&>", "Count": 42, "Negative": -7, "Large": 1 << 40, "Gravity": 1.05,
    "WholeReal": 2.0, "Flag": True, "Off": False,
    "Brewed": date(1900, 1, 1), "Ready": date(2100, 1, 1),
    "Stamped": date(2023, 12, 23, 4, 53, 20, 123456), "Image": b"\x00\x01\xfe\xff",
    "Hops": marray([mutable({"Amount": "1.050000"}), marray([])]),
    "Frozen": ("NSArray", ["fixed", ("NSDictionary", {})]),
    "Gaps": marray([1, "<NSNull>", "three"]),
})

def plain(value):
    """The tagged form of a resolved tree, class names kept."""
    if isinstance(value, tuple):
        return {"class": value[0], "content": plain(value[1])}
    if isinstance(value, dict):
        return {k: plain(v) for k, v in value.items()}
    if isinstance(value, list):
        return [plain(v) for v in value]
    return tagged(value)

for name in ("ours.bin", "ours.xml"):
    root, objects = load_archive(os.path.join(work, name))
    got = resolve(objects, root)
    same(plain(got), plain(expected), name)
    assert isinstance(got[1]["Gravity"], float) and type(got[1]["Count"]) is int and got[1]["Flag"] is True

# Sync messages: the tag inline as an integer, the payload by reference, none as "$null".
for name, tag, payload in (("message.bin", 1003, b'{"UUID":"1"}'), ("empty-message.bin", 2000, None)):
    root, objects = load_archive(os.path.join(work, name))
    entry = objects[root]
    assert class_of(objects, entry) == "MTMessage"
    assert set(entry) == {"tag", "dataContent", "$class"}, entry
    assert type(entry["tag"]) is int and entry["tag"] == tag
    assert isinstance(entry["dataContent"], UID)
    assert resolve(objects, entry["dataContent"].data) == payload


# The other way: archives laid out as the platform archiver lays them out, written by plistlib.
class Archiver:
    def __init__(self):
        self.objects = ["$null"]
        self.classes = {}

    def cls(self, name):
        if name not in self.classes:
            self.objects.append({"$classname": name, "$classes": CHAINS[name]})
            self.classes[name] = UID(len(self.objects) - 1)
        return self.classes[name]

    def add(self, value):
        if value is None:
            return UID(0)
        index = len(self.objects)
        self.objects.append(None)
        if isinstance(value, tuple):
            kind, content = value
            if isinstance(content, dict):
                keys = [self.add(k) for k in content]
                refs = [self.add(v) for v in content.values()]
                entry = {"NS.keys": keys, "NS.objects": refs, "$class": self.cls(kind)}
            else:
                entry = {"NS.objects": [self.add(v) for v in content], "$class": self.cls(kind)}
        elif isinstance(value, datetime.datetime):
            entry = {"NS.time": (value - REFERENCE).total_seconds(), "$class": self.cls("NSDate")}
        elif value == "<NSNull>":
            entry = {"$class": self.cls("NSNull")}
        else:
            entry = value
        self.objects[index] = entry
        return UID(index)

    def archive(self, root, fmt):
        top = self.add(root)
        archive = {"$version": 100000, "$archiver": "NSKeyedArchiver", "$top": {"root": top},
                   "$objects": self.objects}
        return plistlib.dumps(uids_to_xml(archive) if fmt == plistlib.FMT_XML else archive, fmt=fmt)


def as_tool_dump(value):
    """What our dump prints for a resolved tree: classes dropped, NSNull as null."""
    if isinstance(value, tuple):
        return as_tool_dump(value[1])
    if isinstance(value, dict):
        return {"dict": {k: as_tool_dump(v) for k, v in value.items()}}
    if isinstance(value, list):
        return [as_tool_dump(v) for v in value]
    if value == "<NSNull>":
        return None
    return tagged(value)

for name, fmt in (("theirs.bin", plistlib.FMT_BINARY), ("theirs.xml", plistlib.FMT_XML)):
    path = os.path.join(work, name)
    with open(path, "wb") as f:
        f.write(Archiver().archive(expected, fmt))
    out = subprocess.run([tool, "dump-archive", path], check=True, capture_output=True, text=True).stdout
    same(json.loads(out)[0], as_tool_dump(expected), name)

a = Archiver()
index = len(a.objects)
a.objects.append(None)
a.objects[index] = {"tag": 1049, "dataContent": a.add(b"{}"), "$class": a.cls("MTMessage")}
path = os.path.join(work, "their-message.bin")
with open(path, "wb") as f:
    f.write(plistlib.dumps({"$version": 100000, "$archiver": "NSKeyedArchiver",
                            "$top": {"root": UID(index)}, "$objects": a.objects}, fmt=plistlib.FMT_BINARY))
out = json.loads(subprocess.run([tool, "dump-message", path], check=True, capture_output=True, text=True).stdout)[0]
assert out == {"class": "MTMessage", "classes": ["MTMessage", "NSObject"],
               "fields": {"dict": {"tag": 1049, "dataContent": {"data": b"{}".hex()}}}}, out
print("plistlib agrees")
PY
