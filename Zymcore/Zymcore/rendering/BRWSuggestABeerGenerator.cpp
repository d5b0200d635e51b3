// SPDX-License-Identifier: GPL-3.0-or-later
#include "rendering/BRWSuggestABeerGenerator.h"

#include "platform/NumberText.h"
#include "platform/StoreContext.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeEntity.h"
#include "rendering/BRWHTML.h"
#include "rendering/BRWRecipeNeeds.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWInventoryEntity.h"
#include "store/BRWOtherIngredients.h"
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
#include <utility>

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

float amountInStock(const BRWInventoryEntity *item)
{
    return floatOf(item->value(QStringLiteral("amountInStock")));
}

// What the inventory of a context holds of each ingredient, read once for a whole run.
using StockIndex = std::unordered_map<QString, BRWRecipeNeeds::Stock>;

StockIndex indexInventory(StoreContext *context)
{
    StockIndex index;
    const auto all = EasyFetching::findAllObjectsInContext(context, QStringLiteral("BRWInventoryEntity"), nullptr, nullptr);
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
        if (BRWRecipeNeeds::covers(stockFor(entry["UUID"].toString()), entry["Amount"], &lacking))
            continue;
        Value changed = entry; // the same dictionary
        BRWRecipeNeeds::setAmount(changed, lacking);
        missing.append(changed);
    }
    return missing;
}

// Runs work(0) to work(count - 1) on the global thread pool and on the calling thread. The caller
// first calls read(n) for each n in order, and work(n) starts only once read(n) is done: reading
// stays on the caller's thread while the pool works. The caller reports how many are done (1, 2,
// ... count), in order, as it goes and returns when all are. Tasks the pool cannot take at once
// (it may be busy, the caller may be one of its threads) are done by the caller.
void forEachOnThreadPool(size_t count, const std::function<void(size_t)> &read,
                         const std::function<void(size_t)> &work, const std::function<void(size_t)> &progress)
{
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    // A permit for each item read, then one for each thread to leave by: the n-th index is taken
    // only after n permits, so never before its item is read.
    QSemaphore readable;
    auto drain = [&] {
        for (;;) {
            readable.acquire();
            const size_t n = next++;
            if (n >= count)
                return;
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
    for (size_t n = 0; n < count; ++n) {
        read(n);
        readable.release();
        report(done.load());
    }
    readable.release(started + 1);
    for (;;) {
        readable.acquire();
        const size_t n = next++;
        if (n >= count)
            break;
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
    const Weak weak = weak_from_this();
    QThreadPool::globalInstance()->start(
        [weak, context] {
            if (weak.expired())
                return; // released before the run started
            const QString html = renderReport(context.get(), [weak](float fraction) { deliverProgress(weak, fraction); });
            deliverCompletion(weak, html);
        },
        QThread::HighPriority);
}

void BRWSuggestABeerGenerator::generateHTMLUpdatingProgressView()
{
    const std::unique_ptr<StoreContext> context = BRWCoreDataModel::sharedInstance().newReadOnlyContext();
    setHtml(renderReport(context.get(), [this](float fraction) { updateProgress(fraction); }));
}

QString BRWSuggestABeerGenerator::renderReport(StoreContext *context, const std::function<void(float)> &progress)
{
    progress(0);

    // One read of the recipes and one of the inventory serve the whole run; a recipe identity
    // shared by several recipes finds no recipe, as a look-up by identity would.
    std::vector<BRWRecipeEntity *> recipes;
    std::vector<QString> titles;
    std::vector<QString> uuids;
    std::unordered_map<QString, int> recipesWithUUID;
    StockIndex inventory;
    if (context) {
        const StoreSort byName{QStringLiteral("name"), true};
        const auto found = EasyFetching::findAllObjectsInContext(context, QStringLiteral("BRWRecipeEntity"),
                                                                 nullptr, &byName);
        for (BRWEntity *entity : found.value_or(EasyFetching::Entities())) {
            if (auto *recipe = dynamic_cast<BRWRecipeEntity *>(entity)) {
                recipes.push_back(recipe);
                titles.push_back(recipe->name());
                uuids.push_back(recipe->uuid());
                ++recipesWithUUID[uuids.back()];
            }
        }
        inventory = indexInventory(context);
    }
    const BRWRecipeNeeds::StockLookup stockFor = [&inventory](const QString &uuid) {
        const auto found = inventory.find(uuid);
        return found == inventory.end() ? BRWRecipeNeeds::Stock() : found->second;
    };

    // Each recipe's stored data is read once, in order, on this thread (the context's); the pool's
    // threads decode the parts the needs come from, work out the needs and match them against the
    // inventory, each into a place of its own. Only what a report list shows is made into
    // entries: a recipe lacking more than three ingredients is on none.
    const size_t count = recipes.size();
    const QString dataKey = QStringLiteral("data");
    const QString recipeEntity = QStringLiteral("BRWRecipeEntity");
    std::vector<QByteArray> data(count);
    std::vector<Value> missing(count);
    forEachOnThreadPool(
        count,
        [&](size_t n) {
            if (recipesWithUUID.at(uuids[n]) == 1)
                data[n] = recipes[n]->value(dataKey).toData();
        },
        [&](size_t n) {
            const BRWRecipeNeeds needs(
                BRWArchivedEntity::unarchivedDictionary(std::exchange(data[n], QByteArray()), recipeEntity, uuids[n],
                                                        &BRWRecipeNeeds::recipeParts()));
            const std::vector<BRWRecipeNeeds::Lack> lacks = needs.lacking(stockFor);
            if (lacks.size() <= 3)
                missing[n] = needs.entries(lacks);
        },
        [&progress, count](size_t done) { progress(float(done) / float(count)); });

    Value shortfalls = Value::array();
    for (size_t n = 0; n < count; ++n)
        if (!missing[n].isNull())
            shortfalls.append(Value::dictionary({{"RecipeTitle", titles[n]}, {"Ingredient", missing[n]}}));

    Value results = Value::dictionary();
    results.set(QStringLiteral("brewToday"), missingIngredientsArray(shortfalls, 0));
    results.set(QStringLiteral("needOne"), missingIngredientsArray(shortfalls, 1));
    results.set(QStringLiteral("needTwo"), missingIngredientsArray(shortfalls, 2));
    results.set(QStringLiteral("needThree"), missingIngredientsArray(shortfalls, 3));
    // Nothing was changed in the run's context and nothing is saved; it goes with the run.
    return BRWHTML::renderToHTMLSuggestABeer(results);
}

void BRWSuggestABeerGenerator::finishedCalculation()
{
    deliverCompletion(weak_from_this(), html());
}

void BRWSuggestABeerGenerator::updateProgress(float fraction)
{
    if (progressHandler())
        deliverProgress(weak_from_this(), fraction);
}

void BRWSuggestABeerGenerator::deliverProgress(const Weak &weak, float fraction)
{
    onMainThread([weak, fraction] {
        const std::shared_ptr<BRWSuggestABeerGenerator> self = weak.lock();
        if (!self)
            return;
        if (const ProgressHandler handler = self->progressHandler())
            handler(fraction);
    });
}

void BRWSuggestABeerGenerator::deliverCompletion(const Weak &weak, const QString &html)
{
    onMainThread([weak, html] {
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
    return BRWRecipeNeeds(recipe).entries();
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
        const auto items = entitiesWithUUID<BRWInventoryEntity>(context, "BRWInventoryEntity", uuid);
        BRWRecipeNeeds::Stock stock{int(items.size()), 0};
        if (stock.items == 1)
            stock.inStock = amountInStock(items.front());
        return stock;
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
