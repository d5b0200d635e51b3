// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWSyncBaseline.h"

#include "calculations/BRWRecordKeys.h"
#include "sync/BRWSyncDataStore.h"
#include "sync/BRWSyncPayloads.h"
#include "sync/SyncVocabulary.h"

#include <cmath>

// not a record key: the baseline's kinds of item, each named as its list
const QString BRWSyncBaseline::Groups = QStringLiteral("Groups");
const QString BRWSyncBaseline::Recipes = QStringLiteral("Recipes"); // not a record key: as above
const QString BRWSyncBaseline::Batches = QStringLiteral("Batches"); // not a record key: as above
const QString BRWSyncBaseline::Pictures = QStringLiteral("Pictures");

namespace
{

// Dates travel as "%f" text (microseconds) and are stored as such: a date read back may differ
// from the one written in its last digits, while two stamps of one item lie further apart, also
// two made a millisecond apart on two devices.
constexpr double kSameDateTolerance = 0.0001;

void recordEntry(Value &kind, const QString &uuid, const Value &date)
{
    if (!uuid.isEmpty())
        kind.set(uuid,
            BRWSyncPayloads::dateLastModified(
                Value::dictionary({ { BRWRecordKeys::DateLastModified, date } })));
}

void recordPictures(Value &pictures, const Value &owner)
{
    const Value images = owner[BRWRecordKeys::Images];
    for (const Value &picture : images.items())
        if (picture.isString())
            recordEntry(pictures, picture.toString(), owner[BRWRecordKeys::DateLastModified]);
}

} // namespace

BRWSyncBaseline::BRWSyncBaseline(const Value &lastSync)
    : m_lastSync(lastSync.isDate() ? lastSync : SyncVocabulary::distantPast())
{
}

BRWSyncBaseline::BRWSyncBaseline(const Value &record, const Value &lastSync)
    : BRWSyncBaseline(lastSync)
{
    if (record.isDictionary())
        m_record = m_recordAsKept = record;
}

Value BRWSyncBaseline::recordOf(BRWSyncDataStore &store, const Value &recipeIndex)
{
    Value record = Value::dictionary();
    for (int k = 0; k < BRWSyncDataStore::kLibraryCount; ++k) {
        Value items = Value::dictionary();
        const Value library = store.library(k);
        for (const auto &[uuid, item] : library.map())
            recordEntry(items, uuid, item[BRWRecordKeys::DateLastModified]);
        record.set(SyncVocabulary::libraryIndexKey(k), items);
    }
    Value groups = Value::dictionary();
    const Value groupList = store.groups()[BRWRecordKeys::Groups];
    for (const Value &group : groupList.items())
        recordEntry(groups, group[BRWRecordKeys::UUID].toString(), group[BRWRecordKeys::DateLastModified]);
    record.set(Groups, groups);
    for (const QString &kind : { Recipes, Batches, Pictures })
        record.set(kind, Value::dictionary());
    addRecipes(record, recipeIndex);
    return record;
}

void BRWSyncBaseline::addRecipes(Value &record, const Value &recipeIndex)
{
    Value recipes = record[Recipes];
    Value batches = record[Batches];
    Value pictures = record[Pictures];
    for (const auto &[uuid, recipe] : recipeIndex.map()) {
        recordEntry(recipes, uuid, recipe[BRWRecordKeys::DateLastModified]);
        recordPictures(pictures, recipe);
        for (const Value &batch : recipe[BRWRecordKeys::Batches].items()) {
            recordEntry(
                batches, batch[BRWRecordKeys::UUID].toString(), batch[BRWRecordKeys::DateLastModified]);
            recordPictures(pictures, batch);
        }
    }
}

bool BRWSyncBaseline::firstExchange() const
{
    // Before the first finished exchange the last-sync date is the distant past, the earliest
    // date the coding carries: an item dated that very moment (the usual "no date yet") is no
    // older than that exchange, which never was.
    return !hasRecord() && !BRWSyncPayloads::isLater(m_lastSync, SyncVocabulary::distantPast());
}

bool BRWSyncBaseline::changedSince(const QString &kind, const QString &uuid, const Value &date) const
{
    if (firstExchange())
        return true; // nothing was exchanged before, so nothing was deleted since
    if (!hasRecord())
        return BRWSyncPayloads::isLater(date, m_lastSync);
    const Value recorded = m_record[kind][uuid];
    if (!recorded.isDate())
        return true; // made since the last exchange
    const Value current
        = BRWSyncPayloads::dateLastModified(Value::dictionary({ { BRWRecordKeys::DateLastModified, date } }));
    if (isPresentedCopy(kind, uuid, current))
        return false;
    return std::fabs(current.dateValue() - recorded.dateValue()) > kSameDateTolerance;
}

