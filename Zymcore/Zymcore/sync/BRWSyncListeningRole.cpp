// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWSyncListeningRole.h"

#include "calculations/LocalizedString.h"
#include "platform/NotificationCenter.h"
#include "sync/BRWSyncMerge.h"
#include "sync/BRWSyncPayloads.h"
#include "sync/BRWSyncServer.h"

#include <QPointer>

void BRWSyncListeningRole::readyForSync()
{
    m_host.sendStatusMessage(QStringLiteral("Ready For Sync"));
    m_host.sendSyncMessageWithTag(BRWSyncTagReady);
}

// ---- Libraries ----------------------------------------------------------------------------

void BRWSyncListeningRole::sendIndexes()
{
    m_host.sendStatusMessage(QStringLiteral("Sending Indexes"));
    Value index = Value::dictionary();
    for (int k = 0; k < BRWSyncDataStore::kLibraryCount; ++k) {
        const Value date = m_host.store().libraryDate(k);
        if (date.isDate())
            index.set(BRWSyncServer::libraryIndexKey(k), date);
    }
    m_host.sendSyncMessageWithTag(BRWSyncTagIndex, index);
}

void BRWSyncListeningRole::sendLibrary(int tag)
{
    const int k = BRWSyncServer::libraryOfTag(tag);
    m_host.sendStatusMessage(BRWSyncServer::librarySendingStatus(k));
    const Value library = m_host.store().library(k);
    m_offeredLibrary[k].emplace();
    for (const auto &[uuid, item] : library.map())
        m_offeredLibrary[k]->insert(uuid);
    m_host.sendSyncMessageWithTag(tag + 1, library);
}

void BRWSyncListeningRole::receivedFileForReplacement(const MTMessage &message)
{
    // A result without a usable library would empty this side's library: it ends the exchange
    // instead, and nothing of it is kept.
    const auto library
        = BRWSyncPayloads::libraryDictionary(BRWSyncServer::dictionaryFromData(message.dataContent()));
    if (!library) {
        m_host.protocolViolation(
            QStringLiteral("library result %1 is missing or malformed").arg(message.tag()));
        return;
    }
    // A library the merging side did not ask for comes back as its own copy: nothing of it was
    // offered, and only what this side left unchanged since the last exchange may go.
    const int k = BRWSyncServer::libraryOfTag(message.tag());
    const std::set<QString> *offered = m_offeredLibrary[k] ? &*m_offeredLibrary[k] : nullptr;
    const Value local = m_host.store().library(k);
    if (!removalsAllowed(local, *library, offered, k))
        return;
    if (!offered && m_host.baseline().hasRecord()) {
        // Nor may a copy the merging side made without seeing this side's overwrite an item
        // changed here since the last exchange (which only the record of that exchange tells
        // apart from the partner's own copy of it).
        const QString replaced = BRWSyncMerge::forbiddenReplacement(
            local, *library, m_host.baseline(), BRWSyncServer::libraryIndexKey(k));
        if (!replaced.isEmpty()) {
            m_host.protocolViolation(Localized_String(
                QStringLiteral("The other device would replace %1, which was changed on this "
                               "computer since the last sync, with its own copy."))
                                         .arg(BRWSyncServer::libraryItemDescription(k, local[replaced])));
            return;
        }
    }
    m_host.store().replaceLibrary(k, *library);
    m_host.sendSyncMessageWithTag(message.tag() + 1);
}

bool BRWSyncListeningRole::removalsAllowed(
    const Value &local, const Value &result, const std::set<QString> *offered, int k)
{
    // The merging side removes what it found deleted on its own side since the last finished
    // exchange; a removal of anything this side changed since then, or never showed, would lose
    // an edit. So an empty result is adopted exactly when every item qualifies.
    const QString kind = k < 0 ? BRWSyncBaseline::Groups : BRWSyncServer::libraryIndexKey(k);
    const BRWSyncMerge::Forbidden refused
        = BRWSyncMerge::forbiddenRemoval(local, result, m_host.baseline(), kind, offered);
    if (refused.uuid.isEmpty())
        return true;
    const Value item = local[refused.uuid];
    refuseDeletion(k < 0 ? BRWSyncServer::itemDescription(QStringLiteral("group"), item)
                         : BRWSyncServer::libraryItemDescription(k, item),
        refused.why == BRWSyncMerge::Refusal::ChangedHere);
    return false;
}

