// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

// Dates inside JSON records: "//Date:" followed by the seconds since 1970-01-01 00:00:00 UTC with
// six decimals ("//Date:1386950400.000000"), so microseconds survive. Recipe files and sync peers
// rely on this form.
namespace JsonDate
{

extern const QString kMarker; // "//Date:"

// The coded text of a date value.
QString JSONDate(const Value &date);
// True only for a text that begins with the marker and whose whole rest is one number; any other
// text (a note that mentions the marker, a marker followed by words) is no coded date.
bool isJSONDate(const QString &text);
// The date, or a null value when the text is no coded date.
Value dateFromJSONDate(const QString &text);

} // namespace JsonDate
