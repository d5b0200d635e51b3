// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWRecipeListing.h"

#include "platform/NameOrder.h"
#include "platform/StoreContext.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeEntities.h"
#include "recipes/BRWRecipeEntity.h"
#include "recipes/BRWRecipeNameOrderFile.h"
#include "recipes/BRWStoreFollowing.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWStoreGeneration.h"

#include <algorithm>
#include <iterator>

namespace
{

const QString RecipeEntity = QStringLiteral("BRWRecipeEntity");
const QString BatchEntity = QStringLiteral("BRWRecipeBatchEntity");

// A save of more recipes than this (an import, a sync, a large delete) is read again whole at the
// next look rather than placed one by one, each placement moving the entries behind it.
constexpr qsizetype ManyRecipes = 500;

// Up to this many names not in the kept order are placed among the others one by one (about
// sixteen collations each at 50,000); more, and a larger share than an eighth, are sorted whole.
constexpr size_t FewNamesToPlace = 2000;

} // namespace

BRWRecipeListing &BRWRecipeListing::sharedInstance()
{
    static BRWRecipeListing listing;
    return listing;
}

BRWRecipeListing::BRWRecipeListing()
{
    BRWStoreFollowing::follow(
        this, [this](const Value &changes) { noteSavedChanges(changes); }, [this] { invalidate(); });
}

BRWRecipeListing::~BRWRecipeListing()
{
    BRWStoreFollowing::stop(this);
}

bool BRWRecipeListing::sortsBefore(const Entry &entry, const Entry &other)
{
    // Names as every list orders them (NameOrder), the store's fetches included.
    if (const int order = NameOrder::compare(entry.name, other.name); order != 0)
        return order < 0;
    return entry.id < other.id;
}

const std::vector<BRWRecipeListing::Entry> &BRWRecipeListing::entries()
{
    if (m_generation != BRWStoreGeneration::current())
        load();
    return m_entries;
}

QSet<QString> BRWRecipeListing::uuidsWithBatches()
{
    QSet<QString> uuids;
    for (const Entry &entry : entries())
        if (entry.hasBatches)
            uuids.insert(entry.uuid);
    return uuids;
}

void BRWRecipeListing::invalidate()
{
    m_generation = 0;
    m_followedChanges = Value();
    m_followedHolders.clear();
    m_entries.clear();
    m_recipeOfBatch.clear();
    m_batchCounts.clear();
}

void BRWRecipeListing::load()
{
    invalidate();
    m_generation = BRWStoreGeneration::current();
    StoreContext *context = BRWCoreDataModel::sharedInstance().mainObjectContext();
    if (!context)
        return;
    // The file holds what has been saved; unsaved changes are seen only through the objects.
    if (context->hasChanges() || context->isReadOnly() || !loadFromFile(*context))
        loadFromObjects(*context);
}

bool BRWRecipeListing::loadFromFile(StoreContext &context)
{
    // Three columns of each row, not the recipes themselves: with tens of thousands of recipes
    // making their objects is most of the cost of a list. They are read from the recipes' listing
    // index, in its order: a row holds its archived recipe beside its name, a page or more each,
    // and ordering by identity would read every one of them.
    StoreDatabase &database = context.database();
    StoreDatabase::Statement *rows
        = database.statement(QStringLiteral("SELECT \"_id\", \"name\", \"uuid\" FROM \"BRWRecipeEntity\""));
    if (!rows)
        return false;
    while (rows->next())
        m_entries.push_back({ rows->text(1), rows->text(2), rows->integer(0), false });
    if (rows->failed()) {
        m_entries.clear();
        return false;
    }
    // In the order of identities, so that sorting by name alone leaves equal names in it.
    sortByIdentity();
    sortByKeptOrder(BRWRecipeNameOrderFile::pathBeside(BRWCoreDataModel::sharedInstance().storePath()));
    StoreDatabase::Statement *batches = database.statement(QStringLiteral(
        "SELECT \"_id\", \"recipe\" FROM \"BRWRecipeBatchEntity\" WHERE \"recipe\" IS NOT NULL"));
    if (!batches) {
        m_entries.clear();
        return false;
    }
    while (batches->next())
        linkBatch(batches->integer(0), batches->integer(1));
    if (batches->failed()) {
        m_entries.clear();
        m_recipeOfBatch.clear();
        m_batchCounts.clear();
        return false;
    }
    markBatches();
    return true;
}

