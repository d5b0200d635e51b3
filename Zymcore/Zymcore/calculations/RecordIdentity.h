// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

// The identity a record takes from a value of another program's file, a shipped list, a pack or
// a peer. An identity is text; a file may hold it as a number (a plist integer, a JSON number),
// which then stands for its plain integer text, never for a formatted number ("12345", not
// "12345.000000"), so the same record read twice, or through two paths, answers to one identity.
namespace RecordIdentity
{

// The identity the value stands for: text as it stands; a whole number of at most 2^53 in size
// as its integer text; null for anything else (a fraction, a flag, a date, a container, null),
// which names no record.
Value of(const Value &value);

// Whether a record key holds an identity: "UUID" and every key ending in it ("StyleUUID",
// "IngredientUUID" and the like).
bool isIdentityKey(const QString &key);

} // namespace RecordIdentity
