// SPDX-License-Identifier: GPL-3.0-or-later
#include "rendering/BRWSuggestABeerGenerator.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/BRWBatchView.h"
#include "calculations/BRWRecordKeys.h"
#include "platform/NameOrder.h"
#include "platform/NumberText.h"
#include "platform/StoreContext.h"
#include "platform/StoredRowScan.h"
#include "platform/WorkerThreads.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeEntity.h"
#include "rendering/BRWMissingIngredientsOrder.h"
#include "rendering/BRWRecipeNeeds.h"
#include "rendering/BRWRecipeNeedsCache.h"
#include "rendering/BRWRecipeNeedsCacheWriter.h"
#include "rendering/BRWRecipeNeedsUpdate.h"
#include "rendering/SuggestABeerReport.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWInventoryEntity.h"
#include "store/EasyFetching.h"

#include <QThread>

#include <algorithm>
#include <deque>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace Key = BRWRecordKeys;

namespace
{

template <class T>
std::vector<T *> entitiesWithUUID(StoreContext *context, const char *entityClass, const QString &uuid)
{
    std::vector<T *> found;
    for (BRWEntity *entity : EasyFetching::objectsInContext(
             context, QString::fromLatin1(entityClass), QStringLiteral("uuid"), Value(uuid)))
        if (auto *typed = dynamic_cast<T *>(entity))
            found.push_back(typed);
    return found;
}

StoreContext *mainContext()
{
    return BRWCoreDataModel::sharedInstance().mainObjectContext();
}

} // namespace

namespace
{

// Recipes a thread looks up among the kept needs at a time: enough that a portion costs little
// beside its recipes, few enough that the threads share out the last ones evenly.
constexpr size_t KeptPortion = 256;

float amountInStock(const BRWInventoryEntity *item)
{
    return BRWRecipeNeeds::amountOf(item->value(QStringLiteral("amountInStock")));
}

// What the inventory of a context holds of each ingredient, read once for a whole run.
using StockIndex = std::unordered_map<QString, BRWRecipeNeeds::Stock>;

StockIndex indexInventory(StoreContext *context)
{
    StockIndex index;
    const auto all = EasyFetching::findAllObjectsInContext(
        context, QStringLiteral("BRWInventoryEntity"), nullptr, nullptr);
    for (BRWEntity *entity : all.value_or(EasyFetching::Entities())) {
        if (auto *item = dynamic_cast<BRWInventoryEntity *>(entity)) {
            BRWRecipeNeeds::Stock &stock = index[item->uuid()];
            if (++stock.items == 1)
                stock.inStock = amountInStock(item);
        }
    }
    return index;
}

// The entries of the list the stock does not cover, "Amount" reduced to what is lacking.
Value shortfall(const Value &list, const BRWRecipeNeeds::StockLookup &stockFor)
{
    Value missing = Value::array();
    for (const Value &entry : list.items()) {
        Value lacking;
        if (BRWRecipeNeeds::covers(stockFor(entry[Key::UUID].toString()), entry[Key::Amount], &lacking))
            continue;
        Value changed = entry; // the same dictionary
        BRWRecipeNeeds::setAmount(changed, lacking);
        missing.append(changed);
    }
    return missing;
}

} // namespace

std::shared_ptr<BRWSuggestABeerGenerator> BRWSuggestABeerGenerator::create()
{
    return std::shared_ptr<BRWSuggestABeerGenerator>(new BRWSuggestABeerGenerator());
}

BRWSuggestABeerGenerator::ProgressHandler BRWSuggestABeerGenerator::progressHandler() const
{
    QMutexLocker lock(&m_mutex);
    return m_progressHandler;
}

void BRWSuggestABeerGenerator::setProgressHandler(const ProgressHandler &handler)
{
    QMutexLocker lock(&m_mutex);
    m_progressHandler = handler;
}

BRWSuggestABeerGenerator::CompletionHandler BRWSuggestABeerGenerator::completionHandler() const
{
    QMutexLocker lock(&m_mutex);
    return m_completionHandler;
}

void BRWSuggestABeerGenerator::setCompletionHandler(const CompletionHandler &handler)
{
    QMutexLocker lock(&m_mutex);
    m_completionHandler = handler;
}

QString BRWSuggestABeerGenerator::html() const
{
    QMutexLocker lock(&m_mutex);
    return m_html;
}

