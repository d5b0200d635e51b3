// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWRecipeBrowserList.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/FreedMemory.h"
#include "platform/NameOrder.h"
#include "platform/NotificationCenter.h"
#include "platform/WorkerThreads.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeEntities.h"
#include "recipes/BRWRecipeEntity.h"
#include "recipes/BRWRecipeSearchIndex.h"
#include "recipes/BRWRecipes.h"

#include <QSet>

#include <algorithm>
#include <utility>

const QString BRWRecipeBrowserList::AllBatchesGroupUUID = QStringLiteral("ALLBATCHES");

namespace
{

int g_backgroundSearchFrom = 2000;

BRWRecipeBrowserList::Entries entriesOf(const std::vector<BRWSummary> &summaries)
{
    BRWRecipeBrowserList::Entries entries;
    entries.reserve(summaries.size());
    for (const BRWSummary &summary : summaries)
        entries.push_back({ summary.name(), summary.uuid() });
    return entries;
}

} // namespace

int BRWRecipeBrowserList::backgroundSearchFrom()
{
    return g_backgroundSearchFrom;
}

void BRWRecipeBrowserList::setBackgroundSearchFrom(int items)
{
    g_backgroundSearchFrom = items;
}

BRWRecipeBrowserList::BRWRecipeBrowserList(std::function<QString()> termSource, Presenter presenter)
    : m_termSource(std::move(termSource))
    , m_presenter(std::move(presenter))
{
    // A search made while the search index was being read is made again, whole, once it is in.
    NotificationCenter::defaultCenter().addObserver(
        this, BRWRecipeSearchIndex::CompletedNotification, nullptr, [this](const Notification &) {
            if (m_awaitingIndex)
                search(m_searchFromUser);
        });
}

BRWRecipeBrowserList::~BRWRecipeBrowserList()
{
    stopObserving();
    letGoOf(std::move(m_entries));
}

void BRWRecipeBrowserList::letGoOf(std::shared_ptr<Entries> entries)
{
    // A whole library's list is freed on another thread: the window would stand still while its
    // tens of thousands of names are freed.
    if (entries && entries->size() >= LetGoElsewhereFrom)
        FreedMemory::letGoOf(std::move(entries));
}

void BRWRecipeBrowserList::stopObserving()
{
    NotificationCenter::defaultCenter().removeObserver(static_cast<const void *>(this));
}

std::optional<bool> BRWRecipeBrowserList::reload()
{
    BRWRecipes &recipes = BRWRecipes::sharedInstance();
    BRWRecipeListing &listing = BRWRecipeListing::sharedInstance();
    Entries entries;
    if (m_groupUUID.isEmpty()) {
        // The library's listing of names and identities, kept between lists: the rows read their
        // batches as they come into sight, so the whole library is not asked for its batches.
        entries = listing.entries();
    } else if (isAllBatches()) {
        entries = entriesOf(recipes.allBatchSummariesNewestFirst());
    } else {
        entries = entriesOf(
            recipes.summariesForAllRecipesInGroupWithUUID(m_groupUUID).value_or(std::vector<BRWSummary>()));
        const QSet<QString> withBatches = listing.uuidsWithBatches();
        for (Entry &entry : entries)
            entry.hasBatches = withBatches.contains(entry.uuid);
    }
    letGoOf(std::exchange(m_entries, std::make_shared<Entries>(std::move(entries))));
    ++m_version;
    const bool searchWaiting = m_searchPending;
    const bool searchFromUser = m_searchFromUser;
    showResults();
    if (searchWaiting && !m_searchPending)
        return searchFromUser;
    return std::nullopt;
}

QStringList BRWRecipeBrowserList::words() const
{
    return BRWRecipeSearchIndex::wordsOfTerm(m_termSource ? m_termSource() : QString());
}

void BRWRecipeBrowserList::termEdited(const QString &term)
{
    if (!term.trimmed().isEmpty())
        BRWRecipeSearchIndex::sharedInstance().startBuilding(isAllBatches());
}

