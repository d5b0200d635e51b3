// SPDX-License-Identifier: GPL-3.0-or-later
#include "rendering/BRWSuggestABeerGenerator.h"

#include "platform/NumberText.h"
#include "platform/StoreContext.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeEntity.h"
#include "rendering/BRWHTML.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWInventoryEntity.h"
#include "store/BRWOtherIngredients.h"
#include "store/BRWSummary.h"
#include "store/BRWYeasts.h"
#include "store/EasyFetching.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

#include <unordered_map>

namespace {

float floatOf(const Value &value)
{
    return value.isString() ? NumberText::toFloat(value.toString()) : value.floatValue();
}

// Runs the function on the main thread after everything posted there before it.
void onMainThread(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

template <class T>
std::vector<T *> entitiesWithUUID(StoreContext *context, const char *entityClass, const QString &uuid)
{
    std::vector<T *> found;
    for (BRWEntity *entity : EasyFetching::objectsInContext(context, QString::fromLatin1(entityClass),
                                                            QStringLiteral("uuid"), Value(uuid)))
        if (auto *typed = dynamic_cast<T *>(entity))
            found.push_back(typed);
    return found;
}

BRWCachingModel *libraryForType(const QString &type)
{
    if (type == u"Fermentable")
        return &BRWFermentables::sharedInstance();
    if (type == u"Hop")
        return &BRWHops::sharedInstance();
    if (type == u"Yeast")
        return &BRWYeasts::sharedInstance();
    if (type == u"Other")
        return &BRWOtherIngredients::sharedInstance();
    return nullptr;
}

StoreContext *mainContext()
{
    return BRWCoreDataModel::sharedInstance().mainObjectContext();
}

} // namespace

namespace {

// The inventory entities of a context by identity, read once for a whole run.
using InventoryIndex = std::unordered_map<QString, std::vector<BRWInventoryEntity *>>;

InventoryIndex indexInventory(StoreContext *context)
{
    InventoryIndex index;
    const auto all = EasyFetching::findAllObjectsInContext(context, QStringLiteral("BRWInventoryEntity"), nullptr, nullptr);
    for (BRWEntity *entity : all.value_or(EasyFetching::Entities()))
        if (auto *item = dynamic_cast<BRWInventoryEntity *>(entity))
            index[item->uuid()].push_back(item);
    return index;
}

using StockLookup = std::function<std::vector<BRWInventoryEntity *>(const QString &uuid)>;

Value shortfall(const Value &list, const StockLookup &stockFor)
{
    Value missing = Value::array();
    for (const Value &entry : list.items()) {
        const auto stock = stockFor(entry["UUID"].toString());
        if (stock.size() != 1) {
            missing.append(entry); // not held: missing whatever the amount
            continue;
        }
        const float required = floatOf(entry["Amount"]);
        const float inStock = floatOf(stock.front()->value(QStringLiteral("amountInStock")));
        if (required > inStock) {
            Value lacking = entry;
            lacking.set(QStringLiteral("Amount"), NumberText::fromFloat(required - inStock));
            missing.append(lacking);
        }
    }
    return missing;
}

// The additions of a recipe dictionary merged by ingredient identity.
Value requiredFor(const Value &recipe)
{
    Value required = Value::array();
    if (!recipe.isDictionary())
        return required;

    std::unordered_map<QString, int> indexByUUID;
    const std::pair<const char *, const char *> kinds[] = {{"Fermentable", "FermentableIngredients"},
                                                           {"Hop", "HopIngredients"},
                                                           {"Other", "OtherIngredients"},
                                                           {"Yeast", "YeastIngredients"}};
    for (const auto &[type, key] : kinds) {
        const Value additions = BRWSuggestABeerGenerator::insertRecipeType(QString::fromLatin1(type), recipe[key]);
        for (const Value &addition : additions.items()) {
            if (!addition.isDictionary())
                continue;
            const QString identity = addition["UUID"].toString();
            const auto found = identity.isEmpty() ? indexByUUID.end() : indexByUUID.find(identity);
            if (found != indexByUUID.end()) {
                Value entry = required[found->second];
                entry.set(QStringLiteral("Amount"),
                          NumberText::fromFloat(floatOf(entry["Amount"]) + floatOf(addition["Amount"])));
                continue;
            }
            Value entry = addition; // already a copy
            if (entry.contains(QStringLiteral("Variety")))
                entry.set(QStringLiteral("Ingredient"), entry["Variety"]);
            if (entry.contains(QStringLiteral("Name")))
                entry.set(QStringLiteral("Ingredient"), entry["Name"]);
            // An addition without an identity is its own entry: it can never match stock, and
            // merging all such additions would add up unrelated ingredients.
            if (!identity.isEmpty())
                indexByUUID.emplace(identity, required.size());
            required.append(entry);
        }
    }
    return required;
}

// Runs work(0) to work(count - 1) on the global thread pool and on the calling thread, which
// reports how many are done (1, 2, ... count) as it goes and returns when all are. Tasks the pool cannot take at
// once (it may be busy, the caller may be one of its threads) are done by the caller.
void forEachOnThreadPool(size_t count, const std::function<void(size_t)> &work,
                         const std::function<void(size_t)> &progress)
{
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    auto drain = [&] {
        for (size_t n = next++; n < count; n = next++) {
            work(n);
            ++done;
        }
    };
    QThreadPool *pool = QThreadPool::globalInstance();
    QSemaphore finished;
    int started = 0;
    const size_t helpers = std::min(count / 64, size_t(std::max(0, pool->maxThreadCount() - 1)));
    for (size_t i = 0; i < helpers; ++i) {
        if (!pool->tryStart([&] {
                drain();
                finished.release();
            }))
            break;
        ++started;
    }
    // Every count from 1 to `count` is reported once, in order, whichever thread did the work.
    size_t reported = 0;
    auto report = [&](size_t upTo) {
        while (reported < upTo)
            progress(++reported);
    };
    for (size_t n = next++; n < count; n = next++) {
        work(n);
        ++done;
        report(done.load());
    }
    finished.acquire(started);
    report(count);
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

void BRWSuggestABeerGenerator::generateWithProgressHandler(const ProgressHandler &progress,
                                                           const CompletionHandler &completion)
{
    setProgressHandler(progress);
    setCompletionHandler(completion);
    // The run's read-only context is opened here, on the main thread where the store lives, and
    // then belongs to the run alone: the background work never waits for the main thread.
    std::shared_ptr<StoreContext> context = BRWCoreDataModel::sharedInstance().newReadOnlyContext();
    std::weak_ptr<BRWSuggestABeerGenerator> weak = weak_from_this();
    QThreadPool::globalInstance()->start(
        [weak, context] {
            std::shared_ptr<BRWSuggestABeerGenerator> self = weak.lock();
            if (!self)
                return; // released before the run started
            self->generateHTML(context.get());
            self->finishedCalculation();
        },
        QThread::HighPriority);
}

void BRWSuggestABeerGenerator::generateHTMLUpdatingProgressView()
{
    const std::unique_ptr<StoreContext> context = BRWCoreDataModel::sharedInstance().newReadOnlyContext();
    generateHTML(context.get());
}

void BRWSuggestABeerGenerator::generateHTML(StoreContext *context)
{
    updateProgress(0);

    // One read of the recipes and one of the inventory serve the whole run; a recipe identity
    // shared by several recipes finds no recipe, as a look-up by identity would.
    std::vector<BRWSummary> summaries;
    std::vector<BRWRecipeEntity *> entities;
    std::unordered_map<QString, int> recipesWithUUID;
    InventoryIndex inventory;
    if (context) {
        const StoreSort byName{QStringLiteral("name"), true};
        const auto recipes = EasyFetching::findAllObjectsInContext(context, QStringLiteral("BRWRecipeEntity"),
                                                                   nullptr, &byName);
        for (BRWEntity *entity : recipes.value_or(EasyFetching::Entities())) {
            if (auto *recipe = dynamic_cast<BRWRecipeEntity *>(entity)) {
                summaries.emplace_back(recipe->name(), recipe->uuid(), (long long)recipe->batches().size());
                entities.push_back(recipe);
                ++recipesWithUUID[recipe->uuid()];
            }
        }
        inventory = indexInventory(context);
    }
    const StockLookup stockFor = [&inventory](const QString &uuid) {
        const auto found = inventory.find(uuid);
        return found == inventory.end() ? std::vector<BRWInventoryEntity *>() : found->second;
    };

    // Each recipe's needs are worked out once, on the pool's threads: the recipes and the
    // inventory index are only read, and each result has a place of its own.
    const size_t count = summaries.size();
    std::vector<Value> missing(count);
    forEachOnThreadPool(count, [&](size_t n) {
        const bool unique = recipesWithUUID.at(summaries[n].uuid()) == 1;
        missing[n] = shortfall(requiredFor(unique ? entities[n]->dictionaryRepresentation() : Value()), stockFor);
    }, [this, count](size_t done) { updateProgress(float(done) / float(count)); });

    Value shortfalls = Value::array();
    shortfalls.items().reserve(count);
    for (size_t n = 0; n < count; ++n)
        shortfalls.append(Value::dictionary({{"RecipeTitle", summaries[n].name()}, {"Ingredient", missing[n]}}));

    Value results = Value::dictionary();
    results.set(QStringLiteral("brewToday"), missingIngredientsArray(shortfalls, 0));
    results.set(QStringLiteral("needOne"), missingIngredientsArray(shortfalls, 1));
    results.set(QStringLiteral("needTwo"), missingIngredientsArray(shortfalls, 2));
    results.set(QStringLiteral("needThree"), missingIngredientsArray(shortfalls, 3));
    setHtml(BRWHTML::renderToHTMLSuggestABeer(results));
    // Nothing was changed in the run's context and nothing is saved; it goes with the run.
}

void BRWSuggestABeerGenerator::finishedCalculation()
{
    if (!completionHandler())
        return;
    std::weak_ptr<BRWSuggestABeerGenerator> weak = weak_from_this();
    onMainThread([weak] {
        std::shared_ptr<BRWSuggestABeerGenerator> self = weak.lock();
        if (!self)
            return;
        const CompletionHandler handler = self->completionHandler();
        self->setCompletionHandler(nullptr);
        if (handler)
            handler(self->html());
    });
}

void BRWSuggestABeerGenerator::updateProgress(float fraction)
{
    if (!progressHandler())
        return;
    std::weak_ptr<BRWSuggestABeerGenerator> weak = weak_from_this();
    onMainThread([weak, fraction] {
        std::shared_ptr<BRWSuggestABeerGenerator> self = weak.lock();
        if (!self)
            return;
        if (const ProgressHandler handler = self->progressHandler())
            handler(fraction);
    });
}

Value BRWSuggestABeerGenerator::insertRecipeType(const QString &type, const Value &additions)
{
    Value copy = additions.isArray() ? additions.mutableCopy() : Value::array();
    for (Value &addition : copy.items())
        if (addition.isDictionary())
            addition.set(QStringLiteral("IngredientType"), type);
    return copy;
}

Value BRWSuggestABeerGenerator::ingredientsRequiredForRecipeWithUUID(const QString &uuid, StoreContext *context,
                                                                      bool allowBatches)
{
    Value recipe;
    const auto recipes = entitiesWithUUID<BRWRecipeEntity>(context, "BRWRecipeEntity", uuid);
    if (recipes.size() == 1) {
        recipe = recipes.front()->dictionaryRepresentation();
    } else if (allowBatches) {
        const auto batches = entitiesWithUUID<BRWRecipeBatchEntity>(context, "BRWRecipeBatchEntity", uuid);
        if (batches.size() == 1)
            recipe = batches.front()->dictionaryRepresentation()["ModifiedRecipe"];
    }
    return requiredFor(recipe);
}

Value BRWSuggestABeerGenerator::dictionaryRepresentationForInventoryEntity(const BRWInventoryEntity *entity,
                                                                           StoreContext *context)
{
    Value dictionary = Value::dictionary();
    if (!entity)
        return dictionary;
    const std::pair<const char *, const char *> attributes[] = {{"uuid", "UUID"},
                                                                {"dateLastModified", "DateLastModified"},
                                                                {"amountInStock", "AmountInStock"},
                                                                {"ingredientType", "IngredientType"}};
    for (const auto &[attribute, key] : attributes) {
        const Value v = entity->value(QString::fromLatin1(attribute));
        if (!v.isNull())
            dictionary.set(QString::fromLatin1(key), v);
    }
    QString name = QString::fromLatin1("");
    if (BRWCachingModel *library = libraryForType(dictionary["IngredientType"].toString())) {
        const Value item = library->itemWithUUID(entity->uuid(), context);
        if (item.isDictionary())
            name = item[library->nameKeyInRecords()].toString();
    }
    dictionary.set(QStringLiteral("Ingredient"), name);
    return dictionary;
}

Value BRWSuggestABeerGenerator::missingIngredients(const Value &list, StoreContext *context)
{
    return shortfall(list, [context](const QString &uuid) {
        return entitiesWithUUID<BRWInventoryEntity>(context, "BRWInventoryEntity", uuid);
    });
}

Value BRWSuggestABeerGenerator::ingredientsNotAvailableForRecipeWithUUID(const QString &uuid, StoreContext *context,
                                                                          bool allowBatches)
{
    return missingIngredients(ingredientsRequiredForRecipeWithUUID(uuid, context, allowBatches), context);
}

Value BRWSuggestABeerGenerator::ingredientsNotAvailableForRecipeOrBatchWithUUID(const QString &uuid)
{
    return ingredientsNotAvailableForRecipeWithUUID(uuid, mainContext(), true);
}

Value BRWSuggestABeerGenerator::ingredientsNotAvailableForRecipesWithUUIDs(const Value &uuids)
{
    StoreContext *context = mainContext();
    Value merged = Value::array();
    std::unordered_map<QString, int> indexByUUID;
    for (const Value &uuid : uuids.items()) {
        const Value required = ingredientsRequiredForRecipeWithUUID(uuid.toString(), context, true);
        for (const Value &entry : required.items()) {
            // A yeast not bought in packs counts as one pack per recipe, whatever its amount.
            const bool countsOnePack = entry["IngredientType"].toString() == u"Yeast"
                && entry["YeastAmountType"].toString() != u"Commercial Pack";
            const float packs = countsOnePack ? 1.0f : floatOf(entry["Amount"]);
            const QString identity = entry["UUID"].toString();
            const auto found = indexByUUID.find(identity);
            if (found != indexByUUID.end()) {
                Value existing = merged[found->second];
                existing.set(QStringLiteral("Amount"), NumberText::fromFloat(floatOf(existing["Amount"]) + packs));
                continue;
            }
            indexByUUID.emplace(identity, merged.size());
            merged.append(Value::dictionary({{"UUID", identity},
                                             {"Amount", countsOnePack ? NumberText::fromFloat(1.0f) : entry["Amount"]},
                                             {"IngredientType", entry["IngredientType"]}}));
        }
    }
    return missingIngredients(merged, context);
}

Value BRWSuggestABeerGenerator::missingIngredientsArray(const Value &shortfalls, int n)
{
    Value bucket = Value::array();
    for (const Value &recipe : shortfalls.items())
        if (recipe["Ingredient"].size() == n)
            bucket.append(recipe);
    return bucket;
}
