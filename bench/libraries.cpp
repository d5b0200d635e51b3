// SPDX-License-Identifier: GPL-3.0-or-later
// The libraries: the style list the style chooser asks for, and the closest-name match the
// imports make over the full shipped lists.
#include "store/BRWStyles.h"

#include <benchmark/benchmark.h>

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
        benchmark::DoNotOptimize(styles.styleWithNameMostSimilarToString(QStringLiteral("Amercan Pale Ale"), 1));
}
BENCHMARK(BM_StyleWithNameMostSimilar)->Unit(benchmark::kMicrosecond);
