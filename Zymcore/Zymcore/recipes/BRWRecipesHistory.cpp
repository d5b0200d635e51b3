// SPDX-License-Identifier: GPL-3.0-or-later
// The recently-opened list: at most ten recipes and batches, newest first, in "History.plist"
// beside the store.
#include "recipes/BRWRecipes.h"

#include "platform/PropertyList.h"
#include "store/BRWCoreDataModel.h"

#include <QDir>

namespace
{

constexpr int kMaximumEntries = 10;

QString historyPath()
{
    return BRWCoreDataModel::sharedInstance().historyFolderPath() + QStringLiteral("/History.plist");
}

} // namespace

void BRWRecipes::addRecipeToHistory(const Value &recipe)
{
    addHistoryItemToHistory(BRWHistoryItem::historyItemWithUUID(
        recipe["UUID"].toString(), recipe["RecipeTitle"].toString(), Value::now(), false));
}

void BRWRecipes::addBatchToHistory(const Value &batch)
{
    addHistoryItemToHistory(BRWHistoryItem::historyItemWithUUID(
        batch["UUID"].toString(), batch["BatchTitle"].toString(), Value::now(), true));
}

void BRWRecipes::addHistoryItemToHistory(const BRWHistoryItem &item)
{
    std::vector<BRWHistoryItem> items = readHistory();
    for (int i = int(items.size()) - 1; i >= 0; --i)
        if (items[size_t(i)].uuid == item.uuid)
            items.erase(items.begin() + i);
    items.insert(items.begin(), item);
    if (items.size() > size_t(kMaximumEntries))
        items.resize(kMaximumEntries);
    writeHistory(items);
}

std::vector<BRWHistoryItem> BRWRecipes::readHistory()
{
    std::vector<BRWHistoryItem> items;
    const Value entries = PropertyList::readFile(historyPath());
    for (const Value &entry : entries.items())
        if (entry.isDictionary())
            items.push_back(BRWHistoryItem::historyItemWithDictionary(entry));
    return items;
}

void BRWRecipes::writeHistory(const std::vector<BRWHistoryItem> &items)
{
    Value entries = Value::array();
    for (const BRWHistoryItem &item : items)
        entries.append(item.historyItemAsDictionary());
    QDir().mkpath(BRWCoreDataModel::sharedInstance().historyFolderPath());
    PropertyList::writeFile(historyPath(), entries, PropertyList::Format::XML);
}

std::vector<BRWHistoryItem> BRWRecipes::history()
{
    std::vector<BRWHistoryItem> items = readHistory();
    bool removed = false;
    for (int i = int(items.size()) - 1; i >= 0; --i) {
        const QString uuid = items[size_t(i)].uuid;
        if (recipeForUUID(uuid).isNull() && batchWithUUID(uuid).isNull()) {
            items.erase(items.begin() + i);
            removed = true;
        }
    }
    if (removed)
        writeHistory(items);
    return items;
}

std::vector<BRWHistoryItem> BRWRecipes::historyWithMaximumNumberOfItems(int maximum)
{
    std::vector<BRWHistoryItem> items = history();
    if (maximum > 0 && items.size() > size_t(maximum))
        items.resize(size_t(maximum));
    return items;
}
