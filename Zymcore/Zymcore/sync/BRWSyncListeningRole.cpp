// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWSyncListeningRole.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"
#include "calculations/Safety.h"
#include "platform/NotificationCenter.h"
#include "sync/BRWSyncDataStore.h"
#include "sync/BRWSyncMerge.h"
#include "sync/BRWSyncPayloads.h"
#include "sync/BRWSyncServerDelegate.h"
#include "sync/MTMessage.h"
#include "sync/SyncVocabulary.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <memory>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcSync)

bool BRWSyncListeningRole::receive(const MTMessage &message)
{
    const int tag = message.tag();
    if (tag >= BRWSyncTagFirstLibraryRequest && tag <= BRWSyncTagLastLibraryAck) {
        switch ((tag - BRWSyncTagFirstLibraryRequest) % 4) {
        case 0:
            sendLibrary(tag);
            return true;
        case 2:
            receivedFileForReplacement(message);
            return true;
        default:
            return false;
        }
    }
    switch (tag) {
    case BRWSyncTagPrepared:
        readyForSync();
        return true;
    case BRWSyncTagIndexRequest:
        sendIndexes();
        return true;
    case BRWSyncTagRecipeIndexRequest:
        sendRecipeIndex();
        return true;
    case BRWSyncTagMergedRecipeIndex:
        receivedMergedRecipeIndex(message);
        return true;
    case BRWSyncTagGroupsRequest:
        sendGroups();
        return true;
    case BRWSyncTagMergedGroups:
        receivedGroupsFromMac(message);
        return true;
    case BRWSyncTagPushedItem:
        receivedRecipeFromMac(message);
        return true;
    case BRWSyncTagPullRequest:
        receivedRecipeRequestFromMac(message);
        return true;
    case BRWSyncTagDeleteList:
        receivedDeleteList(message);
        return true;
    case BRWSyncTagEnd:
        finalizeSyncOnIphone();
        return true;
    default:
        return false;
    }
}

void BRWSyncListeningRole::readyForSync()
{
    m_host.sendStatusMessage(QStringLiteral("Ready For Sync"));
    m_host.sendSyncMessageWithTag(BRWSyncTagReady);
}

// ---- Libraries ----------------------------------------------------------------------------

void BRWSyncListeningRole::sendIndexes()
{
    m_host.sendStatusMessage(QStringLiteral("Sending Indexes"));
    // The partner asks for a library only when its date here is later than the partner's own end
    // of their last exchange, on the partner's clock: one running ahead of this computer's would
    // not ask for a library changed here just after, and the change would stay here. The date
    // only decides that asking (every library is merged item by item), so each goes as changed.
    // A side that goes by the dates alone sends its own.
    const bool guards = m_host.baseline().guardsOwnChanges();
    Value index = Value::dictionary();
    for (int k = 0; k < BRWSyncDataStore::kLibraryCount; ++k)
        if (m_host.store().libraryDate(k).isDate())
            index.set(SyncVocabulary::libraryIndexKey(k),
                guards ? SyncVocabulary::distantFuture() : m_host.store().libraryDate(k));
    m_host.sendSyncMessageWithTag(BRWSyncTagIndex, index);
}

namespace
{

// The date with which a library item or group is offered for the partner's merge when the
// partner holds the very copy this side holds, unchanged here since the last exchange: older than
// any the partner's clock stamps, so that its rule keeps its own copy (a change made there since,
// dated before this copy on a clock behind this one's) or drops it where it was deleted there,
// as a recipe's copy unchanged here is answered (receivedRecipeRequestFromMac). The partner's
// rule takes such a copy only when it lacks it and has never finished an exchange (the date is
// later than the distant past): that copy comes back and this side keeps its own (adoptResult).
Value offeredUnchangedDate()
{
    return Value::date(SyncVocabulary::distantPast().dateValue() + 1.0);
}

// Half a millisecond: a moment the text of a date keeps (microseconds), and off the whole
// milliseconds at which many clocks stamp items, so that a date offered (told to the
// microsecond, BRWSyncBaseline::sameOfferedDate) is not taken for an item's own.
constexpr double kOfferedMoment = 0.0005;

// The date a library item or group that the record says the partner lacks is offered with, or
// null for its own. The partner's rule drops what it lacks unless its date is later than the
// partner's last exchange, the rule's sign of a deletion made there; but the partner never held
// it (another device brought it here, dated before that exchange): it goes dated now, as a recipe
// it lacks is listed (presentedRecipeIndex), less a moment, so that a change of it offered later
// a moment after that date (presentedAfterHeld) is no later than the end of this exchange and the
// partner's deletion of it still shows. What it deleted since it last held it is not offered so.
// The partner keeps that date and this side its own (adoptResult); the next exchanges take the
// partner's copy so dated for this one (BRWSyncBaseline::setPresented).
Value presentedNow(const QString &kind, const QString &uuid, const Value &date, const BRWSyncBaseline &since)
{
    if (!since.guardsOwnChanges() || !since.knowsWhatPartnerHolds() || since.record()[kind][uuid].isDate()
        || since.removedThere(kind, uuid))
        return Value();
    const Value now = Value::date(Value::now().dateValue() - kOfferedMoment);
    return BRWSyncPayloads::isLater(now, date) ? now : Value();
}

// The date a library item or group changed here since the last exchange is offered with, or
// null for its own: a moment after the copy the partner held then. The partner's rule keeps the
// later of two copies, and this side's own date would hide a change made there since behind a
// later one made here, which this side then never sees: so dated, the partner keeps a copy it
// changed (dated later than the one it held, on whichever clock), and its result shows it
// (keepOwn names the two changes and keeps the later), and takes this side's copy over the one
// it still holds unchanged. It keeps that date and this side its own (adoptResult).
Value presentedAfterHeld(
    const QString &kind, const QString &uuid, const Value &date, const BRWSyncBaseline &since)
{
    if (!since.guardsOwnChanges() || !since.lastExchangeEndedHere() || !since.record()[kind][uuid].isDate()
        || !since.changedSince(kind, uuid, date))
        return Value();
    // Unchanged there, the partner holds the copy recorded, the one offered dated otherwise, or
    // (given in an exchange it may not have kept) the one given or the one it held before: a
    // moment after the latest of them.
    Value held = since.record()[kind][uuid];
    for (const Value &copy : { since.presentedDate(kind, uuid), since.latestUndelivered(kind, uuid) })
        if (copy.isDate() && BRWSyncPayloads::isLater(copy, held))
            held = copy;
    return Value::date(held.dateValue() + kOfferedMoment);
}

// The date a library item or group unchanged here since the last exchange is offered with, or null
// for its own, when that exchange gave it this side's copy and may not have reached the partner:
// the partner holds the copy it held before, the one given (as it was offered, presentedAfterHeld,
// or of this side's own date), or a change of its own made on one of them since. This side's own
// date, stamped on another clock than the partner's, may be later than such a change, or earlier
// than the copy held before, and a partner whose clock runs behind takes it back where it deleted
// it: a moment after the copy held before, or the one offered if later, the partner takes it over
// either and keeps its own change or the copy given, and drops it where deleted as soon as its
// clock allows.
Value presentedAfterGiven(
    const QString &kind, const QString &uuid, const Value &date, const BRWSyncBaseline &since)
{
    const Value given = since.presentedDate(kind, uuid);
    const Value before = since.heldBefore(kind, uuid);
    if (!since.guardsOwnChanges() || !before.isDate() || since.librariesShownDelivered()
        || !since.isRecordedCopy(kind, uuid, date))
        return Value();
    const Value latest = given.isDate() && BRWSyncPayloads::isLater(given, before) ? given : before;
    return Value::date(latest.dateValue() + kOfferedMoment);
}

// Identity -> true of the entries the partner surely held at the end of the last exchange: the
// record holds them, and none was given in an exchange that may not have reached it.
Value heldThereOf(const QString &kind, const Value &entries, const BRWSyncBaseline &since)
{
    Value held = Value::dictionary();
    for (const auto &[uuid, item] : entries.map())
        if (since.isRecorded(kind, uuid) && !since.latestUndelivered(kind, uuid).isDate())
            held.set(uuid, true);
    return held;
}

// `presented` gets identity -> date of each item offered with a date not its own (presentedNow,
// presentedAfterHeld, presentedAfterGiven).
Value offeredForMerge(
    const QString &kind, const Value &entries, const BRWSyncBaseline &since, Value &presented)
{
    // Whatever copy the partner holds of an item unchanged here is this one or a change made
    // there since, also after an exchange that did not end on this side; only a change given in
    // an exchange that may not have reached it may find an older copy there (presentedAfterGiven),
    // until the partner's results of the libraries before show that it did.
    Value offered = entries;
    presented = Value::dictionary();
    bool copied = false;
    for (const auto &[uuid, item] : entries.map()) {
        // An item whose date does not read goes as it is, to be left out by the partner.
        const Value own = item.isDictionary() ? item[BRWRecordKeys::DateLastModified] : Value();
        if (!own.isDate())
            continue;
        Value date = presentedNow(kind, uuid, own, since);
        if (!date.isDate())
            date = presentedAfterHeld(kind, uuid, own, since);
        if (!date.isDate())
            date = presentedAfterGiven(kind, uuid, own, since);
        if (date.isDate())
            presented.set(uuid, date);
        // One given in an exchange that may not have reached the partner, which the record says it
        // lacked before, goes as it was given too: a partner that deleted it drops it again.
        else if ((since.isRecordedCopy(kind, uuid, own) || since.givenUnrecorded(kind, uuid, own))
            && (!since.mayHoldOlder(kind, uuid) || since.librariesShownDelivered()))
            date = offeredUnchangedDate();
        else
            continue;
        if (!copied) {
            offered = entries.mutableCopy();
            copied = true;
        }
        Value dated = item.mutableCopy();
        dated.set(BRWRecordKeys::DateLastModified, date);
        offered.set(uuid, dated);
    }
    return offered;
}

// Identity -> true of the entries offered a moment after the copy the partner held before an
// exchange that may not have reached it (presentedAfterGiven), of those `presented` dates.
Value offeredAfterGivenOf(
    const QString &kind, const Value &entries, const BRWSyncBaseline &since, const Value &presented)
{
    Value afterGiven = Value::dictionary();
    for (const auto &[uuid, date] : presented.map()) {
        const Value item = entries[uuid];
        const Value own = item.isDictionary() ? item[BRWRecordKeys::DateLastModified] : Value();
        if (own.isDate()
            && BRWSyncBaseline::sameOfferedDate(presentedAfterGiven(kind, uuid, own, since), date))
            afterGiven.set(uuid, true);
    }
    return afterGiven;
}

bool isOfferedUnchanged(const Value &item)
{
    const Value date = item[BRWRecordKeys::DateLastModified];
    return date.isDate() && date.dateValue() == offeredUnchangedDate().dateValue();
}

// What this side offered of a kind, as identity -> true; none when it offered nothing of it.
Value identitiesOf(const std::set<QString> *offered)
{
    Value identities = Value::dictionary();
    if (offered)
        for (const QString &uuid : *offered)
            identities.set(uuid, true);
    return identities;
}

} // namespace

