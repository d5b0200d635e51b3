// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <atomic>

class StoreContext;

// Works out ahead the needs of the recipes one save stored in number (an import, a sync) and adds
// them to the needs file beside the store, on the pool, as soon as the save is made: the next
// suggest-a-beer report then finds them kept instead of decoding every one of them while the
// brewer waits for the page (0.4 s on eight cores at 50,000 recipes, three times that on two).
// A save of fewer recipes is left to the report, which decodes a few of them in no time. The
// file is found by content, so nothing done here can make a report wrong, only quicker.
//
// One update runs at a time. A report first waits for the one running and runs those waiting
// itself (finish()), so that it reads the file they write and does not do their work again.
class BRWRecipeNeedsUpdate
{
public:
    BRWRecipeNeedsUpdate() = delete;

    // The fewest recipes one save must store for their needs to be worked out ahead: decoding a
    // hundred at a report costs it a few milliseconds, while an update reads the rows again and
    // writes the whole file.
    static constexpr qsizetype AheadFrom = 100;

    // Follows the store's saves from now on (main thread, the store open); once however often asked.
    static void followSaves();
    // Stops following: the updates waiting are not run, and the one running is told to stop at
    // its next row and waited for.
    static void stopFollowing();
    // Returns once no update is running or waiting; those waiting run on the calling thread.
    static void finish();

    // Adds to the needs file beside the store the needs of the stored recipes with identities
    // from `first` to `last` that it does not hold. False when the rows could not all be read or
    // the file not written (`why` says which); what was read is kept all the same. Nothing is
    // written once `cancelled` is set.
    static bool update(StoreContext &context, qint64 first, qint64 last,
        const std::atomic<bool> *cancelled = nullptr, QString *why = nullptr);
};
