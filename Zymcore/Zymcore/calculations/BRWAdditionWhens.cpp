// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWAdditionWhens.h"

#include "calculations/BRWRecordKeys.h"

// Hands out the fixed addition times of fermentables, hops and other ingredients, and the boil
// minutes that go with the hop times. The three lists of times are built once, on the first call,
// and shared by reference; the minutes are built anew on each call because they start with the
// caller's boil duration. Hop times and minutes are tied by position alone, 3 + 20 entries against
// 23, so an entry added, removed or moved in one must be matched in the other.
const QStringList &BRWFermentableWhens()
{
    static const QStringList whens = {
        BRWRecordKeys::InMashSteeped,
        BRWRecordKeys::StartOfBoil,
        QStringLiteral("End Of Boil"),
    };
    return whens;
}

const QStringList &BRWHopWhens()
{
    static const QStringList whens = {
        BRWRecordKeys::InMash,
        BRWRecordKeys::FirstWortHopped,
        QStringLiteral("All Of Boil"),
        QStringLiteral("90 Min From End"),
        QStringLiteral("80 Min From End"),
        QStringLiteral("70 Min From End"),
        QStringLiteral("60 Min From End"),
        QStringLiteral("55 Min From End"),
        QStringLiteral("50 Min From End"),
        QStringLiteral("45 Min From End"),
        QStringLiteral("40 Min From End"),
        QStringLiteral("35 Min From End"),
        QStringLiteral("30 Min From End"),
        QStringLiteral("25 Min From End"),
        QStringLiteral("20 Min From End"),
        QStringLiteral("15 Min From End"),
        QStringLiteral("10 Min From End"),
        QStringLiteral("5 Min From End"),
        QStringLiteral("1 Min From End"),
        QStringLiteral("At turn off"),
        QStringLiteral("In Hop-Back"),
        BRWRecordKeys::InFermenter,
        BRWRecordKeys::DryHopped,
    };
    return whens;
}

QStringList BRWHopWhenMinutes(const QString &boilDuration)
{
    // The four closing zeros pair with "At turn off", "In Hop-Back" and the fermenter and dry-hop
    // entries, which get no boil minutes.
    static const QStringList fixedMinutes = {
        QStringLiteral("90"),
        QStringLiteral("80"),
        QStringLiteral("70"),
        QStringLiteral("60"),
        QStringLiteral("55"),
        QStringLiteral("50"),
        QStringLiteral("45"),
        QStringLiteral("40"),
        QStringLiteral("35"),
        QStringLiteral("30"),
        QStringLiteral("25"),
        QStringLiteral("20"),
        QStringLiteral("15"),
        QStringLiteral("10"),
        QStringLiteral("5"),
        QStringLiteral("1"),
        QStringLiteral("0"),
        QStringLiteral("0"),
        QStringLiteral("0"),
        QStringLiteral("0"),
    };
    QStringList minutes;
    minutes.reserve(BRWHopWhensTakingBoilDuration + fixedMinutes.size());
    // The text goes in unparsed: "75" gives "75", "75", "75", "90", "80" and so on, the later
    // entries staying fixed whatever the boil lasts.
    for (int i = 0; i < BRWHopWhensTakingBoilDuration; ++i)
        minutes.append(boilDuration);
    minutes.append(fixedMinutes);
    return minutes;
}

const QStringList &BRWOtherWhens()
{
    static const QStringList whens = {
        BRWRecordKeys::InMash,
        QStringLiteral("In Boil"),
        BRWRecordKeys::InFermenter,
        QStringLiteral("In Dispense Vessel"),
    };
    return whens;
}