void BRWSyncListeningRole::sendLibrary(int tag)
{
    const int k = SyncVocabulary::libraryOfTag(tag);
    m_host.sendStatusMessage(SyncVocabulary::librarySendingStatus(k));
    const Value library = m_host.store().library(k);
    m_libraryTravelled[k] = true;
    m_offeredLibrary[k].emplace();
    for (const auto &[uuid, item] : library.map())
        m_offeredLibrary[k]->insert(uuid);
    const QString kind = SyncVocabulary::libraryIndexKey(k);
    m_ownCopies.set(kind, BRWSyncBaseline::entriesOf(library));
    m_heldThere.set(kind, heldThereOf(kind, library, m_host.baseline()));
    Value presented;
    const Value offered = offeredForMerge(kind, library, m_host.baseline(), presented);
    m_presented.set(kind, presented);
    m_offeredAfterGiven.set(kind, offeredAfterGivenOf(kind, library, m_host.baseline(), presented));
    m_host.sendSyncMessageWithTag(tag + 1, offered);
}

void BRWSyncListeningRole::receivedFileForReplacement(const MTMessage &message)
{
    // A result without a usable library would empty this side's library: it ends the exchange
    // instead, and nothing of it is kept.
    const auto library = BRWSyncPayloads::libraryDictionary(m_host.payload(message));
    if (!library) {
        m_host.protocolViolation(
            QStringLiteral("library result %1 is missing or malformed").arg(message.tag()));
        return;
    }
    // The library's identities are checked against all of this side's, its recipes' among them.
    m_host.readOwnRecipeIndex(
        [this, tag = message.tag(), library = *library](const Value &) { replaceLibrary(tag, library); });
}

void BRWSyncListeningRole::replaceLibrary(int tag, const Value &library)
{
    // A library the merging side did not ask for comes back as its own copy: nothing of it was
    // offered, and only what this side left unchanged since the last exchange may go.
    const int k = SyncVocabulary::libraryOfTag(tag);
    const QString kind = SyncVocabulary::libraryIndexKey(k);
    Value readable = library;
    const std::vector<BRWSyncPayloads::LeftOut> leftOut = BRWSyncPayloads::takeUnreadable(readable);
    m_host.reportLeftOut(kind, leftOut);
    if (!m_host.admitted(m_host.identities().admit(kind, readable)))
        return;
    m_libraryTravelled[k] = true;
    const std::set<QString> *offered = m_offeredLibrary[k] ? &*m_offeredLibrary[k] : nullptr;
    m_host.checkDelivery(
        Value::dictionary({ { kind, asOwnCopies(kind, BRWSyncBaseline::entriesOf(readable)) } }), { kind },
        false, Value::dictionary({ { kind, identitiesOf(offered) } }));
    const Value local = m_host.store().library(k);
    m_host.reportUnreceivedChanges(kind, [&](const QString &uuid) { return local[uuid]; });
    const Value adopted = adoptResult(local, keepingOwnOf(leftOut, local, readable), kind, offered);
    // Offered an empty library, the partner's rule took it for none and sent its own back: an
    // item deleted here since the last exchange, and still so here (keepOwn), stays there.
    if (offered && offered->empty())
        for (const auto &[uuid, theirs] : readable.map())
            if (!local.contains(uuid) && !adopted.contains(uuid))
                report(SyncVocabulary::partnersRuleReport(SyncVocabulary::PartnersRule::KeepsLastItem,
                    SyncVocabulary::libraryItemDescription(k, theirs)));
    m_host.store().replaceLibrary(k, adopted);
    m_host.sendSyncMessageWithTag(tag + 1);
}

Value BRWSyncListeningRole::adoptResult(
    const Value &local, const Value &result, const QString &kind, const std::set<QString> *offered)
{
    Value adopted = Value::dictionary();
    for (const auto &[uuid, theirs] : result.map()) {
        const Value mine = local[uuid];
        noteChangeTaken(kind, uuid, mine, theirs);
        if (mine.isDictionary() && isOfferedUnchanged(theirs)) {
            adopted.set(uuid, mine); // this side's unchanged copy, as it was offered
            // The partner lacked it and took it so dated (offeredUnchangedDate): the next
            // exchanges take that copy for this one, not for a change made there, which this side
            // would adopt with the distant past for its date.
            if (m_host.baseline().guardsOwnChanges()) {
                m_host.amendments().partnerHoldsPresented(kind, uuid, offeredUnchangedDate());
                // Held there for certain at the last exchange, and lacked there now: deleted.
                if (m_heldThere[kind][uuid].boolValue())
                    report(
                        SyncVocabulary::partnersRuleReport(SyncVocabulary::PartnersRule::TakesBackInFirstSync,
                            SyncVocabulary::kindItemDescription(kind, mine)));
            }
        } else if (mine.isDictionary() && heldAsPresented(kind, uuid, mine, theirs)) {
            adopted.set(uuid, mine);
            if (m_host.baseline().keptOverPartner(kind, uuid))
                report(SyncVocabulary::keptChangeGivenReport(kind, mine));
            else
                noteChangeTakenAsPresented(kind, uuid, mine, theirs);
        } else if (!keepOwn(kind, uuid, mine, theirs))
            adopted.set(uuid, theirs);
        else {
            if (mine.isDictionary())
                adopted.set(uuid, mine);
            // (Offered an empty library, the partner took it for none: replaceLibrary says so.)
            if (!offered || !offered->empty())
                noteKeptThere(kind, uuid, mine, theirs);
        }
    }
    // The merging side removes what it found deleted on its own side since the last finished
    // exchange; a removal of anything this side changed since then, or never showed, would lose
    // an edit: such an item stays here, and the exchange goes on.
    Value checked = adopted.mutableCopy();
    for (;;) {
        const BRWSyncMerge::Forbidden refused
            = BRWSyncMerge::forbiddenRemoval(local, checked, m_host.baseline(), kind, offered);
        if (refused.uuid.isEmpty())
            break;
        const Value mine = local[refused.uuid];
        checked.set(refused.uuid, mine);
        adopted.set(refused.uuid, mine);
        // Perhaps kept against the partner's removal in an exchange before, and said then: the
        // record of that exchange says the partner lacks it, and it is no later than that
        // exchange's end. The partner's rule drops it again at each exchange the partner starts
        // until one this side starts brings it over. But an item that reached this side since
        // (from another device, dated before) looks the same, and was never said: what is sure
        // of the offered copy the partner dropped is said instead, at each such exchange.
        const BRWSyncBaseline &since = m_host.baseline();
        const bool saidBefore = since.knowsWhatPartnerHolds() && !since.record()[kind][refused.uuid].isDate()
            && !BRWSyncPayloads::isLater(BRWSyncPayloads::dateLastModified(mine), since.lastSync());
        const QString described = SyncVocabulary::kindItemDescription(kind, mine);
        const bool changedHere = refused.why == BRWSyncMerge::Refusal::ChangedHere;
        keepAgainstRemoval(kind, refused.uuid, described,
            changedHere ? KeptBecause::ChangedHere : KeptBecause::NotOffered, !saidBefore);
        if (saidBefore && changedHere)
            report(
                SyncVocabulary::partnersRuleReport(SyncVocabulary::PartnersRule::DropsOlderCopy, described));
    }
    // Changed on both sides and each kept its own at an earlier sync, deleted here since: the
    // partner's result, which it makes its own, goes without it, and its own change with it.
    for (const auto &[uuid, mark] : m_host.baseline().keptOverOf(kind).map())
        if (!local.contains(uuid) && !adopted.contains(uuid))
            report(SyncVocabulary::keptChangeDeletedReport(kind, uuid, Value()));
    return adopted;
}