void BRWRecipeListing::linkBatch(qint64 batch, qint64 recipe)
{
    const qint64 before = m_recipeOfBatch.value(batch);
    if (before == recipe)
        return;
    if (before && --m_batchCounts[before] <= 0)
        m_batchCounts.remove(before);
    if (recipe) {
        m_recipeOfBatch.insert(batch, recipe);
        ++m_batchCounts[recipe];
    } else {
        m_recipeOfBatch.remove(batch);
    }
}

void BRWRecipeListing::markBatches()
{
    if (!m_batchCounts.isEmpty())
        for (Entry &entry : m_entries)
            entry.hasBatches = m_batchCounts.contains(entry.id);
}

void BRWRecipeListing::loadFromObjects(StoreContext &context)
{
    for (StoreObject *object : context.fetch(RecipeEntity).value_or(std::vector<StoreObject *>())) {
        const auto *recipe = static_cast<BRWRecipeEntity *>(object);
        m_entries.push_back({ recipe->name(), recipe->uuid(), recipe->objectID(), false });
    }
    sortByIdentity();
    sortByName();
    for (StoreObject *batch : context.fetch(BatchEntity).value_or(std::vector<StoreObject *>()))
        if (const BRWRecipeEntity *recipe = static_cast<BRWRecipeBatchEntity *>(batch)->recipe())
            linkBatch(batch->objectID(), recipe->objectID());
    markBatches();
}

void BRWRecipeListing::sortByIdentity()
{
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) { return a.id < b.id; });
}

void BRWRecipeListing::sortByName()
{
    // Each name collated once (its key), not at every comparison: a library of tens of
    // thousands of recipes is read at the first look.
    NameOrder::sort(m_entries.begin(), m_entries.end(), [](const Entry &entry) { return entry.name; });
}

void BRWRecipeListing::sortByKeptOrder(const QString &orderPath)
{
    // The entries are in the order of identities. Those the file knows under the same name keep
    // its order; the others (renamed, added, or all of them without a file) are collated.
    const size_t count = m_entries.size();
    std::vector<quint64> hashes(count);
    for (size_t n = 0; n < count; ++n)
        hashes[n] = BRWRecipeNameOrderFile::nameHash(m_entries[n].name);
    const std::vector<BRWRecipeNameOrderFile::Placed> order = BRWRecipeNameOrderFile::read(orderPath);
    std::vector<size_t> kept;
    kept.reserve(order.size());
    std::vector<bool> known(count, false);
    for (const auto &[id, hash] : order) {
        const auto found = std::lower_bound(m_entries.begin(), m_entries.end(), id,
            [](const Entry &entry, qint64 id) { return entry.id < id; });
        const size_t at = size_t(found - m_entries.begin());
        if (found != m_entries.end() && found->id == id && hashes[at] == hash && !known[at]) {
            known[at] = true;
            kept.push_back(at);
        }
    }
    const size_t fresh = count - kept.size();
    // Each name placed among the kept ones takes a search by collating; many are sorted whole.
    if (fresh > std::max(FewNamesToPlace, count / 8)) {
        sortByName();
    } else if (fresh > 0 || kept.size() != order.size()) {
        std::vector<Entry> newcomers;
        newcomers.reserve(fresh);
        for (size_t n = 0; n < count; ++n)
            if (!known[n])
                newcomers.push_back(std::move(m_entries[n]));
        NameOrder::sort(newcomers.begin(), newcomers.end(), [](const Entry &entry) { return entry.name; });
        std::vector<Entry> ordered;
        ordered.reserve(count);
        for (const size_t at : kept)
            ordered.push_back(std::move(m_entries[at]));
        m_entries.clear();
        auto from = ordered.begin();
        for (Entry &entry : newcomers) {
            const auto to = std::upper_bound(from, ordered.end(), entry, sortsBefore);
            std::move(from, to, std::back_inserter(m_entries));
            m_entries.push_back(std::move(entry));
            from = to;
        }
        std::move(from, ordered.end(), std::back_inserter(m_entries));
    } else {
        // The file's order, every name as it was written.
        std::vector<Entry> ordered;
        ordered.reserve(count);
        for (const size_t at : kept)
            ordered.push_back(std::move(m_entries[at]));
        m_entries = std::move(ordered);
        return;
    }
    std::vector<BRWRecipeNameOrderFile::Placed> written;
    written.reserve(count);
    for (const Entry &entry : m_entries)
        written.push_back({ entry.id, BRWRecipeNameOrderFile::nameHash(entry.name) });
    BRWRecipeNameOrderFile::writeLater(orderPath, std::move(written));
}

