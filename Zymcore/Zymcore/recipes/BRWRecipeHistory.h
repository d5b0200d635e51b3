// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"
#include "recipes/BRWHistoryItem.h"

#include <QString>

#include <functional>
#include <vector>

// The recently-opened list: at most ten recipes and batches, newest first, in "History.plist"
// beside the store. This role owns that file; it caches nothing and reads the file every time.
// Whether an item is still stored it asks of the library through the function it is given.
// Only the tests use it: the list is kept as these operations alone, and nothing in the program
// records an opening or shows the list (the brewing history page is another thing).
class BRWRecipeHistory
{
public:
    using StoredItemTest = std::function<bool(const QString &uuid)>;
    explicit BRWRecipeHistory(StoredItemTest isStored);

    void addRecipeToHistory(const Value &recipe);
    void addBatchToHistory(const Value &batch);
    void addHistoryItemToHistory(const BRWHistoryItem &item);
    std::vector<BRWHistoryItem> readHistory();
    void writeHistory(const std::vector<BRWHistoryItem> &items);
    // The list without items no longer stored (the file is rewritten when one went).
    std::vector<BRWHistoryItem> history();
    std::vector<BRWHistoryItem> historyWithMaximumNumberOfItems(int maximum);

private:
    StoredItemTest m_isStored;
};
