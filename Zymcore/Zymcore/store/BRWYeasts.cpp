// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWYeasts.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/NumberText.h"
#include "store/BRWEntity.h"
#include "store/EasyFetching.h"

// Holds the yeast library as one shared model, gives new yeasts their starting values, and answers
// lookups. The placeholder is recognised only by being first in name order, both when it is asked
// for and when the lists drop it.
BRWYeasts &BRWYeasts::sharedInstance()
{
    static BRWYeasts *instance = new BRWYeasts();
    return *instance;
}

BRWYeasts::BRWYeasts()
{
    setNameKeyInRecords(BRWRecordKeys::Name);
}

void BRWYeasts::prepareNewItem(Value &item)
{
    item.set(BRWRecordKeys::Name, Value(localized("New Yeast")));
    item.set(BRWRecordKeys::BeerType, Value(QStringLiteral("Ale")));
    item.set(BRWRecordKeys::YeastType, Value(QStringLiteral("Liquid")));
    item.set(BRWRecordKeys::Attenuation, Value(NumberText::fromFloat(75)));
    item.set(BRWRecordKeys::Description, Value(QString("")));
}

Value BRWYeasts::noChosenYeast()
{
    const auto yeasts = EasyFetching::findAllObjectsSortedOnKey(entityClass(), QStringLiteral("name"));
    if (yeasts.empty())
        return {};
    Value first = yeasts.front()->dictionaryRepresentation();
    // The placeholder is handed out locked; a caller that wants a yeast to edit gets a mutable
    // copy from yeastForName().
    first.setMutable(false);
    return first;
}

Value BRWYeasts::allItemsWithoutNoChosenYeastOption()
{
    Value all = allItems();
    if (!all.isEmpty())
        all.removeAt(0);
    return all;
}

std::vector<BRWSummary> BRWYeasts::summariesforAllItemsWithoutNoChosenYeastOption()
{
    std::vector<BRWSummary> summaries = summariesforAllItems();
    // Erasing begin() of an empty vector is undefined, so the check must stay.
    if (!summaries.empty())
        summaries.erase(summaries.begin());
    return summaries;
}

Value BRWYeasts::yeastForName(const QString &name)
{
    const auto found = EasyFetching::objectsMatchingKey(entityClass(), QStringLiteral("name"), Value(name));
    // Two yeasts of the same name give null rather than an arbitrary one of them;
    // BRWWaters::waterWithName() takes the first instead.
    if (found.size() != 1)
        return {};
    return found.front()->dictionaryRepresentation().mutableCopy();
}
