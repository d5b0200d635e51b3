// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWSyncConnectingRole.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"
#include "calculations/Safety.h"
#include "sync/BRWSyncDataStore.h"
#include "sync/BRWSyncMerge.h"
#include "sync/BRWSyncPayloads.h"
#include "sync/BRWSyncServerDelegate.h"
#include "sync/MTMessage.h"
#include "sync/SyncVocabulary.h"

#include <QLoggingCategory>

#include <memory>
#include <set>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcSync)

namespace
{

QString formatted(const QString &key, const QString &argument)
{
    return Localized_String(key).replace(QStringLiteral("%@"), argument);
}

} // namespace

bool BRWSyncConnectingRole::receive(const MTMessage &message)
{
    const int tag = message.tag();
    if (tag >= BRWSyncTagFirstLibraryRequest && tag <= BRWSyncTagLastLibraryAck) {
        switch ((tag - BRWSyncTagFirstLibraryRequest) % 4) {
        case 1: {
            const auto library = BRWSyncPayloads::libraryDictionary(m_host.payload(message));
            receivedFileForMerging(tag, library ? *library : Value());
            return true;
        }
        case 3:
            fileReplacementAckReceived(tag);
            return true;
        default:
            return false;
        }
    }
    switch (tag) {
    case BRWSyncTagReady:
        bothReadyForSync();
        return true;
    case BRWSyncTagIndex:
        indexesReceived(message);
        return true;
    case BRWSyncTagRecipeIndex:
        processRecipeIndex(message);
        return true;
    case BRWSyncTagMergedRecipeIndexAck:
    case BRWSyncTagPushedItemAck:
        pushRecipeToiPhone();
        return true;
    case BRWSyncTagGroups:
        processGroupsList(message);
        return true;
    case BRWSyncTagMergedGroupsAck:
        finalizeSyncOnMac();
        return true;
    case BRWSyncTagPulledItem:
        receivedRecipeFromiPhone(message);
        return true;
    case BRWSyncTagDeleteListAck:
        requestGroupsListFromIphone();
        return true;
    default:
        return false;
    }
}

void BRWSyncConnectingRole::startConversation()
{
    m_syncing = true;
    m_didError = false;
    m_partnerCopies = Value::dictionary();
    m_host.sendSyncMessageWithTag(BRWSyncTagOpen);
}

void BRWSyncConnectingRole::bothReadyForSync()
{
    m_host.sendStatusMessage(QStringLiteral("Requesting Indexes"));
    m_host.sendSyncMessageWithTag(BRWSyncTagIndexRequest);
}

// ---- Libraries ----------------------------------------------------------------------------

void BRWSyncConnectingRole::indexesReceived(const MTMessage &message)
{
    m_partnerIndexes = BRWSyncPayloads::libraryIndex(m_host.payload(message));
    checkIfRequestFile(BRWSyncTagFirstLibraryRequest);
}

void BRWSyncConnectingRole::checkIfRequestFile(int tag)
{
    const int k = SyncVocabulary::libraryOfTag(tag);
    const QString name = SyncVocabulary::libraryName(k);
    const Value lastSync = m_host.dateLastSync();
    const Value partnerDate = m_partnerIndexes[SyncVocabulary::libraryIndexKey(k)];
    qCDebug(lcSync) << "Date of Last Sync:" << lastSync.toDateTime() << "Date of" << name << "on iPhone"
                    << partnerDate.toDateTime();
    // The partner's date is on the partner's clock and says nothing against this side's end of
    // the last exchange: with a record of that exchange every library it lists is asked for,
    // whatever its date reads, and the record tells what changed. Only without one (a first
    // exchange, where the last-sync date is the distant past) does the date decide, and in a first
    // exchange any date does, the distant past itself too.
    const BRWSyncBaseline &since = m_host.baseline();
    const bool ask = since.hasRecord()
        ? m_partnerIndexes.contains(SyncVocabulary::libraryIndexKey(k))
        : partnerDate.isDate() && (since.firstExchange() || BRWSyncPayloads::isLater(partnerDate, lastSync));
    if (ask) {
        if (m_host.delegate())
            m_host.delegate()->serverStatusMessage(
                formatted(QStringLiteral("Requesting \"%@\" From Device"), name), 0, 1);
        m_host.sendSyncMessageWithTag(tag);
        return;
    }
    receivedFileForMerging(tag + 1, Value());
}

