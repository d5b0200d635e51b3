// SPDX-License-Identifier: GPL-3.0-or-later
// What the suggest-a-beer page keeps the brewer waiting for, over stores of 5,000 and 50,000
// recipes imported from recipe files (BenchRecipeFiles: all four lists fill): from
// the page being made (its run starts at once) until the web engine has loaded the report. The
// time column is that wait; report_ms is when the report reached the page, page_kB its size,
// stall_ms the longest the main thread was busy without a break in any of the runs, and
// first_layout_ms when the engine first laid out some of the report (its first content). Run
// with QT_QPA_PLATFORM=offscreen.
#include "BenchRecipeFiles.h"

#include "kit/BRWDefaultsCatalogue.h"
#include "platform/UserDefaults.h"
#include "tools/BRWSuggestDetailViewController.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <memory>

namespace
{

bool prepare(benchmark::State &state)
{
    static bool defaults = false;
    if (!defaults) {
        defaults = true;
        UserDefaults::standard().resetForTesting();
        BRWDefaultsCatalogue::registerApplicationDefaults();
    }
    if (!BenchRecipeFiles::openStoreOf(int(state.range(0)))) {
        state.SkipWithError("no store");
        return false;
    }
    return true;
}

struct Shown {
    double reportMs = 0;
    qsizetype pageChars = 0;
    double longestStallMs = 0; // the longest the main thread answered no timer meanwhile
    double firstLaidOutMs = 0; // when the engine first laid out some of the report
};

// Makes the page as the source list does, shown, and waits until its report has loaded.
Shown showPage(std::unique_ptr<BRWSuggestDetailViewController> &page)
{
    QElapsedTimer clock;
    clock.start();
    Shown shown;
    // A timer due every few milliseconds: the longest time between two of its calls is the longest
    // the window would have stood still, the page's making included.
    QTimer ticks;
    qint64 lastTick = 0;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        shown.longestStallMs = std::max(shown.longestStallMs, double(now - lastTick) / 1e6);
        lastTick = now;
    });
    ticks.start(5);
    page = std::make_unique<BRWSuggestDetailViewController>(nullptr);
    page->resize(1100, 900);
    page->show();
    bool reported = false;
    bool loaded = false;
    QObject::connect(page.get(), &BRWSuggestDetailViewController::reportShown, [&] {
        reported = true;
        shown.reportMs = double(clock.nsecsElapsed()) / 1e6;
        shown.pageChars = page->loadedHTML().size();
    });
    QWebEnginePage *web = qobject_cast<QWebEngineView *>(page->webView())->page();
    QObject::connect(web, &QWebEnginePage::loadFinished, [&](bool) { loaded = reported; });
    QObject::connect(web, &QWebEnginePage::contentsSizeChanged, [&](const QSizeF &size) {
        if (reported && shown.firstLaidOutMs == 0 && size.height() > 0)
            shown.firstLaidOutMs = double(clock.nsecsElapsed()) / 1e6;
    });
    while (!loaded)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return shown;
}

void BM_SuggestABeerPageLoaded(benchmark::State &state)
{
    if (!prepare(state))
        return;
    std::unique_ptr<BRWSuggestDetailViewController> page;
    showPage(page); // the web engine started, as the program's first page does at start
    page.reset();
    double reportMs = 0;
    double longestStall = 0;
    double firstLaidOut = 0;
    for (auto _ : state) {
        const Shown shown = showPage(page);
        state.PauseTiming();
        reportMs += shown.reportMs;
        longestStall = std::max(longestStall, shown.longestStallMs);
        firstLaidOut += shown.firstLaidOutMs;
        state.counters["page_kB"] = double(shown.pageChars) * 2 / 1024;
        page.reset();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["report_ms"] = reportMs / double(state.iterations());
    state.counters["stall_ms"] = longestStall;
    state.counters["first_layout_ms"] = firstLaidOut / double(state.iterations());
}
BENCHMARK(BM_SuggestABeerPageLoaded)
    ->Arg(5000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