void BRWRecipeBrowserList::search(bool fromUser)
{
    const QStringList words = this->words();
    BRWRecipeSearchIndex &index = BRWRecipeSearchIndex::sharedInstance();
    if (!words.isEmpty() && !index.isComplete(isAllBatches())) {
        // The search index is still being read: the rows stay as they are until it is in, and
        // then change once, to the whole result.
        ++m_searchRun; // what a search in the background finds after this is not shown
        m_searchPending = true;
        m_searchFromUser = m_searchFromUser || fromUser;
        m_awaitingIndex = true;
        index.startBuilding(isAllBatches());
        return;
    }
    m_awaitingIndex = false;
    if (!words.isEmpty() && int(m_entries->size()) >= g_backgroundSearchFrom) {
        searchInBackground(words, fromUser);
        return;
    }
    showResults();
    m_presenter.searchFinished(fromUser);
}

bool BRWRecipeBrowserList::passes(const Entry &entry, const QStringList &words) const
{
    return words.isEmpty()
        || BRWRecipeSearchIndex::sharedInstance().matches(entry.uuid, entry.name, words, isAllBatches());
}

void BRWRecipeBrowserList::noteSavedChanges(const Value &changes)
{
    BRWRecipeSearchIndex::sharedInstance().noteSavedChanges(changes);
}

void BRWRecipeBrowserList::showResults()
{
    ++m_searchRun; // what a search in the background finds after this is not shown
    const QStringList words = this->words();
    // While the search index is still being read, the rows are those it can tell (the others are
    // matched by their names) until the whole result comes once it is in.
    m_awaitingIndex = !words.isEmpty() && !BRWRecipeSearchIndex::sharedInstance().isComplete(isAllBatches());
    m_searchPending = m_awaitingIndex;
    if (!m_awaitingIndex)
        m_searchFromUser = false;
    if (words.isEmpty()) {
        present(nullptr);
        return;
    }
    std::vector<int> passing;
    const Entries &entries = *m_entries;
    for (int i = 0; i < int(entries.size()); ++i)
        if (passes(entries[size_t(i)], words))
            passing.push_back(i);
    present(&passing);
}

void BRWRecipeBrowserList::present(const std::vector<int> *passing)
{
    m_shownVersion = m_version;
    m_shownAll = !passing;
    m_shownPassing = passing ? *passing : std::vector<int>();
    m_presenter.showRows(passing);
}

void BRWRecipeBrowserList::searchInBackground(const QStringList &words, bool fromUser)
{
    const quint64 run = ++m_searchRun;
    m_searchPending = true;
    m_searchFromUser = m_searchFromUser || fromUser;
    const std::shared_ptr<const Entries> entries = m_entries;
    const quint64 version = m_version;
    const BRWRecipeSearchIndex::Snapshot index
        = BRWRecipeSearchIndex::sharedInstance().snapshot(isAllBatches());
    const std::weak_ptr<char> alive = m_alive;
    WorkerThreads::start([this, alive, run, version, entries, index, words] {
        std::vector<int> passing = index.matchingPlaces(*entries, words);
        // Delivered on the main thread, where the list also ends: it is there or it is not.
        WorkerThreads::handBack([this, alive, run, version, passing = std::move(passing)] {
            if (alive.lock())
                takeResults(run, version, passing);
        });
    });
}

void BRWRecipeBrowserList::takeResults(quint64 run, quint64 version, const std::vector<int> &passing)
{
    if (run != m_searchRun)
        return; // a later search, or a reload, has taken its place
    if (version != m_version) {
        // The set changed while it was searched: again, over the set as it is.
        searchInBackground(words(), false);
        return;
    }
    m_searchPending = false;
    const bool fromUser = std::exchange(m_searchFromUser, false);
    if (!m_shownAll && m_shownVersion == version && m_shownPassing == passing && !fromUser)
        return; // found what is shown
    present(&passing);
    m_presenter.searchFinished(fromUser);
}

