// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/Value.h"
#include "sync/BRWSyncDataStore.h"
#include "sync/BRWSyncPayloads.h"
#include "sync/BRWSyncRoleHost.h"
#include "sync/SyncVocabulary.h"

#include <QStringList>

#include <map>
#include <optional>
#include <set>

class MTMessage;

// The steps of the side that was connected to and answers: it sends its library index, each
// library and its recipe index when asked, adopts the results the merging side sends back, takes
// the pushed items, answers the pulls, applies the delete list, sends and adopts the groups, and
// ends when told. It remembers what it offered, so that no result deletes anything else, and
// keeps the recipe index and delete list it was sent; the engine (BRWSyncServer) hands it each
// message of the exchange's steps (receive) and carries the messages.
class BRWSyncListeningRole
{
public:
    explicit BRWSyncListeningRole(BRWSyncRoleHost &host)
        : m_host(host)
    {
    }
    BRWSyncListeningRole(const BRWSyncListeningRole &) = delete;
    BRWSyncListeningRole &operator=(const BRWSyncListeningRole &) = delete;

    // A message for one of this role's steps goes to the step its tag names; false when the tag
    // names none of them.
    bool receive(const MTMessage &message);

    // The merged recipe index received (message 1051), which the end relinks by.
    const Value &recipeIndex() const { return m_recipeIndex; }
    // This side has the partner's whole result and has answered it (the groups' acknowledgement):
    // the partner keeps the exchange on that answer, whether or not its last message arrives.
    bool holdsPartnersResult() const { return m_holdsPartnersResult; }
    // The delete list received (message 1061) as applied.
    const Value &filesToDelete() const { return m_filesToDelete; }
    // The exchange ends on this side: a library that travelled in neither direction is, on the
    // partner's side, what the last record says, whatever this side changed since.
    void noteLibrariesUnseen();
    // What the partner held before this exchange, as far as this side can tell, of each kind
    // whose result it took, as the record keeps it (kind -> identity -> date): what both held at
    // the last exchange (`since`), but for what the partner's result holds of its own (`record`,
    // what it holds once it keeps the exchange), which it held either way, and what it deleted.
    // What is left to tell apart is what this side gave or had it delete.
    Value heldBeforeResult(const Value &record, const BRWSyncBaseline &since) const;

private:
    // 1005: the partner is prepared; so is this side.
    void readyForSync();
    // 1007: the library index.
    void sendIndexes();
    // 1009 + 4k: library k, whole.
    void sendLibrary(int tag);
    // 1011 + 4k: the result for library k.
    void receivedFileForReplacement(const MTMessage &message);
    // 1049: the recipe index.
    void sendRecipeIndex();
    // 1051: the merged recipe index.
    void receivedMergedRecipeIndex(const MTMessage &message);
    // 1057: a pushed item.
    void receivedRecipeFromMac(const MTMessage &message);
    // 1059: the item asked for.
    void receivedRecipeRequestFromMac(const MTMessage &message);
    // 1061: the delete list.
    void receivedDeleteList(const MTMessage &message);
    // 1053: the groups.
    void sendGroups();
    // 1055: the merged groups.
    void receivedGroupsFromMac(const MTMessage &message);
    // 1063: the exchange ends here.
    void finalizeSyncOnIphone();

