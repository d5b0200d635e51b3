// SPDX-License-Identifier: GPL-3.0-or-later
// The library steps of the exchange: the listening side's index, the connecting side's requests,
// the merge by date, and the result that the listening side adopts. Also the merge rule that the
// recipe index and the groups share.
#include "sync/BRWSyncServer.h"

#include "calculations/LocalizedString.h"
#include "sync/BRWSyncPayloads.h"

#include <QLoggingCategory>

#include <set>

Q_DECLARE_LOGGING_CATEGORY(lcSync)

namespace {

struct LibraryNames {
    const char *indexKey;
    const char *name;
    const char *sendingStatus;
};

constexpr LibraryNames kLibraries[BRWSyncDataStore::kLibraryCount] = {
    {"Fermentables", "Fermentables", "Sending Fermentables"},
    {"Hops", "Hops", "Sending Hops"},
    {"OtherIngredients", "Other Ingredients", "Sending Other Ingredients"},
    {"Yeasts", "Yeasts", "Sending Yeasts"},
    {"Profiles", "Profiles", "Sending Profiles"},
    {"Inventory", "Inventory", "Sending Inventory"},
    {"MashSchedules", "Mash Schedules", "Sending Mash Schedules"},
    {"Waters", "Waters", "Sending Waters"},
    {"Suppliers", "Suppliers", "Sending Suppliers"},
    {"Orders", "Orders", "Sending Orders"},
};

int libraryOfTag(int tag)
{
    return (tag - BRWSyncTagFirstLibraryRequest) / 4;
}

QString formatted(const QString &key, const QString &argument)
{
    return Localized_String(key).replace(QStringLiteral("%@"), argument);
}

} // namespace

QString BRWSyncServer::libraryIndexKey(int k)
{
    return k >= 0 && k < BRWSyncDataStore::kLibraryCount ? QString::fromLatin1(kLibraries[k].indexKey) : QString();
}

QString BRWSyncServer::libraryName(int k)
{
    return k >= 0 && k < BRWSyncDataStore::kLibraryCount ? Localized_String(QString::fromLatin1(kLibraries[k].name))
                                                        : QString();
}

void BRWSyncServer::sendIndexes()
{
    sendStatusMessage(QStringLiteral("Sending Indexes"));
    Value index = Value::dictionary();
    for (int k = 0; k < BRWSyncDataStore::kLibraryCount; ++k) {
        const Value date = m_store->libraryDate(k);
        if (date.isDate())
            index.set(libraryIndexKey(k), date);
    }
    sendSyncMessageWithTag(BRWSyncTagIndex, index);
}

void BRWSyncServer::indexesReceived(const MTMessage &message)
{
    m_partnerIndexes = BRWSyncPayloads::libraryIndex(dictionaryFromData(message.dataContent()));
    checkIfRequestFile(BRWSyncTagFirstLibraryRequest);
}

void BRWSyncServer::checkIfRequestFile(int tag)
{
    const int k = libraryOfTag(tag);
    const QString name = libraryName(k);
    const Value lastSync = dateLastSync();
    const Value partnerDate = m_partnerIndexes[libraryIndexKey(k)];
    qCDebug(lcSync) << "Date of Last Sync:" << lastSync.toDateTime() << "Date of" << name << "on iPhone"
                    << partnerDate.toDateTime();
    if (partnerDate.isDate() && BRWSyncPayloads::isLater(partnerDate, lastSync)) {
        if (m_delegate)
            m_delegate->serverStatusMessage(formatted(QStringLiteral("Requesting \"%@\" From Device"), name), 0, 1);
        sendSyncMessageWithTag(tag);
        return;
    }
    receivedFileForMerging(tag + 1, Value());
}

void BRWSyncServer::sendLibrary(int tag)
{
    const int k = libraryOfTag(tag);
    sendStatusMessage(QString::fromLatin1(kLibraries[k].sendingStatus));
    const Value library = m_store->library(k);
    for (const auto &[uuid, item] : library.map())
        m_offeredLibrary[k].insert(uuid);
    sendSyncMessageWithTag(tag + 1, library);
}

void BRWSyncServer::receivedFileForMerging(int tag, const Value &received)
{
    const int k = libraryOfTag(tag);
    const QString name = libraryName(k);
    const Value lastSync = dateLastSync();
    Value local;
    if (BRWSyncPayloads::isLater(m_store->libraryDate(k), lastSync))
        local = m_store->library(k);
    const bool hasReceived = received.isDictionary() && !received.isEmpty();
    const bool hasLocal = local.isDictionary();
    if (!hasReceived && !hasLocal) {
        goOnAfterLibrary(tag);
        return;
    }
    if (!hasReceived) {
        if (m_delegate)
            m_delegate->serverStatusMessage(formatted(QStringLiteral("Sending \"%@\" To Device"), name), 0, 1);
        sendSyncMessageWithTag(tag + 1, local);
        return;
    }
    if (!hasLocal) {
        m_store->replaceLibrary(k, received);
        goOnAfterLibrary(tag);
        return;
    }
    const Value merged = mergeDataFile(received, local, lastSync, false);
    m_store->replaceLibrary(k, merged);
    if (m_delegate)
        m_delegate->serverStatusMessage(formatted(QStringLiteral("Sending \"%@\" To Device"), name), 0, 1);
    sendSyncMessageWithTag(tag + 1, merged);
}

