// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The tag of a sync message: 1000...1063 step the exchange in a fixed order, 2000 aborts it.
enum BRWSyncMessageTag : qint32 {
    BRWSyncTagOpen = 1000,
    BRWSyncTagListeningInfo = 1001,
    BRWSyncTagInfoRequest = 1002,
    BRWSyncTagConnectingInfo = 1003,
    BRWSyncTagPrepare = 1004,
    BRWSyncTagPrepared = 1005,
    BRWSyncTagReady = 1006,
    BRWSyncTagIndexRequest = 1007,
    BRWSyncTagIndex = 1008,
    BRWSyncTagFirstLibraryRequest = 1009, // 1009 + 4k request, +1 library, +2 result, +3 ack
    BRWSyncTagLastLibraryAck = 1048,
    BRWSyncTagRecipeIndexRequest = 1049,
    BRWSyncTagRecipeIndex = 1050,
    BRWSyncTagMergedRecipeIndex = 1051,
    BRWSyncTagMergedRecipeIndexAck = 1052,
    BRWSyncTagGroupsRequest = 1053,
    BRWSyncTagGroups = 1054,
    BRWSyncTagMergedGroups = 1055,
    BRWSyncTagMergedGroupsAck = 1056,
    BRWSyncTagPushedItem = 1057,
    BRWSyncTagPushedItemAck = 1058,
    BRWSyncTagPullRequest = 1059,
    BRWSyncTagPulledItem = 1060,
    BRWSyncTagDeleteList = 1061,
    BRWSyncTagDeleteListAck = 1062,
    BRWSyncTagEnd = 1063,
    BRWSyncTagAbort = 2000,
};

// The words of a sync exchange that both sides and both roles speak: the libraries' names and index
// keys, the brewer's words for an item, the tags, and the coding of a payload as it travels. It
// needs neither a connection nor a store.
class SyncVocabulary
{
public:
    SyncVocabulary() = delete;

    // Internal notifications of an ended exchange, posted with the engine as sender (the listening role posts
    // the first two); a coordinator in the middle of its own exchange ignores those of other engines.
    static const QString SyncCompletedNotification; // "SyncCompleted"
    static const QString SyncErroredNotification; // "SyncErrored"
    static const QString SyncAbortedNotification; // "SyncAborted"
    // User information of "SyncAborted" when the exchange failed rather than being stopped: the
    // reason as text. The sides pass it on under BRWSyncFailureReason.
    static const QString FailureReasonKey;

    // The date before every other, for a partner never synced with.
    static Value distantPast();
    // The date after every other the date coding carries (the start of year 4001).
    static Value distantFuture();
    static Value listItemWithType(int type, const QString &uuid);

