// SPDX-License-Identifier: GPL-3.0-or-later
// What the recipe browser costs the main thread on a library of 5,000 and 50,000 recipes imported
// from recipe files (BenchRecipeFiles): the first listing of a store just opened, showing "All Recipes" (the
// listing read at start), the first search keystroke from a cold index (the index has never been built: the
// search starts its build and waits for it) and a keystroke once the index is whole. A search is waited for
// until its whole result is shown: the time column is what the brewer waits, the CPU column (the main
// thread's own time) is what the window was busy with meanwhile. Run with QT_QPA_PLATFORM=offscreen.
#include "BenchMemory.h"
#include "BenchRecipeFiles.h"

#include "kit/BRWDefaultsCatalogue.h"
#include "platform/FreedMemory.h"
#include "platform/UserDefaults.h"
#include "platform/WorkerThreads.h"
#include "recipes/BRWRecipeListing.h"
#include "recipes/BRWRecipeNameOrderFile.h"
#include "recipes/BRWRecipeSearchIndex.h"
#include "recipes/BRWRecipeSearchTextsAhead.h"
#include "recipes/BRWRecipeSearchTextsFile.h"
#include "shell/BRWGroupMasterViewController.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>

#include <algorithm>
#include <ctime>
#include <memory>

namespace
{

void prepare(benchmark::State &state)
{
    static bool defaults = false;
    if (!defaults) {
        defaults = true;
        UserDefaults::standard().resetForTesting();
        BRWDefaultsCatalogue::registerApplicationDefaults();
    }
    if (!BenchRecipeFiles::openStoreOf(int(state.range(0))))
        state.SkipWithError("no store");
}

// The browser as the window shows it: all recipes, on screen, laid out and painted.
std::unique_ptr<BRWGroupMasterViewController> shownBrowser()
{
    auto browser = std::make_unique<BRWGroupMasterViewController>(nullptr);
    browser->setGroupUUID(QString());
    browser->resize(300, 900);
    browser->show();
    QCoreApplication::processEvents();
    return browser;
}

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The keystroke's events, then (sleeping) until a search in the background has shown its results.
void untilShown(BRWGroupMasterViewController &browser)
{
    QCoreApplication::processEvents();
    while (browser.isSearching())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The listing of every recipe as the program reads it once, when the store has just been opened:
// at a start, with the order it was last listed in kept beside the store; after an import of them
// all, without it (every name collated).
void firstListing(benchmark::State &state, bool keptOrder)
{
    prepare(state);
    const QString orderPath
        = BRWRecipeNameOrderFile::pathBeside(BRWCoreDataModel::sharedInstance().storePath());
    BRWRecipeListing::sharedInstance().invalidate();
    BRWRecipeListing::sharedInstance().entries();
    for (auto _ : state) {
        state.PauseTiming();
        BRWRecipeListing::sharedInstance().invalidate();
        BRWRecipeNameOrderFile::waitForWrites();
        if (!keptOrder)
            QFile::remove(orderPath);
        state.ResumeTiming();
        benchmark::DoNotOptimize(BRWRecipeListing::sharedInstance().entries().size());
    }
    BRWRecipeNameOrderFile::waitForWrites();
}

void BM_FirstListingOfTheStore(benchmark::State &state)
{
    firstListing(state, true);
}
BENCHMARK(BM_FirstListingOfTheStore)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FirstListingWithoutKeptOrder(benchmark::State &state)
{
    firstListing(state, false);
}
BENCHMARK(BM_FirstListingWithoutKeptOrder)
    ->Arg(5000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Switching to "All Recipes" while the program runs: its listing was read at start.
void BM_ShowAllRecipes(benchmark::State &state)
{
    prepare(state);
    BRWRecipeListing::sharedInstance().entries();
    for (auto _ : state) {
        auto browser = shownBrowser();
        state.PauseTiming();
        browser->removeObservations();
        browser.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowAllRecipes)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first letter typed into a program that has not searched yet, until its result is shown
// whole: the search index is read from that keystroke on, and the search waits for it (the pause
// in typing is left out). The second argument 1: the texts kept beside the store by an earlier run
// are there (a later start); 0: they are not (the first search over a store, or after every recipe
// changed), and every recipe's archive is decoded; 2: they were not, and were then kept ahead in the
// background, as once an import has ended (ahead_ms, that run's time until its file is written,
// is not in the wait, and ahead_peak_above_MB the most it took above what the program held idle before
// it). Time is the wait; CPU is the main thread's
// share of it (the rest is the pool's); all_threads_cpu_ms the CPU time of every thread meanwhile;
// keystroke_ms is the keystroke's own time on the main thread; first_added_MB what the first search
// left resident, and peak_above_MB the most any took above what was resident before.
void BM_FirstSearchKeystrokeColdIndex(benchmark::State &state)
{
    prepare(state);
    auto browser = shownBrowser();
    const QString kept = BRWRecipeSearchTextsFile::pathBeside(BRWCoreDataModel::sharedInstance().storePath());
    if (state.range(1) != 0) { // kept for this store (a file of another may be there)
        BRWRecipeSearchIndex::sharedInstance().invalidate();
        BRWRecipeSearchIndex::sharedInstance().buildNow();
    }
    double keystrokes = 0;
    double added = -1;
    double peakAbove = 0;
    double cpu = 0;
    double ahead = 0;
    double aheadPeakAbove = 0;
    double buildPeakAbove = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BRWRecipeSearchIndex::sharedInstance().invalidate();
        WorkerThreads::waitForWrites();
        if (state.range(1) != 1)
            QFile::remove(kept);
        if (state.range(1) == 2) {
            // From what the program holds once what it freed is handed back, as it stands idle.
            QCoreApplication::processEvents();
            FreedMemory::waitUntilIdle();
            const double idle = BenchMemory::residentMB("VmRSS:");
            BenchMemory::resetPeak();
            QElapsedTimer run;
            run.start();
            BRWRecipeSearchTextsAhead::startNow();
            WorkerThreads::waitForStartedJobs();
            WorkerThreads::waitForWrites();
            ahead += double(run.nsecsElapsed()) / 1e6;
            aheadPeakAbove = std::max(aheadPeakAbove, BenchMemory::residentMB("VmHWM:") - idle);
        }
        browser->searchField()->clear();
        browser->searchTextChanged(true);
        settle();
        const double before = BenchMemory::residentMB("VmRSS:");
        BenchMemory::resetPeak();
        state.ResumeTiming();
        const std::clock_t start = std::clock();
        QElapsedTimer keystroke;
        keystroke.start();
        browser->searchField()->setText(QStringLiteral("a"));
        browser->searchTextChanged(true);
        keystrokes += double(keystroke.nsecsElapsed()) / 1e6;
        untilShown(*browser);
        cpu += double(std::clock() - start) * 1000 / CLOCKS_PER_SEC;
        state.PauseTiming();
        settle();
        if (added < 0) // the first search of the run, as after a start
            added = BenchMemory::residentMB("VmRSS:") - before;
        peakAbove = std::max(peakAbove, BenchMemory::residentMB("VmHWM:") - before);
        // Until the build has written the texts it keeps beside the store, on the writer thread.
        WorkerThreads::waitForWrites();
        buildPeakAbove = std::max(buildPeakAbove, BenchMemory::residentMB("VmHWM:") - before);
        state.ResumeTiming();
    }
    WorkerThreads::waitForWrites();
    state.counters["keystroke_ms"] = benchmark::Counter(keystrokes / double(state.iterations()));
    state.counters["all_threads_cpu_ms"] = cpu / double(state.iterations());
    state.counters["first_added_MB"] = added;
    state.counters["peak_above_MB"] = peakAbove;
    state.counters["written_peak_above_MB"] = buildPeakAbove;
    if (state.range(1) == 2) {
        state.counters["ahead_ms"] = ahead / double(state.iterations());
        state.counters["ahead_peak_above_MB"] = aheadPeakAbove;
    }
    browser->removeObservations();
}
BENCHMARK(BM_FirstSearchKeystrokeColdIndex)
    ->ArgsProduct({ { 5000, 50000 }, { 0, 1, 2 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A keystroke with the index whole: two words, one found nowhere, so every row is looked at.
void BM_SearchKeystrokeBuiltIndex(benchmark::State &state)
{
    prepare(state);
    auto browser = shownBrowser();
    BRWRecipeSearchIndex::sharedInstance().buildNow();
    browser->searchField()->setText(QStringLiteral("pale"));
    browser->searchTextChanged(true);
    untilShown(*browser);
    bool other = false;
    for (auto _ : state) {
        other = !other;
        browser->searchField()->setText(other ? QStringLiteral("pale zzqx") : QStringLiteral("pale"));
        browser->searchTextChanged(true);
        untilShown(*browser);
    }
    browser->removeObservations();
}
BENCHMARK(BM_SearchKeystrokeBuiltIndex)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
