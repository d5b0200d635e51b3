// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWSyncMerge.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/Safety.h"
#include "sync/BRWSyncPayloads.h"

#include <algorithm>
#include <vector>

using BRWSyncPayloads::dateLastModified;
using BRWSyncPayloads::isLater;

namespace
{

// Builds one entry of the push, pull and delete lists. It carries only the type and the UUID, so
// an entry of a library or group that is dropped goes in as type 0, just as a recipe does.
Value listItem(int type, const QString &uuid)
{
    return Value::dictionary({ { BRWRecordKeys::Type, type }, { BRWRecordKeys::UUID, uuid } });
}

// Both sides hold the copy they held at the last exchange, or (without a record) two copies of
// one date: nothing need travel.
bool sameCopy(
    const BRWSyncBaseline &since, const QString &kind, const QString &uuid, const Value &r, const Value &l)
{
    // With a record, equal dates alone do not make one copy: two versions both changed since the
    // last exchange and dated the same moment count as different, so the local one, which stays,
    // is still pushed.
    if (since.hasRecord())
        return !since.changedSince(kind, uuid, dateLastModified(r))
            && !since.changedSince(kind, uuid, dateLastModified(l));
    return !isLater(dateLastModified(r), dateLastModified(l))
        && !isLater(dateLastModified(l), dateLastModified(r));
}

bool listHolds(const Value &list, const Value &uuid)
{
    for (const Value &item : list.items())
        if (item == uuid)
            return true;
    return false;
}

// The first batch with that UUID, or a null Value when there is none; callers test the answer with
// isDictionary().
Value batchWithUUID(const Value &batches, const Value &uuid)
{
    for (const Value &batch : batches.items())
        if (batch[BRWRecordKeys::UUID] == uuid)
            return batch;
    return Value();
}

} // namespace

bool BRWSyncMerge::recipeChangedSince(const BRWSyncBaseline &since, const QString &uuid, const Value &recipe)
{
    if (since.changedSince(BRWSyncBaseline::Recipes, uuid, dateLastModified(recipe)))
        return true;
    // Where the baseline does not guard own changes, the recipe's own date alone decides and its
    // batches are not looked at.
    if (!since.guardsOwnChanges())
        return false;
    // A batch made or changed since leaves its recipe's date as it was.
    for (const Value &batch : recipe[BRWRecordKeys::Batches].items())
        if (since.changedSince(
                BRWSyncBaseline::Batches, batch[BRWRecordKeys::UUID].toString(), dateLastModified(batch)))
            return true;
    return false;
}

// Walks the union of both files' UUIDs in sorted order, so the same input gives the lists in the
// same order. An entry held by both goes through receivedWins; one held by a single side is kept
// or dropped by whether it changed since. A file that is not a dictionary counts as empty.
BRWSyncMerge::Result BRWSyncMerge::merge(const Value &received, const Value &local,
    const BRWSyncBaseline &since, bool isRecipeIndex, const QString &kind)
{
    const QString entryKind = isRecipeIndex ? BRWSyncBaseline::Recipes : kind;
    Result result;
    std::set<QString> uuids;
    for (const Value *file : { &received, &local })
        if (file->isDictionary())
            for (const auto &[uuid, entry] : file->map())
                uuids.insert(uuid);
    for (const QString &uuid : uuids) {
        const Value r = received[uuid];
        const Value l = local[uuid];
        const bool hasR = r.isDictionary();
        const bool hasL = l.isDictionary();
        if (hasR && hasL) {
            if (receivedWins(since, entryKind, uuid, r, l, &result.conflicts)) {
                // The entry is changed on a copy, because pictures and batches are written into it
                // below and the received file must stay as it came.
                Value chosen = r.mutableCopy();
                if (isRecipeIndex) {
                    // The order matters. Pictures new on this side must join chosen first, or
                    // addNeededImages would find them only in l and list them for deletion;
                    // pictures deleted here must leave chosen first, or they would be both deleted
                    // and pulled.
                    keepNewPictures(result.filesToPush, since, chosen, l);
                    dropDeletedPictures(result, since, chosen, l);
                    addNeededImages(result, result.filesToPull, chosen, l);
                    result.filesToPull.append(listItem(0, uuid));
                    // Batches are decided one by one whichever recipe copy won, so a batch changed
                    // here survives in a recipe taken from the partner.
                    mergeBatches(result, r[BRWRecordKeys::Batches], l[BRWRecordKeys::Batches], chosen, since);
                }
                result.merged.set(uuid, chosen);
            } else {
                Value chosen = l.mutableCopy();
                if (isRecipeIndex) {
                    if (!sameCopy(since, entryKind, uuid, r, l)) {
                        keepNewPictures(result.filesToPull, since, chosen, r);
                        dropDeletedPictures(result, since, chosen, r);
                        addNeededImages(result, result.filesToPush, chosen, r);
                        result.filesToPush.append(listItem(0, uuid));
                    } else {
                        // Neither recipe copy is newer, so the recipe itself does not travel; only
                        // pictures that one side lacks do, and its batches are still merged below.
                        shareNewPictures(result, since, chosen, r);
                        dropDeletedPictures(result, since, chosen, r);
                    }
                    mergeBatches(result, r[BRWRecordKeys::Batches], l[BRWRecordKeys::Batches], chosen, since);
                }
                result.merged.set(uuid, chosen);
            }
            continue;
        }
        const Value &only = hasR ? r : l;
        // A recipe is also kept when only a batch of it changed; judged by its own date it would
        // be dropped and the changed batch lost with it.
        if (!(isRecipeIndex ? recipeChangedSince(since, uuid, only)
                            : since.changedSince(entryKind, uuid, dateLastModified(only)))) {
            dropEntry(result, uuid, only);
            continue;
        }
        // Held only in the received file means deleted or never held here, so hasR serves as
        // deletedHere. The last argument is true when the recipe's own date did not change and
        // just a batch keeps it.
        noteDeletionUndone(result, since, entryKind, uuid, only, hasR,
            isRecipeIndex && !since.changedSince(entryKind, uuid, dateLastModified(only)));
        Value chosen = only.mutableCopy();
        if (isRecipeIndex) {
            if (hasR) {
                // With the other side empty, each batch takes the one-sided path: one changed
                // since the last exchange stays, the others are left out and listed for deletion,
                // although the recipe itself is kept.
                mergeBatches(result, r[BRWRecordKeys::Batches], Value(), chosen, since);
                addNeededImages(result, result.filesToPull, r, Value());
                result.filesToPull.append(listItem(0, uuid));
            } else {
                mergeBatches(result, Value(), l[BRWRecordKeys::Batches], chosen, since);
                addNeededImages(result, result.filesToPush, l, Value());
                result.filesToPush.append(listItem(0, uuid));
            }
        }
        result.merged.set(uuid, chosen);
    }
    // A picture kept here against the partner's deletion at an exchange before goes back with its
    // recipe or batch, which may be named for something else or not at all: it is named itself.
    if (isRecipeIndex)
        for (const Value &item : result.filesToPush.items())
            if (item[BRWRecordKeys::Type].intValue() == 2
                && since.removedThere(BRWSyncBaseline::Pictures, item[BRWRecordKeys::UUID].toString()))
                result.conflicts.append(Value::dictionary({ { "Kind", BRWSyncBaseline::Pictures },
                    { BRWRecordKeys::UUID, item[BRWRecordKeys::UUID] },
                    { "Item", Value::dictionary({ { BRWRecordKeys::UUID, item[BRWRecordKeys::UUID] } }) },
                    { "DeletedHere", false } }));
    return result;
}

bool BRWSyncMerge::receivedWins(const BRWSyncBaseline &since, const QString &kind, const QString &uuid,
    const Value &r, const Value &l, Value *conflicts)
{
    const Value rDate = dateLastModified(r);
    const Value lDate = dateLastModified(l);
    // Which side changed comes before the dates. If the partner changed its copy at 09:00 by its
    // clock and the unchanged local copy says 10:00, the received one wins. Only when both
    // changed, or without a record, are the dates compared.
    if (since.hasRecord()) {
        const bool rChanged = since.changedSince(kind, uuid, rDate);
        const bool lChanged = since.changedSince(kind, uuid, lDate);
        if (rChanged != lChanged)
            return rChanged;
        if (!rChanged)
            return false; // the same copy on both sides
    }
    const bool received = isLater(rDate, lDate);
    // Two versions changed since the last exchange are named whichever wins, dated the same moment
    // too (the local one stays then).
    if (since.hasRecord() && conflicts && !Safety::equalAsCoded(r, l)) {
        conflicts->append(Value::dictionary({ { "Kind", kind }, { BRWRecordKeys::UUID, uuid }, { "Item", r },
            { "KeptReceived", received } }));
    }
    return received;
}

// Stops at the first offending entry in the order of local's map. A result that is not a
// dictionary leaves out every local entry, so each is then checked as a removal.
BRWSyncMerge::Forbidden BRWSyncMerge::forbiddenRemoval(const Value &local, const Value &result,
    const BRWSyncBaseline &since, const QString &kind, const std::set<QString> *offered)
{
    if (!local.isDictionary() || !since.guardsOwnChanges())
        return {};
    for (const auto &[uuid, entry] : local.map()) {
        if (result.isDictionary() && result.contains(uuid))
            continue;
        // Tested before the change check, so an entry that was neither offered nor left unchanged
        // is reported as NotOffered.
        if (offered && !offered->count(uuid))
            return { uuid, Refusal::NotOffered };
        if (since.changedSince(kind, uuid, dateLastModified(entry)))
            return { uuid, Refusal::ChangedHere };
    }
    return {};
}

// Deleted here: a conflict is noted if the item is recorded. Missing at the partner: noted if it
// is recorded and not unconfirmed, or if the partner removed it before. An item that meets neither
// case is simply new and leaves no conflict.
void BRWSyncMerge::noteDeletionUndone(Result &result, const BRWSyncBaseline &since, const QString &kind,
    const QString &uuid, const Value &kept, bool deletedHere, bool forABatch)
{
    // Both sides held it at the last exchange: one deleted it since, the other changed it. One
    // given at the last exchange that may not have reached the partner, which lacks it now, is
    // named as given again instead: its deletion there cannot be told apart. So is one the
    // partner deleted at an exchange before, which this side kept as changed here and gives back
    // now.
    if ((since.isRecorded(kind, uuid) && !(!deletedHere && since.unconfirmed(kind, uuid)))
        || (!deletedHere && since.removedThere(kind, uuid))) {
        Value conflict = Value::dictionary({ { "Kind", kind }, { BRWRecordKeys::UUID, uuid },
            { "Item", kept }, { "DeletedHere", deletedHere } });
        // The key is set only when true, so a reader must take its absence as false.
        if (forABatch)
            conflict.set("ForABatch", true);
        result.conflicts.append(conflict);
    }
}

void BRWSyncMerge::dropEntry(Result &result, const QString &uuid, const Value &entry)
{
    // As everywhere in this merge, an image value that is not a canonical UUID is passed over and
    // never becomes a list item.
    for (const Value &image : entry[BRWRecordKeys::Images].items())
        if (BRWSyncPayloads::isCanonicalUUID(image))
            result.filesToDelete.append(listItem(2, image.toString()));
    result.filesToDelete.append(listItem(0, uuid));
}

// list is passed by value, yet what is appended must reach the caller's list: the code counts on
// copies of a Value sharing one container.
void BRWSyncMerge::keepNewPictures(
    Value list, const BRWSyncBaseline &since, Value &chosen, const Value &other)
{
    // Without a record the rule by dates stands: the later copy's pictures are the recipe's.
    if (!since.hasRecord() || !other[BRWRecordKeys::Images].isArray())
        return;
    Value images = chosen[BRWRecordKeys::Images].isArray() ? chosen[BRWRecordKeys::Images].mutableCopy()
                                                           : Value::array();
    bool added = false;
    for (const Value &image : other[BRWRecordKeys::Images].items()) {
        // A recorded picture that chosen lacks was deleted on chosen's side and must not come
        // back. With A and B recorded, chosen [A] and other [A, B, C] give [A, C], and only C
        // travels. Testing against the growing images also keeps a repeated picture from being
        // added twice.
        if (listHolds(images, image) || !BRWSyncPayloads::isCanonicalUUID(image)
            || since.isRecorded(BRWSyncBaseline::Pictures, image.toString()))
            continue;
        images.append(image);
        list.append(listItem(2, image.toString()));
        added = true;
    }
    if (added)
        chosen.set(BRWRecordKeys::Images, images);
}

void BRWSyncMerge::shareNewPictures(
    Result &result, const BRWSyncBaseline &since, Value &chosen, const Value &other)
{
    // The same copy on both sides, its pictures apart: a picture added on a third device joined
    // one side's copy (keepNewPictures) without a date of its own. What the partner never had goes
    // to it, and what this side never had comes here; the merged index lists both.
    if (!since.hasRecord())
        return;
    keepNewPictures(result.filesToPull, since, chosen, other);
    const Value theirs
        = other[BRWRecordKeys::Images].isArray() ? other[BRWRecordKeys::Images] : Value::array();
    // chosen already holds the pictures just pulled, but theirs holds them too, so they are not
    // sent back. With A recorded, chosen [A, D] and other [A, C], C is pulled, D is pushed and the
    // merged list is [A, D, C].
    for (const Value &image : chosen[BRWRecordKeys::Images].items())
        if (!listHolds(theirs, image) && BRWSyncPayloads::isCanonicalUUID(image)
            && !since.isRecorded(BRWSyncBaseline::Pictures, image.toString()))
            result.filesToPush.append(listItem(2, image.toString()));
}

void BRWSyncMerge::dropDeletedPictures(
    Result &result, const BRWSyncBaseline &since, Value &chosen, const Value &other)
{
    if (!since.hasRecord() || !chosen[BRWRecordKeys::Images].isArray())
        return;
    const Value theirs
        = other[BRWRecordKeys::Images].isArray() ? other[BRWRecordKeys::Images] : Value::array();
    Value kept = Value::array();
    bool dropped = false;
    for (const Value &image : chosen[BRWRecordKeys::Images].items()) {
        // A picture that is not recorded is new on chosen's side rather than deleted on the other,
        // so it stays.
        if (BRWSyncPayloads::isCanonicalUUID(image) && !listHolds(theirs, image)
            && since.isRecorded(BRWSyncBaseline::Pictures, image.toString())) {
            result.filesToDelete.append(listItem(2, image.toString()));
            dropped = true;
            continue;
        }
        kept.append(image);
    }
    if (dropped)
        chosen.set(BRWRecordKeys::Images, kept);
}

// Compares the two picture lists both ways: those only in oldItem go on the delete list, those
// only in newItem into list. New [A, C] against old [A, B] deletes B and moves C. Callers must
// settle newItem's pictures first.
void BRWSyncMerge::addNeededImages(Result &result, Value list, const Value &newItem, const Value &oldItem)
{
    const Value newImages
        = newItem[BRWRecordKeys::Images].isArray() ? newItem[BRWRecordKeys::Images] : Value::array();
    const Value oldImages
        = oldItem[BRWRecordKeys::Images].isArray() ? oldItem[BRWRecordKeys::Images] : Value::array();
    if (newImages.isEmpty() && oldImages.isEmpty())
        return;
    for (const Value &image : oldImages.items())
        if (!listHolds(newImages, image) && BRWSyncPayloads::isCanonicalUUID(image))
            result.filesToDelete.append(listItem(2, image.toString()));
    for (const Value &image : newImages.items())
        if (!listHolds(oldImages, image) && BRWSyncPayloads::isCanonicalUUID(image))
            list.append(listItem(2, image.toString()));
}