void BRWSyncConnectingRole::receivedFileForMerging(int tag, const Value &received)
{
    if (!received.isDictionary()) {
        mergeLibrary(tag, received, {});
        return;
    }
    const QString kind = SyncVocabulary::libraryIndexKey(SyncVocabulary::libraryOfTag(tag));
    Value readable = received;
    const std::vector<BRWSyncPayloads::LeftOut> leftOut = BRWSyncPayloads::takeUnreadable(readable);
    m_host.reportLeftOut(kind, leftOut);
    // The library's identities are checked against all of this side's, its recipes' among them.
    m_host.readOwnRecipeIndex([this, tag, kind, readable, leftOut](const Value &) {
        if (m_host.admitted(m_host.identities().admit(kind, readable)))
            mergeLibrary(tag, readable, leftOut);
    });
}

namespace
{

Value withEntries(Value file, const Value &entries)
{
    if (entries.isEmpty())
        return file;
    file = file.isDictionary() ? file.mutableCopy() : Value::dictionary();
    for (const auto &[uuid, entry] : entries.map())
        file.set(uuid, entry);
    return file;
}

} // namespace

BRWSyncConnectingRole::LeftAsTheyAre BRWSyncConnectingRole::leaveAsTheyAre(
    const std::vector<BRWSyncPayloads::LeftOut> &leftOut, Value &local, const std::function<Value()> &own)
{
    LeftAsTheyAre kept;
    if (leftOut.empty())
        return kept;
    const Value ownFile = local.isDictionary() ? local : own();
    if (local.isDictionary())
        local = local.mutableCopy();
    for (const BRWSyncPayloads::LeftOut &entry : leftOut) {
        if (ownFile.contains(entry.uuid))
            kept.here.set(entry.uuid, ownFile[entry.uuid]);
        kept.there.set(entry.uuid, entry.entry);
        if (local.isDictionary())
            local.remove(entry.uuid);
    }
    return kept;
}

void BRWSyncConnectingRole::mergeLibrary(
    int tag, const Value &received, const std::vector<BRWSyncPayloads::LeftOut> &leftOut)
{
    BRWSyncDataStore *store = &m_host.store();
    const int k = SyncVocabulary::libraryOfTag(tag);
    const QString name = SyncVocabulary::libraryName(k);
    const QString kind = SyncVocabulary::libraryIndexKey(k);
    const Value partnerCopies = BRWSyncBaseline::entriesOf(received);
    if (received.isDictionary()) {
        m_host.checkDelivery(Value::dictionary({ { kind, partnerCopies } }), { kind }, true);
        reportGivenAgain(kind, store->library(k));
    }
    const Value lastSync = m_host.dateLastSync();
    const bool recorded = m_host.baseline().hasRecord();
    // With a record this side's library always takes part, so the result always travels and
    // both sides end with the same library, which the next record describes.
    Value local;
    if (recorded || m_host.baseline().firstExchange()
        || BRWSyncPayloads::isLater(store->libraryDate(k), lastSync))
        local = store->library(k);
    // An item of the partner's left out for its date stays as it is on both sides: this side's
    // copy (if any) here, the partner's there.
    const LeftAsTheyAre kept = leaveAsTheyAre(leftOut, local, [store, k] { return store->library(k); });
    // An empty library the partner was asked for is its answer (it deleted every item); with a
    // record, that is told apart from a library that was not asked for.
    const bool hasReceived = received.isDictionary() && (!received.isEmpty() || recorded);
    const bool hasLocal = local.isDictionary();
    if (!hasReceived && !hasLocal) {
        goOnAfterLibrary(tag);
        return;
    }
    if (!hasReceived) {
        reportKeptChangeGiven(kind, local, received);
        if (m_host.delegate())
            m_host.delegate()->serverStatusMessage(
                formatted(QStringLiteral("Sending \"%@\" To Device"), name), 0, 1);
        m_partnerCopies.set(kind, partnerCopies);
        m_host.sendSyncMessageWithTag(tag + 1, withEntries(local, kept.there));
        return;
    }
    if (!hasLocal) {
        store->replaceLibrary(k, withEntries(received, kept.here));
        goOnAfterLibrary(tag);
        return;
    }
    const Value merged = mergeDataFile(received, local, m_host.baseline(), false, kind);
    reportKeptChangeGiven(kind, merged, received);
    store->replaceLibrary(k, withEntries(merged, kept.here));
    m_partnerCopies.set(kind, partnerCopies);
    if (m_host.delegate())
        m_host.delegate()->serverStatusMessage(
            formatted(QStringLiteral("Sending \"%@\" To Device"), name), 0, 1);
    m_host.sendSyncMessageWithTag(tag + 1, withEntries(merged, kept.there));
}

