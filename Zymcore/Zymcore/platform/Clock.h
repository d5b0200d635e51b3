// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>

// The time of day the program goes by: every "DateLastModified" the store and the recipes stamp,
// every library date and "LastSync" an exchange sends or keeps (all through Value::now()). One
// clock, so that a test can say what time it is on this computer: a run of hundreds of brewer's
// steps and exchanges, with another device's clock apart from it, then needs no waiting for the
// seconds between them to pass.
class Clock
{
public:
    // The set time, or the system's time in UTC when none is set.
    static QDateTime now();
    // Only the tests call this: they hold the clock at `time` and move it on themselves; an
    // invalid time goes back to the system's clock.
    static void setForTesting(const QDateTime &time);
};