Value BRWSyncListeningRole::asOwnCopies(const QString &kind, const Value &entries) const
{
    // This side's copy taken as it was offered dated otherwise is, for what the partner received
    // before, the copy of this side's own date: the one it was given, or one it takes again.
    Value copies = entries;
    for (const auto &[uuid, offeredDate] : m_presented[kind].map())
        if (BRWSyncBaseline::sameOfferedDate(entries[uuid], offeredDate)
            && m_ownCopies[kind][uuid].isDate()) {
            if (copies.isSameContainer(entries))
                copies = entries.mutableCopy();
            copies.set(uuid, m_ownCopies[kind][uuid]);
        }
    return copies;
}

void BRWSyncListeningRole::noteChangeTaken(
    const QString &kind, const QString &uuid, const Value &mine, const Value &theirs)
{
    // The partner merged by its rule, which keeps a copy changed on one side since its last
    // exchange over a deletion on the other, and the later of two changes, and names neither: its
    // result holds this side's change whether it held the item, changed it or deleted it.
    const BRWSyncBaseline &since = m_host.baseline();
    if (!mine.isDictionary() || !Safety::equalAsCoded(mine, theirs))
        return;
    // One the partner deleted at an exchange before, kept here then, which its rule now takes
    // back for a change made here since the last exchange.
    // Its rule takes back what it deleted for a copy dated after its own last exchange, also one
    // that came here from another device dated before this side's, or unchanged here (its clock
    // behind, or that exchange not ended there).
    if (since.removedThere(kind, uuid)) {
        if (BRWSyncPayloads::isLater(BRWSyncPayloads::dateLastModified(mine), since.lastSync()))
            report(SyncVocabulary::deletionUndoneReport(kind, mine, false));
        else
            report(SyncVocabulary::deletionTakenBackReport(kind, mine));
        return;
    }
    if (!since.isRecorded(kind, uuid)
        || !since.changedSince(kind, uuid, BRWSyncPayloads::dateLastModified(mine)))
        return;
    reportPartnersRule(SyncVocabulary::PartnersRule::TakesChangeOverOwn, uuid, kind, mine);
}

void BRWSyncListeningRole::noteChangeTakenAsPresented(
    const QString &kind, const QString &uuid, const Value &mine, const Value &theirs)
{
    // A change made here, offered dated a moment after the copy the partner held (so that a later
    // change there stays there), and taken in this exchange: as with the copy of its own date
    // (noteChangeTaken), the result does not tell whether the partner held that copy still, or
    // deleted it since (its rule takes such a copy for one made after its last exchange when its
    // clock runs behind, or that exchange never ended there), or changed it dated before.
    // So is this side's unchanged copy offered dated before its own date, the exchange that gave it
    // shown to have reached the partner (presentedAfterGiven): the partner would have kept the copy
    // of that date, and took this one over a change of its own dated before, or where it lacked it.
    // And so is a copy given in an exchange that may not have reached the partner, unchanged here
    // since, offered a moment after the copy the partner held before it (presentedAfterGiven): a
    // change made there on the copy given, dated before that copy (by another clock), goes.
    const BRWSyncBaseline &since = m_host.baseline();
    const Value myDate = BRWSyncPayloads::dateLastModified(mine);
    const Value theirDate = BRWSyncPayloads::dateLastModified(theirs);
    if (!BRWSyncBaseline::sameOfferedDate(theirDate, m_presented[kind][uuid])
        || !since.isRecorded(kind, uuid))
        return;
    if (since.changedSince(kind, uuid, myDate)
        || (since.librariesShownDelivered() && BRWSyncPayloads::isLater(myDate, theirDate)))
        reportPartnersRule(SyncVocabulary::PartnersRule::TakesChangeOverOwn, uuid, kind, mine);
    else if (m_offeredAfterGiven[kind][uuid].boolValue())
        reportPartnersRule(SyncVocabulary::PartnersRule::TakesGivenOverOwn, uuid, kind, mine);
}

void BRWSyncListeningRole::noteKeptThere(
    const QString &kind, const QString &uuid, const Value &mine, const Value &theirs)
{
    // This side keeps its deletion or its change, and the partner's result says the partner keeps
    // its copy (a change there too was named as both sides' change): the two differ until a sync
    // this side starts, whose result the partner adopts.
    const BRWSyncBaseline &since = m_host.baseline();
    if (!mine.isDictionary())
        reportPartnersRule(SyncVocabulary::PartnersRule::KeepsDeletedItem, uuid, kind, theirs);
    else if (!since.changedSince(kind, uuid, BRWSyncPayloads::dateLastModified(theirs)))
        reportPartnersRule(SyncVocabulary::PartnersRule::KeepsOwnCopy, uuid, kind, mine);
}

Value BRWSyncListeningRole::keepingOwnOf(
    const std::vector<BRWSyncPayloads::LeftOut> &leftOut, const Value &local, Value result)
{
    // The partner's item left out for its date is no deletion: this side keeps its own copy.
    for (const BRWSyncPayloads::LeftOut &entry : leftOut)
        if (local.contains(entry.uuid))
            result.set(entry.uuid, local[entry.uuid]);
    return result;
}

bool BRWSyncListeningRole::heldAsPresented(
    const QString &kind, const QString &uuid, const Value &mine, const Value &theirs)
{
    // Offered so in this exchange or before, and taken unchanged: the partner holds this copy.
    const Value date = BRWSyncPayloads::dateLastModified(theirs);
    const Value now = m_presented[kind][uuid];
    const Value before = m_host.baseline().presentedDate(kind, uuid);
    if (!BRWSyncBaseline::sameOfferedDate(date, now) && !BRWSyncBaseline::sameOfferedDate(date, before))
        return false;
    Value sent = mine.mutableCopy();
    sent.set(BRWRecordKeys::DateLastModified, date);
    if (!Safety::equalAsCoded(sent, theirs))
        return false;
    m_host.amendments().partnerHoldsPresented(kind, uuid, date);
    return true;
}

bool BRWSyncListeningRole::keepOwn(
    const QString &kind, const QString &uuid, const Value &mine, const Value &theirs)
{
    const BRWSyncBaseline &since = m_host.baseline();
    const Value theirDate = BRWSyncPayloads::dateLastModified(theirs);
    if (!mine.isDictionary()) {
        // Deleted here since the last exchange, and sent back as the very copy this side had:
        // the deletion stands (the partner's later edit would bring it back).
        if (!since.isRecordedCopy(kind, uuid, theirDate)) {
            if (since.isRecorded(kind, uuid))
                report(SyncVocabulary::deletionUndoneReport(kind, theirs, true));
            return false;
        }
        m_host.amendments().partnerHolds(kind, uuid, theirDate);
        return true;
    }
    if (Safety::equalAsCoded(mine, theirs) || !since.hasRecord())
        return false;
    const Value myDate = BRWSyncPayloads::dateLastModified(mine);
    if (!since.changedSince(kind, uuid, myDate))
        return false; // the partner's change, or the same copy
    bool keep = true; // changed here; the partner's copy is the one of the last exchange
    if (since.changedSince(kind, uuid, theirDate)) {
        // Changed on both sides: the later change is kept (the partner's, which its merge chose,
        // when both are dated the same moment), and the log says whose it was.
        keep = BRWSyncPayloads::isLater(myDate, theirDate);
        report(SyncVocabulary::conflictReport(kind, mine, !keep));
        if (keep)
            m_host.amendments().partnerKeepsOwnChange(kind, uuid);
    }
    if (keep)
        m_host.amendments().partnerHolds(kind, uuid, theirDate);
    return keep;
}

void BRWSyncListeningRole::keepAgainstRemoval(
    const QString &kind, const QString &uuid, const QString &described, KeptBecause why, bool say)
{
    m_host.amendments().partnerLacks(kind, uuid);
    // The record tells by itself of a recipe or batch the partner deleted (held there at the last
    // exchange, lacked now), not of a picture, which is marked here: when it goes back, its
    // recipe's or batch's date (the partner's, if taken here) tells nothing of its keeping.
    if (kind == BRWSyncBaseline::Pictures)
        m_host.amendments().partnerDeleted(kind, uuid);
    if (!say)
        return;
    using Why = SyncVocabulary::KeptAgainstRemoval;
    Why said = why == KeptBecause::NotOffered ? Why::NotOffered : Why::OwnerKept;
    if (why == KeptBecause::ChangedHere) {
        // What the record tells of this item is all this side knows of the partner's copy.
        const BRWSyncBaseline &since = m_host.baseline();
        const auto listed = m_listedRecipeItems.find(uuid);
        if (since.unconfirmed(kind, uuid))
            said = Why::GivenUnconfirmed;
        else if (!since.hasRecord())
            said = Why::NoRecord;
        else if (!since.isRecorded(kind, uuid))
            said = Why::NotHeldThere;
        else if (kind == BRWSyncBaseline::Recipes && listed != m_listedRecipeItems.end()
            && since.isRecordedCopy(kind, uuid, listed->second.date))
            said = Why::BatchChangedHere;
        else
            said = Why::ChangedHere;
    }
    report(SyncVocabulary::keptAgainstRemovalReport(said, described));
}

