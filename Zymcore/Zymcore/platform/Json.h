// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QByteArray>
#include <QString>

// JSON text to and from the value tree, for recipe files, ingredient packs and sync messages.
// Reading never trusts its input: malformed text, bad escapes, invalid numbers and nesting deeper
// than a record ever goes give a null value and a message, never a crash; so does text of more
// values than the bound (what a file may make, unless the caller says otherwise), with
// ValueBounds::tooManyValues() of that bound as its message. Every container
// read is mutable. Integers stay integers and reals stay reals on both sides ("2" reads as an integer, "2.0"
// as a real, and a real is always written with a fraction or an exponent).
//
// Dates and binary data have no JSON form. The record coding (calculations/Safety.h) turns them
// into marked texts first; serialize() itself refuses them, as it refuses infinite and NaN reals:
// it returns empty data and says why, so a caller can never write a file that silently lost them.
class Json
{
public:
    Json() = delete;

    // Any JSON value is accepted at the top. On failure: a null value, and the message in *error.
    static Value parse(const QByteArray &text, QString *error = nullptr);
    static Value parse(const QByteArray &text, QString *error, qint64 maxValues);
    // UTF-8 JSON; pretty prints with two-space indentation and " : " between key and value.
    // Dictionary keys come out in sorted order. Empty data and a message on failure.
    static QByteArray serialize(const Value &value, bool pretty, QString *error = nullptr);
    // True when serialize() would succeed: no dates, no data, only finite numbers.
    static bool isValidJSONObject(const Value &value);
};
