// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"
#include "recipes/BRWRecipeListing.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What the recipe browser lists and which of it the search lets through, apart from the rows
// that show it. It holds the whole set of the chosen group (all recipes, a recipe group's recipes
// or every batch, newest brewed first), keeps it as the saves change it, and runs the search over
// it: at once for a short set, on a thread of the pool for a long one, and, while the search
// index is still being read, not at all until the index is in, so that the rows change once, to
// the whole result. The browser shows what it is told to (showRows) and says what the search
// finished (searchFinished); it reads the typed term through termSource. Main thread.
class BRWRecipeBrowserList
{
public:
    using Entry = BRWRecipeListing::Entry;
    using Entries = std::vector<Entry>;

    // The groupUUID of the set of every batch.
    static const QString AllBatchesGroupUUID; // "ALLBATCHES"
    // From this many listed items on (2,000 unless set), the search looks through them on a
    // thread of the pool: a longer list takes the main thread longer than a frame to match.
    // Only the tests call these two: they lower the threshold to search a small list in the background.
    static int backgroundSearchFrom();
    static void setBackgroundSearchFrom(int items);

    struct Presenter {
        // The rows to show: the entries at the passing places, or (null) every entry.
        std::function<void(const std::vector<int> *passing)> showRows;
        // A search has shown its whole result; fromUser when the brewer asked for it.
        std::function<void(bool fromUser)> searchFinished;
    };

    BRWRecipeBrowserList(std::function<QString()> termSource, Presenter presenter);
    ~BRWRecipeBrowserList();
    BRWRecipeBrowserList(const BRWRecipeBrowserList &) = delete;
    BRWRecipeBrowserList &operator=(const BRWRecipeBrowserList &) = delete;

    // From this many entries on, a list let go of (its rows' too) is freed on another thread, later.
    static constexpr size_t LetGoElsewhereFrom = 5000;

    // Which set: the empty text for all recipes, AllBatchesGroupUUID, or a recipe group's UUID.
    void setGroupUUID(const QString &groupUUID) { m_groupUUID = groupUUID; }
    const QString &groupUUID() const { return m_groupUUID; }
    bool isAllBatches() const { return m_groupUUID == AllBatchesGroupUUID; }

    // Reads the whole set again and shows the search's rows over it. A search still running in
    // the background is overtaken by them: answers its fromUser when that search thereby finished.
    std::optional<bool> reload();
    const Entries &entries() const { return *m_entries; }

    // The search. The words of the term as typed now.
    QStringList words() const;
    // The texts searched are read from the first keystroke on, while the pause in typing runs.
    void termEdited(const QString &term);
    // Searches for the term as typed now (see the class comment for when the rows change).
    void search(bool fromUser);
    // Whether a search has not shown its whole result yet. Only the tests ask: they wait for it.
    bool isSearching() const { return m_searchPending; }
    // Every word is found in the entry (in the all-batches set, in the recipe as that batch
    // brewed it).
    bool passes(const Entry &entry, const QStringList &words) const;
    // Follows one save (CoreDataModelDidSaveNotification's user info) in the search index, before
    // any row is matched against it.
    static void noteSavedChanges(const Value &changes);
    // No more searches made again when the index comes in.
    void stopObserving();

    // Keeping the set as the saves change it. The place of the identity, or -1.
    int indexOf(const QString &uuid) const;
    // Into the set at its place by name.
    void insert(const Entry &entry);
    void erase(int index);
    void setHasBatches(int index, bool hasBatches);
    // Whether the recipe of this name and "UUID" comes before the other in the set's list: by name,
    // equal names in the order the recipes were stored (as a whole read of the set has them).
    static bool sortsBefore(
        const QString &name, const QString &uuid, const QString &otherName, const QString &otherUUID);
    // A batch of the all-batches set put in at its place (newest brewed first, the earlier stored
    // first among equal dates), with the test of whether a listed batch comes before it; none for
    // a batch with no date of brewing, which is not listed.
    struct BatchPlace {
        Entry entry;
        std::function<bool(const QString &uuid)> comesBefore;
    };
    std::optional<BatchPlace> insertBatch(const QString &uuid);
    // The group's recipes as stored now against those listed: the listed ones that left it and
    // the members not listed yet.
    void groupMembershipChanges(QStringList &gone, QStringList &added) const;

private:
    Entries &change();
    // Shows the search's rows over the set now; the search is pending while the index is read.
    void showResults();
    void present(const std::vector<int> *passing);
    void searchInBackground(const QStringList &words, bool fromUser);
    void takeResults(quint64 run, quint64 version, const std::vector<int> &passing);

    std::function<QString()> m_termSource;
    Presenter m_presenter;
    QString m_groupUUID;
    static void letGoOf(std::shared_ptr<Entries> entries);

    std::shared_ptr<Entries> m_entries = std::make_shared<Entries>();
    quint64 m_version = 0; // counts the changes of the set
    quint64 m_searchRun = 0; // the latest search; the results of an earlier one are not shown
    bool m_searchPending = false;
    bool m_searchFromUser = false; // a search the user made is waiting for its results
    bool m_awaitingIndex = false; // the search is made again once the search index is in
    // What was last shown: the set it was made from and the places passing the search.
    quint64 m_shownVersion = 0;
    std::vector<int> m_shownPassing;
    bool m_shownAll = false;
    // Lets a background search's delivery know whether this list is still there.
    std::shared_ptr<char> m_alive = std::make_shared<char>(0);
};