void BRWSyncListeningRole::report(const QString &text)
{
    m_host.report(text);
}

void BRWSyncListeningRole::reportPartnersRule(
    SyncVocabulary::PartnersRule rule, const QString &uuid, const QString &kind, const Value &item)
{
    // Several steps of one exchange may see one outcome of the partner's rule (a picture in the
    // merged index and pushed after it; a library copy taken at its own date that was also the
    // date offered): it is said once.
    if (m_namedByPartnersRule.insert({ int(rule), uuid }).second)
        report(SyncVocabulary::partnersRuleReport(rule, SyncVocabulary::kindItemDescription(kind, item)));
}

// ---- Recipe index -------------------------------------------------------------------------

void BRWSyncListeningRole::sendRecipeIndex()
{
    m_host.sendStatusMessage(QStringLiteral("Sending Recipe Indexes"));
    m_host.readOwnRecipeIndex([this](const Value &index) { listAndSendRecipeIndex(index); });
}

namespace
{

// Whether a recipe or batch holds a picture given in an exchange that may not have reached the
// partner, which lacked it then: a picture joins a copy without a date of its own, so the
// partner's copy of the same date may lack it still, while the record says it holds it.
bool pictureGivenUnconfirmed(const Value &entry, const BRWSyncBaseline &since)
{
    for (const Value &picture : entry[BRWRecordKeys::Images].items())
        if (since.latestUndelivered(BRWSyncBaseline::Pictures, picture.toString()).isDate()
            && !since.mayHoldOlder(BRWSyncBaseline::Pictures, picture.toString()))
            return true;
    return false;
}

// Whether this copy of a recipe or batch was given in an exchange that may not have reached the
// partner.
bool copyGivenUnconfirmed(
    const QString &kind, const QString &uuid, const Value &entry, const BRWSyncBaseline &since)
{
    return BRWSyncBaseline::sameOfferedDate(
        entry[BRWRecordKeys::DateLastModified], since.undeliveredSent(kind, uuid));
}

// Whether the partner's copy of a recipe or batch it holds is older than this side's: this side
// changed it, or gave it a picture, since the last exchange.
bool newerHere(const QString &kind, const QString &uuid, const Value &entry, const BRWSyncBaseline &since)
{
    if (since.changedSince(kind, uuid, entry[BRWRecordKeys::DateLastModified])
        || pictureGivenUnconfirmed(entry, since))
        return true;
    for (const Value &picture : entry[BRWRecordKeys::Images].items())
        if (since.pictureChangedSince(picture.toString(), entry[BRWRecordKeys::DateLastModified]))
            return true;
    return false;
}

// Whether the partner's merge of a recipe's entry shows whether it still holds the recipe: a
// picture or batch both held at the last exchange is asked for, or listed for deletion, only
// where it lacks the recipe.
bool givesSign(const Value &entry, const BRWSyncBaseline &since)
{
    for (const Value &picture : entry[BRWRecordKeys::Images].items())
        if (since.isRecorded(BRWSyncBaseline::Pictures, picture.toString()))
            return true;
    for (const Value &batch : entry[BRWRecordKeys::Batches].items())
        if (since.isRecorded(BRWSyncBaseline::Batches, batch[BRWRecordKeys::UUID].toString()))
            return true;
    return false;
}

// The date an entry is sent with so that the partner's rule takes this side's copy: the distant
// future for what the partner lacks, and for what it holds in an older copy a moment after the
// latest copy it can hold (the one of the last exchange, or one given since in an exchange it may
// not have kept), on whichever clock stamped it. A batch never goes with this side's own later
// date: the partner's rule would then take it over one changed or deleted there since (dated
// before it, or before the end of the last exchange on its clock), and this side would never
// learn of either. So dated, the partner takes it over the copy it still holds unchanged, keeps
// and sends its own change (keepOwn names the two and keeps the later), and names its deletion in
// its delete list (deletionAllowed keeps this copy and says so). A recipe is dated so too unless a
// picture or batch both held tells whether the partner still holds it (givesSign): then it goes
// with its own later date, and one deleted there comes back with them, which the partner's asking
// for them names; an edit made there it replaces unseen, which the log says (replacesUnseenCopy).
// Without such a sign the partner's rule would take this side's later copy over its own edit or
// deletion, and nothing would tell this side. (A handheld that deleted every recipe it held
// refuses to end that exchange for want of one; the next one is a first, which gives it back
// this side's copy.)
Value presentedDate(const QString &kind, const QString &uuid, const Value &entry,
    const BRWSyncBaseline &since, bool partnerLacks)
{
    Value held = since.record()[kind][uuid];
    if (partnerLacks || !held.isDate())
        return since.knowsWhatPartnerHolds() ? SyncVocabulary::distantFuture() : Value();
    if (!newerHere(kind, uuid, entry, since))
        return Value();
    const Value given = since.latestUndelivered(kind, uuid);
    if (given.isDate() && BRWSyncPayloads::isLater(given, held))
        held = given;
    const Value after = Value::date(held.dateValue() + kOfferedMoment);
    if (kind == BRWSyncBaseline::Recipes && givesSign(entry, since)
        && BRWSyncPayloads::isLater(BRWSyncPayloads::dateLastModified(entry), after))
        return Value();
    return after;
}

} // namespace

Value BRWSyncListeningRole::presentedRecipeIndex(const Value &index, const BRWSyncBaseline &since)
{
    // Only a record that knows what the partner holds tells which of this side's copies the
    // partner lacks; one that may not (the last exchange's end, or what it gave, unconfirmed)
    // still tells which the partner held then, and those changed here go dated after the copy it
    // can hold. Without a record, or on a side that goes by the dates alone, every entry goes
    // with its own date.
    if (!since.guardsOwnChanges() || !since.hasRecord())
        return index;
    Value presented = index.mutableCopy();
    for (const auto &[uuid, recipe] : index.map()) {
        const bool recipeLacked = !since.record()[BRWSyncBaseline::Recipes][uuid].isDate();
        Value entry = recipe.mutableCopy();
        bool dated = false;
        const Value date = presentedDate(BRWSyncBaseline::Recipes, uuid, recipe, since, recipeLacked);
        if (date.isDate()) {
            entry.set(BRWRecordKeys::DateLastModified, date);
            dated = true;
        }
        Value batches = Value::array();
        for (const Value &batch : recipe[BRWRecordKeys::Batches].items()) {
            const Value batchDate = presentedDate(
                BRWSyncBaseline::Batches, batch[BRWRecordKeys::UUID].toString(), batch, since, recipeLacked);
            Value sent = batch;
            if (batchDate.isDate()) {
                sent = batch.mutableCopy();
                sent.set(BRWRecordKeys::DateLastModified, batchDate);
                dated = true;
            }
            batches.append(sent);
        }
        if (!dated)
            continue;
        entry.set(BRWRecordKeys::Batches, batches);
        presented.set(uuid, entry);
    }
    return presented;
}

void BRWSyncListeningRole::listAndSendRecipeIndex(const Value &index)
{
    // What the partner's delete list may name: the recipes, batches and pictures listed here,
    // each with its date as listed, which tells whether this side changed it since the last
    // exchange. Thousands of them are listed on a worker thread, from the index alone.
    auto listed = std::make_shared<std::map<QString, Listed>>();
    auto presented = std::make_shared<Value>();
    m_host.runAside(index.size(), [index, listed, presented, since = m_host.baseline(), this] {
        const auto listPictures
            = [&](const Value &owner, const QString &ownerDescribed, const QString &recipe) {
                  for (const Value &image : owner[BRWRecordKeys::Images].items())
                      (*listed)[image.toString()]
                          = { BRWSyncBaseline::Pictures, owner[BRWRecordKeys::DateLastModified],
                                Localized_String(QStringLiteral("the picture %1 of %2"))
                                    .arg(image.toString(), ownerDescribed),
                                Value(), owner[BRWRecordKeys::UUID].toString(), recipe, Value() };
              };
        for (const auto &[uuid, recipe] : index.map()) {
            const QString recipeDescribed = SyncVocabulary::itemDescription(QStringLiteral("recipe"), recipe);
            (*listed)[uuid] = { BRWSyncBaseline::Recipes, recipe[BRWRecordKeys::DateLastModified],
                recipeDescribed, Value(), QString(), QString(), recipe[BRWRecordKeys::Images],
                pictureGivenUnconfirmed(recipe, since),
                copyGivenUnconfirmed(BRWSyncBaseline::Recipes, uuid, recipe, since),
                since.mayHoldOlder(BRWSyncBaseline::Recipes, uuid) };
            listPictures(recipe, recipeDescribed, uuid);
            for (const Value &batch : recipe[BRWRecordKeys::Batches].items()) {
                const QString batchDescribed
                    = SyncVocabulary::itemDescription(QStringLiteral("batch"), batch);
                (*listed)[batch[BRWRecordKeys::UUID].toString()] = { BRWSyncBaseline::Batches,
                    batch[BRWRecordKeys::DateLastModified], batchDescribed, batch, uuid, uuid,
                    batch[BRWRecordKeys::Images], pictureGivenUnconfirmed(batch, since),
                    copyGivenUnconfirmed(
                        BRWSyncBaseline::Batches, batch[BRWRecordKeys::UUID].toString(), batch, since),
                    since.mayHoldOlder(BRWSyncBaseline::Batches, batch[BRWRecordKeys::UUID].toString()) };
                listPictures(batch, batchDescribed, uuid);
            }
        }
        *presented = presentedRecipeIndex(index, since);
        return [listed, presented, this] {
            m_listedRecipeItems = std::move(*listed);
            m_recipeIndexListed = true;
            m_offeredRecipeIndex = *presented;
            m_host.sendSyncMessageWithTag(BRWSyncTagRecipeIndex, *presented);
        };
    });
}

