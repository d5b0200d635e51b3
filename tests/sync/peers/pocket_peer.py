#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A handheld stand-in that syncs with the desktop's listening side over 127.0.0.1.

It writes and reads frames itself (an 8-byte little-endian length, then the binary property list
that a keyed archiver writes for one "MTMessage"), with Python's own plistlib, so nothing of the
desktop's archiver is on this end. It plays the connecting side: opening, the fermentables
library (replaced by a generated one of the given size, sent in one write), the recipe index,
one pushed recipe, the groups and the end.

usage: pocket_peer.py PORT MODE [COUNT] [--ahead SECONDS | --behind SECONDS]
  MODE "whole": a whole exchange; COUNT fermentables of its own (default 20000) added to the
    desktop's in the result, as a first exchange merges.
  MODE "add-supplier": a whole exchange (COUNT defaults to 3) that also adds the handheld's supplier.
  MODE "delete-supplier": a whole exchange in which the handheld has deleted that supplier since the
    last exchange: the suppliers result is the desktop's without it.
  MODE "delete-recipe": a whole exchange (COUNT defaults to 3) in which the handheld's rule drops
    its recipe "Pocket Pils", as one deleted on the desktop since the last exchange: the merged
    index lacks it and the delete list names it.
  MODE "take-recipe": a whole exchange (COUNT defaults to 3) in which the handheld's rule takes the
    desktop's copy of "Pocket Pils", dated later than its own: it asks for it and stores it.
  MODE "empty-hops": asks for the hops and answers with an empty library; expects the desktop to
    go on, then aborts.
  MODE "hold": the opening, then COUNT seconds of silence (the desktop's exchange runs and waits),
    then the rest of a whole exchange with 3 fermentables.
  --ahead SECONDS: the handheld's clock runs that far ahead: its supplier is dated one second
    before its own time of day, as one added just before the sync.
  --behind SECONDS: the same with the handheld's clock running that far behind.
Exits 1 when the desktop aborts ("refused" is printed with the exit).
Prints one line per step to stderr and exits 0 when the exchange went as the mode expects.
"""
import json
import plistlib
import socket
import struct
import sys
import time
import uuid

PEER_UUID = "E0000000-0000-4000-8000-00000000000E"
AHEAD = None  # seconds the handheld's clock runs ahead (negative: behind), when given
RECIPE_UUID = "E0000000-0000-4000-8000-0000000000AA"
SUPPLIER_UUID = "E0000000-0000-4000-8000-0000000000BB"
ABORT = 2000


def log(*parts):
    print("peer:", *parts, file=sys.stderr, flush=True)


def archive(tag, payload):
    # The object table of a keyed archive: "$null", the message, its payload (when there is
    # one) and its class; references are UIDs into the table.
    message = {"tag": tag, "dataContent": plistlib.UID(0)}
    objects = ["$null", message]
    if payload is not None:
        message["dataContent"] = plistlib.UID(len(objects))
        objects.append(payload)
    message["$class"] = plistlib.UID(len(objects))
    objects.append({"$classname": "MTMessage", "$classes": ["MTMessage", "NSObject"]})
    return plistlib.dumps({"$version": 100000, "$archiver": "NSKeyedArchiver",
                           "$top": {"root": plistlib.UID(1)}, "$objects": objects},
                          fmt=plistlib.FMT_BINARY)


def unarchive(body):
    plist = plistlib.loads(body)
    objects = plist["$objects"]
    root = objects[plist["$top"]["root"].data]
    assert objects[root["$class"].data]["$classname"] == "MTMessage"
    ref = root.get("dataContent")
    data = None
    if ref is not None and ref.data != 0:
        data = objects[ref.data]
    return root.get("tag", 0), data


class Connection:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=120)
        self.buffer = b""

    def send(self, tag, payload=None):
        data = None if payload is None else json.dumps(payload, separators=(",", ":")).encode()
        body = archive(tag, data)
        # One write for the whole frame: the desktop gets it in a single burst.
        self.sock.sendall(struct.pack("<Q", len(body)) + body)

    def read_exactly(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise EOFError("the desktop closed the connection")
            self.buffer += chunk
        out, self.buffer = self.buffer[:n], self.buffer[n:]
        return out

    def receive(self):
        (length,) = struct.unpack("<Q", self.read_exactly(8))
        tag, data = unarchive(self.read_exactly(length))
        payload = json.loads(data) if data else None
        log("received", tag)
        return tag, payload

    def expect(self, tag):
        got, payload = self.receive()
        if got == ABORT and tag != ABORT:
            raise RuntimeError("refused: the desktop aborted the exchange")
        if got != tag:
            raise RuntimeError("expected %d, got %d" % (tag, got))
        return payload


def date_text(seconds_since_1970):
    return "//Date:%f" % seconds_since_1970


def fermentables(count):
    now = time.time()
    items = {}
    for n in range(count):
        key = str(uuid.UUID(int=(0xF << 124) | n)).upper()
        items[key] = {"UUID": key, "Name": "Pocket Malt %05d" % n, "DateLastModified": date_text(now - 3600),
                      "Color": "%f" % (2.0 + n % 40), "Yield": "%f" % 78.5, "Origin": "Pocket Maltings",
                      "Notes": "A malt from the handheld, number %d, for the big-library test." % n,
                      "Type": "Grain", "Supplier": "", "Moisture": "%f" % 4.0, "Protein": "%f" % 11.5}
    return items


def opening(conn):
    conn.send(1000)
    conn.expect(1001)
    conn.send(1003, {"UUID": PEER_UUID, "CFBundleIdentifier": "com.example.pocket",
                     "CFBundleVersion": "7", "RepositoryIdentity": "pocket-repository"})
    conn.expect(1004)
    conn.send(1005)
    conn.expect(1006)
    conn.send(1007)
    conn.expect(1008)


def supplier():
    made = time.time() - 3600 if AHEAD is None else time.time() + AHEAD - 1
    return {"UUID": SUPPLIER_UUID, "Name": "Pocket Hop Shop", "DateLastModified": date_text(made)}


def whole(conn, library, suppliers=None):
    opening(conn)
    return whole_after_opening(conn, library, suppliers)


def whole_after_opening(conn, library, suppliers=None, recipe_dropped=False, recipe_taken=False):
    conn.send(1009)
    result = dict(conn.expect(1010) or {})
    result.update(library)
    log("sending %d fermentables" % len(result))
    conn.send(1011, result)
    conn.expect(1012)
    if suppliers is not None:
        conn.send(1041)
        theirs = dict(conn.expect(1042) or {})
        if suppliers == "add":
            theirs[SUPPLIER_UUID] = supplier()
        else:
            theirs.pop(SUPPLIER_UUID, None)
        log("sending %d suppliers" % len(theirs))
        conn.send(1043, theirs)
        conn.expect(1044)
    conn.send(1049)
    index = conn.expect(1050) or {}
    offered = index.get(RECIPE_UUID)
    recipe = {"UUID": RECIPE_UUID, "RecipeTitle": "Pocket Pils", "DateLastModified": date_text(time.time() - 60)}
    index[RECIPE_UUID] = {"UUID": RECIPE_UUID, "Name": "Pocket Pils", "DateLastModified": recipe["DateLastModified"],
                          "Images": [], "Batches": []}
    if recipe_dropped:
        index.pop(RECIPE_UUID, None)
    if recipe_taken and offered:
        index[RECIPE_UUID] = offered
    conn.send(1051, index)
    conn.expect(1052)
    if recipe_taken:
        conn.send(1059, {"Type": 0, "UUID": RECIPE_UUID})
        taken = conn.expect(1060)
        log("took the desktop's copy: %s" % ("yes" if taken else "none"))
    elif recipe_dropped:
        conn.send(1061, {"List": [{"Type": 0, "UUID": RECIPE_UUID}]})
        conn.expect(1062)
    else:
        conn.send(1057, dict(recipe, Type=0))
        conn.expect(1058)
    conn.send(1053)
    groups = conn.expect(1054)
    conn.send(1055, groups)
    conn.expect(1056)
    conn.send(1063)
    return True


def empty_hops(conn):
    opening(conn)
    conn.send(1013)
    conn.expect(1014)
    conn.send(1015, {})
    # The desktop keeps the hops it has not synced with this handheld and goes on; the handheld
    # gives up here.
    conn.expect(1016)
    conn.send(ABORT)
    return True


def hold(conn, seconds):
    opening(conn)
    log("holding the exchange for %d s" % seconds)
    time.sleep(seconds)
    return whole_after_opening(conn, fermentables(3))


def main():
    global AHEAD
    args = sys.argv[1:]
    for option, sign in (("--ahead", 1.0), ("--behind", -1.0)):
        if option in args:
            at = args.index(option)
            AHEAD = sign * float(args[at + 1])
            del args[at:at + 2]
    port, mode = int(args[0]), args[1]
    count = int(args[2]) if len(args) > 2 else (20000 if mode == "whole" else 3)
    library = fermentables(count) if mode != "empty-hops" else None  # made before the clock runs
    conn = Connection(port)
    if mode == "whole":
        ok = whole(conn, library)
    elif mode in ("add-supplier", "delete-supplier"):
        ok = whole(conn, library, mode.split("-")[0])
    elif mode == "delete-recipe":
        opening(conn)
        ok = whole_after_opening(conn, library, recipe_dropped=True)
    elif mode == "take-recipe":
        opening(conn)
        ok = whole_after_opening(conn, library, recipe_taken=True)
    elif mode == "hold":
        ok = hold(conn, count)
    else:
        ok = empty_hops(conn)
    # Wait for the desktop to close its end, as a handheld would.
    try:
        conn.sock.settimeout(5)
        while conn.sock.recv(1 << 16):
            pass
    except OSError:
        pass
    log("done")
    return 0 if ok else 1


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Exception as error:  # the test reads the reason from stderr
        log("failed:", error)
        sys.exit(1)
