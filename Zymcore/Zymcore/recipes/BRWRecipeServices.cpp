// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWRecipeServices.h"

#include "platform/NumberText.h"

#include <QUuid>

namespace {

BRWRecipeServices makeDefaults()
{
    BRWRecipeServices s;
    s.defaultProfile = [] { return Value::dictionary(); };
    s.profileWithUUID = [](const QString &) { return Value(); };
    s.isProfileSimilar = [](const Value &a, const Value &b) { return a == b; };
    s.tempProfile = [] { return Value::dictionary(); };
    s.updateProfileWithRecipe = [](Value, const Value &) {};
    s.noChosenStyle = [] { return Value::dictionary({{"UUID", ""}, {"Name", ""}}); };
    s.userPreferredStyleGuidelines = [] { return 0; };
    s.styleWithName = [](const QString &, int) { return Value(); };
    s.allWaters = [] { return Value::array(); };
    s.mashScheduleWithUUID = [](const QString &) { return Value(); };
    s.yeastForName = [](const QString &) { return Value(); };
    s.noChosenYeast = [] { return Value(); };
    s.inventoryItemWithUUID = [](const QString &) { return Value(); };
    s.storeInventoryItem = [](Value) {};
    s.amountOnOrderForIngredientWithUUID = [](const QString &) { return QStringLiteral("0"); };
    s.undoManager = []() -> UndoManager * { return nullptr; };
    s.save = [] { return true; };
    s.storeBatch = [](Value) {};
    s.recalculateBatch = [](Value) {};
    s.recalculateBatchCost = [](Value) {};
    s.recalculateBeerRecipe = [](Value) {};
    s.correctForSerialization = &BRWRecipeServices::repairTree;
    s.localizedString = [](const QString &text) { return text; };
    s.uuid = &BRWRecipeServices::newUUID;
    return s;
}

} // namespace

BRWRecipeServices &BRWRecipeServices::current()
{
    static BRWRecipeServices services = makeDefaults();
    return services;
}

void BRWRecipeServices::reset()
{
    current() = makeDefaults();
}

QString BRWRecipeServices::newUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

void BRWRecipeServices::repairTree(Value tree)
{
    if (!tree.isMutable())
        return;
    if (tree.isArray()) {
        for (Value &item : tree.items())
            if (item.isContainer())
                repairTree(item);
        return;
    }
    if (!tree.isDictionary())
        return;
    for (auto &[key, item] : tree.map()) {
        if (item.isString()) {
            if (item.toString().size() > 10000)
                item = Value(QStringLiteral("*Possible Corruption Detected. Text removed.*"));
        } else if (item.isNumber()) {
            item = Value(NumberText::fromFloat(item.floatValue()));
        } else if (item.isContainer()) {
            repairTree(item);
        }
    }
}