void BRWSyncListeningRole::receivedMergedRecipeIndex(const MTMessage &message)
{
    m_host.sendStatusMessage(QStringLiteral("Received Merged Recipe Index"));
    const Value payload = m_host.payload(message);
    // Checking thousands of entries and their identities needs nothing but the index and the
    // identities known so far, which go with the work and come back with it.
    struct Checked {
        Value index;
        std::vector<BRWSyncPayloads::LeftOut> leftOut;
        std::set<QString> merged; // every identity the index names
        QString refusal;
        BRWSyncIdentities::Names names;
    };
    auto checked = std::make_shared<Checked>();
    checked->names = m_host.identities().takeNames();
    m_host.runAside(payload.size(), [payload, checked, this] {
        checked->index = BRWSyncPayloads::recipeIndex(payload).value_or(Value::dictionary());
        // A recipe whose dates do not read is not relinked: it stays as it is here.
        checked->leftOut = BRWSyncPayloads::takeUnreadable(checked->index);
        checked->refusal = BRWSyncIdentities::admitRecipeIndex(checked->names, checked->index);
        for (const auto &[uuid, recipe] : checked->index.map()) {
            checked->merged.insert(uuid);
            for (const Value &image : recipe[BRWRecordKeys::Images].items())
                checked->merged.insert(image.toString());
            for (const Value &batch : recipe[BRWRecordKeys::Batches].items()) {
                checked->merged.insert(batch[BRWRecordKeys::UUID].toString());
                for (const Value &image : batch[BRWRecordKeys::Images].items())
                    checked->merged.insert(image.toString());
            }
        }
        return [checked, this] {
            m_host.identities().giveBack(std::move(checked->names));
            m_host.reportLeftOut(BRWSyncBaseline::Recipes, checked->leftOut);
            if (!m_host.admitted(checked->refusal))
                return;
            Value listed = Value::dictionary();
            for (const auto &[uuid, item] : m_listedRecipeItems)
                listed.set(uuid, true);
            m_host.checkDelivery(BRWSyncBaseline::recipeEntriesOf(checked->index),
                { BRWSyncBaseline::Recipes, BRWSyncBaseline::Batches, BRWSyncBaseline::Pictures }, false,
                Value::dictionary({ { BRWSyncBaseline::Recipes, listed },
                    { BRWSyncBaseline::Batches, listed }, { BRWSyncBaseline::Pictures, listed } }));
            BRWSyncDataStore &store = m_host.store();
            m_host.reportUnreceivedChanges(
                BRWSyncBaseline::Recipes, [&](const QString &uuid) { return store.recipe(uuid); });
            m_host.reportUnreceivedChanges(
                BRWSyncBaseline::Batches, [&](const QString &uuid) { return store.batch(uuid); });
            noteSameMomentChanges(checked->index);
            adoptMergedRecipeIndex(checked->index, checked->merged);
        };
    });
}

void BRWSyncListeningRole::noteSameMomentChanges(const Value &index)
{
    // Its result then holds its own copy dated as this side's, which shows only where the index
    // tells the two apart (a title, a picture, a batch's entry); a sync this side starts weighs
    // the two and keeps this side's.
    const BRWSyncBaseline &since = m_host.baseline();
    if (!since.guardsOwnChanges() || !since.hasRecord())
        return;
    const auto differs = [&](const QString &uuid, const Value &theirs, const Value &offered) {
        const auto listed = m_listedRecipeItems.find(uuid);
        if (listed == m_listedRecipeItems.end() || listed->second.kind == BRWSyncBaseline::Pictures)
            return false;
        const Listed &mine = listed->second;
        const Value date = theirs[BRWRecordKeys::DateLastModified];
        // Offered with another date than its own, this side's copy is not dated as the partner's.
        if (!date.isDate() || !mine.date.isDate() || date.dateValue() != mine.date.dateValue()
            || !offered.isDate() || offered.dateValue() != mine.date.dateValue()
            || !since.changedSince(mine.kind, uuid, mine.date))
            return false;
        if (mine.kind == BRWSyncBaseline::Batches)
            return !Safety::equalAsCoded(mine.entry, theirs);
        const Value images
            = theirs[BRWRecordKeys::Images].isArray() ? theirs[BRWRecordKeys::Images] : Value::array();
        return !Safety::equalAsCoded(mine.pictures.isArray() ? mine.pictures : Value::array(), images)
            || SyncVocabulary::itemDescription(QStringLiteral("recipe"), theirs) != mine.described;
    };
    // The record takes the partner's copy for another than this side's, so that the next
    // exchange sees both changed.
    const auto keepApart = [this](const QString &kind, const QString &uuid) {
        report(SyncVocabulary::sameMomentReport(m_listedRecipeItems[uuid].described));
        m_host.amendments().partnerHolds(kind, uuid, SyncVocabulary::distantPast());
    };
    for (const auto &[uuid, recipe] : index.map()) {
        const Value offered = m_offeredRecipeIndex[uuid];
        if (differs(uuid, recipe, offered[BRWRecordKeys::DateLastModified]))
            keepApart(BRWSyncBaseline::Recipes, uuid);
        for (const Value &batch : recipe[BRWRecordKeys::Batches].items()) {
            const QString id = batch[BRWRecordKeys::UUID].toString();
            Value offeredDate;
            for (const Value &sent : offered[BRWRecordKeys::Batches].items())
                if (sent[BRWRecordKeys::UUID].toString() == id)
                    offeredDate = sent[BRWRecordKeys::DateLastModified];
            if (differs(id, batch, offeredDate))
                keepApart(BRWSyncBaseline::Batches, id);
        }
    }
}

void BRWSyncListeningRole::adoptMergedRecipeIndex(const Value &index, const std::set<QString> &merged)
{
    m_recipeIndex = index;
    // A batch or picture this side added since the last exchange stays with its recipe even
    // where the partner's merge, not having seen it, lists the recipe without it.
    const BRWSyncBaseline &since = m_host.baseline();
    for (const bool pictures : { false, true }) {
        for (const auto &[uuid, item] : m_listedRecipeItems) {
            if (!since.guardsOwnChanges())
                break;
            if (merged.count(uuid) || item.kind == BRWSyncBaseline::Recipes
                || (item.kind == BRWSyncBaseline::Pictures) != pictures)
                continue;
            const bool changed = pictures ? since.pictureChangedSince(uuid, item.date)
                                          : since.changedSince(item.kind, uuid, item.date);
            if (changed && m_recipeIndex.contains(item.ownerRecipe)) {
                m_host.amendments().partnerLacks(item.kind, uuid);
                relinkKept(uuid, item);
            }
        }
    }
    // A picture deleted here since the last exchange that the partner's merge still lists stays
    // deleted here, and there: the record keeps it as the partner's, so that the next exchange
    // tells this deletion from a picture made there.
    if (since.guardsOwnChanges())
        for (const QString &uuid : merged)
            if (!m_listedRecipeItems.count(uuid) && since.isRecorded(BRWSyncBaseline::Pictures, uuid)) {
                m_host.amendments().partnerHolds(
                    BRWSyncBaseline::Pictures, uuid, SyncVocabulary::distantPast());
                noteKeptThere(BRWSyncBaseline::Pictures, uuid, Value(),
                    Value::dictionary({ { BRWRecordKeys::UUID, uuid } }));
            }
    m_host.sendSyncMessageWithTag(BRWSyncTagMergedRecipeIndexAck);
}

// ---- Items --------------------------------------------------------------------------------

void BRWSyncListeningRole::receivedRecipeFromMac(const MTMessage &message)
{
    m_host.sendStatusMessage(QStringLiteral("Receiving Recipes, Batches and Images"));
    const Value payload = m_host.payload(message);
    // An item whose text does not read is left out, named as far as it names itself.
    const bool unreadable = payload.isNull() && message.dataContent() && !message.dataContent()->isEmpty();
    if (unreadable || m_host.leftOutForItsDate(payload) || keepOwnAgainstPushed(payload)
        || m_host.storeItem(payload))
        m_host.sendSyncMessageWithTag(BRWSyncTagPushedItemAck);
}

