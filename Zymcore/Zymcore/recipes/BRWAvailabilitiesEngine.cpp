// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWAvailabilitiesEngine.h"

#include "platform/NumberText.h"
#include "recipes/BRWRecipeServices.h"
#include "recipes/BRWRecipes.h"

#include <QRegularExpression>

#include <algorithm>

namespace
{

const QStringList kPassOrder
    = { "FermentableIngredients", "HopIngredients", "OtherIngredients", "YeastIngredients" };

bool deducted(const Value &addition)
{
    return BRWRecipes::flag(addition["IngredientDeducted"]);
}

bool hasLotList(const Value &addition)
{
    return addition["Batches"].isArray();
}

// A lot list that draws from at least one lot; an item without lots supplies nothing.
bool hasLots(const Value &addition)
{
    return addition["Batches"].size() > 0;
}

double number(const Value &v)
{
    return v.doubleValue();
}

// Takes what each entry of a lot list draws off the matching lot of an item, never below zero.
void drawLots(Value item, const Value &entries)
{
    Value lots = item["Batches"];
    const int n = std::min(lots.size(), entries.size());
    for (int j = 0; j < n; ++j) {
        Value lot = lots[j];
        const double left = number(lot["AmountInStock"]) - number(entries[j]["Amount"]);
        lot.set("AmountInStock", NumberText::fromFloat(float(std::max(0.0, left))));
    }
}

} // namespace

BRWAvailabilitiesEngine &BRWAvailabilitiesEngine::sharedInstance()
{
    static BRWAvailabilitiesEngine engine;
    return engine;
}