void BRWSyncListeningRole::refuseDeletion(const QString &described, bool changedHere)
{
    const QString cause = changedHere
        ? Localized_String(
            QStringLiteral("The other device would delete %1, which was changed on this computer "
                           "since the last sync."))
        : Localized_String(
            QStringLiteral("The other device would delete %1, which this computer did not offer "
                           "in this sync."));
    m_host.protocolViolation(cause.arg(described));
}

// ---- Recipe index -------------------------------------------------------------------------

void BRWSyncListeningRole::sendRecipeIndex()
{
    m_host.sendStatusMessage(QStringLiteral("Sending Recipe Indexes"));
    const Value index = m_host.store().recipeIndex();
    // What the partner's delete list may name: the recipes, batches and pictures listed here,
    // each with its date as listed, which tells whether this side changed it since the last
    // exchange.
    const auto listPictures = [this](const Value &owner, const QString &ownerDescribed) {
        for (const Value &image : owner["Images"].items())
            m_listedRecipeItems[image.toString()] = { BRWSyncBaseline::Pictures, owner["DateLastModified"],
                Localized_String(QStringLiteral("a picture of %1")).arg(ownerDescribed) };
    };
    for (const auto &[uuid, recipe] : index.map()) {
        const QString recipeDescribed = BRWSyncServer::itemDescription(QStringLiteral("recipe"), recipe);
        m_listedRecipeItems[uuid] = { BRWSyncBaseline::Recipes, recipe["DateLastModified"], recipeDescribed };
        listPictures(recipe, recipeDescribed);
        for (const Value &batch : recipe["Batches"].items()) {
            const QString batchDescribed = BRWSyncServer::itemDescription(QStringLiteral("batch"), batch);
            m_listedRecipeItems[batch["UUID"].toString()]
                = { BRWSyncBaseline::Batches, batch["DateLastModified"], batchDescribed };
            listPictures(batch, batchDescribed);
        }
    }
    m_host.sendSyncMessageWithTag(BRWSyncTagRecipeIndex, index);
}

void BRWSyncListeningRole::receivedMergedRecipeIndex(const MTMessage &message)
{
    m_host.sendStatusMessage(QStringLiteral("Received Merged Recipe Index"));
    m_recipeIndex = BRWSyncPayloads::recipeIndex(BRWSyncServer::dictionaryFromData(message.dataContent()))
                        .value_or(Value::dictionary());
    m_host.sendSyncMessageWithTag(BRWSyncTagMergedRecipeIndexAck);
}

// ---- Items --------------------------------------------------------------------------------

void BRWSyncListeningRole::receivedRecipeFromMac(const MTMessage &message)
{
    m_host.sendStatusMessage(QStringLiteral("Receiving Recipes, Batches and Images"));
    if (m_host.storeItem(BRWSyncServer::dictionaryFromData(message.dataContent())))
        m_host.sendSyncMessageWithTag(BRWSyncTagPushedItemAck);
}

void BRWSyncListeningRole::receivedRecipeRequestFromMac(const MTMessage &message)
{
    m_host.sendStatusMessage(QStringLiteral("Sending Recipes, Batches and Images to Mac"));
    const Value payload = m_host.payloadForItem(BRWSyncServer::dictionaryFromData(message.dataContent()));
    if (payload.isDictionary())
        m_host.sendSyncMessageWithTag(BRWSyncTagPulledItem, payload);
    else
        m_host.sendSyncMessageWithTag(BRWSyncTagPulledItem);
}

// ---- Deletions and groups -----------------------------------------------------------------