void BRWSuggestABeerGenerator::setHtml(const QString &html)
{
    QMutexLocker lock(&m_mutex);
    m_html = html;
}

void BRWSuggestABeerGenerator::generateWithProgressHandler(
    const ProgressHandler &progress, const CompletionHandler &completion)
{
    setProgressHandler(progress);
    setCompletionHandler(completion);
    // The run's read-only context is opened here, on the main thread where the store lives, and
    // then belongs to the run alone: the background work never waits for the main thread.
    std::shared_ptr<StoreContext> context = BRWCoreDataModel::sharedInstance().newReadOnlyContext();
    const Weak weak = weak_from_this();
    WorkerThreads::start(
        [weak, context] {
            if (weak.expired())
                return; // released before the run started
            std::function<void()> afterwards;
            const QString html = renderReport(
                context.get(), [weak](float fraction) { deliverProgress(weak, fraction); }, afterwards);
            deliverCompletion(weak, html);
            if (afterwards)
                afterwards();
        },
        QThread::HighPriority);
}

namespace
{

// Every recipe's name, identity and archive digest are read from the recipes' listing index,
// and its needs are looked up among those kept by that digest, on the pool's threads, a portion
// of recipes each: most recipes lack more than three ingredients and are told apart by the kept
// identities and amounts alone, their needs never made. Only the archives of recipes whose needs
// are not kept (added, changed or synced since the last report) are read (StoredRowScan) and
// decoded, the parts the needs come from. Each recipe that lacks at most three ingredients is
// given the report's item (one lacking more is on no list).
// A recipe's identity and name are kept as stored (UTF-8) in the run's texts, and a listed
// recipe's name and item in its portion's items, a few large buffers in all: tens of thousands
// of small texts, each made on its own, keep the threads waiting on fresh memory, and left among
// the run's passing texts they keep it from being used again.
struct Recipe {
    const QByteArray *texts = nullptr; // the run's
    qint64 id = 0;
    qsizetype uuidAt = 0;
    qsizetype uuidSize = 0;
    qsizetype titleAt = 0;
    qsizetype titleSize = 0;
    bool titled = false; // the name is stored (as text); else it is null
    size_t uuidHash = 0;
    std::optional<BRWRecipeNeedsCache::Key> digest; // as stored beside the archive
    BRWRecipeNeedsCache::Key storedBytes;
    bool needsKept = false; // found among the kept needs
    int lacking = -1; // the list the recipe is on; -1: none
    const QString *items = nullptr; // where a listed recipe's name and item are
    qsizetype nameAt = 0;
    qsizetype nameSize = 0;
    qsizetype itemAt = 0;
    qsizetype itemSize = 0;
    std::optional<QCollatorSortKey> key; // of a listed recipe's name, for the lists' order

