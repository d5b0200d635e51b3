// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

// How the library entities read the values of an item dictionary. Item dictionaries come from
// editors, shipped lists, ingredient packs, imports and other devices, so any value may be
// missing or of the wrong kind: each reader answers the field's default then, never fails.
namespace BRWEntityFields
{

// The text, or the fallback when the value is not text (missing, a number, a container).
QString text(const Value &value, const QString &fallback = QString());
// The value read as a 32-bit float: text by its leading number, a number by its value, anything
// else 0.
float floatOf(const Value &value);
// "%f" of the value read as a 32-bit float: text by its leading number, a number by its value,
// anything else 0.
QString numberText(const Value &value);
// The value's integer part as "%ld" text, by the same reading ("0" when unreadable).
QString integerText(const Value &value);
// The date, or now.
Value dateOrNow(const Value &value);
// A non-empty text identity, or a new one.
QString uuidOrNew(const Value &value);
// Flag text: text unchanged, a number "1" when true and "0" when false, anything else null.
Value objectToBoolString(const Value &value);

} // namespace BRWEntityFields