namespace
{

bool namesPicture(const Value &owner, const QString &uuid)
{
    for (const Value &picture : owner[BRWRecordKeys::Images].items())
        if (picture.toString() == uuid)
            return true;
    return false;
}

// The item of that kind as this side holds it (local: a library or the groups, or for a recipe,
// batch or picture this side's recipe index), or null.
Value heldHere(const QString &kind, const QString &uuid, const Value &local)
{
    if (kind != BRWSyncBaseline::Batches && kind != BRWSyncBaseline::Pictures)
        return local[uuid];
    for (const auto &[recipeUUID, recipe] : local.map()) {
        if (kind == BRWSyncBaseline::Pictures && namesPicture(recipe, uuid))
            return Value::dictionary({ { BRWRecordKeys::UUID, uuid } });
        for (const Value &batch : recipe[BRWRecordKeys::Batches].items()) {
            if (kind == BRWSyncBaseline::Batches && batch[BRWRecordKeys::UUID].toString() == uuid)
                return batch;
            if (kind == BRWSyncBaseline::Pictures && namesPicture(batch, uuid))
                return Value::dictionary({ { BRWRecordKeys::UUID, uuid } });
        }
    }
    return Value();
}

// The recipes (without their batches) or the batches of a recipe index, identity -> entry, as
// the libraries' files are keyed.
Value recipeEntriesByKind(const QString &kind, const Value &index)
{
    Value entries = Value::dictionary();
    for (const auto &[uuid, recipe] : index.map()) {
        if (kind == BRWSyncBaseline::Recipes) {
            Value entry = recipe.mutableCopy();
            entry.remove(BRWRecordKeys::Batches);
            entries.set(uuid, entry);
            continue;
        }
        for (const Value &batch : recipe[BRWRecordKeys::Batches].items())
            entries.set(batch[BRWRecordKeys::UUID].toString(), batch);
    }
    return entries;
}

} // namespace

void BRWSyncConnectingRole::reportGivenAgain(const QString &kind, const Value &local)
{
    m_host.reportUnreceivedChanges(kind, [&](const QString &uuid) { return heldHere(kind, uuid, local); });
    for (const auto &[uuid, given] : m_host.baseline().unconfirmedOf(kind).map()) {
        const Value entry = heldHere(kind, uuid, local);
        if (!entry.isDictionary())
            continue;
        m_host.report(SyncVocabulary::givenAgainReport(SyncVocabulary::kindItemDescription(kind, entry)));
        // The partner lacks it, perhaps deleted there, until an exchange that gives it ends there
        // too: another such exchange gives it again with a line. (A picture goes with its owner.)
        if (kind != BRWSyncBaseline::Pictures)
            m_host.amendments().partnerDeleted(kind, uuid);
    }
}

void BRWSyncConnectingRole::reportKeptChangeGiven(
    const QString &kind, const Value &sent, const Value &received)
{
    // Kept here over the partner's change at an earlier sync, and sent now in place of the
    // partner's own copy; or deleted here since, and left out of what is sent, which the partner
    // makes its own: its own change goes too. (A library not asked for is one the partner did not
    // change: it still holds its copy.)
    const BRWSyncBaseline &since = m_host.baseline();
    for (const auto &[uuid, mark] : since.keptOverOf(kind).map()) {
        const Value item = sent[uuid];
        if (item.isDictionary() && !Safety::equalAsCoded(item, received[uuid]))
            m_host.report(SyncVocabulary::keptChangeGivenReport(kind, item));
        else if (!item.isDictionary() && (!received.isDictionary() || received[uuid].isDictionary()))
            m_host.report(SyncVocabulary::keptChangeDeletedReport(kind, uuid, received[uuid]));
    }
}

void BRWSyncConnectingRole::fileReplacementAckReceived(int tag)
{
    if (tag == BRWSyncTagLastLibraryAck)
        startProcessingRecipeData();
    else
        checkIfRequestFile(tag + 1);
}

void BRWSyncConnectingRole::goOnAfterLibrary(int tag)
{
    // tag is the library message 1010 + 4k.
    if (SyncVocabulary::libraryOfTag(tag) >= BRWSyncDataStore::kLibraryCount - 1)
        startProcessingRecipeData();
    else
        checkIfRequestFile(tag + 3);
}