bool BRWSyncBaseline::isRecordedCopy(const QString &kind, const QString &uuid, const Value &date) const
{
    if (!hasRecord() || !m_record[kind][uuid].isDate())
        return false;
    return kind == Pictures || !changedSince(kind, uuid, date);
}

bool BRWSyncBaseline::pictureChangedSince(const QString &uuid, const Value &ownerDate) const
{
    if (firstExchange())
        return true;
    if (!hasRecord())
        return BRWSyncPayloads::isLater(ownerDate, m_lastSync);
    return !m_record[Pictures][uuid].isDate();
}

void BRWSyncBaseline::Amendments::partnerHolds(const QString &kind, const QString &uuid, const Value &date)
{
    Value items = m_items[kind].isDictionary() ? m_items[kind] : Value::dictionary();
    items.set(uuid,
        BRWSyncPayloads::dateLastModified(Value::dictionary({ { BRWRecordKeys::DateLastModified, date } })));
    m_items.set(kind, items);
}

void BRWSyncBaseline::Amendments::partnerLacks(const QString &kind, const QString &uuid)
{
    Value items = m_items[kind].isDictionary() ? m_items[kind] : Value::dictionary();
    items.set(uuid, false);
    m_items.set(kind, items);
}

namespace
{
void setEntry(Value &byKind, const QString &kind, const QString &uuid, const Value &value)
{
    Value items = byKind[kind].isDictionary() ? byKind[kind] : Value::dictionary();
    items.set(uuid, value);
    byKind.set(kind, items);
}
} // namespace

void BRWSyncBaseline::Amendments::partnerHoldsPresented(
    const QString &kind, const QString &uuid, const Value &date)
{
    setEntry(m_presented, kind, uuid, date);
}

void BRWSyncBaseline::Amendments::partnerKeepsOwnChange(const QString &kind, const QString &uuid)
{
    setEntry(m_keptOver, kind, uuid, true);
}

void BRWSyncBaseline::Amendments::partnerDeleted(const QString &kind, const QString &uuid)
{
    setEntry(m_removed, kind, uuid, true);
}

Value BRWSyncBaseline::Amendments::presentedBy(const Value &record, const BRWSyncBaseline &last) const
{
    Value presented = Value::dictionary();
    Value removed = Value::dictionary();
    Value keptOver = Value::dictionary();
    if (last.hasRecord()) {
        // An earlier copy stands while the record of it stands: a change or a deletion here, or
        // the partner's change taken here, ends it; so does a difference kept, once it is settled.
        const auto recordStands = [&](const QString &kind, const QString &uuid) {
            const Value was = last.m_record[kind][uuid];
            const Value now = record[kind][uuid];
            return was.isDate() && now.isDate()
                && std::fabs(was.dateValue() - now.dateValue()) <= kSameDateTolerance;
        };
        for (const auto &[kind, items] : last.m_presented.map())
            for (const auto &[uuid, date] : items.map())
                if (recordStands(kind, uuid))
                    setEntry(presented, kind, uuid, date);
        for (const auto &[kind, items] : last.m_keptOver.map())
            for (const auto &[uuid, mark] : items.map())
                if (recordStands(kind, uuid))
                    setEntry(keptOver, kind, uuid, true);
        // An item the partner held at the end of the last exchange and lacks at the end of this
        // one it deleted, whether this side deleted it too or kept it, or never received (the
        // record said it held what it may not have, BRWSyncBaseline::checkDelivery); that stands
        // while it lacks it. A picture travels with its recipe or batch, which says so.
        for (const auto &[kind, items] : last.m_recordAsKept.map()) {
            if (kind == Pictures)
                continue;
            for (const auto &[uuid, date] : items.map())
                if (!record[kind][uuid].isDate())
                    setEntry(removed, kind, uuid, true);
        }
        // Given back since, it stands until an exchange shows the partner holds it: the record
        // of one whose last message never came says it does, and goes back (checkDelivery).
        for (const auto &[kind, items] : last.m_removedThere.map())
            for (const auto &[uuid, mark] : items.map())
                if (!record[kind][uuid].isDate() || !last.m_record[kind][uuid].isDate())
                    setEntry(removed, kind, uuid, true);
    }
    for (const auto &[kind, items] : m_removed.map())
        for (const auto &[uuid, mark] : items.map())
            setEntry(removed, kind, uuid, true);
    for (const auto &[kind, items] : m_presented.map())
        for (const auto &[uuid, date] : items.map())
            if (record[kind][uuid].isDate())
                setEntry(presented, kind, uuid, date);
    for (const auto &[kind, items] : m_keptOver.map())
        for (const auto &[uuid, mark] : items.map())
            setEntry(keptOver, kind, uuid, true);
    Value kept = Value::dictionary();
    if (!presented.isEmpty())
        kept.set(QStringLiteral("Presented"), presented);
    if (!removed.isEmpty())
        kept.set(QStringLiteral("Removed"), removed);
    if (!keptOver.isEmpty())
        kept.set(QStringLiteral("KeptOver"), keptOver);
    return kept.isEmpty() ? Value() : kept;
}

