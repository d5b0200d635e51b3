// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWSyncConnectingRole.h"

#include "calculations/LocalizedString.h"
#include "sync/BRWSyncMerge.h"
#include "sync/BRWSyncPayloads.h"
#include "sync/BRWSyncServer.h"

#include <QLoggingCategory>

#include <set>

Q_DECLARE_LOGGING_CATEGORY(lcSync)

namespace {

QString formatted(const QString &key, const QString &argument)
{
    return Localized_String(key).replace(QStringLiteral("%@"), argument);
}

} // namespace

void BRWSyncConnectingRole::startConversation()
{
    m_engine.m_syncing = true;
    m_engine.m_didError = false;
    m_engine.m_conversation.startAsMerging();
    m_engine.sendSyncMessageWithTag(BRWSyncTagOpen);
}

void BRWSyncConnectingRole::bothReadyForSync()
{
    m_engine.sendStatusMessage(QStringLiteral("Requesting Indexes"));
    m_engine.sendSyncMessageWithTag(BRWSyncTagIndexRequest);
}

// ---- Libraries ----------------------------------------------------------------------------

void BRWSyncConnectingRole::indexesReceived(const MTMessage &message)
{
    m_partnerIndexes = BRWSyncPayloads::libraryIndex(BRWSyncServer::dictionaryFromData(message.dataContent()));
    checkIfRequestFile(BRWSyncTagFirstLibraryRequest);
}

void BRWSyncConnectingRole::checkIfRequestFile(int tag)
{
    const int k = BRWSyncServer::libraryOfTag(tag);
    const QString name = BRWSyncServer::libraryName(k);
    const Value lastSync = m_engine.dateLastSync();
    const Value partnerDate = m_partnerIndexes[BRWSyncServer::libraryIndexKey(k)];
    qCDebug(lcSync) << "Date of Last Sync:" << lastSync.toDateTime() << "Date of" << name << "on iPhone"
                    << partnerDate.toDateTime();
    if (partnerDate.isDate() && BRWSyncPayloads::isLater(partnerDate, lastSync)) {
        if (m_engine.m_delegate)
            m_engine.m_delegate->serverStatusMessage(formatted(QStringLiteral("Requesting \"%@\" From Device"), name), 0, 1);
        m_engine.sendSyncMessageWithTag(tag);
        return;
    }
    receivedFileForMerging(tag + 1, Value());
}

void BRWSyncConnectingRole::receivedFileForMerging(int tag, const Value &received)
{
    BRWSyncDataStore *store = m_engine.m_store;
    const int k = BRWSyncServer::libraryOfTag(tag);
    const QString name = BRWSyncServer::libraryName(k);
    const Value lastSync = m_engine.dateLastSync();
    Value local;
    if (BRWSyncPayloads::isLater(store->libraryDate(k), lastSync))
        local = store->library(k);
    const bool hasReceived = received.isDictionary() && !received.isEmpty();
    const bool hasLocal = local.isDictionary();
    if (!hasReceived && !hasLocal) {
        goOnAfterLibrary(tag);
        return;
    }
    if (!hasReceived) {
        if (m_engine.m_delegate)
            m_engine.m_delegate->serverStatusMessage(formatted(QStringLiteral("Sending \"%@\" To Device"), name), 0, 1);
        m_engine.sendSyncMessageWithTag(tag + 1, local);
        return;
    }
    if (!hasLocal) {
        store->replaceLibrary(k, received);
        goOnAfterLibrary(tag);
        return;
    }
    const Value merged = mergeDataFile(received, local, m_engine.baseline(), false, BRWSyncServer::libraryIndexKey(k));
    store->replaceLibrary(k, merged);
    if (m_engine.m_delegate)
        m_engine.m_delegate->serverStatusMessage(formatted(QStringLiteral("Sending \"%@\" To Device"), name), 0, 1);
    m_engine.sendSyncMessageWithTag(tag + 1, merged);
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
    if (BRWSyncServer::libraryOfTag(tag) >= BRWSyncDataStore::kLibraryCount - 1)
        startProcessingRecipeData();
    else
        checkIfRequestFile(tag + 3);
}

Value BRWSyncConnectingRole::mergeDataFile(const Value &received, const Value &local, const BRWSyncBaseline &since,
                                           bool isRecipeIndex, const QString &kind)
{
    const BRWSyncMerge::Result result = BRWSyncMerge::merge(received, local, since, isRecipeIndex, kind);
    for (const Value &item : result.filesToPush.items())
        m_filesToPush.append(item);
    for (const Value &item : result.filesToPull.items())
        m_filesToPull.append(item);
    for (const Value &item : result.filesToDelete.items())
        m_engine.m_filesToDelete.append(item);
    return result.merged;
}

// ---- Recipe index -------------------------------------------------------------------------

void BRWSyncConnectingRole::startProcessingRecipeData()
{
    m_engine.sendSyncMessageWithTag(BRWSyncTagRecipeIndexRequest);
}

void BRWSyncConnectingRole::processRecipeIndex(const MTMessage &message)
{
    // Read as an empty index, a missing one would delete every recipe not changed since the last
    // exchange on both sides: the exchange ends instead.
    const auto received = BRWSyncPayloads::recipeIndex(BRWSyncServer::dictionaryFromData(message.dataContent()));
    if (!received) {
        m_engine.protocolViolation(QStringLiteral("the partner's recipe index is missing or malformed"));
        return;
    }
    BRWSyncDataStore *store = m_engine.m_store;
    const Value local = BRWSyncPayloads::recipeIndex(store->recipeIndex()).value_or(store->recipeIndex());
    m_engine.m_recipeIndex = mergeDataFile(*received, local, m_engine.baseline(), true);
    m_engine.sendSyncMessageWithTag(BRWSyncTagMergedRecipeIndex, m_engine.m_recipeIndex);
}