Value BRWSyncConnectingRole::mergeDataFile(const Value &received, const Value &local,
    const BRWSyncBaseline &since, bool isRecipeIndex, const QString &kind)
{
    return takeMerged(BRWSyncMerge::merge(received, local, since, isRecipeIndex, kind));
}

Value BRWSyncConnectingRole::takeMerged(const BRWSyncMerge::Result &result)
{
    reportConflicts(result.conflicts);
    for (const Value &item : result.filesToPush.items())
        m_filesToPush.append(item);
    for (const Value &item : result.filesToPull.items())
        m_filesToPull.append(item);
    for (const Value &item : result.filesToDelete.items())
        m_filesToDelete.append(item);
    return result.merged;
}

void BRWSyncConnectingRole::reportConflicts(const Value &conflicts)
{
    for (const Value &conflict : conflicts.items()) {
        // Deleted there and given back: the partner lacks it until an exchange that gives it ends
        // there too; should this one never reach it, the next gives it again, and says so.
        if (conflict.contains("DeletedHere") && !conflict["DeletedHere"].boolValue())
            m_host.amendments().partnerDeleted(
                conflict["Kind"].toString(), conflict[BRWRecordKeys::UUID].toString());
        // An item given again (reportGivenAgain) was not changed here since the last sync: its
        // record only counts it so, and its line says why.
        if (conflict.contains("DeletedHere") && !conflict["DeletedHere"].boolValue()
            && m_host.baseline().unconfirmed(
                conflict["Kind"].toString(), conflict[BRWRecordKeys::UUID].toString()))
            continue;
        const QString kind = conflict["Kind"].toString();
        const QString uuid = conflict[BRWRecordKeys::UUID].toString();
        // Kept here against the partner's deletion at an exchange before, and given again now.
        const bool givenAgain = conflict.contains("DeletedHere") && !conflict["DeletedHere"].boolValue()
            && !m_host.baseline().isRecorded(kind, uuid) && m_host.baseline().removedThere(kind, uuid);
        const QString text = givenAgain
            ? SyncVocabulary::keptAgainstDeletionGivenReport(kind, conflict["Item"])
            : conflict.contains("DeletedHere")
            ? SyncVocabulary::deletionUndoneReport(conflict["Kind"].toString(), conflict["Item"],
                conflict["DeletedHere"].boolValue(), conflict["ForABatch"].boolValue())
            : SyncVocabulary::conflictReport(
                conflict["Kind"].toString(), conflict["Item"], conflict["KeptReceived"].boolValue());
        qCInfo(lcSync).noquote() << text;
        if (m_host.delegate())
            m_host.delegate()->serverStatusMessage(text, 0, 1);
    }
}

// ---- Recipe index -------------------------------------------------------------------------

void BRWSyncConnectingRole::startProcessingRecipeData()
{
    m_host.sendSyncMessageWithTag(BRWSyncTagRecipeIndexRequest);
}

void BRWSyncConnectingRole::processRecipeIndex(const MTMessage &message)
{
    m_host.readOwnRecipeIndex(
        [this, payload = m_host.payload(message)](const Value &own) { mergeRecipeIndex(payload, own); });
}