void BRWSyncBaseline::Amendments::partnerUnseen(const QString &kind)
{
    if (!m_unseen.contains(kind))
        m_unseen << kind;
}

Value BRWSyncBaseline::Amendments::applyTo(Value record, const BRWSyncBaseline &last) const
{
    for (const QString &kind : m_unseen) {
        const Value recorded = last.m_record[kind];
        record.set(kind, recorded.isDictionary() ? recorded.mutableCopy() : Value::dictionary());
    }
    for (const auto &[kind, items] : m_items.map()) {
        Value kindRecord = record[kind].isDictionary() ? record[kind].mutableCopy() : Value::dictionary();
        for (const auto &[uuid, date] : items.map()) {
            if (date.isDate())
                kindRecord.set(uuid, date);
            else
                kindRecord.remove(uuid);
        }
        record.set(kind, kindRecord);
    }
    return record;
}

void BRWSyncBaseline::setUndelivered(const Value &undelivered)
{
    m_undelivered
        = hasRecord() && undelivered.isDictionary() && !undelivered.isEmpty() ? undelivered : Value();
}

void BRWSyncBaseline::checkDelivery(
    const Value &partner, const QStringList &kinds, bool ownCopies, const Value &offeredHere)
{
    if (!m_undelivered.isDictionary())
        return;
    const auto same = [](const Value &now, const Value &date) {
        return now.isDate() && date.isDate()
            && std::fabs(now.dateValue() - date.dateValue()) <= kSameDateTolerance;
    };
    // First what the copies tell of the whole exchange; a copy held before outweighs one sent,
    // which only a partner that kept the exchange and went back to a copy of its own could show.
    if (m_delivery == Delivery::Unknown) {
        bool sentSeen = false;
        bool heldSeen = false;
        bool sentInResult = false;
        for (const QString &kind : kinds)
            for (const auto &[uuid, sent] : m_undelivered[kind].map()) {
                const Value now = partner[kind][uuid];
                heldSeen = heldSeen || same(now, sent["Held"]);
                const bool own
                    = ownCopies || (offeredHere[kind].isDictionary() && !offeredHere[kind].contains(uuid));
                sentSeen = sentSeen || (own && same(now, sent["Sent"]));
                sentInResult = sentInResult
                    || ((ownCopies || offeredAsGiven(kind, uuid, sent)) && same(now, sent["Sent"]));
            }
        if (heldSeen)
            m_delivery = Delivery::NotDelivered;
        else if (sentSeen)
            m_delivery = Delivery::Delivered;
        else if (sentInResult)
            m_librariesDelivered = true;
    }
    // Only the kinds checked are copied, and each once: the record may name every item of the
    // store, and it is shared with the baseline it was copied from.
    Value record = Value::dictionary();
    for (const auto &[kind, entries] : m_record.map())
        record.set(kind, entries);
    Value undelivered = Value::dictionary();
    for (const auto &[kind, items] : m_undelivered.map())
        if (!kinds.contains(kind))
            undelivered.set(kind, items);
    for (const QString &kind : kinds) {
        if (!m_undelivered[kind].isDictionary() || m_delivery == Delivery::Delivered
            || (m_librariesDelivered && !isRecipeKind(kind)))
            continue; // delivered: the record stands, the partner's deletions and changes with it
        Value entries = record[kind].isDictionary() ? record[kind].mutableCopy() : Value::dictionary();
        Value unconfirmed = m_unconfirmed[kind].isDictionary() ? m_unconfirmed[kind] : Value::dictionary();
        Value overtaken = Value::dictionary();
        Value heldBack = Value::dictionary();
        for (const auto &[uuid, sent] : m_undelivered[kind].map()) {
            const Value now = partner[kind][uuid];
            const Value before = sent["Held"];
            // A deletion sent: a partner that still holds the copy it held then never kept it, and
            // the record holds that copy again, so that the deletion goes once more. An item it
            // holds in another copy it never deleted either, and changed since: the record held
            // before tells the two changes apart, and the change stays, named. A picture never
            // changes in place: one it holds still, dated by its recipe or batch changed since, is
            // the one it held then, and its deletion goes once more.
            if (!sent["Sent"].isDate()) {
                if (same(now, before) || (now.isDate() && before.isDate()))
                    entries.set(uuid, before);
                continue;
            }
            // A copy that is neither the one sent nor the one held before is the partner's own
            // change, made after the exchange that gave it this side's copy. Made on the copy sent,
            // the record stands; on the copy held before (not delivered), both sides changed the
            // item since the last exchange both ended, which the record held before tells of a
            // library item or group. Where that is not known, or of a recipe, batch or picture, the
            // partner's change stands, and the change this side gave is named as replaced.
            if (now.isDate() && !same(now, before) && !same(now, sent["Sent"])) {
                if (!before.isDate())
                    continue;
                if (m_delivery == Delivery::NotDelivered && !isRecipeKind(kind))
                    entries.set(uuid, before);
                else
                    overtaken.set(uuid, sent["Sent"]);
                continue;
            }
            if (m_delivery == Delivery::NotDelivered && same(now, before))
                heldBack.set(uuid, sent["Sent"]);
            if (!now.isDate() && m_delivery == Delivery::Unknown)
                unconfirmed.set(uuid, true);
            if (before.isDate())
                entries.set(uuid, before);
            else
                entries.remove(uuid);
        }
        record.set(kind, entries);
        if (!unconfirmed.isEmpty())
            m_unconfirmed.set(kind, unconfirmed);
        m_overtaken.set(kind, overtaken);
        m_heldBack.set(kind, heldBack);
    }
    m_record = record;
    m_undelivered = undelivered.isEmpty() ? Value() : undelivered;
}

