// SPDX-License-Identifier: GPL-3.0-or-later
// Property lists and keyed archives of a stored recipe: a recipe is archived at every update and
// unarchived at every look-up, so these sit on the editor's path. The tree is a fixed, checked-in
// file (bench/data): the largest example recipe with its one batch, 461 values in all (every
// text, number, date, array and dictionary counts one); the benchmark names carry the count.
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PropertyList.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int kFixtureValues = 461;

int countValues(const Value &v)
{
    int n = 1;
    for (const Value &item : v.items())
        n += countValues(item);
    for (const auto &entry : v.map())
        n += countValues(entry.second);
    return n;
}

// The fixture, or null (and the benchmark skipped) when it is missing or no longer holds the
// count the names state.
Value fixture(benchmark::State &state)
{
    static const Value tree
        = PropertyList::readFile(QStringLiteral(ZYMORA_BENCH_DATA "/LargestExampleRecipe.plist"))
              .mutableCopy();
    if (!tree.isDictionary() || countValues(tree) != kFixtureValues) {
        state.SkipWithError("bench/data/LargestExampleRecipe.plist is missing or changed");
        return Value();
    }
    return tree;
}

void BinaryPlistEncode_Recipe461Values(benchmark::State &state)
{
    const Value tree = fixture(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(PropertyList::write(tree, PropertyList::Format::Binary));
}

void BinaryPlistDecode_Recipe461Values(benchmark::State &state)
{
    const QByteArray bytes = PropertyList::write(fixture(state), PropertyList::Format::Binary);
    for (auto _ : state)
        benchmark::DoNotOptimize(PropertyList::read(bytes));
    state.counters["bytes"] = double(bytes.size());
}

void KeyedArchiveEncode_Recipe461Values(benchmark::State &state)
{
    const Value tree = fixture(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(KeyedArchiver::archivedData(tree));
}

void KeyedArchiveDecode_Recipe461Values(benchmark::State &state)
{
    const QByteArray bytes = KeyedArchiver::archivedData(fixture(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(KeyedUnarchiver::unarchivedValue(bytes));
    state.counters["bytes"] = double(bytes.size());
}

void XmlPlistDecode_Recipe461Values(benchmark::State &state)
{
    const QByteArray bytes = PropertyList::write(fixture(state), PropertyList::Format::XML);
    for (auto _ : state)
        benchmark::DoNotOptimize(PropertyList::read(bytes));
}

} // namespace

BENCHMARK(BinaryPlistEncode_Recipe461Values)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BinaryPlistDecode_Recipe461Values)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(KeyedArchiveEncode_Recipe461Values)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(KeyedArchiveDecode_Recipe461Values)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(XmlPlistDecode_Recipe461Values)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
