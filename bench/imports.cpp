// SPDX-License-Identifier: GPL-3.0-or-later
// File imports as the program runs them: 29 single-recipe files (BeerXML, REC, ZMR and zm2, made
// from the example recipes) handed to the import manager in one run, each read, matched against
// the full shipped libraries and stored, and the store saved, until the queue is empty. Once into
// a store holding only the libraries, once into one that also holds 5,000 recipes: the cost of a
// run must not grow with the store. And fifty BeerXML files of 1,000 recipes each handed over at
// once (the example recipes and the BeerXML test files over and over, each with a numbered name):
// the memory the run takes above the program's own at its peak, and what it still holds once it has
// ended and what it freed has been handed back, beside what of it the heap still has in use.
#include "BenchMemory.h"

#include "calculations/Safety.h"
#include "formats/BRWFileImportExportManager.h"
#include "formats/beerxml/BRWBeerXML.h"
#include "formats/rec/BRWRecFile.h"
#include "platform/Bundle.h"
#include "platform/FreedMemory.h"
#include "platform/NotificationCenter.h"
#include "platform/OperationQueue.h"
#include "platform/PropertyList.h"
#include "platform/StoreContext.h"
#include "platform/UndoManager.h"
#include "recipes/BRWRecipeEntity.h"
#include "recipes/BRWRecipeServices.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWShippedLibraries.h"