bool BRWSyncBaseline::isRecipeKind(const QString &kind)
{
    return kind == Recipes || kind == Batches || kind == Pictures;
}

bool BRWSyncBaseline::offeredAsGiven(const QString &kind, const QString &uuid, const Value &sent) const
{
    // A library item or group the partner lacked before, which this side still holds as it gave
    // it, is offered with a date of its own (the listening side's offeredForMerge): a copy of the
    // date sent in the partner's result is then the partner's own.
    if (isRecipeKind(kind) || sent["Held"].isDate() || !sent["Sent"].isDate())
        return false;
    const Value recorded = m_record[kind][uuid];
    return !recorded.isDate()
        || std::fabs(recorded.dateValue() - sent["Sent"].dateValue()) <= kSameDateTolerance;
}

bool BRWSyncBaseline::givenUnrecorded(const QString &kind, const QString &uuid, const Value &date) const
{
    const Value sent = m_undelivered[kind][uuid];
    return hasRecord() && !m_record[kind][uuid].isDate() && !sent["Held"].isDate() && sent["Sent"].isDate()
        && date.isDate() && std::fabs(date.dateValue() - sent["Sent"].dateValue()) <= kSameDateTolerance;
}

void BRWSyncBaseline::setPresented(const Value &presented)
{
    const bool reads = hasRecord() && presented.isDictionary();
    m_presented = reads ? presented[QStringLiteral("Presented")] : Value();
    m_removedThere = reads ? presented[QStringLiteral("Removed")] : Value();
    m_keptOver = reads ? presented[QStringLiteral("KeptOver")] : Value();
}

Value BRWSyncBaseline::latestUndelivered(const QString &kind, const QString &uuid) const
{
    const Value sent = m_undelivered[kind][uuid]["Sent"];
    const Value held = m_undelivered[kind][uuid]["Held"];
    if (!held.isDate())
        return sent.isDate() ? sent : Value();
    return sent.isDate() && BRWSyncPayloads::isLater(sent, held) ? sent : held;
}

bool BRWSyncBaseline::sameOfferedDate(const Value &date, const Value &offered)
{
    // The text of a date keeps microseconds.
    constexpr double kTextTolerance = 0.00001;
    return date.isDate() && offered.isDate()
        && std::fabs(date.dateValue() - offered.dateValue()) <= kTextTolerance;
}