int BRWRecipeListing::indexOf(const QString &uuid) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].uuid == uuid)
            return int(i);
    return -1;
}

void BRWRecipeListing::place(Entry entry)
{
    m_entries.insert(
        std::upper_bound(m_entries.begin(), m_entries.end(), entry, sortsBefore), std::move(entry));
}

void BRWRecipeListing::noteSavedChanges(const Value &changes)
{
    if (m_generation == 0 || m_generation != BRWStoreGeneration::current())
        return; // read at the next look anyway
    m_followedChanges = Value();
    m_followedHolders.clear();
    StoreContext *context = BRWCoreDataModel::sharedInstance().existingMainObjectContext();
    const auto uuids = [&changes](const QString &kind, const QString &entity) {
        return BRWCoreDataModel::savedUUIDs(changes, kind, entity);
    };
    const QStringList deleted = uuids(SavedDeletedKey, RecipeEntity);
    QStringList written = uuids(SavedInsertedKey, RecipeEntity);
    written += uuids(SavedUpdatedKey, RecipeEntity);
    if (!context || changes[SavedChangesIncompleteKey].boolValue()
        || deleted.size() + written.size() > ManyRecipes) {
        invalidate();
        return;
    }
    for (const QString &uuid : deleted)
        if (const int at = indexOf(uuid); at >= 0)
            m_entries.erase(m_entries.begin() + at);
    for (const QString &uuid : written) {
        const BRWRecipeEntity *recipe = BRWRecipeEntities::recipeWithUUID(uuid, context);
        const int at = indexOf(uuid);
        if (recipe && at >= 0 && m_entries[size_t(at)].name == recipe->name())
            continue; // kept its name, so its place
        if (at >= 0)
            m_entries.erase(m_entries.begin() + at);
        if (recipe)
            place({ recipe->name(), uuid, recipe->objectID(), m_batchCounts.contains(recipe->objectID()) });
    }
    // A batch gives its recipe batches, and a batch deleted or moved to another recipe may leave
    // its recipe without any (a deleted one is known by its identity alone).
    QSet<qint64> recipes;
    const auto relink = [this, &recipes](qint64 batch, qint64 recipe) {
        recipes.insert(m_recipeOfBatch.value(batch));
        recipes.insert(recipe);
        linkBatch(batch, recipe);
    };
    for (const QString &kind : { SavedInsertedKey, SavedUpdatedKey })
        for (const QString &uuid : uuids(kind, BatchEntity))
            if (const BRWRecipeBatchEntity *batch = BRWRecipeEntities::batchWithUUID(uuid, context))
                relink(batch->objectID(), batch->recipe() ? batch->recipe()->objectID() : 0);
    if (!uuids(SavedDeletedKey, BatchEntity).isEmpty())
        for (const StoreObject *batch : context->lastSavedChanges().of(BatchEntity).deleted)
            relink(batch->objectID(), 0);
    recipes.remove(0);
    if (!recipes.isEmpty())
        for (Entry &entry : m_entries)
            if (recipes.contains(entry.id)) {
                entry.hasBatches = m_batchCounts.contains(entry.id);
                m_followedHolders.push_back({ entry.uuid, entry.hasBatches });
            }
    m_followedChanges = changes;
}

std::optional<std::vector<BRWRecipeListing::BatchHolder>> BRWRecipeListing::batchHoldersChangedBy(
    const Value &changes) const
{
    if (m_generation == 0 || m_generation != BRWStoreGeneration::current() || m_followedChanges.isNull()
        || !(m_followedChanges == changes))
        return std::nullopt;
    return m_followedHolders;
}