    QByteArrayView uuid() const { return QByteArrayView(*texts).sliced(uuidAt, uuidSize); }
    QString title() const { return QString::fromUtf8(QByteArrayView(*texts).sliced(titleAt, titleSize)); }
    // A listed recipe's name and item, read where they lie.
    QString name() const { return QString::fromRawData(items->constData() + nameAt, nameSize); }
    QStringView item() const { return QStringView(*items).sliced(itemAt, itemSize); }
    void list(int lists, QString &into, const QString &title, const QString &text)
    {
        lacking = lists;
        items = &into;
        nameAt = into.size();
        nameSize = title.size();
        into += title;
        itemAt = into.size();
        itemSize = text.size();
        into += text;
    }
};

// What a report's run holds from phase to phase.
struct ReportRun {
    StoreContext *context = nullptr;
    // Read on the run's thread as it starts.
    SuggestABeerReport::ItemTexts itemTexts;
    StockIndex inventory;
    BRWRecipeNeeds::StockLookup stockFor;
    // The needs found at the last report, by the stored bytes they were worked out from.
    QString needsPath;
    std::shared_ptr<BRWRecipeNeedsCache> kept = std::make_shared<BRWRecipeNeedsCache>();
    std::vector<Recipe> all; // in the order stored
    QByteArray texts;
    // The listed recipes' names and items, by the portion of the pass that listed them: the kept
    // needs' portions, then the portions of the archives read.
    std::deque<QString> portionItems;
    // The needs worked out afresh that the file can keep, by portion of the archives read.
    std::shared_ptr<std::vector<BRWRecipeNeedsCacheWriter>> fresh
        = std::make_shared<std::vector<BRWRecipeNeedsCacheWriter>>();
    // The items of the recipes that share an identity.
    QString sharedItems;
};

// Lists a recipe by how much it lacks, given its needs.
void listBy(const BRWRecipeNeeds::StockLookup &stockFor, const SuggestABeerReport::ItemTexts &texts,
    Recipe &recipe, const BRWRecipeNeeds &needs, QString &items)
{
    const std::vector<BRWRecipeNeeds::Lack> lacks = needs.lacking(stockFor);
    if (lacks.size() > 3)
        return;
    const QString title = recipe.title();
    recipe.key = NameOrder::sortKey(title); // collated here, on the pool, not when sorting
    recipe.list(int(lacks.size()), items, title,
        SuggestABeerReport::suggestABeerItem(
            Value::dictionary({ { Key::RecipeTitle, title }, { Key::Ingredient, needs.entries(lacks) } }),
            texts));
}

// The inventory, and the needs kept at the last report matched to it.
void prepareRun(ReportRun &run)
{
    StoreContext *context = run.context;
    run.inventory = context ? indexInventory(context) : StockIndex();
    run.stockFor = [&inventory = run.inventory](const QString &uuid) {
        const auto found = inventory.find(uuid);
        return found == inventory.end() ? BRWRecipeNeeds::Stock() : found->second;
    };
    run.needsPath = context ? BRWRecipeNeedsCache::pathBeside(context->database().path()) : QString();
    if (context)
        BRWRecipeNeedsUpdate::finish(); // what a save worked out ahead is in the file first
    if (run.kept->read(run.needsPath))
        run.kept->matchStock(
            [&stockFor = run.stockFor](QByteArrayView uuid) { return stockFor(QString::fromUtf8(uuid)); });
}

// Every recipe's name, identity and archive digest, from the recipes' listing index, in the
// order stored.
void readRecipes(ReportRun &run)
{
    QByteArray &texts = run.texts;
    std::vector<Recipe> &all = run.all;
    StoreContext *context = run.context;
    StoreDatabase::Statement *rows = context->database().statement(
        QStringLiteral("SELECT \"_id\", \"name\", \"uuid\", \"dataDigest\" FROM \"BRWRecipeEntity\""));
    while (rows && rows->next()) {
        Recipe recipe;
        recipe.texts = &texts;
        recipe.id = rows->integer(0);
        recipe.titled = !rows->isNull(1);
        const auto keep = [&texts](QByteArrayView text, qsizetype *at, qsizetype *size) {
            *at = texts.size();
            *size = text.size();
            texts.append(text);
        };
        keep(rows->bytes(1), &recipe.titleAt, &recipe.titleSize);
        keep(rows->bytes(2), &recipe.uuidAt, &recipe.uuidSize);
        recipe.digest = BRWRecipeNeedsCache::keyOfDigest(rows->bytes(3));
        all.push_back(std::move(recipe));
    }
    if (rows)
        rows->reset();
    // The listing index gives them by name: they are put in the order stored through a compact
    // list of identities and places, each recipe moved once (sorted in place, the recipes, a few
    // hundred bytes each, were moved at every step).
    std::vector<std::pair<qint64, size_t>> byId;
    byId.reserve(all.size());
    for (size_t n = 0; n < all.size(); ++n)
        byId.emplace_back(all[n].id, n);
    std::sort(byId.begin(), byId.end());
    std::vector<Recipe> stored;
    stored.reserve(all.size());
    for (const auto &[id, n] : byId)
        stored.push_back(std::move(all[n]));
    all = std::move(stored);
}

// Each recipe's needs looked up among those kept, on the pool's threads, a portion of recipes
// each; the recipes whose needs are not kept are returned, to be read.
std::vector<qint64> listKeptNeeds(ReportRun &run)
{
    std::vector<Recipe> &all = run.all;
    const auto &kept = run.kept;
    const BRWRecipeNeeds::StockLookup &stockFor = run.stockFor;
    std::deque<QString> &portionItems = run.portionItems;
    const int keptPortions = int((all.size() + KeptPortion - 1) / KeptPortion);
    portionItems.resize(size_t(keptPortions));
    std::vector<std::vector<qint64>> unread(static_cast<size_t>(keptPortions));
    WorkerThreads::forEachPart(keptPortions, [&](int portion) {
        const size_t first = size_t(portion) * KeptPortion;
        const size_t end = std::min(all.size(), first + KeptPortion);
        QString &items = portionItems[size_t(portion)];
        // Room for a quarter listed, each with a name and an item of 300 characters or more,
        // at once: grown step by step on every thread, it waits on the heap each time.
        items.reserve(qsizetype(end - first) * 128);
        for (size_t n = first; n < end; ++n) {
            Recipe &recipe = all[n];
            recipe.uuidHash = qHash(recipe.uuid());
            const qint64 index = recipe.digest ? kept->find(*recipe.digest) : -1;
            if (index < 0) {
                unread[size_t(portion)].push_back(recipe.id);
                continue;
            }
            const int lacking = kept->lacking(index, 3);
            recipe.needsKept = lacking >= 0;
            recipe.storedBytes = *recipe.digest;
            if (lacking > 3)
                continue;
            // Only what is lacking is made: the report shows nothing else of it.
            std::optional<std::vector<BRWRecipeNeeds::Kept>> needs
                = lacking >= 0 ? kept->needs(index, true) : std::nullopt;
            recipe.needsKept = needs.has_value();
            if (needs)
                listBy(stockFor, run.itemTexts, recipe, BRWRecipeNeeds(std::move(*needs)), items);
            else
                unread[size_t(portion)].push_back(recipe.id);
        }
    });
    std::vector<qint64> toRead;
    for (const std::vector<qint64> &portion : unread)
        toRead.insert(toRead.end(), portion.begin(), portion.end());
    return toRead;
}

// The needs of the recipes not kept, from their archives (StoredRowScan), with the progress.
void readNeeds(ReportRun &run, const std::vector<qint64> &toRead, const std::function<void(float)> &progress)
{
    std::vector<Recipe> &all = run.all;
    std::deque<QString> &portionItems = run.portionItems;
    const auto &fresh = run.fresh;
    const BRWRecipeNeeds::StockLookup &stockFor = run.stockFor;
    StoreContext *context = run.context;
    const QString recipeEntity = QStringLiteral("BRWRecipeEntity");
    const qint64 total = qint64(all.size());
    const qint64 found = total - qint64(toRead.size());
    int shownPercent = 0; // 0 is shown above
    const auto show = [&](qint64 done) {
        // Progress moves in whole hundredths at most: each step is a delivery to the main thread.
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        if (percent != shownPercent) {
            shownPercent = percent;
            progress(float(done) / float(total));
        }
    };
    show(found);
    if (!toRead.empty()) {
        StoredRowScan scan(*context, recipeEntity, { QStringLiteral("data") }, toRead);
        const size_t readFrom = portionItems.size();
        portionItems.resize(readFrom + size_t(scan.portionCount()));
        fresh->resize(size_t(scan.portionCount()));
        scan.run(
            [&](int portion, const StoredRowScan::Row &row) {
                const auto at = std::lower_bound(all.begin(), all.end(), row.id(),
                    [](const Recipe &recipe, qint64 id) { return recipe.id < id; });
                if (at == all.end() || at->id != row.id())
                    return; // stored since the names were read
                Recipe &recipe = *at;
                const QByteArrayView bytes = row.bytes(0);
                recipe.storedBytes = BRWRecipeNeedsCache::keyOf(bytes);
                const BRWRecipeNeeds needs
                    = BRWRecipeNeeds::ofStoredRecipe(bytes, QString::fromUtf8(recipe.uuid()));
                if (const auto keepable = needs.kept())
                    (*fresh)[size_t(portion)].add(recipe.storedBytes, *keepable);
                listBy(stockFor, run.itemTexts, recipe, needs, portionItems[readFrom + size_t(portion)]);
            },
            [&](qint64 done) { show(found + done); });
    }
    // Counted against the recipes listed, one deleted since ends short of the whole.
    if (shownPercent != 100)
        progress(1);
}

// A recipe identity shared by several recipes finds no recipe, as a look-up by identity
// would: nothing is needed of it, and it is ready to brew. The identities are sorted by their
// hashes (computed on the pool), and only where hashes meet by their text. Their items go to
// sharedItems.
void listSharedIdentities(
    const std::vector<Recipe *> &recipes, const SuggestABeerReport::ItemTexts &texts, QString &sharedItems)
{
    // Sorted as pairs of hash and recipe, and only a run of equal hashes by the identities' text:
    // sorting the recipes themselves reached into two of them at each comparison.
    std::vector<std::pair<size_t, Recipe *>> byIdentity;
    byIdentity.reserve(recipes.size());
    for (Recipe *recipe : recipes)
        byIdentity.emplace_back(recipe->uuidHash, recipe);
    std::sort(
        byIdentity.begin(), byIdentity.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t first = 0, end = 1; first < byIdentity.size(); first = end, end = first + 1) {
        while (end < byIdentity.size() && byIdentity[end].first == byIdentity[first].first)
            ++end;
        if (end - first < 2)
            continue;
        const auto from = byIdentity.begin() + std::ptrdiff_t(first);
        const auto to = byIdentity.begin() + std::ptrdiff_t(end);
        std::sort(from, to, [](const auto &a, const auto &b) { return a.second->uuid() < b.second->uuid(); });
        for (auto at = from; at != to; ++at) {
            Recipe &recipe = *at->second;
            const auto sameAs
                = [&recipe](const auto &other) { return other.second->uuid() == recipe.uuid(); };
            if ((at != from && sameAs(*(at - 1))) || (at + 1 != to && sameAs(*(at + 1)))) {
                const QString title = recipe.title();
                recipe.list(0, sharedItems, title,
                    SuggestABeerReport::suggestABeerItem(
                        Value::dictionary({ { Key::RecipeTitle, title } }), texts));
                if (!recipe.key)
                    recipe.key = NameOrder::sortKey(title);
            }
        }
    }
}

// The report's lists, by how much the recipes lack: the listed recipes by name as every list
// sorts them (recipes of the same name in the order they were stored). Only the listed recipes
// are sorted, in that same order.
// Listed recipes a thread sorts at a time before the sorted portions are merged pairwise (each
// round's merges on the pool's threads too): tens of thousands of names sorted on one thread
// took most of a tenth of a second.
constexpr size_t SortedPortion = 2048;

void listByName(const std::vector<Recipe *> &recipes, QList<QStringView> (&listed)[4])
{
    std::vector<Recipe *> byName;
    for (Recipe *recipe : recipes)
        if (recipe->lacking >= 0)
            byName.push_back(recipe);
    const auto before = [](const Recipe *a, const Recipe *b) {
        if (a->titled && b->titled) // as every list orders names
            return NameOrder::compare(*a->key, a->name(), *b->key, b->name()) < 0;
        const auto title = [](const Recipe *r) { return r->titled ? Value(r->name()) : Value(); };
        return StorePredicate::compare(title(a), title(b)) < 0;
    };
    // Stable throughout: a portion keeps the order stored among equals, and a merge puts the
    // earlier portion's equals first.
    const auto at
        = [&byName](size_t n) { return byName.begin() + std::ptrdiff_t(std::min(n, byName.size())); };
    WorkerThreads::forEachPart(int((byName.size() + SortedPortion - 1) / SortedPortion), [&](int portion) {
        std::stable_sort(
            at(size_t(portion) * SortedPortion), at((size_t(portion) + 1) * SortedPortion), before);
    });
    for (size_t width = SortedPortion; width < byName.size(); width *= 2)
        WorkerThreads::forEachPart(int((byName.size() + 2 * width - 1) / (2 * width)), [&](int pair) {
            const size_t first = size_t(pair) * 2 * width;
            std::inplace_merge(at(first), at(first + width), at(first + 2 * width), before);
        });
    for (Recipe *recipe : byName)
        listed[recipe->lacking].append(recipe->item());
}

// What is left for after the report is delivered: the needs file is written again when a
// recipe's needs were worked out afresh or a kept recipe is gone, with the needs of the recipes
// stored now (each stored form once; most copied from the file as it was), and the run's lists of
// tens of thousands of recipes are let go of. It takes the run's lists and texts with it.
std::function<void()> keepNeedsLater(ReportRun &run)
{
    const QString needsPath = run.needsPath;
    const auto kept = run.kept;
    const auto fresh = run.fresh;
    auto recipes = std::make_shared<decltype(run.all)>(std::move(run.all));
    auto runTexts = std::make_shared<std::pair<decltype(run.texts), decltype(run.portionItems)>>(
        std::move(run.texts), std::move(run.portionItems));
    return [needsPath, kept, fresh, recipes, runTexts] {
        std::unordered_set<BRWRecipeNeedsCache::Key, BRWRecipeNeedsCache::KeyHash> stored;
        std::vector<qint64> copied;
        for (const Recipe &recipe : *recipes)
            if (recipe.needsKept && stored.insert(recipe.storedBytes).second)
                copied.push_back(kept->find(recipe.storedBytes));
        const bool worked = std::any_of(fresh->begin(), fresh->end(),
            [](const BRWRecipeNeedsCacheWriter &portion) { return portion.size() > 0; });
        recipes->clear();
        *runTexts = {};
        if (needsPath.isEmpty() || (!worked && qint64(copied.size()) == kept->size()))
            return;
        QString why;
        if (!BRWRecipeNeedsCacheWriter::rewrite(needsPath, *kept, copied, *fresh, &why))
            qWarning("The needs of the recipes could not be kept in %s: %s", qPrintable(needsPath),
                qPrintable(why));
    };
}

} // namespace

