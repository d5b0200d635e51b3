// SPDX-License-Identifier: GPL-3.0-or-later
// The libraries: the first-run install of every shipped list into a new store (in the open store,
// and in a store made aside as a first start makes it), the style list the
// style chooser asks for, and the closest-name match the imports make over the full shipped lists.
#include "store/BRWCoreDataModel.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWShippedLibraries.h"
#include "store/BRWStyles.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

namespace
{

// A new, empty store in a folder of its own.
void openNewStore(QTemporaryDir &folder)
{
    BRWCoreDataModel &model = BRWCoreDataModel::sharedInstance();
    model.resetForTesting();
    qputenv("XDG_DATA_HOME", folder.path().toLocal8Bit());
    model.setDataStorage(1);
    model.mainObjectContext();
}

// A store holding every shipped list, made once for the look-up benchmarks.
void ensureShippedStore()
{
    static QTemporaryDir folder;
    static bool made = false;
    if (made)
        return;
    openNewStore(folder);
    BRWShippedLibraries::installInitialState();
    made = true;
}

} // namespace

static void BM_FirstRunInstall(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        openNewStore(folder);
        state.ResumeTiming();
        BRWShippedLibraries::installInitialState();
        state.PauseTiming();
        BRWCoreDataModel::sharedInstance().resetForTesting();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstRunInstall)->Unit(benchmark::kMillisecond)->Iterations(10);

// A first start's store made aside with every list, from its start to the store open and the lists
// noted: how long the start of the window has to be for the store never to be waited for.
static void BM_NewStoreMadeAside(benchmark::State &state)
{
    BRWCoreDataModel &model = BRWCoreDataModel::sharedInstance();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        model.resetForTesting();
        qputenv("XDG_DATA_HOME", folder.path().toLocal8Bit());
        model.setDataStorage(1);
        QString reason;
        if (!model.reserveStoreFolder(&reason)) {
            state.SkipWithError(qPrintable(reason));
            break;
        }
        state.ResumeTiming();
        model.makeNewStoreAside();
        model.mainObjectContext();
        BRWShippedLibraries::installInitialState();
        state.PauseTiming();
        model.resetForTesting();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NewStoreMadeAside)->Unit(benchmark::kMillisecond)->Iterations(10);

// The check every launch makes: all versions equal, nothing merged.
static void BM_LaunchVersionCheck(benchmark::State &state)
{
    ensureShippedStore();
    for (auto _ : state)
        BRWShippedLibraries::checkVersionsAndUpdateIfNecessary();
}
BENCHMARK(BM_LaunchVersionCheck)->Unit(benchmark::kMillisecond);

static void BM_AllStylesInGuidelines(benchmark::State &state)
{
    BRWStyles &styles = BRWStyles::sharedInstance();
    styles.loadIfNecessaryForGuidelines(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(styles.allStylesInGuidelines(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_AllStylesInGuidelines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

static void BM_StyleWithNameMostSimilar(benchmark::State &state)
{
    BRWStyles &styles = BRWStyles::sharedInstance();
    styles.loadIfNecessaryForGuidelines(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            styles.styleWithNameMostSimilarToString(QStringLiteral("Amercan Pale Ale"), 1));
}
BENCHMARK(BM_StyleWithNameMostSimilar)->Unit(benchmark::kMicrosecond);

static void BM_ClosestHop(benchmark::State &state)
{
    ensureShippedStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            BRWHops::sharedInstance().ingredientWithNameMostSimilarToString(QStringLiteral("Cascde")));
}
BENCHMARK(BM_ClosestHop)->Unit(benchmark::kMicrosecond);

static void BM_ClosestFermentable(benchmark::State &state)
{
    ensureShippedStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(BRWFermentables::sharedInstance().ingredientWithNameMostSimilarToString(
            QStringLiteral("Pale Malt 2 Row")));
}
BENCHMARK(BM_ClosestFermentable)->Unit(benchmark::kMicrosecond);
