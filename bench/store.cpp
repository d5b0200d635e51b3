// SPDX-License-Identifier: GPL-3.0-or-later
// The store with 5,000 items in each of the four ingredient libraries: opening it and listing one
// library's summaries, looking an item up by "UUID", and changing one item and saving.
#include <benchmark/benchmark.h>

#include "platform/NotificationCenter.h"
#include "platform/StoreContext.h"
#include "store/BRWCachingModel.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWEntity.h"

#include <QStringList>

namespace
{

// Measures a caching ingredient library working on a filled store. filledStore writes four
// libraries once per process, then resets the model, so each benchmark calls it first and selects
// the storage again before reading. The benchmarks go through BenchFermentables, a small caching
// model over the fermentables alone; the other three libraries are there as the rest of the
// store's load.
class BenchFermentables : public BRWCachingModel
{
public:
    BenchFermentables() { setNameKeyInRecords(QStringLiteral("Ingredient")); }
    QString entityClass() const override { return QStringLiteral("BRWFermentableEntity"); }
    void prepareNewItem(Value &item) override
    {
        item.set(QStringLiteral("Ingredient"), Value("New Ingredient"));
    }
};

// Used for the fill, for spreading the names and for the count check, so the three stay in step.
const int itemsPerLibrary = 5000;

// Fills the store once per process; answers the fermentables' identities.
const QStringList &filledStore()
{
    // A static local set by a lambda: the fill runs at the first call only, and the reference
    // returned stays valid for the rest of the process.
    static const QStringList uuids = [] {
        QStringList fermentables;
        BRWCoreDataModel &model = BRWCoreDataModel::sharedInstance();
        model.setDataStorage(1);
        StoreContext *context = model.mainObjectContext();
        const char *entities[]
            = { "BRWFermentableEntity", "BRWHopEntity", "BRWYeastEntity", "BRWOtherIngredientEntity" };
        for (const char *entityName : entities) {
            for (int i = 0; i < itemsPerLibrary; ++i) {
                auto *entity
                    = dynamic_cast<BRWEntity *>(context->insertObject(QString::fromLatin1(entityName)));
                // Holding the entity's name keeps identities distinct across the libraries, for
                // example BRWHopEntity-00042.
                const QString uuid = QStringLiteral("%1-%2")
                                         .arg(QString::fromLatin1(entityName))
                                         .arg(i, 5, 10, QLatin1Char('0'));
                entity->setUuid(uuid);
                // 7919 shares no factor with 5000, so each number from 0 to 4999 comes up once,
                // but out of order: items 0, 1 and 2 are named 0, 2919 and 838.
                entity->setName(QStringLiteral("Item %1").arg((i * 7919) % itemsPerLibrary));
                entity->setDateLastModified(Value::now());
                entity->setValue(QStringLiteral("ingredientDescription"),
                    QStringLiteral("A description of some length for item %1.").arg(i));
                // Fermentables come first, so the list is full when the hops begin and the size
                // test alone turns the other libraries away.
                if (fermentables.size() < itemsPerLibrary
                    && entity->entityName() == QLatin1String("BRWFermentableEntity")) {
                    entity->setValue(QStringLiteral("extract"), QStringLiteral("75.000000"));
                    entity->setValue(QStringLiteral("color"), QStringLiteral("3.000000"));
                    fermentables << uuid;
                }
            }
        }
        model.save();
        context->undoManager();
        // Must follow the save. The benchmarks then open the store anew and don't find the
        // inserted objects still in memory.
        model.resetForTesting();
        return fermentables;
    }();
    return uuids;
}

void BM_OpenStoreAndListSummaries(benchmark::State &state)
{
    filledStore();
    BenchFermentables library;
    BRWCoreDataModel &model = BRWCoreDataModel::sharedInstance();
    for (auto _ : state) {
        // Reset inside the timing, so that each pass pays for opening the store and not only the
        // first.
        model.resetForTesting();
        model.setDataStorage(1);
        const auto summaries = library.summariesforAllItems();
        // Stops a store that opened empty or incomplete from passing as a fast result.
        if (summaries.size() != size_t(itemsPerLibrary))
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(summaries.data());
    }
}
BENCHMARK(BM_OpenStoreAndListSummaries)->Unit(benchmark::kMillisecond);

void BM_LookUpByUUID(benchmark::State &state)
{
    const QStringList &uuids = filledStore();
    BenchFermentables library;
    BRWCoreDataModel::sharedInstance().setDataStorage(1);
    library.summariesforAllItems(); // the store is open and the items are loaded, as in a running program
    int i = 0;
    for (auto _ : state) {
        // 37 shares no factor with 5000, so the lookups jump about (0, 37, 74) and reach every
        // item once before any comes up again.
        const Value item = library.itemWithUUID(uuids[(i++ * 37) % uuids.size()]);
        if (!item.isDictionary())
            state.SkipWithError("not found");
        benchmark::DoNotOptimize(item);
    }
}
BENCHMARK(BM_LookUpByUUID)->Unit(benchmark::kMicrosecond);

void BM_ChangeOneItemAndSave(benchmark::State &state)
{
    const QStringList &uuids = filledStore();
    BenchFermentables library;
    BRWCoreDataModel::sharedInstance().setDataStorage(1);
    static int changes = 0; // each change differs from every earlier one, across runs
    int i = 0;
    int saves = 0;
    // The counter's address serves as the observer's key. It must be removed before the function
    // returns, as the handler refers to the local counter.
    NotificationCenter::defaultCenter().addObserver(
        &saves, CoreDataModelDidSaveNotification, nullptr, [&](const Notification &) { ++saves; });
    for (auto _ : state) {
        Value item = library.itemWithUUID(uuids[(i * 101) % uuids.size()]);
        item.set(QStringLiteral("Description"), Value(QStringLiteral("Changed %1").arg(changes++)));
        ++i;
        library.updateItem(item);
    }
    NotificationCenter::defaultCenter().removeObserver(&saves);
    // Each update must bring exactly one save: 3 saves for 4 updates would mean the time left some
    // saving out, and the run is reported as an error.
    if (saves != i)
        state.SkipWithError(
            QStringLiteral("%1 saves for %2 updates").arg(saves).arg(i).toStdString().c_str());
}
BENCHMARK(BM_ChangeOneItemAndSave)->Unit(benchmark::kMillisecond);

} // namespace