QString BRWSuggestABeerGenerator::renderReport(
    StoreContext *context, const std::function<void(float)> &progress, std::function<void()> &afterwards)
{
    progress(0);
    ReportRun run;
    run.context = context;
    prepareRun(run);
    if (context) {
        readRecipes(run);
        readNeeds(run, listKeptNeeds(run), progress);
    }
    std::vector<Recipe *> recipes; // in the order stored
    recipes.reserve(run.all.size());
    for (Recipe &recipe : run.all)
        recipes.push_back(&recipe);
    listSharedIdentities(recipes, run.itemTexts, run.sharedItems);
    QList<QStringView> listed[4];
    listByName(recipes, listed);
    // Nothing was changed in the run's context and nothing is saved; it goes with the run.
    const QString html = SuggestABeerReport::renderToHTMLSuggestABeerItems(listed);
    afterwards = keepNeedsLater(run);
    return html;
}

void BRWSuggestABeerGenerator::deliverProgress(const Weak &weak, float fraction)
{
    WorkerThreads::handBack([weak, fraction] {
        const std::shared_ptr<BRWSuggestABeerGenerator> self = weak.lock();
        if (!self)
            return;
        if (const ProgressHandler handler = self->progressHandler())
            handler(fraction);
    });
}

void BRWSuggestABeerGenerator::deliverCompletion(const Weak &weak, const QString &html)
{
    WorkerThreads::handBack([weak, html] {
        const std::shared_ptr<BRWSuggestABeerGenerator> self = weak.lock();
        if (!self)
            return;
        self->setHtml(html);
        const CompletionHandler handler = self->completionHandler();
        self->setCompletionHandler(nullptr);
        if (handler)
            handler(html);
    });
}