    // The result for library k (message 1011 + 4k) once this side's identities are read.
    void replaceLibrary(int tag, const Value &library);
    // This side's recipe index, as read: what the delete list may name is noted, and it is sent.
    void listAndSendRecipeIndex(const Value &index);
    // The merged recipe index, checked, with every identity it names: the end relinks by it.
    void adoptMergedRecipeIndex(const Value &index, const std::set<QString> &merged);
    // Names the recipes and batches changed on both sides whose two copies are dated the same
    // moment: the partner's rule keeps its own and sends neither.
    void noteSameMomentChanges(const Value &index);
    // A recipe, batch or picture as this side listed it in its recipe index.
    struct Listed {
        QString kind; // BRWSyncBaseline::Recipes, Batches or Pictures
        Value date; // its date; a picture's is its recipe's or batch's
        QString described; // as the brewer knows it
        Value entry; // a batch's index entry
        QString owner; // a batch's recipe; a picture's recipe or batch
        QString ownerRecipe; // a picture's recipe (its owner's, for a batch's picture)
        Value pictures; // a recipe's or batch's pictures
        // One of them was given in an exchange that may not have reached the partner, which
        // lacked it then (known only before the partner's copies are checked).
        bool pictureUnconfirmed = false;
        // This copy was given in such an exchange; over an older one the partner held then.
        bool givenUnconfirmed = false;
        bool heldOlder = false;
    };
    // A listed recipe or batch the partner asks for, given in an exchange whose end its copies in
    // this one did not tell.
    bool askedForUnconfirmed(const Listed &item) const;
    // Whether this side holds the very copy of a listed recipe or batch that the partner held at
    // the end of the last exchange, with no picture given to it since.
    bool unchangedHere(const QString &uuid, const Listed &item);
    // Whether a listed recipe or batch the partner asks for, changed here since the last exchange
    // over the copy it held then, may replace a change made there that this side cannot see.
    bool replacesUnseenCopy(const QString &uuid, const Listed &item) const;
    // Notes that the partner lacks the batches and pictures of a recipe it dropped and this side kept.
    void partnerLacksWhatBelongsTo(const QString &recipeUUID);
    // The line of a picture this side never had that the partner's delete list names: added
    // there, and dropped as the partner took this side's later copy of its recipe or batch.
    QString newPictureDroppedReport(const QString &uuid) const;
    // Names a listed item the partner asks for that it lacked at the end of the last exchange,
    // while this side held it: it goes back there.
    void noteGivenBack(const QString &uuid, const Listed &item);
    // A batch of the listed recipe was made or changed here since the last exchange: the recipe
    // counts as changed here (BRWSyncMerge::recipeChangedSince).
    bool batchChangedHere(const QString &recipeUUID);

    // What this side takes of the partner's result for one kind of item (a library, the groups),
    // both files keyed by identity: nothing this side changed since the last exchange is lost to
    // it, and nothing this side deleted since comes back unchanged. The rest is adopted as sent.
    Value adoptResult(
        const Value &local, const Value &result, const QString &kind, const std::set<QString> *offered);
    // The recipe index as it is sent. The partner merges by its own rule, by dates and against
    // the end of the last exchange on its own clock, which drops what it lacks unless its date is
    // later than that end and keeps its own copy unless this side's date is later: a recipe or
    // batch this side made, kept against the partner's deletion, changed or gave a picture since
    // the last exchange is sent with a date that rule takes (presentedDate), so that the partner
    // asks for it. The dates are only those of the index: the items travel with their own.
    static Value presentedRecipeIndex(const Value &index, const BRWSyncBaseline &since);
    // The partner's result entries of a kind (identity -> date) with this side's own date for each
    // copy of its own taken as it was offered dated otherwise in this exchange.
    Value asOwnCopies(const QString &kind, const Value &entries) const;
    // Names an item the partner held at the last exchange whose change made here since its
    // result takes (`mine` null when this side lacks it): a deletion there would not be told.
    void noteChangeTaken(const QString &kind, const QString &uuid, const Value &mine, const Value &theirs);
    // The same of this side's change taken as it was offered dated otherwise (presentedAfterHeld).
    void noteChangeTakenAsPresented(
        const QString &kind, const QString &uuid, const Value &mine, const Value &theirs);
    // Names an item this side keeps against the partner's result (keepOwn) that the partner keeps
    // in its own copy: one deleted here (`mine` null), or changed here only.
    void noteKeptThere(const QString &kind, const QString &uuid, const Value &mine, const Value &theirs);
    // Says what the partner's rule did with an item, once an exchange.
    void reportPartnersRule(
        SyncVocabulary::PartnersRule rule, const QString &uuid, const QString &kind, const Value &item);
    // The result with this side's own copy of each item the partner's file left out for its date.
    static Value keepingOwnOf(
        const std::vector<BRWSyncPayloads::LeftOut> &leftOut, const Value &local, Value result);
    // Whether this side's copy (or its absence) stands against the partner's copy of one item,
    // `mine` null when this side does not hold it; notes what the partner then holds.
    bool keepOwn(const QString &kind, const QString &uuid, const Value &mine, const Value &theirs);
    // The partner's copy is this side's as it was offered dated now, in this exchange or before
    // (presentedNow): this side keeps its own date, and notes the one the partner holds.
    bool heldAsPresented(const QString &kind, const QString &uuid, const Value &mine, const Value &theirs);
    // Whether a pushed item is left out: this side's copy stands (keepOwn).
    bool keepOwnAgainstPushed(const Value &payload);
    bool deletionAllowed(const QString &uuid);
    // Whether the identity names a library item or group this side holds, offered in this
    // exchange or held at the last one.
    bool namesLibraryItemOrGroup(const QString &uuid);
    // Why this side keeps an item the partner's result or delete list removes.
    enum class KeptBecause { ChangedHere, NotOffered, OwnerKept };
    // (ChangedHere is said as the record of the last exchange tells it: changed here since, a
    // batch of the recipe changed here, not held there then, given in an exchange that may not
    // have reached the partner, or no record to tell.)
    // Notes that this side keeps an item the partner removed, and says so in the log unless told not to.
    void keepAgainstRemoval(
        const QString &kind, const QString &uuid, const QString &described, KeptBecause why, bool say = true);
    void report(const QString &text);
    // Puts a kept batch or picture back under its owner in the merged recipe index, so that the
    // end's relinking leaves it where it was.
    void relinkKept(const QString &uuid, const Listed &item);

