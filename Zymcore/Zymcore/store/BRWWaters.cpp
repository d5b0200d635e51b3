// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWWaters.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/NumberText.h"
#include "store/BRWEntity.h"
#include "store/EasyFetching.h"

// Holds the water library as one shared model, gives new profiles zero for the six ions, and
// answers lookups. The lists without the placeholder drop it by position, so they depend on name
// order.
BRWWaters &BRWWaters::sharedInstance()
{
    static BRWWaters *instance = new BRWWaters();
    return *instance;
}

BRWWaters::BRWWaters()
{
    setNameKeyInRecords(BRWRecordKeys::Name);
}

void BRWWaters::prepareNewItem(Value &item)
{
    item.set(BRWRecordKeys::Name, Value(localized("New Water")));
    for (const QString &ion : { BRWRecordKeys::Calcium, BRWRecordKeys::Carbonate, BRWRecordKeys::Chloride,
             BRWRecordKeys::Magnesium, BRWRecordKeys::Sodium, BRWRecordKeys::Sulfate })
        item.set(ion, Value(NumberText::fromFloat(0)));
}

// No sort key is passed, so among profiles sharing a name the fetch decides which one is first.
Value BRWWaters::waterWithName(const QString &name)
{
    const auto found = EasyFetching::objectsMatchingKey(entityClass(), QStringLiteral("name"), Value(name));
    if (found.empty())
        return {};
    return found.front()->dictionaryRepresentation().mutableCopy();
}

Value BRWWaters::allItemsWithoutNoChosenWaterOption()
{
    Value all = allItems();
    // An empty library has no entry to remove and is returned as it is.
    if (!all.isEmpty())
        all.removeAt(0);
    return all;
}

std::vector<BRWSummary> BRWWaters::summariesForAllItemsWithoutNoChosenWaterOption()
{
    std::vector<BRWSummary> summaries;
    const auto entities = EasyFetching::findAllObjectsSortedOnKey(entityClass(), QStringLiteral("name"));
    // Starting at 1 skips the placeholder; with no profile or just one, the result is empty.
    for (size_t i = 1; i < entities.size(); ++i)
        summaries.emplace_back(entities[i]->name(), entities[i]->uuid(), 0);
    return summaries;
}