void BRWSyncListeningRole::receivedDeleteList(const MTMessage &message)
{
    m_host.sendStatusMessage(QStringLiteral("Removing Unwanted Recipes"));
    const Value payload = BRWSyncServer::dictionaryFromData(message.dataContent());
    if (!payload["List"].isArray()) {
        m_host.protocolViolation(QStringLiteral("the delete list is missing or malformed"));
        return;
    }
    m_filesToDelete = Value::array();
    for (const Value &item : payload["List"].items()) {
        const auto clean = BRWSyncPayloads::listItem(item);
        if (!clean) {
            m_host.protocolViolation(QStringLiteral("the delete list names something that is no item"));
            return;
        }
        if (!deletionAllowed((*clean)["UUID"].toString()))
            return;
        m_filesToDelete.append(*clean);
    }
    m_host.processDeleteList(m_filesToDelete);
    m_host.sendSyncMessageWithTag(BRWSyncTagDeleteListAck);
}

bool BRWSyncListeningRole::deletionAllowed(const QString &uuid)
{
    // Only what this side listed may go, and only when this side has not changed it since the
    // last finished exchange; entries that name nothing here (the libraries' and groups'
    // deletions) change nothing.
    const auto listed = m_listedRecipeItems.find(uuid);
    if (listed == m_listedRecipeItems.end()) {
        if (!m_host.refusedAsAnotherKind(3, uuid))
            return true;
        m_host.protocolViolation(Localized_String(
            QStringLiteral("The other device would delete %1, which this computer did not offer in "
                           "this sync."))
                                     .arg(uuid));
        return false;
    }
    const Listed &item = listed->second;
    const BRWSyncBaseline &since = m_host.baseline();
    const bool changed = item.kind == BRWSyncBaseline::Pictures
        ? since.pictureChangedSince(uuid, item.date)
        : since.changedSince(item.kind, uuid, item.date);
    if (!changed)
        return true;
    refuseDeletion(item.described, true);
    return false;
}

void BRWSyncListeningRole::sendGroups()
{
    m_host.sendStatusMessage(QStringLiteral("Updating Groups"));
    const Value groups = m_host.store().groups();
    const Value offered = BRWSyncServer::convertGroupsFileToMergingFormat(groups);
    for (const auto &[uuid, group] : offered.map())
        m_offeredGroups.insert(uuid);
    m_host.sendSyncMessageWithTag(BRWSyncTagGroups, groups);
}

void BRWSyncListeningRole::receivedGroupsFromMac(const MTMessage &message)
{
    const auto received
        = BRWSyncPayloads::groupsList(BRWSyncServer::dictionaryFromData(message.dataContent()));
    if (!received) {
        m_host.protocolViolation(QStringLiteral("the merged groups are missing or malformed"));
        return;
    }
    if (!removalsAllowed(BRWSyncServer::convertGroupsFileToMergingFormat(m_host.store().groups()),
            BRWSyncServer::convertGroupsFileToMergingFormat(*received), &m_offeredGroups, -1))
        return;
    m_host.store().updateGroups(*received);
    m_host.sendSyncMessageWithTag(BRWSyncTagMergedGroupsAck);
}

// ---- End ----------------------------------------------------------------------------------

void BRWSyncListeningRole::finalizeSyncOnIphone()
{
    // The coordinator may drop the engine, and with it this role, when it hears of the end.
    BRWSyncRoleHost &host = m_host;
    QPointer<QObject> alive(host.engineObject());
    switch (host.settleExchange(m_recipeIndex)) {
    case BRWSyncRoleHost::Settlement::SaveFailed:
        return;
    case BRWSyncRoleHost::Settlement::Saved:
        if (host.delegate())
            host.delegate()->finalizeSyncWithPartner(host.partnerInfo());
        if (!alive)
            return;
        NotificationCenter::defaultCenter().post(BRWSyncServer::SyncCompletedNotification, alive.data());
        break;
    case BRWSyncRoleHost::Settlement::RolledBack:
        if (host.delegate())
            host.delegate()->resetSyncDueToSyncErrorWithPartner(host.partnerInfo());
        if (!alive)
            return;
        NotificationCenter::defaultCenter().post(BRWSyncServer::SyncErroredNotification, alive.data());
        break;
    }
}
