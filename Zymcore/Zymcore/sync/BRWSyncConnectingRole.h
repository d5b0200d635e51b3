// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/Value.h"
#include "sync/BRWSyncBaseline.h"

class BRWSyncServer;
class MTMessage;

// The steps of the side that started the exchange and merges: it asks for the partner's library
// index and for each library changed since the last finished exchange, merges by date, keeps the
// result and sends it back; then it merges the recipe indexes into push, pull and delete lists,
// sends and fetches the items one by one, sends the delete list, merges the groups, and ends the
// exchange. Part of one BRWSyncServer, whose dispatcher calls the step each tag names.
class BRWSyncConnectingRole {
public:
    explicit BRWSyncConnectingRole(BRWSyncServer &engine) : m_engine(engine) {}
    BRWSyncConnectingRole(const BRWSyncConnectingRole &) = delete;
    BRWSyncConnectingRole &operator=(const BRWSyncConnectingRole &) = delete;

    // Sends 1000.
    void startConversation();
    // 1006: both sides are ready; the library index is asked for.
    void bothReadyForSync();
    // 1008: the partner's library index; the library steps begin.
    void indexesReceived(const MTMessage &message);
    // 1010 + 4k with the partner's library k, or the library not asked for (received empty).
    void receivedFileForMerging(int tag, const Value &received);
    // 1012 + 4k: the partner adopted library k.
    void fileReplacementAckReceived(int tag);
    // 1050: the partner's recipe index.
    void processRecipeIndex(const MTMessage &message);
    // 1052 and 1058: the next item of the push list.
    void pushRecipeToiPhone();
    // 1060: the item last asked for, or nothing when the partner no longer has it.
    void receivedRecipeFromiPhone(const MTMessage &message);
    // 1062: the partner applied the delete list.
    void requestGroupsListFromIphone();
    // 1054: the partner's groups.
    void processGroupsList(const MTMessage &message);
    // 1056: the partner adopted the groups; the exchange ends here and 1063 tells the partner.
    void finalizeSyncOnMac();

    // kind names the library or the groups (BRWSyncMerge::merge).
    Value mergeDataFile(const Value &received, const Value &local, const BRWSyncBaseline &since, bool isRecipeIndex,
                        const QString &kind = QString());

    const Value &partnerIndexes() const { return m_partnerIndexes; }
    const Value &filesToPull() const { return m_filesToPull; }
    const Value &filesToPush() const { return m_filesToPush; }

private:
    void checkIfRequestFile(int tag);
    void goOnAfterLibrary(int tag);
    void startProcessingRecipeData();
    void pullRecipeFromiPhone();
    void sendDeleteList();

    BRWSyncServer &m_engine;
    Value m_partnerIndexes = Value::dictionary();
    Value m_filesToPull = Value::array();
    Value m_filesToPush = Value::array();
    Value m_pendingPull; // the item asked for last
};