bool BRWAvailabilitiesEngine::usableAmount(const Value &addition, double *amount)
{
    const Value v = addition["Amount"];
    double value = 0;
    if (v.isString()) {
        static const QRegularExpression leadingNumber(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
        if (!leadingNumber.match(v.toString()).hasMatch())
            return false;
        value = NumberText::toDouble(v.toString());
    } else if (v.isInteger() || v.isReal()) {
        value = v.doubleValue();
    } else {
        return false;
    }
    // Stored quantities are single precision: anything beyond that range is no quantity.
    if (!std::isfinite(float(value)) || value < 0)
        return false;
    if (amount)
        *amount = value;
    return true;
}

bool BRWAvailabilitiesEngine::recalculateAvailabilitiesWithAdvisories(Advisories *advisories)
{
    m_messages = Advisories();
    setAvailabilitiesAndWriteInventory(false);
    recipeServices().recalculateBatchCost(m_batch);
    if (!advisories || m_messages->empty())
        return false;
    *advisories = *m_messages;
    return true;
}

void BRWAvailabilitiesEngine::recalculateAvailabilitiesAsStored()
{
    const Value shown = m_batch;
    m_batch = shown.duplicate();
    m_messages = Advisories();
    setAvailabilitiesAndWriteInventory(false);
    m_batch = shown;
    m_messages = Advisories();
}

bool BRWAvailabilitiesEngine::adjustAndRecalculateWithAdvisories(
    const std::function<void()> &adjust, Advisories *advisories)
{
    m_messages = Advisories();
    if (adjust)
        adjust();
    Advisories raised = *m_messages;
    Advisories pass;
    recalculateAvailabilitiesWithAdvisories(&pass);
    raised.insert(raised.end(), pass.begin(), pass.end());
    if (!advisories || raised.empty())
        return false;
    *advisories = raised;
    return true;
}

BRWIngredientAvailability BRWAvailabilitiesEngine::availabilityOfIngredientInRecipeAtIndex(
    unsigned index, const QString &arrayKey) const
{
    if (BRWRecipes::flag(m_batch["AdjustedInventory"]))
        return BRWIngredientAlreadyAdjusted;
    const Value flags = m_availabilities[arrayKey];
    if (!flags.isArray() || index >= unsigned(flags.size()))
        return BRWIngredientShort;
    return flags[int(index)].boolValue() ? BRWIngredientAvailable : BRWIngredientShort;
}

void BRWAvailabilitiesEngine::setAvailabilitiesAndWriteInventory(bool write)
{
    Value inventory = Value::dictionary();
    m_availabilities = Value::dictionary();
    fetchInventoryForPass(inventory);
    for (const QString &key : kPassOrder)
        setAvailabilitiesForRecipeIngredientKey(key, inventory);
    m_fetchedForPass.clear();
    if (write)
        writeInventory(inventory);
}

void BRWAvailabilitiesEngine::fetchInventoryForPass(Value inventory)
{
    QStringList wanted;
    for (const QString &key : kPassOrder)
        for (const Value &addition : modifiedRecipe()[key].items())
            if (addition.isDictionary() && !deducted(addition) && !addition["UUID"].toString().isEmpty())
                wanted.append(addition["UUID"].toString());
    wanted.removeDuplicates();
    const Value items = recipeServices().inventoryItemsWithUUIDs(wanted);
    for (const auto &[uuid, item] : items.map())
        if (item.isDictionary())
            inventory.set(uuid, item); // already the pass's own copy
    // Items the fetch did not find are not asked for again one by one during this pass.
    m_fetchedForPass = QSet<QString>(wanted.begin(), wanted.end());
}

void BRWAvailabilitiesEngine::setAvailabilitiesForRecipeIngredientKey(
    const QString &arrayKey, Value inventory)
{
    validateInventoryBatchesInRecipeWithIngredientKey(arrayKey, inventory);
    Value flags = Value::array();
    m_availabilities.set(arrayKey, flags);
    for (Value addition : modifiedRecipe()[arrayKey].items()) {
        // A deducted addition has had its stock already; its flag keeps the list's positions in
        // step with the recipe's array.
        if (deducted(addition)) {
            flags.append(true);
            continue;
        }
        if (arrayKey == "YeastIngredients" && addition["YeastAmountType"].toString() != "Commercial Pack") {
            flags.append(true);
            continue;
        }
        double amount = 0;
        Value item = inventory[addition["UUID"].toString()];
        if (!item.isDictionary() || !usableAmount(addition, &amount)) {
            flags.append(false);
            continue;
        }
        item.set("DateLastModified", Value::now());
        const double left = number(item["AmountInStock"]) - amount;
        item.set("AmountInStock", left);
        if (hasLotList(addition))
            drawLots(item, addition["Batches"]);
        flags.append(hasLots(addition) && left >= -0.5);
    }
}

void BRWAvailabilitiesEngine::addIngredientsInArray(const Value &additions, Value inventory)
{
    for (const Value &addition : additions.items()) {
        if (!addition.isDictionary() || deducted(addition))
            continue;
        const QString uuid = addition["UUID"].toString();
        if (uuid.isEmpty() || inventory.contains(uuid) || m_fetchedForPass.contains(uuid))
            continue;
        const Value item = recipeServices().inventoryItemWithUUID(uuid);
        if (item.isDictionary())
            inventory.set(uuid, item.mutableCopy());
    }
}

void BRWAvailabilitiesEngine::validateInventoryBatchesInRecipeWithIngredientKey(
    const QString &arrayKey, Value inventory)
{
    const Value additions = modifiedRecipe()[arrayKey];
    addIngredientsInArray(additions, inventory);
    // What is left in each lot, addition by addition; only this array's items are needed.
    Value snapshot = Value::dictionary();
    for (const Value &addition : additions.items()) {
        const QString uuid = addition["UUID"].toString();
        if (inventory.contains(uuid) && !snapshot.contains(uuid))
            snapshot.set(uuid, inventory[uuid].duplicate());
    }
    for (Value addition : additions.items()) {
        if (!addition.isDictionary() || deducted(addition))
            continue;
        Value item = snapshot[addition["UUID"].toString()];
        const Value lots = item["Batches"];
        if (addition.contains("Batches") && !hasLotList(addition))
            addition.remove("Batches");
        if (hasLotList(addition)) {
            Value entries = addition["Batches"];
            bool matches = entries.size() == lots.size() && lots.size() > 0;
            for (int j = 0; matches && j < entries.size(); ++j) {
                if (entries[j]["UUID"].toString() == lots[j]["UUID"].toString())
                    entries[j].set("Cost", lots[j]["Cost"]);
                else
                    matches = false;
            }
            if (!matches)
                addition.remove("Batches");
        }
        if (hasLotList(addition)) {
            if (item.isDictionary())
                drawLots(item, addition["Batches"]);
            continue;
        }
        autoAdjustIngredientBatchesForIngredient(addition, item, true);
        if (hasLotList(addition) && item.isDictionary())
            drawLots(item, addition["Batches"]);
    }
}

void BRWAvailabilitiesEngine::createNewBatchesKeyForIngredient(Value addition, const Value &inventoryItem)
{
    if (deducted(addition))
        return;
    const QString type = inventoryItem["IngredientType"].toString();
    addition.remove("Batches");
    double amount = 0;
    if (!usableAmount(addition, &amount))
        return;
    const bool drawsByWeight = type == "Fermentable" || type == "Other" || type == "Yeast";
    if (drawsByWeight && amount > number(inventoryItem["AmountInStock"]) + 0.5)
        return;

    const Value lots = inventoryItem["Batches"];
    Value entries = Value::array();
    for (const Value &lot : lots.items()) {
        Value entry = lot.isDictionary() ? lot.mutableCopy() : Value::dictionary();
        entry.set("Amount", "0.0");
        entries.append(entry);
    }
    addition.set("Batches", entries);

    if (drawsByWeight) {
        double toDraw = amount;
        if (type == "Yeast" && addition["YeastAmountType"].toString() == "Slurry")
            toDraw = 0;
        double drawn = 0, extract = 0, color = 0;
        for (int j = entries.size() - 1; j >= 0; --j) {
            if (toDraw <= 0)
                break;
            const double stock = std::max(0.0, number(lots[j]["AmountInStock"]));
            const double draw = stock > toDraw ? toDraw : stock;
            toDraw = stock > toDraw ? 0 : toDraw - stock;
            Value entry = entries[j];
            entry.set("Amount", NumberText::fromFloat(float(draw)));
            drawn += draw;
            extract += number(entry["Extract"]) * draw;
            color += number(entry["Color"]) * draw;
        }
        if (type == "Fermentable") {
            const double total = toDraw + drawn;
            addition.set("Extract", NumberText::fromFloat(total > 0 ? float(extract / total) : 0.0f));
            addition.set("Color", NumberText::fromFloat(total > 0 ? float(color / total) : 0.0f));
        }
    } else if (type == "Hop") {
        allocateHop(addition, inventoryItem, entries);
    }
}

bool BRWAvailabilitiesEngine::autoAdjustIngredientBatchesForIngredient(
    Value addition, const Value &inventoryItem, bool force)
{
    if (!addition.isDictionary() || deducted(addition))
        return false;
    const Value lots = inventoryItem["Batches"];
    auto allocate = [&] {
        addition.remove("Batches");
        createNewBatchesKeyForIngredient(addition, inventoryItem);
        return true;
    };
    if (!inventoryItem.isDictionary() || lots.size() == 0) {
        if (!addition.contains("Batches"))
            return false;
        addition.remove("Batches");
        return true;
    }
    if (force || !hasLotList(addition))
        return allocate();
    Value entries = addition["Batches"];
    if (entries.size() != lots.size())
        return allocate();
    for (int j = 0; j < lots.size(); ++j)
        if (entries[j]["UUID"].toString() != lots[j]["UUID"].toString())
            return allocate();
    bool overdrawn = false;
    for (int j = 0; j < lots.size(); ++j) {
        entries[j].set("AmountInStock", lots[j]["AmountInStock"]);
        if (number(entries[j]["Amount"]) > number(lots[j]["AmountInStock"]))
            overdrawn = true;
    }
    return overdrawn ? allocate() : false;
}

bool BRWAvailabilitiesEngine::autoAdjustAllInstancesOfIngredient(
    const Value &ingredient, long startIndex, Value additions, Value inventory, bool force)
{
    if (!additions.isArray())
        return false;
    addIngredientsInArray(additions, inventory);
    if (additions.size() <= startIndex)
        return false;
    bool changed = false;
    for (int i = 0; i < additions.size(); ++i) {
        Value addition = additions[i];
        if (!addition.isDictionary())
            continue;
        if (ingredient.isDictionary() && ingredient["UUID"].toString() != addition["UUID"].toString())
            continue;
        if (deducted(addition))
            continue;
        Value item = inventory[addition["UUID"].toString()];
        const Value before = addition.duplicate();
        bool adjusted = autoAdjustIngredientBatchesForIngredient(addition, item, force);
        if (i < startIndex) {
            // Additions before the one being edited keep what the brewer already settled.
            addition.set("Amount", before["Amount"]);
            for (const char *key : { "Alpha", "Extract", "Color" })
                if (before.contains(key))
                    addition.set(key, before[key]);
            if (before["Batches"].isArray() && hasLotList(addition)) {
                Value entries = addition["Batches"];
                const int n = std::min(entries.size(), before["Batches"].size());
                for (int j = 0; j < n; ++j)
                    entries[j].set("Amount", before["Batches"][j]["Amount"]);
            }
            adjusted = false;
        }
        if (hasLotList(addition) && item.isDictionary()) {
            double amount = 0;
            usableAmount(addition, &amount);
            item.set("AmountInStock", NumberText::fromFloat(float(number(item["AmountInStock"]) - amount)));
            Value lots = item["Batches"];
            const Value entries = addition["Batches"];
            const int n = std::min(lots.size(), entries.size());
            for (int j = 0; j < n; ++j)
                lots[j].set("AmountInStock",
                    NumberText::fromFloat(
                        float(number(lots[j]["AmountInStock"]) - number(entries[j]["Amount"]))));
        }
        if (adjusted && i >= startIndex)
            changed = true;
    }
    return changed;
}

bool BRWAvailabilitiesEngine::autoAdjustAllIngredientsInArray(Value additions, Value inventory, bool force)
{
    return autoAdjustAllInstancesOfIngredient(Value(), 0, additions, inventory, force);
}

void BRWAvailabilitiesEngine::autoAdjustAllIngredientsInRecipeForcingRefresh(bool force)
{
    Value inventory = Value::dictionary();
    for (const char *key : { "FermentableIngredients", "HopIngredients", "OtherIngredients" })
        autoAdjustAllIngredientsInArray(modifiedRecipe()[key], inventory, force);
}
