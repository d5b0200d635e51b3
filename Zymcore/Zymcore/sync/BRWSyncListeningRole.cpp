// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWSyncListeningRole.h"

#include "platform/NotificationCenter.h"
#include "sync/BRWSyncMerge.h"
#include "sync/BRWSyncPayloads.h"
#include "sync/BRWSyncServer.h"

#include <QPointer>

void BRWSyncListeningRole::readyForSync()
{
    m_engine.sendStatusMessage(QStringLiteral("Ready For Sync"));
    m_engine.sendSyncMessageWithTag(BRWSyncTagReady);
}

// ---- Libraries ----------------------------------------------------------------------------

void BRWSyncListeningRole::sendIndexes()
{
    m_engine.sendStatusMessage(QStringLiteral("Sending Indexes"));
    Value index = Value::dictionary();
    for (int k = 0; k < BRWSyncDataStore::kLibraryCount; ++k) {
        const Value date = m_engine.m_store->libraryDate(k);
        if (date.isDate())
            index.set(BRWSyncServer::libraryIndexKey(k), date);
    }
    m_engine.sendSyncMessageWithTag(BRWSyncTagIndex, index);
}

void BRWSyncListeningRole::sendLibrary(int tag)
{
    const int k = BRWSyncServer::libraryOfTag(tag);
    m_engine.sendStatusMessage(BRWSyncServer::librarySendingStatus(k));
    const Value library = m_engine.m_store->library(k);
    m_offeredLibrary[k].emplace();
    for (const auto &[uuid, item] : library.map())
        m_offeredLibrary[k]->insert(uuid);
    m_engine.sendSyncMessageWithTag(tag + 1, library);
}

void BRWSyncListeningRole::receivedFileForReplacement(const MTMessage &message)
{
    // A result without a usable library would empty this side's library: it ends the exchange
    // instead, and nothing of it is kept.
    const auto library = BRWSyncPayloads::libraryDictionary(BRWSyncServer::dictionaryFromData(message.dataContent()));
    if (!library) {
        m_engine.protocolViolation(QStringLiteral("library result %1 is missing or malformed").arg(message.tag()));
        return;
    }
    // A library the merging side did not ask for comes back as its own copy: nothing of it was
    // offered, and only what this side left unchanged since the last exchange may go.
    const int k = BRWSyncServer::libraryOfTag(message.tag());
    const std::set<QString> *offered = m_offeredLibrary[k] ? &*m_offeredLibrary[k] : nullptr;
    if (!removalsAllowed(m_engine.m_store->library(k), *library, offered, BRWSyncServer::libraryIndexKey(k)))
        return;
    m_engine.m_store->replaceLibrary(k, *library);
    m_engine.sendSyncMessageWithTag(message.tag() + 1);
}

bool BRWSyncListeningRole::removalsAllowed(const Value &local, const Value &result, const std::set<QString> *offered,
                                           const QString &what)
{
    // The merging side removes what it found deleted on its own side since the last finished
    // exchange; a removal of anything this side changed since then, or never showed, would lose
    // an edit. So an empty result is adopted exactly when every item qualifies.
    const QString refused = BRWSyncMerge::forbiddenRemoval(local, result, m_engine.dateLastSync(), offered);
    if (refused.isEmpty())
        return true;
    m_engine.protocolViolation(QStringLiteral("the result would delete %1 item %2, which this side did not offer or "
                                              "changed since the last exchange")
                                   .arg(what, refused));
    return false;
}

// ---- Recipe index -------------------------------------------------------------------------

void BRWSyncListeningRole::sendRecipeIndex()
{
    m_engine.sendStatusMessage(QStringLiteral("Sending Recipe Indexes"));
    const Value index = m_engine.m_store->recipeIndex();
    // What the partner's delete list may name: the recipes, batches and pictures listed here.
    for (const auto &[uuid, recipe] : index.map()) {
        m_listedRecipeItems.insert(uuid);
        for (const Value &image : recipe["Images"].items())
            m_listedRecipeItems.insert(image.toString());
        for (const Value &batch : recipe["Batches"].items()) {
            m_listedRecipeItems.insert(batch["UUID"].toString());
            for (const Value &image : batch["Images"].items())
                m_listedRecipeItems.insert(image.toString());
        }
    }
    m_engine.sendSyncMessageWithTag(BRWSyncTagRecipeIndex, index);
}

void BRWSyncListeningRole::receivedMergedRecipeIndex(const MTMessage &message)
{
    m_engine.sendStatusMessage(QStringLiteral("Received Merged Recipe Index"));
    m_engine.m_recipeIndex = BRWSyncPayloads::recipeIndex(BRWSyncServer::dictionaryFromData(message.dataContent()))
                                 .value_or(Value::dictionary());
    m_engine.sendSyncMessageWithTag(BRWSyncTagMergedRecipeIndexAck);
}

// ---- Items --------------------------------------------------------------------------------