#include "BenchLibraries.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace
{

constexpr int kFiles = 29;

// 5,000 copies of the largest example recipe, saved in one go.
void addRecipes(int count)
{
    const Value examples = PropertyList::readFile(Bundle::pathForResource("Examples", "plist"));
    Value recipe = examples["Recipes"][0].mutableCopy();
    recipe.remove("Batches");
    StoreContext *context = BRWCoreDataModel::sharedInstance().mainObjectContext();
    UndoManager *undo = BRWCoreDataModel::sharedInstance().undoManager();
    undo->disableUndoRegistration();
    for (int i = 0; i < count; ++i) {
        Value copy = recipe.duplicate();
        copy.set("UUID", QStringLiteral("C3000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')));
        copy.set("RecipeTitle", QStringLiteral("Stored %1").arg(i, 5, 10, QLatin1Char('0')));
        context->insert<BRWRecipeEntity>("BRWRecipeEntity")->updateWithDictionaryRepresentation(copy);
    }
    BRWCoreDataModel::sharedInstance().save();
    undo->enableUndoRegistration();
}

// The 29 files, written once: file n holds example recipe n % 8 in format n % 4.
QList<QUrl> recipeFiles(const QString &folder)
{
    const Value examples = PropertyList::readFile(Bundle::pathForResource("Examples", "plist"));
    const int recipes = examples["Recipes"].size();
    QList<QUrl> urls;
    for (int n = 0; n < kFiles; ++n) {
        Value recipe = examples["Recipes"][n % recipes].mutableCopy();
        recipe.remove("Batches");
        QByteArray bytes;
        QString extension;
        switch (n % 4) {
        case 0:
            bytes = BRWBeerXML::dataForRecipe(recipe);
            extension = QStringLiteral("xml");
            break;
        case 1:
            bytes = BRWRecFile::dataForRecipe(recipe);
            extension = QStringLiteral("rec");
            break;
        case 2:
            bytes = PropertyList::write(recipe, PropertyList::Format::XML);
            extension = QStringLiteral("zmr");
            break;
        default:
            bytes = Safety::safeDataWithJSONObject(recipe, true);
            extension = QStringLiteral("zm2");
            break;
        }
        const QString path = QDir(folder).filePath(QStringLiteral("recipe-%1.%2").arg(n).arg(extension));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        urls.append(QUrl::fromLocalFile(path));
    }
    return urls;
}

void importRuns(benchmark::State &state, int storedRecipes)
{
    QTemporaryDir store;
    QTemporaryDir files;
    openStoreWithLibraries(store);
    if (storedRecipes > 0)
        addRecipes(storedRecipes);
    const QList<QUrl> urls = recipeFiles(files.path());
    int failed = 0;
    int observer = 0;
    NotificationCenter::defaultCenter().addObserver(&observer, BRWImportOperationFailedNotification, nullptr,
        [&failed](const Notification &) { ++failed; });
    for (auto _ : state) {
        BRWFileImportExportManager::sharedInstance().importFilesAtURLS(urls);
        OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
    }
    NotificationCenter::defaultCenter().removeObserver(&observer);
    if (failed > 0)
        state.SkipWithError("some files did not import");
    BRWCoreDataModel::sharedInstance().undoManager()->removeAllActions();
    BRWCoreDataModel::sharedInstance().resetForTesting();
}

void BM_Import29FilesFullLibraries(benchmark::State &state)
{
    importRuns(state, 0);
}
BENCHMARK(BM_Import29FilesFullLibraries)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

void BM_Import29FilesInto5000RecipeStore(benchmark::State &state)
{
    importRuns(state, 5000);
}
BENCHMARK(BM_Import29FilesInto5000RecipeStore)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

// The RECIPE elements of real recipe files: the example recipes as the program writes them, and
// the BeerXML test files.
QList<QByteArray> realRecipeElements()
{
    QList<QByteArray> texts;
    const Value examples = PropertyList::readFile(Bundle::pathForResource("Examples", "plist"))["Recipes"];
    for (const Value &recipe : examples.items()) {
        Value copy = recipe.mutableCopy();
        copy.remove("Batches");
        texts << BRWBeerXML::dataForRecipe(copy);
    }
    for (const char *name : { "extract-ale.xml", "special-bitter.xml", "two-recipe-sets.xml" }) {
        QFile file(QStringLiteral(ZYMORA_SOURCE_DIR "/tests/data/formats/") + QLatin1String(name));
        if (file.open(QIODevice::ReadOnly))
            texts << file.readAll();
    }
    QList<QByteArray> elements;
    static const QRegularExpression element(
        QStringLiteral("<RECIPE>.*?</RECIPE>"), QRegularExpression::DotMatchesEverythingOption);
    for (const QByteArray &text : texts) {
        const QString whole = QString::fromUtf8(text);
        for (auto found = element.globalMatch(whole); found.hasNext();)
            elements << found.next().captured().toUtf8();
    }
    return elements;
}

// Files of `each` recipes, the real ones over and over, each recipe's name numbered.
QList<QUrl> manyRecipeFiles(const QString &folder, int files, int each)
{
    const QList<QByteArray> elements = realRecipeElements();
    QList<QUrl> urls;
    int n = 0;
    for (int f = 0; f < files; ++f) {
        QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RECIPES>\n";
        for (int r = 0; r < each; ++r, ++n) {
            QByteArray recipe = elements.at(n % elements.size());
            const qsizetype name = recipe.indexOf("</NAME>");
            recipe.insert(name, QByteArray(" ") + QByteArray::number(n).rightJustified(5, '0'));
            bytes += recipe + '\n';
        }
        bytes += "</RECIPES>\n";
        const QString path
            = QDir(folder).filePath(QStringLiteral("recipes-%1.xml").arg(f, 2, 10, QLatin1Char('0')));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        urls.append(QUrl::fromLocalFile(path));
    }
    return urls;
}

void BM_ImportManyFilesPeakMemory(benchmark::State &state)
{
    const int files = int(state.range(0));
    constexpr int RecipesAFile = 1000;
    QTemporaryDir store;
    QTemporaryDir folder;
    openStoreWithLibraries(store);
    const QList<QUrl> urls = manyRecipeFiles(folder.path(), files, RecipesAFile);
    if (urls.size() != files) {
        state.SkipWithError("the files could not be written");
        return;
    }
    int failed = 0;
    int observer = 0;
    NotificationCenter::defaultCenter().addObserver(&observer, BRWImportOperationFailedNotification, nullptr,
        [&failed](const Notification &) { ++failed; });
    double above = 0;
    double held = 0;
    double live = 0;
    for (auto _ : state) {
        const double before = BenchMemory::residentMB("VmRSS:");
        const double liveBefore = BenchMemory::heapInUseMB();
        BenchMemory::resetPeak();
        BRWFileImportExportManager::sharedInstance().importFilesAtURLS(urls);
        OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
        above = std::max(above, BenchMemory::residentMB("VmHWM:") - before);
        // What the run still holds once it has ended and what it freed has been handed back, as
        // the program stands after it.
        QCoreApplication::processEvents();
        FreedMemory::waitUntilIdle();
        held = std::max(held, BenchMemory::residentMB("VmRSS:") - before);
        live = std::max(live, BenchMemory::heapInUseMB() - liveBefore);
    }
    NotificationCenter::defaultCenter().removeObserver(&observer);
    if (failed > 0)
        state.SkipWithError("some files did not import");
    state.counters["peak_above_start_MB"] = above;
    state.counters["held_after_MB"] = held;
    // Of what is held, what the heap still has in use: the stored recipes as the program keeps them.
    // Held beyond it is memory freed but not handed back.
    state.counters["in_use_after_MB"] = live;
    state.counters["recipes"] = double(
        BRWCoreDataModel::sharedInstance().mainObjectContext()->count(QStringLiteral("BRWRecipeEntity")));
    BRWCoreDataModel::sharedInstance().undoManager()->removeAllActions();
    BRWCoreDataModel::sharedInstance().resetForTesting();
}
BENCHMARK(BM_ImportManyFilesPeakMemory)->Arg(50)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