bool BRWSyncListeningRole::keepOwnAgainstPushed(const Value &payload)
{
    const Value uuid = payload[BRWRecordKeys::UUID];
    if (!payload[BRWRecordKeys::Type].isInteger() || !BRWSyncPayloads::isCanonicalUUID(uuid))
        return false; // storing refuses it
    BRWSyncDataStore &store = m_host.store();
    const QString id = uuid.toString();
    switch (payload[BRWRecordKeys::Type].intValue()) {
    case 0:
    case 1: {
        if (!payload[BRWRecordKeys::DateLastModified].isDate())
            return false;
        const bool recipe = payload[BRWRecordKeys::Type].intValue() == 0;
        Value theirs = payload.mutableCopy();
        theirs.remove(BRWRecordKeys::Type);
        const QString kind = recipe ? BRWSyncBaseline::Recipes : BRWSyncBaseline::Batches;
        const Value mine = recipe ? store.recipe(id) : store.batch(id);
        if (!keepOwn(kind, id, mine, theirs))
            return false;
        // The partner's merge kept the item it pushes: it holds its copy, as of a library item.
        noteKeptThere(kind, id, mine, theirs);
        return true;
    }
    case 2:
        // A picture never changes in place: one deleted here since the last exchange stays so.
        if (!store.thumbnailData(id).isEmpty()
            || !m_host.baseline().isRecordedCopy(BRWSyncBaseline::Pictures, id, Value()))
            return false;
        m_host.amendments().partnerHolds(BRWSyncBaseline::Pictures, id, SyncVocabulary::distantPast());
        noteKeptThere(BRWSyncBaseline::Pictures, id, Value(), payload);
        return true;
    default:
        return false;
    }
}

void BRWSyncListeningRole::receivedRecipeRequestFromMac(const MTMessage &message)
{
    m_host.sendStatusMessage(QStringLiteral("Sending Recipes, Batches and Images to Mac"));
    const Value request = m_host.payload(message);
    // The partner held this side's copy of a recipe or batch unchanged here since the last
    // exchange: when its merge asks for it, the partner has since changed or deleted its own
    // (dated before this copy, on a clock behind this one's), and this copy must undo neither. It
    // is answered as an item this side lacks, and the log says that the two differ. A picture
    // never changes in place: it is answered whenever its recipe or batch is, so that a recipe
    // that comes back (kept against a deletion, changed here) comes back with its pictures.
    const auto listed = m_listedRecipeItems.find(request[BRWRecordKeys::UUID].toString());
    if (listed != m_listedRecipeItems.end()) {
        const bool picture = listed->second.kind == BRWSyncBaseline::Pictures;
        const auto owner = picture ? m_listedRecipeItems.find(listed->second.owner) : listed;
        if (owner != m_listedRecipeItems.end() && unchangedHere(owner->first, owner->second)
            && (!picture
                || m_host.baseline().isRecordedCopy(BRWSyncBaseline::Pictures, listed->first, Value()))) {
            if (!picture) {
                report(SyncVocabulary::differenceReport(listed->second.described));
                // The partner keeps its own copy: when it takes a later one from this side, the
                // change made there goes, and that exchange says so (keptOverPartner).
                m_host.amendments().partnerKeepsOwnChange(listed->second.kind, listed->first);
                m_refusedCopies.push_back(listed->second.described);
            }
            m_host.sendSyncMessageWithTag(BRWSyncTagPulledItem);
            return;
        }
    }
    // A recipe whose own copy here is the one the partner held after the last exchange, asked
    // for because a batch of it was added or changed here since: the partner's merge took this
    // copy over its own, which it can only have deleted or changed dated before this one.
    const BRWSyncBaseline &since = m_host.baseline();
    if (listed != m_listedRecipeItems.end() && listed->second.kind == BRWSyncBaseline::Recipes
        && !since.unconfirmed(listed->second.kind, listed->first)
        && since.isRecordedCopy(listed->second.kind, listed->first, listed->second.date)
        && batchChangedHere(listed->first))
        report(SyncVocabulary::differenceReport(listed->second.described, true));
    const Value payload = m_host.payloadForItem(request);
    // A picture the partner had after the last exchange, asked for with its recipe or batch changed
    // here since: the partner's copy lacks it, so the partner deleted it since, alone or with what
    // it belongs to, and this side's later copy brings it back.
    if (payload.isDictionary() && listed != m_listedRecipeItems.end()
        && listed->second.kind == BRWSyncBaseline::Pictures
        && since.isRecorded(BRWSyncBaseline::Pictures, listed->first)
        && !since.unconfirmed(BRWSyncBaseline::Pictures, listed->first)) {
        report(SyncVocabulary::pictureBackReport(listed->second.described));
        m_pictureBackOwners.insert(listed->second.owner);
    }
    // So with a batch the partner had after the last exchange, unchanged here since.
    if (payload.isDictionary() && listed != m_listedRecipeItems.end()
        && listed->second.kind == BRWSyncBaseline::Batches
        && since.isRecordedCopy(BRWSyncBaseline::Batches, listed->first, listed->second.date)
        && !since.unconfirmed(BRWSyncBaseline::Batches, listed->first) && !listed->second.givenUnconfirmed)
        report(SyncVocabulary::batchBackReport(listed->second.described));
    if (payload.isDictionary() && listed != m_listedRecipeItems.end()
        && listed->second.kind != BRWSyncBaseline::Pictures) {
        m_takenCopies.push_back(listed->second.described);
        // Given in an exchange its copies tell nothing of, and asked for: it goes again, over the
        // older copy the partner holds still or over its deletion, or to a partner that lacks it.
        if (askedForUnconfirmed(listed->second))
            report(listed->second.heldOlder ? SyncVocabulary::askedForAgainReport(listed->second.described)
                                            : SyncVocabulary::givenAgainReport(listed->second.described));
        // Kept here over the partner's change at an earlier sync: the partner takes it now.
        if (since.keptOverPartner(listed->second.kind, listed->first))
            report(SyncVocabulary::keptChangeGivenReport(listed->second.kind, payload));
        else if (replacesUnseenCopy(listed->first, listed->second))
            report(SyncVocabulary::replacedUnseenReport(listed->second.described));
    }
    if (payload.isDictionary() && listed != m_listedRecipeItems.end())
        noteGivenBack(listed->first, listed->second);
    if (payload.isDictionary())
        m_host.sendSyncMessageWithTag(BRWSyncTagPulledItem, payload);
    else
        m_host.sendSyncMessageWithTag(BRWSyncTagPulledItem);
}

QString BRWSyncListeningRole::newPictureDroppedReport(const QString &uuid) const
{
    // Only its identity reaches this side; its recipe or batch is one whose copy the partner took
    // from this side in this exchange, named where that is one.
    if (m_takenCopies.isEmpty() && !m_refusedCopies.isEmpty())
        return Localized_String(
            QStringLiteral("The other device deleted the picture %1, added there since the last sync "
                           "to its copy of %2, as its rule took the copy on this computer, dated "
                           "later, for the one to keep: the picture is lost there, and the rest of "
                           "that copy stays as it is."))
            .arg(uuid, m_refusedCopies.join(QStringLiteral(", ")));
    if (m_takenCopies.isEmpty())
        return Localized_String(
            QStringLiteral("The other device deleted the picture %1, added there since the last "
                           "sync: it is lost."))
            .arg(uuid);
    if (m_takenCopies.size() == 1)
        return Localized_String(
            QStringLiteral("The other device deleted the picture %1 of %2, added there since the "
                           "last sync, as it took the copy of %2 changed later on this "
                           "computer: what was changed there in its own copy is lost."))
            .arg(uuid, m_takenCopies.front());
    return Localized_String(
        QStringLiteral("The other device deleted the picture %1, added there since the last sync, "
                       "as it took the copy of its recipe or batch changed later on this "
                       "computer (%2): what was changed there in its own copy is lost."))
        .arg(uuid, m_takenCopies.join(QStringLiteral(", ")));
}

void BRWSyncListeningRole::noteGivenBack(const QString &uuid, const Listed &item)
{
    // Held here at the end of the last exchange (dated no later than its end) but not there: kept
    // here against the partner's deletion, or given in an exchange the partner did not keep. Its
    // rule takes it now as new, and a brewer who deleted it there finds it back. A picture is
    // named with its recipe or batch when that goes back too.
    // Where the last exchange may have ended on this side alone, this side gave it then (that
    // exchange gave the partner all this side held) without knowing whether it arrived. One the
    // partner deleted, kept here, goes back so whether or not it changed here since.
    const BRWSyncBaseline &since = m_host.baseline();
    if (!since.hasRecord() || since.firstExchange() || since.isRecorded(item.kind, uuid)
        || askedForUnconfirmed(item))
        return;
    if (item.kind == BRWSyncBaseline::Pictures) {
        const auto owner = m_listedRecipeItems.find(item.owner);
        if (owner == m_listedRecipeItems.end() || !since.isRecorded(owner->second.kind, owner->first))
            return;
    }
    if (since.removedThere(item.kind, uuid)) {
        report(SyncVocabulary::givenBackReport(item.described));
        return;
    }
    if (BRWSyncPayloads::isLater(item.date, since.lastSync()))
        return;
    report(since.knowsWhatPartnerHolds() ? SyncVocabulary::givenBackReport(item.described)
                                         : SyncVocabulary::givenAgainReport(item.described));
}

bool BRWSyncListeningRole::askedForUnconfirmed(const Listed &item) const
{
    return item.kind != BRWSyncBaseline::Pictures && item.givenUnconfirmed
        && m_host.baseline().delivery() == BRWSyncBaseline::Delivery::Unknown;
}

