// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Clock.h"

#include <atomic>
#include <limits>

namespace
{
// Milliseconds since 1970 of the set time; the lowest value means none is set. Atomic, as work
// handed to a worker thread may stamp a date while a test moves the clock on.
constexpr qint64 kSystemTime = std::numeric_limits<qint64>::min();
std::atomic<qint64> s_setTime { kSystemTime };
} // namespace

QDateTime Clock::now()
{
    const qint64 set = s_setTime.load();
    return set == kSystemTime ? QDateTime::currentDateTimeUtc()
                              : QDateTime::fromMSecsSinceEpoch(set, Qt::UTC);
}

void Clock::setForTesting(const QDateTime &time)
{
    s_setTime.store(time.isValid() ? time.toMSecsSinceEpoch() : kSystemTime);
}
