# SPDX-License-Identifier: GPL-3.0-or-later
"""Shared by the plistlib script tests: turns plistlib values into the tagged JSON form that
zymora_platform_file_tool prints, and compares two such forms (dates and reals to within a
microsecond's rounding)."""
import datetime
import plistlib

REFERENCE = datetime.datetime(2001, 1, 1)


def seconds_since_2001(value):
    if value.tzinfo is not None:
        value = value.astimezone(datetime.timezone.utc).replace(tzinfo=None)
    return (value - REFERENCE) / datetime.timedelta(microseconds=1) / 1e6


def tagged(value):
    if isinstance(value, plistlib.UID):
        return {"uid": value.data}
    if isinstance(value, bool):
        return value
    if isinstance(value, int):
        return value
    if isinstance(value, float):
        return {"real": value}
    if isinstance(value, str):
        return value
    if isinstance(value, datetime.datetime):
        return {"date": seconds_since_2001(value)}
    if isinstance(value, (bytes, bytearray)):
        return {"data": bytes(value).hex()}
    if isinstance(value, list):
        return [tagged(item) for item in value]
    if isinstance(value, dict):
        return {"dict": {key: tagged(item) for key, item in value.items()}}
    raise TypeError(type(value))


def same(a, b, path="root"):
    """Raises AssertionError naming the first difference."""
    if isinstance(a, dict) and isinstance(b, dict):
        assert a.keys() == b.keys(), f"{path}: keys {sorted(a)} != {sorted(b)}"
        for key in a:
            if key in ("date", "real"):
                assert abs(a[key] - b[key]) <= 2e-6, f"{path}: {a} != {b}"
            else:
                same(a[key], b[key], f"{path}.{key}")
        return
    if isinstance(a, list) and isinstance(b, list):
        assert len(a) == len(b), f"{path}: {len(a)} items != {len(b)}"
        for i, (x, y) in enumerate(zip(a, b)):
            same(x, y, f"{path}[{i}]")
        return
    assert type(a) is type(b) and a == b, f"{path}: {a!r} != {b!r}"
