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
class BRWRecipeHistory
{
public:
    using StoredItemTest = std::function<bool(const QString &uuid)>;
    explicit BRWRecipeHistory(StoredItemTest isStored);

    // Only the tests call these two so far: nothing in the program adds to the recently-opened list yet.
    void addRecipeToHistory(const Value &recipe);
    void addBatchToHistory(const Value &batch);
    void addHistoryItemToHistory(const BRWHistoryItem &item);
    std::vector<BRWHistoryItem> readHistory();
    void writeHistory(const std::vector<BRWHistoryItem> &items);
    // The list without items no longer stored (the file is rewritten when one went).
    std::vector<BRWHistoryItem> history();
    // Only the tests call this so far: no window, import or exchange uses it yet.
    std::vector<BRWHistoryItem> historyWithMaximumNumberOfItems(int maximum);

private:
    StoredItemTest m_isStored;
};