bool BRWSyncListeningRole::replacesUnseenCopy(const QString &uuid, const Listed &item) const
{
    // The partner's merge asks for this side's copy whenever it is dated after its own, and says
    // nothing of whether its own changed since the last exchange. A copy changed here since goes
    // dated after the one the partner held then (presentedDate), so that its own later change
    // comes here instead; it still goes over a change made there dated before it (on a clock
    // behind this one's), and a recipe with a picture or batch both held goes with its own date,
    // over any change made there. What was already said of it (given again, kept over the
    // partner's change, a picture back where it was deleted) needs no second line.
    const BRWSyncBaseline &since = m_host.baseline();
    if (!since.hasRecord() || since.firstExchange() || !since.record()[item.kind][uuid].isDate()
        || since.unconfirmed(item.kind, uuid) || since.isRecordedCopy(item.kind, uuid, item.date))
        return false;
    return !askedForUnconfirmed(item) && !m_pictureBackOwners.count(uuid);
}

bool BRWSyncListeningRole::unchangedHere(const QString &uuid, const Listed &item)
{
    const BRWSyncBaseline &since = m_host.baseline();
    if (!since.isRecordedCopy(item.kind, uuid, item.date))
        return false;
    if (item.kind == BRWSyncBaseline::Recipes && batchChangedHere(uuid))
        return false;
    // A batch of a recipe the partner lacks (kept here against its deletion) goes with the recipe.
    if (item.kind == BRWSyncBaseline::Batches
        && !since.isRecordedCopy(
            BRWSyncBaseline::Recipes, item.ownerRecipe, m_listedRecipeItems[item.ownerRecipe].date))
        return false;
    // A picture given to it here since is a change too.
    if (item.pictureUnconfirmed)
        return false;
    for (const Value &picture : item.pictures.items())
        if (since.pictureChangedSince(picture.toString(), item.date))
            return false;
    return true;
}

// ---- Deletions and groups -----------------------------------------------------------------

void BRWSyncListeningRole::receivedDeleteList(const MTMessage &message)
{
    m_host.sendStatusMessage(QStringLiteral("Removing Unwanted Recipes"));
    const Value payload = m_host.payload(message);
    if (!payload["List"].isArray()) {
        m_host.protocolViolation(QStringLiteral("the delete list is missing or malformed"));
        return;
    }
    std::vector<Value> items;
    for (const Value &item : payload["List"].items()) {
        const auto clean = BRWSyncPayloads::listItem(item);
        if (!clean) {
            m_host.protocolViolation(QStringLiteral("the delete list names something that is no item"));
            return;
        }
        items.push_back(*clean);
    }
    // Recipes and batches first: a picture of one that stays, stays too.
    std::set<QString> kept;
    for (const bool pictures : { false, true }) {
        for (const Value &item : items) {
            if ((item[BRWRecordKeys::Type].intValue() == 2) != pictures)
                continue;
            const QString uuid = item[BRWRecordKeys::UUID].toString();
            const auto listed = m_listedRecipeItems.find(uuid);
            const bool ownerKept = listed != m_listedRecipeItems.end()
                && (kept.count(listed->second.owner) || kept.count(listed->second.ownerRecipe));
            // A picture this side neither has nor had at the last exchange was added there since:
            // the partner's rule took this side's later copy of its recipe or batch and drops it,
            // with whatever else the partner changed in that copy, which this side never sees.
            if (pictures && listed == m_listedRecipeItems.end() && m_host.baseline().hasRecord()
                && !m_host.baseline().isRecorded(BRWSyncBaseline::Pictures, uuid))
                report(newPictureDroppedReport(uuid));
            // A recipe or batch this side neither lists nor had at the last exchange (or before
            // any finished here) was made there and sent in an exchange that ended on the
            // partner's side alone: its rule now takes it for one deleted here. Only its identity
            // reaches this side.
            // The partner names a library item or group it dropped as a recipe (type 0) too: one
            // known here is no recipe, and one unknown here may be either.
            const QString kind = item[BRWRecordKeys::Type].intValue() == 0 ? BRWSyncBaseline::Recipes
                                                                           : BRWSyncBaseline::Batches;
            const BRWSyncBaseline &since = m_host.baseline();
            if (!pictures && listed == m_listedRecipeItems.end()
                && (since.hasRecord() ? !since.isRecorded(kind, uuid) : since.firstExchange())
                && !(kind == BRWSyncBaseline::Recipes && namesLibraryItemOrGroup(uuid)))
                report(SyncVocabulary::partnersRuleReport(SyncVocabulary::PartnersRule::DropsWhatNeverArrived,
                    kind == BRWSyncBaseline::Recipes
                        ? Localized_String(QStringLiteral("the recipe or library item %1")).arg(uuid)
                        : SyncVocabulary::kindItemDescription(kind, item)));
            // A recipe deleted here since the last exchange goes there now with its batches, of
            // which the partner lists none: one made or changed there since is lost unseen.
            if (!pictures && listed == m_listedRecipeItems.end() && kind == BRWSyncBaseline::Recipes
                && since.isRecorded(kind, uuid) && !m_host.store().recipe(uuid).isDictionary())
                report(SyncVocabulary::deletedWithItsBatchesReport(uuid));
            if (!ownerKept && deletionAllowed(uuid)) {
                // A batch the partner had after the last exchange, deleted with its recipe kept by
                // the partner's merge for this side's later change: the partner lacks it, whether
                // it deleted the batch or the whole recipe, which now comes back without it.
                if (!pictures && listed != m_listedRecipeItems.end()
                    && listed->second.kind == BRWSyncBaseline::Batches && since.isRecorded(kind, uuid)
                    && !since.unconfirmed(kind, uuid) && m_recipeIndex.contains(listed->second.owner)) {
                    const auto recipe = m_listedRecipeItems.find(listed->second.owner);
                    if (recipe != m_listedRecipeItems.end()
                        && (!since.isRecordedCopy(
                                BRWSyncBaseline::Recipes, recipe->first, recipe->second.date)
                            || batchChangedHere(recipe->first)))
                        report(SyncVocabulary::batchGoneReport(
                            listed->second.described, recipe->second.described));
                }
                m_filesToDelete.append(item);
                continue;
            }
            kept.insert(uuid);
            if (listed == m_listedRecipeItems.end()) {
                keepAgainstRemoval(BRWSyncBaseline::Recipes, uuid, uuid, KeptBecause::NotOffered);
                continue;
            }
            keepAgainstRemoval(listed->second.kind, uuid, listed->second.described,
                ownerKept ? KeptBecause::OwnerKept : KeptBecause::ChangedHere);
            if (listed->second.kind == BRWSyncBaseline::Recipes) {
                m_keptRecipes.insert(uuid);
                partnerLacksWhatBelongsTo(uuid);
            } else
                relinkKept(uuid, listed->second);
        }
    }
    m_host.processDeleteList(m_filesToDelete);
    m_host.sendSyncMessageWithTag(BRWSyncTagDeleteListAck);
}

void BRWSyncListeningRole::partnerLacksWhatBelongsTo(const QString &recipeUUID)
{
    // The partner dropped the whole recipe, its batches and pictures with it (its list names only
    // the recipe): what this side keeps of it is all new to the partner at the next exchange.
    for (const auto &[uuid, item] : m_listedRecipeItems)
        if (item.kind != BRWSyncBaseline::Recipes
            && (item.owner == recipeUUID || item.ownerRecipe == recipeUUID))
            m_host.amendments().partnerLacks(item.kind, uuid);
}

bool BRWSyncListeningRole::namesLibraryItemOrGroup(const QString &uuid)
{
    if (!m_libraryAndGroupIdentities) {
        // Read once per exchange, and only when a delete list names what no recipe here is.
        std::set<QString> identities = m_offeredGroups;
        const BRWSyncBaseline &since = m_host.baseline();
        for (int k = 0; k <= BRWSyncDataStore::kLibraryCount; ++k) {
            const bool groups = k == BRWSyncDataStore::kLibraryCount;
            const Value items = groups
                ? SyncVocabulary::convertGroupsFileToMergingFormat(m_host.store().groups())
                : m_host.store().library(k);
            for (const auto &[id, entry] : items.map())
                identities.insert(id);
            const QString kind = groups ? BRWSyncBaseline::Groups : SyncVocabulary::libraryIndexKey(k);
            for (const auto &[id, date] : since.record()[kind].map())
                identities.insert(id);
            if (!groups && m_offeredLibrary[k])
                identities.insert(m_offeredLibrary[k]->begin(), m_offeredLibrary[k]->end());
        }
        m_libraryAndGroupIdentities = std::move(identities);
    }
    return m_libraryAndGroupIdentities->count(uuid) > 0;
}

bool BRWSyncListeningRole::deletionAllowed(const QString &uuid)
{
    // Only what this side listed may go, and only when this side has not changed it since the
    // last finished exchange; entries that name nothing here (the libraries' and groups'
    // deletions) change nothing.
    const auto listed = m_listedRecipeItems.find(uuid);
    if (listed == m_listedRecipeItems.end())
        return !m_host.refusedAsAnotherKind(3, uuid);
    const Listed &item = listed->second;
    const BRWSyncBaseline &since = m_host.baseline();
    if (!since.guardsOwnChanges())
        return true;
    if (item.kind == BRWSyncBaseline::Pictures)
        return !since.pictureChangedSince(uuid, item.date);
    return !since.changedSince(item.kind, uuid, item.date) && !batchChangedHere(uuid);
}