// ---- Items --------------------------------------------------------------------------------

void BRWSyncConnectingRole::pushRecipeToiPhone()
{
    if (!m_engine.m_syncing) {
        m_engine.protocolViolation(QStringLiteral("asked to push items by the side that answers"));
        return;
    }
    while (!m_filesToPush.isEmpty()) {
        m_engine.sendStatusMessage(QStringLiteral("Sending Recipes, Batches and Images"), 0, m_filesToPush.size());
        const Value payload = m_engine.payloadForItem(m_filesToPush[0]);
        m_filesToPush.removeAt(0);
        if (payload.isDictionary()) {
            m_engine.sendSyncMessageWithTag(BRWSyncTagPushedItem, payload);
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
    m_engine.sendStatusMessage(QStringLiteral("Requesting Recipes From Device"));
    const Value item = m_filesToPull[0];
    m_filesToPull.removeAt(0);
    m_pendingPull = item;
    m_engine.sendSyncMessageWithTag(BRWSyncTagPullRequest, item);
}

void BRWSyncConnectingRole::receivedRecipeFromiPhone(const MTMessage &message)
{
    if (!m_engine.m_syncing) {
        m_engine.protocolViolation(QStringLiteral("sent a pulled item that nobody asked for"));
        return;
    }
    // A partner that no longer has the item answers without one; anything else must be the
    // item asked for.
    if (message.dataContent() && !message.dataContent()->isEmpty()) {
        const Value payload = BRWSyncServer::dictionaryFromData(message.dataContent());
        if (payload["UUID"] != m_pendingPull["UUID"] || payload["Type"] != m_pendingPull["Type"]) {
            m_engine.protocolViolation(QStringLiteral("the partner sent another item than the one asked for"));
            return;
        }
        if (!m_engine.storeItem(payload))
            return;
    }
    pullRecipeFromiPhone();
}

// ---- Deletions and groups -----------------------------------------------------------------

void BRWSyncConnectingRole::sendDeleteList()
{
    if (m_engine.m_filesToDelete.isEmpty()) {
        requestGroupsListFromIphone();
        return;
    }
    m_engine.processDeleteList();
    m_engine.sendStatusMessage(QStringLiteral("Removing Unwanted Recipes"));
    m_engine.sendSyncMessageWithTag(BRWSyncTagDeleteList, Value::dictionary({{"List", m_engine.m_filesToDelete}}));
}

void BRWSyncConnectingRole::requestGroupsListFromIphone()
{
    if (!m_engine.m_syncing) {
        m_engine.protocolViolation(QStringLiteral("asked for groups by the side that answers"));
        return;
    }
    m_engine.sendStatusMessage(QStringLiteral("Updating Groups"));
    m_engine.sendSyncMessageWithTag(BRWSyncTagGroupsRequest);
}

void BRWSyncConnectingRole::processGroupsList(const MTMessage &message)
{
    // A missing list would read as "the partner has no groups" and delete them here.
    const auto received = BRWSyncPayloads::groupsList(BRWSyncServer::dictionaryFromData(message.dataContent()));
    if (!received) {
        m_engine.protocolViolation(QStringLiteral("the partner's groups are missing or malformed"));
        return;
    }
    BRWSyncDataStore *store = m_engine.m_store;
    const Value local = store->groups();
    const Value merged = mergeDataFile(BRWSyncServer::convertGroupsFileToMergingFormat(*received),
                                       BRWSyncServer::convertGroupsFileToMergingFormat(local), m_engine.baseline(),
                                       false, BRWSyncBaseline::Groups);
    std::set<QString> deletedRecipes;
    for (const Value &item : m_engine.m_filesToDelete.items())
        if (item["Type"].intValue() == 0)
            deletedRecipes.insert(item["UUID"].toString());
    Value groups = Value::array();
    for (const auto &[uuid, group] : merged.map()) {
        Value contents = group["KeysOfContents"].isArray() ? group["KeysOfContents"] : Value::array();
        for (int i = contents.size() - 1; i >= 0; --i)
            if (deletedRecipes.count(contents[i].toString()))
                contents.removeAt(i);
        Value kept = group;
        kept.set("KeysOfContents", contents);
        groups.append(kept);
    }
    const Value list = Value::dictionary({{"Groups", groups}});
    store->updateGroups(list);
    m_engine.sendSyncMessageWithTag(BRWSyncTagMergedGroups, list);
}

// ---- End ----------------------------------------------------------------------------------

void BRWSyncConnectingRole::finalizeSyncOnMac()
{
    if (!m_engine.m_syncing) {
        m_engine.protocolViolation(QStringLiteral("asked to end an exchange this side did not start"));
        return;
    }
    switch (m_engine.settleExchange()) {
    case BRWSyncServer::Settlement::SaveFailed: return;
    case BRWSyncServer::Settlement::Saved:
        m_engine.sendSyncMessageWithTag(BRWSyncTagEnd);
        if (m_engine.m_delegate)
            m_engine.m_delegate->finalizeSyncWithPartner(m_engine.m_partnerInfo);
        break;
    case BRWSyncServer::Settlement::RolledBack:
        m_engine.sendSyncMessageWithTag(BRWSyncTagEnd);
        if (m_engine.m_delegate)
            m_engine.m_delegate->resetSyncDueToSyncErrorWithPartner(m_engine.m_partnerInfo);
        break;
    }
}
