// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the recipe editor on a recipe of 30 additions: opening it (every cell built and filled)
// and one cell edit through the whole change road (recalculate, refresh every cell, store with
// undo and save), also in a library of 5,000 and 50,000 imported recipes with the recipe browser
// on screen beside the editor, and a gravity reading typed into a batch of that recipe. Run with
// QT_QPA_PLATFORM=offscreen.
#include "BenchStore.h"

#include "editor/BRWActualStatsCellController.h"
#include "editor/BRWActualStatsGravityEntryController.h"
#include "editor/BRWImagesCellController.h"
#include "editor/BRWItemEditorDetailViewController.h"
#include "editor/BRWProcessesCellController.h"
#include "editor/BRWProfileCellController.h"
#include "kit/BRWDefaultsCatalogue.h"
#include "kit/BRWMashGraphViewController.h"
#include "platform/NumberText.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "recipes/BRWBatchCreation.h"
#include "recipes/BRWRecipes.h"
#include "shell/BRWGroupMasterViewController.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWProfiles.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

namespace
{

QString text(double value)
{
    return NumberText::fromDouble(value);
}

// A recipe of 12 fermentables, 12 hops, 4 other ingredients and 2 yeasts, stored in the open store.
QString storeThirtyAdditionRecipe()
{
    BRWRecipes &recipes = BRWRecipes::sharedInstance();
    Value recipe = recipes.createRecipeAndAddToGroupWithUUID(QString());
    Value fermentables = Value::array();
    for (int i = 0; i < 12; ++i)
        fermentables.append(Value::dictionary({ { "Name", QStringLiteral("Malt %1").arg(i) },
            { "Amount", text(500 + 100 * i) }, { "Extract", text(75 + i) },
            { "Color", text(i == 11 ? 500 : 2 + 10 * i) }, { "IsGrain", "1" }, { "MustBeMashed", "0" },
            { "When", "In Mash/Steeped" }, { "Moisture", text(4) } }));
    Value hops = Value::array();
    for (int i = 0; i < 12; ++i)
        hops.append(Value::dictionary({ { "Variety", "Hallertau" }, { "Amount", text(10 + 5 * i) },
            { "Alpha", text(4 + 0.5 * i) }, { "Minutes", text(60 - 5 * i) }, { "When", "60 Min From End" },
            { "Form", "Loose Pellet Hops" } }));
    Value others = Value::array();
    for (int i = 0; i < 4; ++i)
        others.append(Value::dictionary(
            { { "Name", "Irish Moss" }, { "Amount", text(5 + i) }, { "When", "In Boil" } }));
    Value yeasts = Value::array();
    for (int i = 0; i < 2; ++i)
        yeasts.append(Value::dictionary({ { "Name", "Ale Yeast" }, { "Attenuation", text(72 + 4 * i) },
            { "Amount", "1.000000" }, { "YeastAmountType", "Commercial Pack" } }));
    recipe.set("FermentableIngredients", fermentables);
    recipe.set("HopIngredients", hops);
    recipe.set("OtherIngredients", others);
    recipe.set("YeastIngredients", yeasts);
    recipes.updateRecipe(recipe);
    return recipe["UUID"].toString();
}

void registerDefaults()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    UserDefaults::standard().resetForTesting();
    BRWDefaultsCatalogue::registerApplicationDefaults();
}

// The thirty-addition recipe in the benchmark's own small store.
QString thirtyAdditionRecipe()
{
    static QString uuid;
    if (!uuid.isEmpty())
        return uuid;
    registerDefaults();
    BRWCoreDataModel::sharedInstance().setDataStorage(BRWDataStorageApplicationSupport);
    uuid = storeThirtyAdditionRecipe();
    return uuid;
}