bool BRWSyncBaseline::isPresentedCopy(const QString &kind, const QString &uuid, const Value &date) const
{
    return sameOfferedDate(date, m_presented[kind][uuid]);
}

bool BRWSyncBaseline::unconfirmed(const QString &kind, const QString &uuid) const
{
    return m_unconfirmed[kind][uuid].boolValue();
}

void BRWSyncBaseline::distrust()
{
    // As before any finished exchange: every item counts as made since, so nothing is deleted.
    m_record = m_recordAsKept = Value();
    m_undelivered = Value();
    m_presented = Value();
    m_removedThere = Value();
    m_keptOver = Value();
    m_overtaken = Value::dictionary();
    m_heldBack = Value::dictionary();
    m_lastSync = SyncVocabulary::distantPast();
    m_lastExchangeEnded = false;
}

Value BRWSyncBaseline::undeliveredBy(const Value &record, const Value &partner, const BRWSyncBaseline &last)
{
    Value undelivered = Value::dictionary();
    if (last.m_undelivered.isDictionary())
        for (const auto &[kind, items] : last.m_undelivered.map())
            if (!partner.contains(kind))
                undelivered.set(kind, items);
    // An item given at the last sync that the partner lacked, nothing telling whether that sync
    // reached it, and kept here against the partner's result: the next exchange this side merges
    // gives it again, and names it, as it would have done.
    for (const auto &[kind, items] : last.m_unconfirmed.map()) {
        if (partner.contains(kind))
            continue; // checked against the partner's copies in this exchange
        for (const auto &[uuid, given] : items.map()) {
            const Value date = record[kind][uuid];
            if (!date.isDate())
                continue;
            Value sent
                = undelivered[kind].isDictionary() ? undelivered[kind].mutableCopy() : Value::dictionary();
            sent.set(uuid, Value::dictionary({ { "Sent", date } }));
            undelivered.set(kind, sent);
        }
    }
    for (const auto &[kind, held] : partner.map()) {
        Value sent = Value::dictionary();
        for (const auto &[uuid, date] : record[kind].map()) {
            if (!date.isDate())
                continue;
            const Value before = held[uuid];
            if (before.isDate() && std::fabs(before.dateValue() - date.dateValue()) <= kSameDateTolerance)
                continue;
            // The partner held this side's unchanged copy, dated as it was offered.
            const Value recorded = last.m_record[kind][uuid];
            if (before.isDate() && last.isPresentedCopy(kind, uuid, before) && recorded.isDate()
                && std::fabs(recorded.dateValue() - date.dateValue()) <= kSameDateTolerance)
                continue;
            Value entry = Value::dictionary({ { "Sent", date } });
            if (before.isDate())
                entry.set("Held", before);
            sent.set(uuid, entry);
        }
        if (!sent.isEmpty())
            undelivered.set(kind, sent);
    }
    // What the partner held that the record lacks went to it as a deletion, which it keeps on the
    // last message too. The list is read only as long as it names no more items than the record
    // does (BRWSyncPartners::undelivered): beyond that, a deletion is left to the partner's copies
    // and the merge, as before such deletions were listed.
    qsizetype room = entryCount(record) - entryCount(undelivered);
    for (const auto &[kind, held] : partner.map()) {
        Value sent = undelivered[kind].isDictionary() ? undelivered[kind].mutableCopy() : Value::dictionary();
        for (const auto &[uuid, before] : held.map())
            if (room > 0 && before.isDate() && !record[kind][uuid].isDate()) {
                sent.set(uuid, Value::dictionary({ { "Held", before } }));
                --room;
            }
        if (!sent.isEmpty())
            undelivered.set(kind, sent);
    }
    return undelivered.isEmpty() ? Value() : undelivered;
}

qsizetype BRWSyncBaseline::entryCount(const Value &byKind)
{
    qsizetype count = 0;
    for (const auto &[kind, items] : byKind.map())
        count += items.isDictionary() ? items.size() : 1;
    return count;
}

Value BRWSyncBaseline::entriesOf(const Value &file)
{
    Value entries = Value::dictionary();
    for (const auto &[uuid, item] : file.map())
        if (item.isDictionary())
            recordEntry(entries, uuid, item[BRWRecordKeys::DateLastModified]);
    return entries;
}

Value BRWSyncBaseline::recipeEntriesOf(const Value &recipeIndex)
{
    Value record = Value::dictionary();
    for (const QString &kind : { Recipes, Batches, Pictures })
        record.set(kind, Value::dictionary());
    addRecipes(record, recipeIndex);
    return record;
}