    BRWSyncRoleHost &m_host;
    Value m_recipeIndex = Value::dictionary();
    Value m_filesToDelete = Value::array();
    // What this side sent of its own data, so that the partner's results delete nothing else.
    // A library the merging side never asked for holds no offered set.
    std::optional<std::set<QString>> m_offeredLibrary[BRWSyncDataStore::kLibraryCount];
    // Whether library k travelled in either direction in this exchange.
    bool m_libraryTravelled[BRWSyncDataStore::kLibraryCount] = {};
    // This side's copies of each library and the groups as it sent them, with its own dates
    // (kind -> identity -> date).
    Value m_ownCopies = Value::dictionary();
    bool m_recipeIndexListed = false;
    Value m_offeredRecipeIndex; // as it was sent, dated as offered
    bool m_holdsPartnersResult = false;
    std::set<QString> m_offeredGroups;
    std::optional<std::set<QString>> m_libraryAndGroupIdentities;
    // Of each library and the groups, identity -> the date an item the partner lacked was offered with.
    Value m_presented = Value::dictionary();
    // Of those, identity -> true of what went a moment after the copy the partner held before an
    // exchange that may not have reached it.
    Value m_offeredAfterGiven = Value::dictionary();
    // Of each library and the groups, identity -> true of what the partner surely held at the end
    // of the last exchange: the record holds it, and no exchange since gave it.
    Value m_heldThere = Value::dictionary();
    std::map<QString, Listed> m_listedRecipeItems;
    // What reportPartnersRule has said in this exchange (rule, identity).
    std::set<std::pair<int, QString>> m_namedByPartnersRule;
    // The recipes and batches whose copy the partner asked for, as the brewer knows them.
    QStringList m_takenCopies;
    // Those asked for that this side did not give, the partner having changed or deleted its own.
    QStringList m_refusedCopies;
    // The recipes and batches whose picture the partner asked back, having deleted it there.
    std::set<QString> m_pictureBackOwners;
    // Recipes this side kept against the partner's delete list, for the groups that list them.
    std::set<QString> m_keptRecipes;
};