void BRWSyncConnectingRole::mergeRecipeIndex(const Value &payload, const Value &own)
{
    // Checking and merging thousands of recipes takes a while: it needs nothing but the two
    // indexes, the record of the last exchange and the identities known so far, which go with
    // the work and come back with it.
    struct Checked {
        std::optional<Value> index;
        std::vector<BRWSyncPayloads::LeftOut> leftOut;
        BRWSyncMerge::Result merged;
        QString refusal;
        BRWSyncIdentities::Names names;
        BRWSyncBaseline since;
        Value partnerCopies;
        Value local;
    };
    auto checked = std::make_shared<Checked>();
    checked->names = m_host.identities().takeNames();
    checked->since = m_host.baseline();
    m_host.runAside(payload.size() + own.size(), [payload, own, checked, this] {
        checked->index = BRWSyncPayloads::recipeIndex(payload);
        if (checked->index) {
            // A recipe of the partner's whose dates (or a batch's) do not read is left out of the
            // merge on both sides: nothing of it travels, is deleted or is relinked.
            checked->leftOut = BRWSyncPayloads::takeUnreadable(*checked->index);
            checked->refusal = BRWSyncIdentities::admitRecipeIndex(checked->names, *checked->index);
            Value local = BRWSyncPayloads::recipeIndex(own).value_or(own);
            checked->local = local;
            leaveAsTheyAre(checked->leftOut, local, [] { return Value::dictionary(); });
            checked->partnerCopies = BRWSyncBaseline::recipeEntriesOf(*checked->index);
            checked->since.checkDelivery(checked->partnerCopies,
                { BRWSyncBaseline::Recipes, BRWSyncBaseline::Batches, BRWSyncBaseline::Pictures }, true);
            checked->merged = BRWSyncMerge::merge(*checked->index, local, checked->since, true);
        }
        return [checked, this] {
            m_host.identities().giveBack(std::move(checked->names));
            m_host.reportLeftOut(BRWSyncBaseline::Recipes, checked->leftOut);
            // Read as an empty index, a missing one would delete every recipe not changed since
            // the last exchange on both sides: the exchange ends instead.
            if (!checked->index) {
                m_host.protocolViolation(
                    QStringLiteral("the partner's recipe index is missing or malformed"));
                return;
            }
            if (!m_host.admitted(checked->refusal))
                return;
            m_host.adoptBaseline(checked->since);
            for (const QString &kind :
                { BRWSyncBaseline::Recipes, BRWSyncBaseline::Batches, BRWSyncBaseline::Pictures })
                reportGivenAgain(kind, checked->local);
            for (const auto &[kind, copies] : checked->partnerCopies.map())
                m_partnerCopies.set(kind, copies);
            m_recipeIndex = takeMerged(checked->merged);
            for (const QString &kind : { BRWSyncBaseline::Recipes, BRWSyncBaseline::Batches })
                reportKeptChangeGiven(kind, recipeEntriesByKind(kind, m_recipeIndex),
                    recipeEntriesByKind(kind, *checked->index));
            m_host.sendSyncMessageWithTag(BRWSyncTagMergedRecipeIndex, m_recipeIndex);
        };
    });
}

// ---- Items --------------------------------------------------------------------------------

void BRWSyncConnectingRole::pushRecipeToiPhone()
{
    if (!m_syncing) {
        m_host.protocolViolation(QStringLiteral("asked to push items by the side that answers"));
        return;
    }
    while (!m_filesToPush.isEmpty()) {
        m_host.sendStatusMessage(
            QStringLiteral("Sending Recipes, Batches and Images"), 0, m_filesToPush.size());
        const Value payload = m_host.payloadForItem(m_filesToPush[0]);
        m_filesToPush.removeAt(0);
        if (payload.isDictionary()) {
            m_host.sendSyncMessageWithTag(BRWSyncTagPushedItem, payload);
            return;
        }
    }
    pullRecipeFromiPhone();
}

void BRWSyncConnectingRole::pullRecipeFromiPhone()
{
    if (m_filesToPull.isEmpty()) {
        sendDeleteList();
        return;
    }
    m_host.sendStatusMessage(QStringLiteral("Requesting Recipes From Device"));
    const Value item = m_filesToPull[0];
    m_filesToPull.removeAt(0);
    m_pendingPull = item;
    m_host.sendSyncMessageWithTag(BRWSyncTagPullRequest, item);
}

void BRWSyncConnectingRole::receivedRecipeFromiPhone(const MTMessage &message)
{
    if (!m_syncing) {
        m_host.protocolViolation(QStringLiteral("sent a pulled item that nobody asked for"));
        return;
    }
    // A partner that no longer has the item answers without one; anything else must be the
    // item asked for.
    if (message.dataContent() && !message.dataContent()->isEmpty()) {
        const Value payload = m_host.payload(message);
        // An item whose text does not read is left out, named as far as it names itself.
        if (payload.isNull()) {
            pullRecipeFromiPhone();
            return;
        }
        if (payload[BRWRecordKeys::UUID] != m_pendingPull[BRWRecordKeys::UUID]
            || payload[BRWRecordKeys::Type] != m_pendingPull[BRWRecordKeys::Type]) {
            m_host.protocolViolation(QStringLiteral("the partner sent another item than the one asked for"));
            return;
        }
        if (!m_host.leftOutForItsDate(payload) && !m_host.storeItem(payload))
            return;
    }
    pullRecipeFromiPhone();
}

// ---- Deletions and groups -----------------------------------------------------------------