void BRWSyncListeningRole::receivedRecipeFromMac(const MTMessage &message)
{
    m_engine.sendStatusMessage(QStringLiteral("Receiving Recipes, Batches and Images"));
    if (m_engine.storeItem(BRWSyncServer::dictionaryFromData(message.dataContent())))
        m_engine.sendSyncMessageWithTag(BRWSyncTagPushedItemAck);
}

void BRWSyncListeningRole::receivedRecipeRequestFromMac(const MTMessage &message)
{
    m_engine.sendStatusMessage(QStringLiteral("Sending Recipes, Batches and Images to Mac"));
    const Value payload = m_engine.payloadForItem(BRWSyncServer::dictionaryFromData(message.dataContent()));
    if (payload.isDictionary())
        m_engine.sendSyncMessageWithTag(BRWSyncTagPulledItem, payload);
    else
        m_engine.sendSyncMessageWithTag(BRWSyncTagPulledItem);
}

// ---- Deletions and groups -----------------------------------------------------------------

void BRWSyncListeningRole::receivedDeleteList(const MTMessage &message)
{
    m_engine.sendStatusMessage(QStringLiteral("Removing Unwanted Recipes"));
    const Value payload = BRWSyncServer::dictionaryFromData(message.dataContent());
    if (!payload["List"].isArray()) {
        m_engine.protocolViolation(QStringLiteral("the delete list is missing or malformed"));
        return;
    }
    Value &filesToDelete = m_engine.m_filesToDelete;
    filesToDelete = Value::array();
    for (const Value &item : payload["List"].items()) {
        const auto clean = BRWSyncPayloads::listItem(item);
        if (!clean) {
            m_engine.protocolViolation(QStringLiteral("the delete list names something that is no item"));
            return;
        }
        // Only what this side listed may go; entries that name nothing here (the libraries'
        // and groups' deletions) change nothing.
        const QString uuid = (*clean)["UUID"].toString();
        if (!m_listedRecipeItems.count(uuid) && m_engine.refusedAsAnotherKind(3, uuid)) {
            m_engine.protocolViolation(
                QStringLiteral("the delete list names %1, which this side never listed").arg(uuid));
            return;
        }
        filesToDelete.append(*clean);
    }
    m_engine.processDeleteList();
    m_engine.sendSyncMessageWithTag(BRWSyncTagDeleteListAck);
}

void BRWSyncListeningRole::sendGroups()
{
    m_engine.sendStatusMessage(QStringLiteral("Updating Groups"));
    const Value groups = m_engine.m_store->groups();
    const Value offered = BRWSyncServer::convertGroupsFileToMergingFormat(groups);
    for (const auto &[uuid, group] : offered.map())
        m_offeredGroups.insert(uuid);
    m_engine.sendSyncMessageWithTag(BRWSyncTagGroups, groups);
}

void BRWSyncListeningRole::receivedGroupsFromMac(const MTMessage &message)
{
    const auto received = BRWSyncPayloads::groupsList(BRWSyncServer::dictionaryFromData(message.dataContent()));
    if (!received) {
        m_engine.protocolViolation(QStringLiteral("the merged groups are missing or malformed"));
        return;
    }
    if (!removalsAllowed(BRWSyncServer::convertGroupsFileToMergingFormat(m_engine.m_store->groups()),
                         BRWSyncServer::convertGroupsFileToMergingFormat(*received), &m_offeredGroups,
                         QStringLiteral("Groups")))
        return;
    m_engine.m_store->updateGroups(*received);
    m_engine.sendSyncMessageWithTag(BRWSyncTagMergedGroupsAck);
}

// ---- End ----------------------------------------------------------------------------------

void BRWSyncListeningRole::finalizeSyncOnIphone()
{
    if (m_engine.m_syncing) {
        m_engine.protocolViolation(QStringLiteral("told to end an exchange from the wrong side"));
        return;
    }
    // The coordinator may drop the engine, and with it this role, when it hears of the end.
    QPointer<BRWSyncServer> self(&m_engine);
    switch (self->settleExchange()) {
    case BRWSyncServer::Settlement::SaveFailed: return;
    case BRWSyncServer::Settlement::Saved:
        if (self->m_delegate)
            self->m_delegate->finalizeSyncWithPartner(self->m_partnerInfo);
        if (!self)
            return;
        self->m_didError = false;
        self->m_syncing = false;
        NotificationCenter::defaultCenter().post(BRWSyncServer::SyncCompletedNotification, self.data());
        break;
    case BRWSyncServer::Settlement::RolledBack:
        if (self->m_delegate)
            self->m_delegate->resetSyncDueToSyncErrorWithPartner(self->m_partnerInfo);
        if (!self)
            return;
        self->m_syncing = false;
        NotificationCenter::defaultCenter().post(BRWSyncServer::SyncErroredNotification, self.data());
        break;
    }
}