// Batches held by both sides come first, in the partner's order; those held by one side are
// gathered in added and follow by date. The finished list is written into the caller's entry
// through into, which shares its container.
void BRWSyncMerge::mergeBatches(
    Result &result, const Value &partner, const Value &local, Value into, const BRWSyncBaseline &since)
{
    const Value p = partner.isArray() ? partner : Value::array();
    const Value m = local.isArray() ? local : Value::array();
    Value batches = Value::array();
    std::vector<Value> added;
    auto deleteBatch = [&result](const Value &batch) {
        result.filesToDelete.append(listItem(1, batch[BRWRecordKeys::UUID].toString()));
        // With no new item every picture of the batch counts as old; the empty array is a
        // throwaway, as nothing is to travel.
        addNeededImages(result, Value::array(), Value(), batch); // its pictures into the delete list
    };
    for (const Value &pb : p.items()) {
        const Value mb = batchWithUUID(m, pb[BRWRecordKeys::UUID]);
        const QString uuid = pb[BRWRecordKeys::UUID].toString();
        if (mb.isDictionary()) {
            if (receivedWins(since, BRWSyncBaseline::Batches, uuid, pb, mb, &result.conflicts)) {
                Value chosen = pb.mutableCopy();
                // Must come before addNeededImages, as for recipes, or a picture added here would
                // be listed for deletion.
                keepNewPictures(result.filesToPush, since, chosen, mb);
                batches.append(chosen);
                result.filesToPull.append(listItem(1, uuid));
                addNeededImages(result, result.filesToPull, chosen, mb);
            } else {
                Value chosen = mb.mutableCopy();
                if (!sameCopy(since, BRWSyncBaseline::Batches, uuid, pb, mb)) {
                    keepNewPictures(result.filesToPull, since, chosen, pb);
                    result.filesToPush.append(listItem(1, uuid));
                    addNeededImages(result, result.filesToPush, chosen, pb);
                } else {
                    shareNewPictures(result, since, chosen, pb);
                }
                batches.append(chosen);
            }
        } else if (since.changedSince(BRWSyncBaseline::Batches, uuid, dateLastModified(pb))) {
            noteDeletionUndone(result, since, BRWSyncBaseline::Batches, uuid, pb, true);
            added.push_back(pb);
            result.filesToPull.append(listItem(1, uuid));
            addNeededImages(result, result.filesToPull, pb, Value());
        } else {
            deleteBatch(pb);
        }
    }
    // The second pass takes only local batches the partner lacks; those held by both were settled
    // above and would otherwise appear twice.
    for (const Value &mb : m.items()) {
        if (batchWithUUID(p, mb[BRWRecordKeys::UUID]).isDictionary())
            continue;
        if (since.changedSince(
                BRWSyncBaseline::Batches, mb[BRWRecordKeys::UUID].toString(), dateLastModified(mb))) {
            noteDeletionUndone(
                result, since, BRWSyncBaseline::Batches, mb[BRWRecordKeys::UUID].toString(), mb, false);
            added.push_back(mb);
            result.filesToPush.append(listItem(1, mb[BRWRecordKeys::UUID].toString()));
            addNeededImages(result, result.filesToPush, mb, Value());
        } else {
            deleteBatch(mb);
        }
    }
    // Earliest first. The sort is stable and the partner's batches were added first, so on equal
    // dates they precede the local ones.
    std::stable_sort(added.begin(), added.end(),
        [](const Value &a, const Value &b) { return isLater(dateLastModified(b), dateLastModified(a)); });
    for (const Value &batch : added)
        batches.append(batch);
    // Replaces the batch list that the entry brought along from the winning copy.
    into.set(BRWRecordKeys::Batches, batches);
}
