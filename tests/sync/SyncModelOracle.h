// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the brewer expects of an exchange between the desktop and a handheld that both ended
// normally, item by item, whatever the clocks and whoever started it:
//   - both sides hold the same copy, or the difference is named in the desktop's sync log;
//   - the latest change in real time (an edit, an addition or a deletion) is never lost unnamed,
//     so a deletion made after a finished exchange travels;
//   - a change made on both sides, neither having seen the other's, is named, whichever is kept;
//   - nothing deleted comes back more than once, nor without a line;
//   - a line says only what is so.
// The brewer's changes are numbered in the order they were made, which is the order of real time
// whatever the devices' clocks say.

#include <QString>
#include <QStringList>

#include <cstdlib>
#include <map>

namespace SyncModel
{

// What a side holds of one item: the change that made its copy (> 0), the change that deleted it
// there (< 0), or nothing (0) when it never held it.
using Held = int;

inline bool holds(Held held)
{
    return held > 0;
}

// The copy a side shows: the change that made it, or 0 for none.
inline Held shown(Held held)
{
    return holds(held) ? held : 0;
}

enum class Breach {
    None,
    SidesDiffer, // the two sides hold different copies, and the log is silent
    ChangeLost, // the latest change is on neither side, or on one only, silently
    DeletionUndone, // the latest change is a deletion, and the item is still there, silently
    ConflictUnnamed, // both sides changed it, neither having seen the other's change; the log is silent
    CameBackAgain, // the same deletion was undone by a second exchange
    FalseLine, // a line says what is not so
};

inline const char *breachName(Breach breach)
{
    switch (breach) {
    case Breach::None:
        return "none";
    case Breach::SidesDiffer:
        return "sides differ, log silent";
    case Breach::ChangeLost:
        return "latest change lost, log silent";
    case Breach::DeletionUndone:
        return "deletion undone or not travelled, log silent";
    case Breach::ConflictUnnamed:
        return "changed on both sides, log silent";
    case Breach::CameBackAgain:
        return "deleted item came back a second time";
    case Breach::FalseLine:
        return "log line says what is not so";
    }
    return "";
}

// One item as the exchange found it and left it.
struct ItemCase {
    int handheld = 1; // the handheld of the exchange
    Held desktopBefore = 0;
    Held handheldBefore = 0;
    bool desktopSawHandhelds = false; // the desktop once held what the handheld holds now
    bool handheldSawDesktops = false;
    Held agreed = 0; // the copy both held when their last exchange both ended normally, or 0
    Held desktopAfter = 0;
    Held handheldAfter = 0;
    QStringList lines; // the log lines of this exchange that name the item (a picture: or its recipe)
    QStringList ownLines; // those that name the item itself
    bool namedBefore = false; // an earlier exchange named the difference the two sides still hold
    // The latest change (an edit or a deletion) was the desktop's until an exchange with another
    // handheld replaced it there, and that exchange named the item: its loss was named where it
    // happened.
    bool latestLostNamed = false;
    // The handheld's copy lost to the desktop's in an exchange cut off at its end, which named the
    // item, and kept there only because that end never came.
    bool handheldLossNamed = false;
    // The desktop's copy replaced, with a line, a later change of the desktop's (a copy, or a
    // deletion it undid), and the handheld holds a copy the desktop held before: that copy went
    // with the later change, and the desktop's copy stands for it (its step).
    Held desktopStandsFor = 0;
};

class Oracle
{
public:
    // The change both sides should hold after the exchange (a deletion when negative).
    static Held latest(const ItemCase &c)
    {
        const Held desktopTime = std::max(std::abs(c.desktopBefore), c.desktopStandsFor);
        return desktopTime >= std::abs(c.handheldBefore) ? c.desktopBefore : c.handheldBefore;
    }

    Breach judge(const ItemCase &c)
    {
        if (saysWhatIsNotSo(c))
            return Breach::FalseLine;
        const bool named = !c.lines.isEmpty() || c.namedBefore;
        const Held expected = shown(latest(c));
        // Counted on each device: an undoing reaches every device once, the one the deletion was
        // made on too; a second return to one device is a deletion undone again.
        bool cameBackAgain = false;
        if (latest(c) < 0 && !holds(c.desktopBefore) && holds(c.desktopAfter))
            cameBackAgain = ++m_cameBack[{ latest(c), 0 }] > 1;
        if (latest(c) < 0 && !holds(c.handheldBefore) && holds(c.handheldAfter))
            cameBackAgain = ++m_cameBack[{ latest(c), c.handheld }] > 1 || cameBackAgain;
        if (cameBackAgain)
            return Breach::CameBackAgain;
        if (c.latestLostNamed && shown(c.desktopAfter) == shown(c.desktopBefore)
            && shown(c.handheldAfter) == shown(c.desktopBefore))
            return Breach::None;
        if (shown(c.desktopAfter) == expected && shown(c.handheldAfter) == expected) {
            const bool bothChanged = shown(c.desktopBefore) != shown(c.handheldBefore)
                && !c.desktopSawHandhelds && !c.handheldSawDesktops;
            return bothChanged && !named && !c.handheldLossNamed ? Breach::ConflictUnnamed : Breach::None;
        }
        if (named)
            return Breach::None;
        if (latest(c) < 0)
            return Breach::DeletionUndone;
        return shown(c.desktopAfter) != shown(c.handheldAfter) ? Breach::SidesDiffer : Breach::ChangeLost;
    }

private:
    // "Each device keeps its own" of a copy both hold; "changed on this computer" of the copy both
    // held after their last exchange; an empty list of what it names.
    static bool saysWhatIsNotSo(const ItemCase &c)
    {
        for (const QString &line : c.ownLines) {
            if (line.contains(QLatin1String("()")))
                return true;
            if (line.contains(QLatin1String("each device keeps its own"))
                && shown(c.desktopAfter) == shown(c.handheldAfter))
                return true;
            if (line.contains(QLatin1String("changed on this computer since the last sync"))
                && holds(c.agreed) && c.desktopBefore == c.agreed)
                return true;
        }
        return false;
    }

    // How many exchanges brought back to each device (0 the desktop, 1 and 2 the handhelds) what
    // each deletion deleted.
    std::map<std::pair<Held, int>, int> m_cameBack;
};

} // namespace SyncModel
