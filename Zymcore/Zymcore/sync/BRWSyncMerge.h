// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/Value.h"
#include "sync/BRWSyncBaseline.h"

#include <QString>

#include <set>

// The merge by date of a sync exchange, with no connection and no store: the libraries, the
// recipe index and the groups share it. Later always means strictly later; a missing date counts
// as the distant past.
//
// For every identity that either file holds: held by both, the copy changed since the last
// finished exchange wins over the one that was not, whatever the two dates say (they come from
// two clocks); where both changed (or no record of the last exchange is kept) the received entry
// wins only when it is later, so equal dates keep the local one; held by one side, the entry stays when it
// was changed since the last finished exchange and is dropped otherwise (the other side deleted it). "Changed
// since" is the baseline's (BRWSyncBaseline): what the item was when that exchange ended. So an item deleted
// on one side since the last exchange goes from both sides, unless the other side changed it since; a new
// item is copied; an item changed on both sides takes the later change. The rule treats both files alike
// except for equal dates, so swapping them changes no choice but that one.
class BRWSyncMerge
{
public:
    struct Result {
        Value merged = Value::dictionary(); // UUID -> the chosen entry
        // Items {"Type": 0 recipe, 1 batch, 2 picture, "UUID"} to send, to ask for and to delete.
        Value filesToPush = Value::array();
        Value filesToPull = Value::array();
        Value filesToDelete = Value::array();
        // Items changed on both sides since the last finished exchange, in two different
        // versions: {"Kind", "UUID", "Item" (the received entry), "KeptReceived": whether it won};
        // and items deleted on one side and changed on the other, kept on both: {"Kind", "UUID",
        // "Item" (the changed entry), "DeletedHere": whether this side deleted it, "ForABatch" when
        // the recipe kept is the copy of the last exchange and only a batch of it changed}.
        Value conflicts = Value::array();
    };

    // Whether the received copy r of an item held by both sides wins over the local copy l; a
    // change on both sides (given a record) is added to conflicts.
    static bool receivedWins(const BRWSyncBaseline &since, const QString &kind, const QString &uuid,
        const Value &r, const Value &l, Value *conflicts = nullptr);

    // received and local map UUID -> entry. With isRecipeIndex the entries are recipes: the
    // recipes, batches and pictures that must travel fill the push and pull lists, and the
    // batches of a recipe held by both sides are merged one by one. Otherwise (libraries, groups)
    // every dropped entry is still named in the delete list, which is what makes it travel.
    // kind names the library (its index key) or Groups; the recipe index knows its own kinds.
    static Result merge(const Value &received, const Value &local, const BRWSyncBaseline &since,
        bool isRecipeIndex, const QString &kind = QString());

    // Whether a recipe entry of a recipe index (with its batches) changed since the last finished
    // exchange: the recipe itself, or a batch of it made or changed since. One that did is kept
    // against the other side's deletion as a changed one is, whichever side merges.
    static bool recipeChangedSince(const BRWSyncBaseline &since, const QString &uuid, const Value &recipe);

    // Why an entry of local that result leaves out may not go.
    enum class Refusal { None, NotOffered, ChangedHere };
    struct Forbidden {
        QString uuid;
        Refusal why = Refusal::None;
    };
    // The first entry of local (of that kind) that result leaves out although it may not go, or
    // an empty uuid when every removal may be adopted. An entry may be removed only when this
    // side has not changed it since the last finished exchange (removing a later change would
    // lose an edit) and, when offered is given, only when it was offered to the partner in this
    // exchange.
    static Forbidden forbiddenRemoval(const Value &local, const Value &result, const BRWSyncBaseline &since,
        const QString &kind, const std::set<QString> *offered);

private:
    static void mergeBatches(
        Result &result, const Value &partner, const Value &local, Value into, const BRWSyncBaseline &since);
    // A picture the other copy of a recipe or batch got since the last finished exchange, which the
    // chosen copy lacks, is no deletion: it joins the chosen copy and travels (into list) to the
    // side that lacks it, so that the later change of one side loses no picture the other added.
    static void keepNewPictures(Value list, const BRWSyncBaseline &since, Value &chosen, const Value &other);
    static void shareNewPictures(
        Result &result, const BRWSyncBaseline &since, Value &chosen, const Value &other);
    // A picture both copies held at the last finished exchange that the other copy lacks was
    // deleted on that side since (a picture never changes in place, and its deletion need not
    // re-date its recipe or batch): it leaves the chosen copy and goes on the delete list.
    static void dropDeletedPictures(
        Result &result, const BRWSyncBaseline &since, Value &chosen, const Value &other);
    static void addNeededImages(Result &result, Value list, const Value &newItem, const Value &oldItem);
    static void noteDeletionUndone(Result &result, const BRWSyncBaseline &since, const QString &kind,
        const QString &uuid, const Value &kept, bool deletedHere, bool forABatch = false);
    static void dropEntry(Result &result, const QString &uuid, const Value &entry);
};