    // The library names of the exchange, in order, and their index keys.
    static QString libraryIndexKey(int k);
    static QString libraryName(int k);
    // An item of library k as the brewer knows it: "the supplier 'Peer Supplier'".
    static QString libraryItemDescription(int k, const Value &item);
    // A recipe, batch or group record, or any record with a name: "the recipe 'Pale Ale'".
    static QString itemDescription(const QString &noun, const Value &item);
    // An item of any kind of the exchange (a library's index key, or one of BRWSyncBaseline's
    // kinds) as the brewer knows it.
    static QString kindItemDescription(const QString &kind, const Value &item);
    // The log line of an item both sides changed since the last exchange.
    static QString conflictReport(const QString &kind, const Value &item, bool partnersChangeKept);
    // This side's copy of an item, kept here at an earlier sync over a change or deletion made
    // there, has now gone over to the other device.
    static QString keptChangeGivenReport(const QString &kind, const Value &item);
    // An item changed on both sides, each keeping its own change at an earlier sync, deleted here
    // since and gone from the other device too, its own change with it; named by the other
    // device's copy where this side saw it (`theirs`), else by its identity.
    static QString keptChangeDeletedReport(const QString &kind, const QString &uuid, const Value &theirs);
    // The other device, which deleted an item after it last held it, takes this side's copy of it
    // back by its own rules in a sync it starts.
    static QString deletionTakenBackReport(const QString &kind, const Value &mine);
    // The log line of an item one side deleted and the other changed since the last exchange,
    // kept with the change; forABatch when the kept recipe itself is the copy of that exchange and
    // only a batch of it was made or changed since.
    static QString deletionUndoneReport(
        const QString &kind, const Value &item, bool deletedHere, bool forABatch = false);
    // Why this side keeps an item that the partner's result or delete list would remove, as far
    // as this side knows it (the record of the last exchange tells what the partner had then):
    enum class KeptAgainstRemoval {
        // The record holds another copy: this side's was changed since.
        ChangedHere,
        // A recipe whose own copy is the recorded one, kept for a batch made or changed here since.
        BatchChangedHere,
        // The record says the partner did not have it after the last exchange.
        NotHeldThere,
        // Given at the last exchange, which may not have reached the partner.
        GivenUnconfirmed,
        // No record of the last exchange that this side can rely on.
        NoRecord,
        // Not offered to the partner in this exchange.
        NotOffered,
        // Its recipe or batch is kept.
        OwnerKept,
    };
    static QString keptAgainstRemovalReport(KeptAgainstRemoval why, const QString &described);
    // An item this side gave the partner in an exchange that may not have reached it, which the
    // partner now lacks: given again, as its deletion cannot be told apart.
    static QString givenAgainReport(const QString &described);
    // A change given in an exchange that may not have reached the partner, which held an older
    // copy: the partner asks for it, holding that copy still or having deleted it since.
    static QString askedForAgainReport(const QString &described);
    // A batch the partner held at the last exchange, unchanged here, which it asks for with its
    // recipe changed here since: it deleted or changed it since, alone or with the recipe.
    static QString batchBackReport(const QString &described);
    // Changed on both sides since the last exchange, the two copies dated the same moment, each
    // by its own clock: the partner's rule keeps its own and sends neither.
    static QString sameMomentReport(const QString &described);
    // A change given at the last sync, not knowing whether that sync reached the other device,
    // which the other device then changed over (overtaken) or still lacks (held back).
    static QString overtakenReport(const QString &described);
    static QString heldBackReport(const QString &described);
    // The connection was lost after this side had the partner's whole result and answered it, the
    // partner's last message missing: what the partner sent is kept here (the partner keeps the
    // exchange on that answer). `kept` false: the result failed the store's test and was dropped.
    static QString cutAfterResultReport(bool kept);
    // A recipe, batch or picture this side held at the end of the last exchange and the partner
    // lacked (this side kept it against the partner's deletion, or the partner never kept it), which
    // the partner now asks for: it goes back there.
    static QString givenBackReport(const QString &described);
    // The same, given back in an exchange this side merges: the partner deleted it at an exchange
    // before, and this side kept it then for its change (BRWSyncBaseline::removedThere).
    static QString keptAgainstDeletionGivenReport(const QString &kind, const Value &item);
    // A recipe or batch the partner asked for although this side has not changed it since the last
    // exchange: the partner changed or deleted its own copy since, dated before this one. With
    // forABatch, a recipe whose batch this side added or changed since: this side's copy goes.
    static QString differenceReport(const QString &described, bool forABatch = false);
    // A picture the partner had after the last exchange and asks for now, with its recipe or batch
    // changed here since: the partner deleted it, alone or with what it belongs to, and gets it back.
    static QString pictureBackReport(const QString &described);
    // A recipe or batch changed here since the last exchange that the partner asks for over the
    // copy it held then: its request does not say whether it changed that copy since too.
    static QString replacedUnseenReport(const QString &described);
    // A batch the partner had after the last exchange and deletes now, of a recipe that this side
    // changed since and the partner keeps: it deleted the batch, alone or with the recipe.
    static QString batchGoneReport(const QString &batch, const QString &recipe);
    // A recipe deleted here since the last exchange, which the partner's rule now deletes there:
    // a batch made or changed for it there since goes with it, unseen here.
    static QString deletedWithItsBatchesReport(const QString &recipeUUID);
    // What the partner's own rules make of an exchange it starts, which this side can see but not
    // change, named in the log with the item it concerns:
    enum class PartnersRule {
        // Offered an empty library, the partner takes it for none and sends its own copy back:
        // the deletion here of a library's last item cannot reach it.
        KeepsLastItem,
        // A recipe or batch made there and sent in an exchange that ended on the partner's side
        // alone, which this side never received: the partner takes it for one deleted here.
        DropsWhatNeverArrived,
        // A library item or group held by both at the last exchange and changed here since: the
        // partner takes the change over its own earlier change or its deletion since, and tells
        // neither.
        TakesChangeOverOwn,
        // So with a library item or group given at the last exchange, not knowing whether that
        // exchange reached the partner, and unchanged here since: offered dated after the copy the
        // partner held before, it is taken over that copy, its deletion, or a change made there
        // on the copy given and dated before it (by another clock than the one that dated it).
        TakesGivenOverOwn,
        // A library item or group deleted here since the last exchange that the partner's rule
        // takes for one changed there since (by its clock, or its end of that exchange never
        // came): it keeps it, and its result holds it.
        KeepsDeletedItem,
        // A library item or group changed here since the last exchange, whose copy there is not
        // dated earlier than the change (by the partner's clock): the partner keeps its copy.
        KeepsOwnCopy,
        // Offered a library item or group it lacks, dated before its own last sync, the partner
        // takes it for one it deleted there and leaves it out of its result: it reaches the
        // partner only in an exchange this side starts.
        DropsOlderCopy,
        // A library item or group the partner held at the last exchange and lacks now, offered
        // unchanged (dated the distant past): the partner counts no exchange as finished, and its
        // rule then takes back all it lacks, its deletion among them.
        TakesBackInFirstSync,
    };
    static QString partnersRuleReport(PartnersRule rule, const QString &described);
    // The log line of an item of the partner's left out of the exchange because a date in it, shown
    // as `dateText`, cannot be read.
    static QString unreadableDateReport(const QString &kind, const Value &item, const QString &dateText);
    static QString librarySendingStatus(int k);
    // The library a message 1009...1048 is about.
    static int libraryOfTag(int tag) { return (tag - BRWSyncTagFirstLibraryRequest) / 4; }
    // A payload as it travels, and back; a payload that is no dictionary reads as null. A figure
    // that is no finite number (a NaN or 1e999 token, which JSON has no room for) or outside its
    // field's range is left out; the lines that name what was left out, by the item that held it
    // (the message's tag tells a library's kind), go to notes, or to the program's log without
    // notes. A payload that does not read at all is named as far as its text names an item.
    static std::optional<QByteArray> dataFromDictionary(const Value &dictionary);
    static Value dictionaryFromData(
        const std::optional<QByteArray> &data, QStringList *notes = nullptr, int tag = 0);
    // The groups list keyed by each group's identity, as the merge takes it.
    static Value convertGroupsFileToMergingFormat(const Value &groupsList);
};