bool BRWSyncListeningRole::batchChangedHere(const QString &recipeUUID)
{
    const BRWSyncBaseline &since = m_host.baseline();
    for (const auto &[batchUUID, batch] : m_listedRecipeItems)
        if (batch.kind == BRWSyncBaseline::Batches && batch.owner == recipeUUID
            && since.changedSince(BRWSyncBaseline::Batches, batchUUID, batch.date))
            return true;
    return false;
}

void BRWSyncListeningRole::relinkKept(const QString &uuid, const Listed &item)
{
    Value recipe = m_recipeIndex[item.kind == BRWSyncBaseline::Batches ? item.owner : item.ownerRecipe];
    if (!recipe.isDictionary())
        return; // the owner is not relinked at all: it keeps what it has
    recipe = recipe.mutableCopy();
    const auto appendOnce = [](Value &owner, const QString &key, const Value &value, const Value &id) {
        Value list = owner[key].isArray() ? owner[key].mutableCopy() : Value::array();
        for (const Value &present : list.items())
            if ((present.isDictionary() ? present[BRWRecordKeys::UUID] : present) == id)
                return;
        list.append(value);
        owner.set(key, list);
    };
    if (item.kind == BRWSyncBaseline::Batches) {
        appendOnce(recipe, QStringLiteral("Batches"), item.entry, uuid);
    } else if (item.owner == item.ownerRecipe) {
        appendOnce(recipe, QStringLiteral("Images"), uuid, uuid);
    } else {
        Value batches = recipe[BRWRecordKeys::Batches].isArray()
            ? recipe[BRWRecordKeys::Batches].mutableCopy()
            : Value::array();
        for (int i = 0; i < batches.size(); ++i) {
            if (batches[i][BRWRecordKeys::UUID].toString() != item.owner)
                continue;
            Value batch = batches[i].mutableCopy();
            appendOnce(batch, QStringLiteral("Images"), uuid, uuid);
            batches.set(i, batch);
        }
        recipe.set(BRWRecordKeys::Batches, batches);
    }
    m_recipeIndex.set(recipe[BRWRecordKeys::UUID].toString(), recipe);
}

void BRWSyncListeningRole::sendGroups()
{
    m_host.sendStatusMessage(QStringLiteral("Updating Groups"));
    const Value groups = m_host.store().groups();
    const Value offered = SyncVocabulary::convertGroupsFileToMergingFormat(groups);
    for (const auto &[uuid, group] : offered.map())
        m_offeredGroups.insert(uuid);
    m_ownCopies.set(BRWSyncBaseline::Groups, BRWSyncBaseline::entriesOf(offered));
    m_heldThere.set(
        BRWSyncBaseline::Groups, heldThereOf(BRWSyncBaseline::Groups, offered, m_host.baseline()));
    Value presented;
    const Value dated = offeredForMerge(BRWSyncBaseline::Groups, offered, m_host.baseline(), presented);
    m_presented.set(BRWSyncBaseline::Groups, presented);
    m_offeredAfterGiven.set(BRWSyncBaseline::Groups,
        offeredAfterGivenOf(BRWSyncBaseline::Groups, offered, m_host.baseline(), presented));
    if (dated.isSameContainer(offered)) {
        m_host.sendSyncMessageWithTag(BRWSyncTagGroups, groups);
        return;
    }
    Value list = Value::array();
    for (const Value &group : groups[BRWRecordKeys::Groups].items())
        list.append(dated[group[BRWRecordKeys::UUID].toString()].isDictionary()
                ? dated[group[BRWRecordKeys::UUID].toString()]
                : group);
    m_host.sendSyncMessageWithTag(BRWSyncTagGroups, Value::dictionary({ { BRWRecordKeys::Groups, list } }));
}

void BRWSyncListeningRole::receivedGroupsFromMac(const MTMessage &message)
{
    const auto received = BRWSyncPayloads::groupsList(m_host.payload(message));
    if (!received) {
        m_host.protocolViolation(QStringLiteral("the merged groups are missing or malformed"));
        return;
    }
    Value readable = SyncVocabulary::convertGroupsFileToMergingFormat(*received);
    const std::vector<BRWSyncPayloads::LeftOut> leftOut = BRWSyncPayloads::takeUnreadable(readable);
    m_host.reportLeftOut(BRWSyncBaseline::Groups, leftOut);
    if (!m_host.admitted(m_host.identities().admit(BRWSyncBaseline::Groups, readable)))
        return;
    m_host.checkDelivery(Value::dictionary({ { BRWSyncBaseline::Groups,
                             asOwnCopies(BRWSyncBaseline::Groups, BRWSyncBaseline::entriesOf(readable)) } }),
        { BRWSyncBaseline::Groups }, false,
        Value::dictionary({ { BRWSyncBaseline::Groups, identitiesOf(&m_offeredGroups) } }));
    const Value local = SyncVocabulary::convertGroupsFileToMergingFormat(m_host.store().groups());
    m_host.reportUnreceivedChanges(BRWSyncBaseline::Groups, [&](const QString &uuid) { return local[uuid]; });
    const Value adopted = adoptResult(
        local, keepingOwnOf(leftOut, local, readable), BRWSyncBaseline::Groups, &m_offeredGroups);
    Value groups = Value::array();
    for (const auto &[uuid, adoptedGroup] : adopted.map()) {
        // A recipe kept against the delete list stays in the groups that listed it here.
        Value group = adoptedGroup.mutableCopy();
        Value contents = group[BRWRecordKeys::KeysOfContents].isArray()
            ? group[BRWRecordKeys::KeysOfContents].mutableCopy()
            : Value::array();
        for (const Value &recipe : local[uuid][BRWRecordKeys::KeysOfContents].items()) {
            const auto listed = contents.items();
            if (m_keptRecipes.count(recipe.toString())
                && std::find(listed.begin(), listed.end(), recipe) == listed.end())
                contents.append(recipe);
        }
        group.set(BRWRecordKeys::KeysOfContents, contents);
        groups.append(group);
    }
    m_host.store().updateGroups(Value::dictionary({ { BRWRecordKeys::Groups, groups } }));
    m_holdsPartnersResult = true;
    m_host.sendSyncMessageWithTag(BRWSyncTagMergedGroupsAck);
}

// ---- End ----------------------------------------------------------------------------------

void BRWSyncListeningRole::finalizeSyncOnIphone()
{
    // The coordinator may drop the engine, and with it this role, when it hears of the end.
    BRWSyncRoleHost &host = m_host;
    QPointer<QObject> alive(host.engineObject());
    noteLibrariesUnseen();
    host.settleExchange(m_recipeIndex, [&host, alive](BRWSyncRoleHost::Settlement settlement) {
        if (settlement == BRWSyncRoleHost::Settlement::SaveFailed)
            return;
        const bool saved = settlement == BRWSyncRoleHost::Settlement::Saved;
        if (BRWSyncServerDelegate *delegate = host.delegate()) {
            if (saved)
                delegate->finalizeSyncWithPartner(host.partnerInfo());
            else
                delegate->resetSyncDueToSyncErrorWithPartner(host.partnerInfo());
        }
        if (alive)
            NotificationCenter::defaultCenter().post(
                saved ? SyncVocabulary::SyncCompletedNotification : SyncVocabulary::SyncErroredNotification,
                alive.data());
    });
}

void BRWSyncListeningRole::noteLibrariesUnseen()
{
    for (int k = 0; k < BRWSyncDataStore::kLibraryCount; ++k)
        if (!m_libraryTravelled[k])
            m_host.amendments().partnerUnseen(SyncVocabulary::libraryIndexKey(k));
}

Value BRWSyncListeningRole::heldBeforeResult(const Value &record, const BRWSyncBaseline &since) const
{
    Value own = m_ownCopies.mutableCopy();
    if (m_recipeIndexListed) {
        std::map<QString, Value> listed; // kind -> identity -> {"DateLastModified": date}
        for (const auto &[uuid, item] : m_listedRecipeItems) {
            Value &items = listed[item.kind];
            if (!items.isDictionary())
                items = Value::dictionary();
            items.set(uuid, Value::dictionary({ { BRWRecordKeys::DateLastModified, item.date } }));
        }
        for (const QString &kind :
            { BRWSyncBaseline::Recipes, BRWSyncBaseline::Batches, BRWSyncBaseline::Pictures })
            own.set(kind, BRWSyncBaseline::entriesOf(listed[kind]));
    }
    Value before = Value::dictionary();
    for (const auto &[kind, ownCopies] : own.map()) {
        const Value recorded = since.hasRecord() ? since.record()[kind] : Value();
        Value held = recorded.isDictionary() ? recorded.mutableCopy() : Value::dictionary();
        // The partner's own copy in the result: it holds it whether or not it kept the exchange.
        for (const auto &[uuid, date] : record[kind].map())
            if (!BRWSyncBaseline::sameOfferedDate(date, ownCopies[uuid]))
                held.set(uuid, date);
        // Deleted there: it lacks it either way.
        if (recorded.isDictionary())
            for (const auto &[uuid, date] : recorded.map())
                if (!record[kind][uuid].isDate() && ownCopies[uuid].isDate())
                    held.remove(uuid);
        before.set(kind, held);
    }
    return before;
}