void BRWSyncConnectingRole::sendDeleteList()
{
    if (m_filesToDelete.isEmpty()) {
        requestGroupsListFromIphone();
        return;
    }
    m_host.processDeleteList(m_filesToDelete);
    m_host.sendStatusMessage(QStringLiteral("Removing Unwanted Recipes"));
    m_host.sendSyncMessageWithTag(BRWSyncTagDeleteList, Value::dictionary({ { "List", m_filesToDelete } }));
}

void BRWSyncConnectingRole::requestGroupsListFromIphone()
{
    if (!m_syncing) {
        m_host.protocolViolation(QStringLiteral("asked for groups by the side that answers"));
        return;
    }
    m_host.sendStatusMessage(QStringLiteral("Updating Groups"));
    m_host.sendSyncMessageWithTag(BRWSyncTagGroupsRequest);
}

void BRWSyncConnectingRole::processGroupsList(const MTMessage &message)
{
    // A missing list would read as "the partner has no groups" and delete them here.
    const auto received = BRWSyncPayloads::groupsList(m_host.payload(message));
    if (!received) {
        m_host.protocolViolation(QStringLiteral("the partner's groups are missing or malformed"));
        return;
    }
    Value readable = SyncVocabulary::convertGroupsFileToMergingFormat(*received);
    const std::vector<BRWSyncPayloads::LeftOut> leftOut = BRWSyncPayloads::takeUnreadable(readable);
    m_host.reportLeftOut(BRWSyncBaseline::Groups, leftOut);
    if (!m_host.admitted(m_host.identities().admit(BRWSyncBaseline::Groups, readable)))
        return;
    const Value partnerCopies = BRWSyncBaseline::entriesOf(readable);
    m_host.checkDelivery(
        Value::dictionary({ { BRWSyncBaseline::Groups, partnerCopies } }), { BRWSyncBaseline::Groups }, true);
    m_partnerCopies.set(BRWSyncBaseline::Groups, partnerCopies);
    BRWSyncDataStore *store = &m_host.store();
    Value local = SyncVocabulary::convertGroupsFileToMergingFormat(store->groups());
    reportGivenAgain(BRWSyncBaseline::Groups, local);
    // A group of the partner's left out for its date stays as it is on both sides.
    const LeftAsTheyAre kept = leaveAsTheyAre(leftOut, local, [] { return Value(); });
    const Value merged = mergeDataFile(readable, local, m_host.baseline(), false, BRWSyncBaseline::Groups);
    reportKeptChangeGiven(BRWSyncBaseline::Groups, merged, readable);
    std::set<QString> deletedRecipes;
    for (const Value &item : m_filesToDelete.items())
        if (item[BRWRecordKeys::Type].intValue() == 0)
            deletedRecipes.insert(item[BRWRecordKeys::UUID].toString());
    Value groups = Value::array();
    for (const auto &[uuid, group] : merged.map()) {
        Value contents = group[BRWRecordKeys::KeysOfContents].isArray() ? group[BRWRecordKeys::KeysOfContents]
                                                                        : Value::array();
        for (int i = contents.size() - 1; i >= 0; --i)
            if (deletedRecipes.count(contents[i].toString()))
                contents.removeAt(i);
        Value kept = group;
        kept.set(BRWRecordKeys::KeysOfContents, contents);
        groups.append(kept);
    }
    const auto listWith = [&groups](const Value &kept) {
        Value all = groups.mutableCopy();
        for (const auto &[uuid, group] : kept.map())
            all.append(group);
        return Value::dictionary({ { BRWRecordKeys::Groups, all } });
    };
    store->updateGroups(listWith(kept.here));
    m_host.sendSyncMessageWithTag(BRWSyncTagMergedGroups, listWith(kept.there));
}

// ---- End ----------------------------------------------------------------------------------

void BRWSyncConnectingRole::finalizeSyncOnMac()
{
    if (!m_syncing) {
        m_host.protocolViolation(QStringLiteral("asked to end an exchange this side did not start"));
        return;
    }
    m_host.settleExchange(m_recipeIndex, [this](BRWSyncRoleHost::Settlement settlement) {
        if (settlement == BRWSyncRoleHost::Settlement::SaveFailed)
            return;
        m_didError = settlement == BRWSyncRoleHost::Settlement::RolledBack;
        m_host.sendSyncMessageWithTag(BRWSyncTagEnd);
        if (BRWSyncServerDelegate *delegate = m_host.delegate()) {
            if (m_didError)
                delegate->resetSyncDueToSyncErrorWithPartner(m_host.partnerInfo());
            else
                delegate->finalizeSyncWithPartner(m_host.partnerInfo());
        }
    });
}