Value BRWSuggestABeerGenerator::ingredientsRequiredForRecipeWithUUID(
    const QString &uuid, StoreContext *context, bool allowBatches)
{
    Value recipe;
    const auto recipes = entitiesWithUUID<BRWRecipeEntity>(context, "BRWRecipeEntity", uuid);
    if (recipes.size() == 1) {
        recipe = recipes.front()->dictionaryRepresentation();
    } else if (allowBatches) {
        const auto batches = entitiesWithUUID<BRWRecipeBatchEntity>(context, "BRWRecipeBatchEntity", uuid);
        if (batches.size() == 1) {
            const Value batch = batches.front()->dictionaryRepresentation();
            recipe = BRWBatchView(batch).modifiedRecipe();
        }
    }
    return BRWRecipeNeeds(recipe).entries();
}

Value BRWSuggestABeerGenerator::missingIngredients(const Value &list, StoreContext *context)
{
    return shortfall(list, [context](const QString &uuid) {
        const auto items = entitiesWithUUID<BRWInventoryEntity>(context, "BRWInventoryEntity", uuid);
        BRWRecipeNeeds::Stock stock { int(items.size()), 0 };
        if (stock.items == 1)
            stock.inStock = amountInStock(items.front());
        return stock;
    });
}

Value BRWSuggestABeerGenerator::ingredientsNotAvailableForRecipeWithUUID(
    const QString &uuid, StoreContext *context, bool allowBatches)
{
    return missingIngredients(ingredientsRequiredForRecipeWithUUID(uuid, context, allowBatches), context);
}

Value BRWSuggestABeerGenerator::ingredientsNotAvailableForRecipeOrBatchWithUUID(const QString &uuid)
{
    return ingredientsNotAvailableForRecipeWithUUID(uuid, mainContext(), true);
}

Value BRWSuggestABeerGenerator::ingredientsNotAvailableForRecipesWithUUIDs(const Value &uuids)
{
    return BRWMissingIngredientsOrder::mergedShortfall(uuids);
}
