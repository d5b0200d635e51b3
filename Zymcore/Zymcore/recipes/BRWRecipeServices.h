// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

#include <functional>

class UndoManager;

// What the recipe library and the availability engine ask of the item libraries, the calculations
// and the repair helpers, gathered in one table of calls. The recipe code reaches its neighbours
// only through here, so the neighbours can be exchanged in tests for small in-memory stand-ins
// (an inventory of three lots, a water library of two waters) and so the dictionary building does
// not wait for a populated store. install() puts the real libraries in place; reset() restores it.
class BRWRecipeServices
{
public:
    // Item libraries.
    std::function<Value()> defaultProfile;
    std::function<Value(const QString &uuid)> profileWithUUID;
    std::function<bool(const Value &profile, const Value &stored)> isProfileSimilar;
    std::function<Value()> tempProfile;
    std::function<void(Value profile, const Value &recipe)> updateProfileWithRecipe;
    std::function<Value()> noChosenStyle;
    std::function<int()> userPreferredStyleGuidelines;
    std::function<Value(const QString &name, int guidelines)> styleWithName;
    std::function<Value()> allWaters;
    std::function<Value(const QString &uuid)> mashScheduleWithUUID;
    std::function<Value(const QString &name)> yeastForName;
    std::function<Value()> noChosenYeast;

    // Inventory and orders, for the availability engine.
    std::function<Value(const QString &uuid)> inventoryItemWithUUID;
    // The same for many identities in one read of the inventory: identity to item, for each
    // identity that exactly one item holds.
    std::function<Value(const QStringList &uuids)> inventoryItemsWithUUIDs;
    // Stores an inventory item when it differs from the stored one, inside the caller's undo
    // group and without saving; the caller saves once.
    std::function<void(Value item)> storeInventoryItem;
    std::function<QString(const QString &uuid)> amountOnOrderForIngredientWithUUID;

    // The store: the main context's undo manager (null when there is none), its save, and the
    // storing of a batch dictionary inside the caller's undo group without a save of its own.
    std::function<UndoManager *()> undoManager;
    std::function<bool()> save;
    std::function<void(Value batch)> storeBatch;

    // Calculations.
    std::function<void(Value batch)> recalculateBatch;
    std::function<void(Value batch)> recalculateBatchCost;
    std::function<void(Value recipe)> recalculateBeerRecipe;

    // Helpers.
    std::function<void(Value tree)> correctForSerialization;
    std::function<QString(const QString &text)> localizedString;
    std::function<QString()> uuid;

    static BRWRecipeServices &current();
    // Back to the real neighbours.
    static void reset();
    static QString localized(const QString &text) { return current().localizedString(text); }
};

// Shorthand used throughout the recipe code.
inline BRWRecipeServices &recipeServices()
{
    return BRWRecipeServices::current();
}