void BRWSyncServer::receivedFileForReplacement(const MTMessage &message)
{
    // A result without a usable library would empty this side's library: it ends the exchange
    // instead, and nothing of it is kept.
    const auto library = BRWSyncPayloads::libraryDictionary(dictionaryFromData(message.dataContent()));
    if (!library) {
        protocolViolation(QStringLiteral("library result %1 is missing or malformed").arg(message.tag()));
        return;
    }
    const int k = libraryOfTag(message.tag());
    if (!deletesOnlyOffered(m_store->library(k), *library, m_offeredLibrary[k], libraryIndexKey(k)))
        return;
    m_store->replaceLibrary(k, *library);
    sendSyncMessageWithTag(message.tag() + 1);
}

bool BRWSyncServer::deletesOnlyOffered(const Value &local, const Value &result, const std::set<QString> &offered,
                                       const QString &what)
{
    // The merging side deletes only what it was shown and found deleted on its own side since
    // the last exchange; a result that empties a whole library is taken for a broken partner.
    if (!local.isEmpty() && result.isEmpty()) {
        protocolViolation(QStringLiteral("the result would delete every item of %1").arg(what));
        return false;
    }
    for (const auto &[uuid, item] : local.map()) {
        if (!result.contains(uuid) && !offered.count(uuid)) {
            protocolViolation(QStringLiteral("the result would delete %1 item %2, which this side never offered")
                                  .arg(what, uuid));
            return false;
        }
    }
    return true;
}

void BRWSyncServer::fileReplacementAckReceived(int tag)
{
    if (tag == BRWSyncTagLastLibraryAck)
        startProcessingRecipeData();
    else
        checkIfRequestFile(tag + 1);
}

void BRWSyncServer::goOnAfterLibrary(int tag)
{
    // tag is the library message 1010 + 4k.
    if (libraryOfTag(tag) >= BRWSyncDataStore::kLibraryCount - 1)
        startProcessingRecipeData();
    else
        checkIfRequestFile(tag + 3);
}

void BRWSyncServer::dropEntry(const QString &uuid, const Value &entry)
{
    for (const Value &image : entry["Images"].items())
        if (BRWSyncPayloads::isCanonicalUUID(image))
            m_filesToDelete.append(listItemWithType(2, image.toString()));
    m_filesToDelete.append(listItemWithType(0, uuid));
}

Value BRWSyncServer::mergeDataFile(const Value &received, const Value &local, const Value &lastSyncDate,
                                   bool isRecipeIndex)
{
    using BRWSyncPayloads::dateLastModified;
    using BRWSyncPayloads::isLater;
    Value merged = Value::dictionary();
    std::set<QString> uuids;
    for (const Value *file : {&received, &local})
        if (file->isDictionary())
            for (const auto &[uuid, entry] : file->map())
                uuids.insert(uuid);
    for (const QString &uuid : uuids) {
        const Value r = received[uuid];
        const Value l = local[uuid];
        const bool hasR = r.isDictionary();
        const bool hasL = l.isDictionary();
        if (hasR && hasL) {
            if (isLater(dateLastModified(r), dateLastModified(l))) {
                Value chosen = r.mutableCopy();
                if (isRecipeIndex) {
                    addNeededImagesToPushPullArray(m_filesToPull, r, l);
                    m_filesToPull.append(listItemWithType(0, uuid));
                    mergeBatchesFromIphone(r["Batches"], l["Batches"], chosen, lastSyncDate);
                }
                merged.set(uuid, chosen);
            } else {
                Value chosen = l.mutableCopy();
                if (isRecipeIndex) {
                    if (isLater(dateLastModified(l), dateLastModified(r))) {
                        addNeededImagesToPushPullArray(m_filesToPush, l, r);
                        m_filesToPush.append(listItemWithType(0, uuid));
                    }
                    mergeBatchesFromIphone(r["Batches"], l["Batches"], chosen, lastSyncDate);
                }
                merged.set(uuid, chosen);
            }
            continue;
        }
        const Value &only = hasR ? r : l;
        if (!isLater(dateLastModified(only), lastSyncDate)) {
            dropEntry(uuid, only);
            continue;
        }
        Value chosen = only.mutableCopy();
        if (isRecipeIndex) {
            if (hasR) {
                mergeBatchesFromIphone(r["Batches"], Value(), chosen, lastSyncDate);
                addNeededImagesToPushPullArray(m_filesToPull, r, Value());
                m_filesToPull.append(listItemWithType(0, uuid));
            } else {
                mergeBatchesFromIphone(Value(), l["Batches"], chosen, lastSyncDate);
                addNeededImagesToPushPullArray(m_filesToPush, l, Value());
                m_filesToPush.append(listItemWithType(0, uuid));
            }
        }
        merged.set(uuid, chosen);
    }
    return merged;
}
