// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWRecipeHistory.h"

#include "calculations/BRWBatchView.h"
#include "calculations/BRWRecipeView.h"
#include "platform/PropertyList.h"
#include "store/BRWCoreDataModel.h"

#include <QDir>

namespace
{

// Keeps a short list of opened items in a property list file that is read whole and written whole
// on each change. The add methods turn a recipe or batch into an item stamped with the current
// time and pass it to addHistoryItemToHistory, which puts it in front. history() asks m_isStored
// about each entry and writes the list back when some have gone, so even a look at the list can
// change the file.
constexpr int kMaximumEntries = 10;

QString historyPath()
{
    return BRWCoreDataModel::sharedInstance().historyFolderPath() + QStringLiteral("/History.plist");
}

} // namespace

BRWRecipeHistory::BRWRecipeHistory(StoredItemTest isStored)
    : m_isStored(std::move(isStored))
{
}

void BRWRecipeHistory::addRecipeToHistory(const Value &recipe)
{
    const BRWRecipeView view(recipe);
    addHistoryItemToHistory(
        BRWHistoryItem::historyItemWithUUID(view.uuid(), view.title(), Value::now(), false));
}

void BRWRecipeHistory::addBatchToHistory(const Value &batch)
{
    const BRWBatchView view(batch);
    addHistoryItemToHistory(
        BRWHistoryItem::historyItemWithUUID(view.uuid(), view.title(), Value::now(), true));
}

void BRWRecipeHistory::addHistoryItemToHistory(const BRWHistoryItem &item)
{
    std::vector<BRWHistoryItem> items = readHistory();
    // Going backwards, an erase does not shift the entries still to be looked at. Since earlier
    // entries with the same UUID go, an item opened again moves to the front instead of appearing
    // twice.
    for (int i = int(items.size()) - 1; i >= 0; --i)
        if (items[size_t(i)].uuid == item.uuid)
            items.erase(items.begin() + i);
    items.insert(items.begin(), item);
    // With ten entries kept, an eleventh in front pushes out the last one, the oldest.
    if (items.size() > size_t(kMaximumEntries))
        items.resize(kMaximumEntries);
    writeHistory(items);
}

std::vector<BRWHistoryItem> BRWRecipeHistory::readHistory()
{
    std::vector<BRWHistoryItem> items;
    const Value entries = PropertyList::readFile(historyPath());
    // Entries that are not dictionaries are skipped, and the next write leaves them out of the
    // file.
    for (const Value &entry : entries.items())
        if (entry.isDictionary())
            items.push_back(BRWHistoryItem::historyItemWithDictionary(entry));
    return items;
}

void BRWRecipeHistory::writeHistory(const std::vector<BRWHistoryItem> &items)
{
    Value entries = Value::array();
    for (const BRWHistoryItem &item : items)
        entries.append(item.historyItemAsDictionary());
    QDir().mkpath(BRWCoreDataModel::sharedInstance().historyFolderPath());
    PropertyList::writeFile(historyPath(), entries, PropertyList::Format::XML);
}

std::vector<BRWHistoryItem> BRWRecipeHistory::history()
{
    std::vector<BRWHistoryItem> items = readHistory();
    bool removed = false;
    for (int i = int(items.size()) - 1; i >= 0; --i) {
        const QString uuid = items[size_t(i)].uuid;
        if (!m_isStored(uuid)) {
            items.erase(items.begin() + i);
            removed = true;
        }
    }
    if (removed)
        writeHistory(items);
    return items;
}

std::vector<BRWHistoryItem> BRWRecipeHistory::historyWithMaximumNumberOfItems(int maximum)
{
    std::vector<BRWHistoryItem> items = history();
    // Zero or a negative maximum means no limit: of seven items, 0 gives all seven and 3 the first
    // three.
    if (maximum > 0 && items.size() > size_t(maximum))
        items.resize(size_t(maximum));
    return items;
}