BRWRecipeBrowserList::Entries &BRWRecipeBrowserList::change()
{
    ++m_version;
    // A search running in the background keeps the set it started with.
    if (m_entries.use_count() > 1)
        m_entries = std::make_shared<Entries>(*m_entries);
    return *m_entries;
}

int BRWRecipeBrowserList::indexOf(const QString &uuid) const
{
    const Entries &entries = *m_entries;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].uuid == uuid)
            return int(i);
    return -1;
}

bool BRWRecipeBrowserList::sortsBefore(
    const QString &name, const QString &uuid, const QString &otherName, const QString &otherUUID)
{
    // The order the lists come in: all recipes and a group's recipes by name as people read them,
    // and equal names by the recipes' identities in the store (looked up for those alone).
    if (const int order = NameOrder::compare(name, otherName); order != 0)
        return order < 0;
    const auto identityOf = [](const QString &recipe) {
        const BRWRecipeEntity *entity = BRWRecipeEntities::recipeWithUUID(recipe);
        return entity ? entity->objectID() : 0;
    };
    return identityOf(uuid) < identityOf(otherUUID);
}

void BRWRecipeBrowserList::insert(const Entry &entry)
{
    Entries &entries = change();
    entries.insert(std::partition_point(entries.begin(), entries.end(),
                       [&entry](const Entry &listed) {
                           return sortsBefore(listed.name, listed.uuid, entry.name, entry.uuid);
                       }),
        entry);
}

void BRWRecipeBrowserList::erase(int index)
{
    Entries &entries = change();
    entries.erase(entries.begin() + index);
}

void BRWRecipeBrowserList::setHasBatches(int index, bool hasBatches)
{
    if ((*m_entries)[size_t(index)].hasBatches != hasBatches)
        change()[size_t(index)].hasBatches = hasBatches;
}

std::optional<BRWRecipeBrowserList::BatchPlace> BRWRecipeBrowserList::insertBatch(const QString &uuid)
{
    const auto brewedOf = [](const BRWRecipeBatchEntity *batch) {
        const Value brewed = batch ? batch->value(BRWRecordKeys::DateBrewedAttribute) : Value();
        return brewed.isDate() ? std::optional<double>(brewed.dateValue()) : std::nullopt;
    };
    const BRWRecipeBatchEntity *batch = BRWRecipeEntities::batchWithUUID(uuid);
    const std::optional<double> brewed = brewedOf(batch);
    if (!brewed)
        return std::nullopt;
    // Whether the batch of that UUID comes before this one (a look-up of each compared row).
    auto comesBefore = [brewedOf, batch, when = *brewed](const QString &other) {
        const BRWRecipeBatchEntity *entity = BRWRecipeEntities::batchWithUUID(other);
        const std::optional<double> date = brewedOf(entity);
        return date && (*date > when || (*date == when && entity->objectID() < batch->objectID()));
    };
    const Entry entry { batch->name(), uuid };
    Entries &entries = change();
    entries.insert(std::partition_point(
                       entries.begin(), entries.end(), [&](const Entry &e) { return comesBefore(e.uuid); }),
        entry);
    return BatchPlace { entry, comesBefore };
}

void BRWRecipeBrowserList::groupMembershipChanges(QStringList &gone, QStringList &added) const
{
    QSet<QString> members;
    for (const BRWSummary &summary : BRWRecipes::sharedInstance()
                                         .summariesForAllRecipesInGroupWithUUID(m_groupUUID)
                                         .value_or(std::vector<BRWSummary>()))
        members.insert(summary.uuid());
    QSet<QString> listed;
    for (const Entry &entry : *m_entries) {
        listed.insert(entry.uuid);
        if (!members.contains(entry.uuid))
            gone.append(entry.uuid);
    }
    for (const QString &uuid : std::as_const(members))
        if (!listed.contains(uuid))
            added.append(uuid);
}
