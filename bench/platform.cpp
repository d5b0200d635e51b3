// SPDX-License-Identifier: GPL-3.0-or-later
// Property lists and keyed archives of a recipe-sized tree: a stored recipe is archived at every
// update and unarchived at every look-up, so these sit on the editor's path.
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PropertyList.h"

#include <benchmark/benchmark.h>

namespace {

// About 40 ingredient additions and 600 values, shaped like a stored recipe dictionary: "%f"
// text quantities, a few numbers, dates and flags, nested profile and mash schedule copies.
Value recipeSizedTree()
{
    Value recipe = Value::dictionary();
    for (int i = 0; i < 30; ++i)
        recipe.set(QStringLiteral("Setting%1").arg(i), QStringLiteral("%1.050000").arg(i));
    recipe.set("Title", "Oktoberfest Märzen");
    recipe.set("UUID", "5F1C2A9E-0C1B-4D7E-9A41-3B2C8D7E6F10");
    recipe.set("DateCreated", Value::date(725000000.25));
    recipe.set("DateLastModified", Value::date(725086400.5));
    recipe.set("StyleGuidelines", 2015);
    recipe.set("Locked", false);
    const char *lists[] = {"FermentableIngredients", "HopIngredients", "YeastIngredients", "OtherIngredients"};
    const int counts[] = {12, 16, 4, 8};
    for (int l = 0; l < 4; ++l) {
        Value additions = Value::array();
        for (int i = 0; i < counts[l]; ++i) {
            Value addition = Value::dictionary();
            addition.set("Name", QStringLiteral("Ingredient %1-%2").arg(l).arg(i));
            addition.set("UUID", QStringLiteral("UUID-%1-%2").arg(l).arg(i));
            addition.set("Amount", QStringLiteral("%1.250000").arg(i + 1));
            addition.set("Time", QStringLiteral("%1.000000").arg(60 - i));
            addition.set("Use", i % 3);
            addition.set("Alpha", 4.5 + i);
            addition.set("Color", QStringLiteral("%1.000000").arg(3 * i));
            addition.set("Yield", "0.800000");
            addition.set("Origin", "Germany");
            addition.set("Supplier", "Maltings");
            addition.set("InInventory", i % 2 == 0);
            addition.set("Notes", "A note long enough to look like the notes brewers leave on additions.");
            additions.append(addition);
        }
        recipe.set(lists[l], additions);
    }
    Value equipment = Value::dictionary();
    for (int i = 0; i < 25; ++i)
        equipment.set(QStringLiteral("Equipment%1").arg(i), QStringLiteral("%1.500000").arg(i));
    recipe.set("EquipmentProfile", equipment);
    Value steps = Value::array();
    for (int i = 0; i < 4; ++i)
        steps.append(Value::dictionary({{"Name", QStringLiteral("Step %1").arg(i)},
                                        {"Temperature", QStringLiteral("%1.000000").arg(50 + 5 * i)},
                                        {"Time", "20.000000"},
                                        {"Type", i}}));
    recipe.set("MashSchedule", Value::dictionary({{"Name", "Decoction"}, {"Steps", steps}}));
    return recipe;
}

int countValues(const Value &v)
{
    int n = 1;
    for (const Value &item : v.items())
        n += countValues(item);
    for (const auto &entry : v.map())
        n += countValues(entry.second);
    return n;
}

void BinaryPlistEncode(benchmark::State &state)
{
    const Value tree = recipeSizedTree();
    for (auto _ : state)
        benchmark::DoNotOptimize(PropertyList::write(tree, PropertyList::Format::Binary));
    state.counters["values"] = countValues(tree);
}

void BinaryPlistDecode(benchmark::State &state)
{
    const QByteArray bytes = PropertyList::write(recipeSizedTree(), PropertyList::Format::Binary);
    for (auto _ : state)
        benchmark::DoNotOptimize(PropertyList::read(bytes));
    state.counters["bytes"] = double(bytes.size());
}

void KeyedArchiveEncode(benchmark::State &state)
{
    const Value tree = recipeSizedTree();
    for (auto _ : state)
        benchmark::DoNotOptimize(KeyedArchiver::archivedData(tree));
}

void KeyedArchiveDecode(benchmark::State &state)
{
    const QByteArray bytes = KeyedArchiver::archivedData(recipeSizedTree());
    for (auto _ : state)
        benchmark::DoNotOptimize(KeyedUnarchiver::unarchivedValue(bytes));
    state.counters["bytes"] = double(bytes.size());
}

void XmlPlistDecode(benchmark::State &state)
{
    const QByteArray bytes = PropertyList::write(recipeSizedTree(), PropertyList::Format::XML);
    for (auto _ : state)
        benchmark::DoNotOptimize(PropertyList::read(bytes));
}

} // namespace

BENCHMARK(BinaryPlistEncode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BinaryPlistDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(KeyedArchiveEncode)->Unit(benchmark::kMicrosecond);
BENCHMARK(KeyedArchiveDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(XmlPlistDecode)->Unit(benchmark::kMicrosecond);
