// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/Value.h"
#include "sync/BRWSyncBaseline.h"
#include "sync/BRWSyncMerge.h"
#include "sync/BRWSyncPayloads.h"
#include "sync/BRWSyncRoleHost.h"

#include <functional>
#include <vector>

class MTMessage;

// The steps of the side that started the exchange and merges: it asks for the partner's library
// index and for each library changed since the last finished exchange, merges by date, keeps the
// result and sends it back; then it merges the recipe indexes into push, pull and delete lists,
// sends and fetches the items one by one, sends the delete list, merges the groups, and ends the
// exchange. It keeps what its merges found and whether it is still syncing; the engine
// (BRWSyncServer) hands it each message of the exchange's steps (receive) and carries the messages.
class BRWSyncConnectingRole
{
public:
    explicit BRWSyncConnectingRole(BRWSyncRoleHost &host)
        : m_host(host)
    {
    }
    BRWSyncConnectingRole(const BRWSyncConnectingRole &) = delete;
    BRWSyncConnectingRole &operator=(const BRWSyncConnectingRole &) = delete;

    // Sends 1000: this side is syncing until its 1063 has been written or the exchange ends.
    void startConversation();
    // A message for one of this role's steps goes to the step its tag names; false when the tag
    // names none of them.
    bool receive(const MTMessage &message);

    // kind names the library or the groups (BRWSyncMerge::merge).
    Value mergeDataFile(const Value &received, const Value &local, const BRWSyncBaseline &since,
        bool isRecipeIndex, const QString &kind = QString());

    // This side started an exchange that has not ended yet.
    bool syncing() const { return m_syncing; }
    // The exchange ended (aborted, or its end was told to the partner).
    void stopSyncing() { m_syncing = false; }
    // This side's 1063 has been written: whether the exchange was rolled back (the data failed
    // the consistency test); syncing() reads false from here.
    bool endWritten()
    {
        const bool failed = m_didError;
        m_syncing = false;
        m_didError = false;
        return failed;
    }

    // The recipe index both sides adopt (message 1051), which the end relinks by.
    const Value &recipeIndex() const { return m_recipeIndex; }
    // What the merges found deleted on one side since the last exchange (message 1061).
    const Value &filesToDelete() const { return m_filesToDelete; }
    const Value &filesToPull() const { return m_filesToPull; }
    const Value &filesToPush() const { return m_filesToPush; }
    // The partner's copies of each kind whose merged result it was sent (kind -> identity ->
    // date), for what the exchange gave it (BRWSyncBaseline::undeliveredBy).
    const Value &partnerCopies() const { return m_partnerCopies; }

private:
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

    // Library k (message 1010 + 4k) merged once its identities are admitted; leftOut are the
    // partner's items whose dates do not read.
    void mergeLibrary(int tag, const Value &received, const std::vector<BRWSyncPayloads::LeftOut> &leftOut);
    // Names each item of that kind the delivery check gives again without knowing whether the
    // partner deleted it (BRWSyncBaseline::unconfirmed), as this side holds it (local: identity
    // -> entry; a recipe index for the recipes' kinds).
    void reportGivenAgain(const QString &kind, const Value &local);
    // Names each item changed on both sides whose change this side kept over the partner's at an
    // earlier sync and now sends it (BRWSyncBaseline::keptOverPartner).
    void reportKeptChangeGiven(const QString &kind, const Value &sent, const Value &received);
    // Names each item the partner changed since this side gave it its own change, not knowing
    // whether that exchange reached it, where the merge takes the partner's copy
    // (BRWSyncBaseline::changedOverGivenOf); and each this side's copy of which goes again after
    // an exchange that did not reach the partner (BRWSyncBaseline::givenAgainOf).
    void reportChangeOverUnconfirmed(const QString &kind, const Value &merged, const Value &received);
    // The entries of a file that stay as they are on both sides because the partner's copy was
    // left out for its date: this side's own copies (`here`) and the partner's (`there`). They are
    // taken out of local, which the merge then does not see; own() reads this side's file when
    // local is not read.
    struct LeftAsTheyAre {
        Value here = Value::dictionary();
        Value there = Value::dictionary();
    };
    static LeftAsTheyAre leaveAsTheyAre(const std::vector<BRWSyncPayloads::LeftOut> &leftOut, Value &local,
        const std::function<Value()> &own);
    // The partner's recipe index merged with this side's.
    void mergeRecipeIndex(const Value &payload, const Value &own);
    // What a merge found joins the lists; answers the merged file.
    Value takeMerged(const BRWSyncMerge::Result &result);
    void checkIfRequestFile(int tag);
    void goOnAfterLibrary(int tag);
    void startProcessingRecipeData();
    void pullRecipeFromiPhone();
    void sendDeleteList();
    // Names each item both sides changed since the last exchange, and whose change was kept.
    void reportConflicts(const Value &conflicts);

    BRWSyncRoleHost &m_host;
    bool m_syncing = false;
    bool m_didError = false;
    Value m_partnerIndexes = Value::dictionary();
    Value m_filesToPull = Value::array();
    Value m_filesToPush = Value::array();
    Value m_filesToDelete = Value::array();
    Value m_recipeIndex = Value::dictionary();
    Value m_partnerCopies = Value::dictionary();
    Value m_pendingPull; // the item asked for last
};