void drain()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_OpenEditorOnThirtyAdditions(benchmark::State &state)
{
    const QString uuid = thirtyAdditionRecipe();
    for (auto _ : state) {
        auto *editor = new BRWItemEditorDetailViewController(nullptr);
        editor->setUuid(uuid);
        editor->resize(800, 900);
        editor->layout()->activate();
        benchmark::DoNotOptimize(editor->cellControllers().size());
        state.PauseTiming();
        editor->removeObservations();
        delete editor;
        drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenEditorOnThirtyAdditions)->Unit(benchmark::kMillisecond);

void BM_OneCellEditThroughTheChangeRoad(benchmark::State &state)
{
    const QString uuid = thirtyAdditionRecipe();
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(uuid);
    auto *cell = editor.findChild<BRWProcessesCellController *>();
    QLineEdit *boil = cell ? cell->boilDurationTextField() : nullptr;
    int minutes = 60;
    for (auto _ : state) {
        minutes = minutes == 60 ? 61 : 60;
        // As the user types a new boil time and leaves the field.
        if (boil) {
            boil->setText(QString::number(minutes));
            boil->setModified(true);
            emit boil->editingFinished();
        } else {
            editor.recipe().set("BoilDuration", Value(QString::number(minutes)));
            editor.valueChangedForKey("BoilDuration", "Processes");
        }
    }
    if (BRWRecipes::sharedInstance().recipeForUUID(uuid)["BoilDuration"].toString()
        != QString::number(minutes))
        state.SkipWithError("the edit was not stored");
    editor.removeObservations();
}
BENCHMARK(BM_OneCellEditThroughTheChangeRoad)->Unit(benchmark::kMillisecond);

// A hydrometer OG taken at 30 °C typed into the batch's gravity popover: temperature correction,
// the batch recalculation, every cell refreshed and the batch stored.
void BM_GravityReadingIntoThirtyAdditionBatch(benchmark::State &state)
{
    const QString recipe = thirtyAdditionRecipe();
    UserDefaults::standard().set(QStringLiteral("TemperatureUnit"), Value(2));
    static const QString batch
        = BRWRecipes::sharedInstance().batchCreation().addBatchToRecipeWithUUID(recipe)["UUID"].toString();
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(batch);
    auto *stats = editor.findChild<BRWActualStatsCellController *>();
    if (!stats) {
        state.SkipWithError("no measured statistics cell");
        return;
    }
    stats->openEntryControllerWithType(1, stats->ogButton());
    auto *entry = qobject_cast<BRWActualStatsGravityEntryController *>(stats->popover());
    entry->readingTemperatureTextField()->setText(QStringLiteral("30"));
    entry->readingTemperatureTextField()->setModified(true);
    emit entry->readingTemperatureTextField()->editingFinished();
    bool high = false;
    for (auto _ : state) {
        high = !high;
        entry->gravityReadingTextField()->setText(high ? QStringLiteral("1.052") : QStringLiteral("1.051"));
        entry->gravityReadingTextField()->setModified(true);
        emit entry->gravityReadingTextField()->editingFinished();
    }
    if (BRWRecipes::sharedInstance().batchWithUUID(batch)["Actuals"]["OGHydroReading"].doubleValue() < 1.05)
        state.SkipWithError("the reading was not stored");
    stats->removePopover();
    editor.removeObservations();
}
BENCHMARK(BM_GravityReadingIntoThirtyAdditionBatch)->Unit(benchmark::kMillisecond);

// A 12-megapixel photograph added to a batch: scaled to 600 and 128 points, two PNGs written, the
// new image stored as one undo step, the tiles reloaded.
void BM_AddTwelveMegapixelPicture(benchmark::State &state)
{
    const QString recipe = thirtyAdditionRecipe();
    static const QString batch
        = BRWRecipes::sharedInstance().batchCreation().addBatchToRecipeWithUUID(recipe)["UUID"].toString();
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(batch);
    auto *images = editor.findChild<BRWImagesCellController *>();
    if (!images) {
        state.SkipWithError("no images cell");
        return;
    }
    QImage photo(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            line[x] = qRgb((x * 7 + y) & 0xff, (y * 3) & 0xff, (x ^ y) & 0xff);
    }
    for (auto _ : state) {
        if (!images->addPicture(photo))
            state.SkipWithError("the picture was not stored");
    }
    editor.removeObservations();
}
BENCHMARK(BM_AddTwelveMegapixelPicture)->Unit(benchmark::kMillisecond);

// A stored equipment profile of the given finished volume.
QString profileOf(const QString &name, double ml)
{
    BRWProfiles &profiles = BRWProfiles::sharedInstance();
    Value made = profiles.createItem();
    made.set("ProfileName", Value(name));
    const std::pair<const char *, double> volumes[] { { "PreBoilVolume", ml * 1.3 },
        { "PostBoilVolume", ml * 1.1 }, { "VolumeToFermenter", ml }, { "VolumeWaterAdded", 0 },
        { "VolumeAtPitching", ml }, { "FinishedBatchVolume", ml } };
    for (const auto &[key, value] : volumes)
        made.set(key, Value(text(value)));
    profiles.updateItem(made);
    return name;
}

// The user picks the other profile: the recipe takes its volumes and is rescaled, then the editor
// recalculates, refreshes every cell and stores it.
void BM_SwitchProfileWithRescaling(benchmark::State &state)
{
    const QString uuid = thirtyAdditionRecipe();
    static const QStringList names { profileOf("Bench 20 l", 20000), profileOf("Bench 25 l", 25000) };
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(uuid);
    auto *cell = editor.findChild<BRWProfileCellController *>();
    if (!cell) {
        state.SkipWithError("no profile cell");
        return;
    }
    QComboBox *popUp = cell->profilePopUp();
    int turn = 0;
    for (auto _ : state) {
        popUp->setCurrentIndex(popUp->findText(names[turn++ % 2]));
        cell->selectionChanged();
    }
    if (BRWRecipes::sharedInstance().recipeForUUID(uuid)["Profile"]["ProfileName"].toString()
        != names[(turn + 1) % 2])
        state.SkipWithError("the switch was not stored");
    editor.removeObservations();
}
BENCHMARK(BM_SwitchProfileWithRescaling)->Unit(benchmark::kMillisecond);

// The lines of a ten-step schedule of decoctions, as the chart asks for them at a refresh.
void BM_MashGraphOfTenDecoctionSteps(benchmark::State &state)
{
    thirtyAdditionRecipe(); // the application defaults (units, boiling point)
    Value steps = Value::array();
    for (int i = 0; i < 10; ++i)
        steps.append(Value::dictionary(
            { { "StepType",
                  i == 0 ? QStringLiteral("Rest at") : BRWMashGraphViewController::decoctionStepType() },
                { "Temperature", text(45 + 3 * i) }, { "Duration", text(10 + i) } }));
    const Value schedule = Value::dictionary({ { "ScheduleName", "Ten" }, { "Steps", steps } });
    for (auto _ : state) {
        int points = 0;
        const int lines = BRWMashGraphViewController::lineCount(schedule);
        for (int line = 0; line < lines; ++line)
            points += int(BRWMashGraphViewController::linePoints(schedule, line).size());
        for (int axis : { 0, 1 })
            benchmark::DoNotOptimize(BRWMashGraphViewController::axisMaximum(schedule, axis)
                + BRWMashGraphViewController::axisMinimum(schedule, axis));
        benchmark::DoNotOptimize(points);
    }
}
BENCHMARK(BM_MashGraphOfTenDecoctionSteps)->Unit(benchmark::kMicrosecond);

// The same edit in a library of many imported recipes, with the browser of all recipes on screen:
// the save reaches the browser's rows, the source list's counts and the search index as well.
void BM_OneCellEditWithBrowserShown(benchmark::State &state)
{
    registerDefaults();
    if (!BenchStore::openStoreOf(int(state.range(0)))) {
        state.SkipWithError("no store");
        return;
    }
    const QString uuid = storeThirtyAdditionRecipe();
    BRWGroupMasterViewController browser(nullptr);
    browser.setGroupUUID(QString());
    browser.resize(300, 900);
    browser.show();
    drain();
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(uuid);
    auto *cell = editor.findChild<BRWProcessesCellController *>();
    QLineEdit *boil = cell ? cell->boilDurationTextField() : nullptr;
    if (!boil) {
        state.SkipWithError("no boil field");
        return;
    }
    int minutes = 60;
    for (auto _ : state) {
        minutes = minutes == 60 ? 61 : 60;
        boil->setText(QString::number(minutes));
        boil->setModified(true);
        emit boil->editingFinished();
        QCoreApplication::processEvents();
    }
    if (BRWRecipes::sharedInstance().recipeForUUID(uuid)["BoilDuration"].toString()
        != QString::number(minutes))
        state.SkipWithError("the edit was not stored");
    editor.removeObservations();
    browser.removeObservations();
    BRWCoreDataModel::sharedInstance().undoManager()->removeAllActions();
}
BENCHMARK(BM_OneCellEditWithBrowserShown)
    ->Arg(5000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace
