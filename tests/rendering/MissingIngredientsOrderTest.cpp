// SPDX-License-Identifier: GPL-3.0-or-later
// What chosen recipes lack, added up across the recipes and placed as one order with the first
// supplier by name.
#include "platform/StoreContext.h"
#include "rendering/BRWMissingIngredientsOrder.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWEntity.h"
#include "store/BRWOrders.h"
#include "store/BRWSuppliers.h"

#include <gtest/gtest.h>

#include <QUuid>

namespace
{

StoreContext *context()
{
    return BRWCoreDataModel::sharedInstance().mainObjectContext();
}

QString newUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

void insert(const char *entityClass, const Value &dictionary)
{
    auto *entity = dynamic_cast<BRWEntity *>(context()->insertObject(QString::fromLatin1(entityClass)));
    ASSERT_NE(entity, nullptr);
    entity->updateWithDictionaryRepresentation(dictionary, context());
    ASSERT_TRUE(context()->save());
}

// Two recipes of the same malt, hop and slurry yeast: 3000 + 2500 = 5500 g of malt against 4000 g
// held (1500 g short), 30 + 20 = 50 g of hop against 60 g held (none short), and the slurry yeast,
// held nowhere, one pack for each recipe (2 packs short, whatever its 200 g).
class MissingIngredientsOrder : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(context(), nullptr);
        for (const char *entity : { "BRWRecipeBatchEntity", "BRWRecipeEntity", "BRWInventoryEntity",
                 "BRWOrderEntity", "BRWOrderItemEntity", "BRWSupplierEntity" })
            for (StoreObject *object :
                context()->fetch(QString::fromLatin1(entity)).value_or(std::vector<StoreObject *>()))
                context()->deleteObject(object);
        ASSERT_TRUE(context()->save());
        first = recipe("First", "3000.000000", "30.000000");
        second = recipe("Second", "2500.000000", "20.000000");
        stock(malt, "Fermentable", "4000.000000");
        stock(hop, "Hop", "60.000000");
    }

    QString recipe(const char *title, const char *maltGrams, const char *hopGrams)
    {
        const QString uuid = newUUID();
        const auto addition
            = [](const char *nameKey, const char *name, const QString &identity, const char *amount) {
                  return Value::dictionary({ { nameKey, name }, { "UUID", identity }, { "Amount", amount } });
              };
        Value yeast = addition("Name", "House", slurry, "200.000000");
        yeast.set("YeastAmountType", "Slurry");
        insert("BRWRecipeEntity",
            Value::dictionary({ { "RecipeTitle", title }, { "UUID", uuid },
                { "FermentableIngredients",
                    Value::array({ addition("Ingredient", "Pale", malt, maltGrams) }) },
                { "HopIngredients", Value::array({ addition("Variety", "Saaz", hop, hopGrams) }) },
                { "YeastIngredients", Value::array({ yeast }) }, { "OtherIngredients", Value::array() } }));
        return uuid;
    }

    void stock(const QString &uuid, const char *type, const char *grams)
    {
        const Value lots = Value::array({ Value::dictionary(
            { { "UUID", newUUID() }, { "AmountInStock", grams }, { "BatchName", "Lot" } }) });
        insert("BRWInventoryEntity",
            Value::dictionary({ { "UUID", uuid }, { "IngredientType", type }, { "Batches", lots } }));
    }

    QString supplier(const char *name)
    {
        Value made = BRWSuppliers::sharedInstance().createItem();
        made.set("Name", name);
        BRWSuppliers::sharedInstance().updateItem(made);
        return made["UUID"].toString();
    }

    const QString malt = newUUID();
    const QString hop = newUUID();
    const QString slurry = newUUID();
    QString first;
    QString second;
};

} // namespace

TEST_F(MissingIngredientsOrder, NeedsAreAddedUpAcrossRecipesBeforeTheStockIsTaken)
{
    struct Case {
        const char *chosen;
        const char *maltShort; // nullptr: none
        const char *yeastPacks;
    } cases[] = {
        // 3000 g needed, 4000 g held: only the yeast is short, one pack.
        { "first", nullptr, "1.000000" },
        { "both", "1500.000000", "2.000000" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen);
        const Value uuids
            = QByteArray(c.chosen) == "both" ? Value::array({ first, second }) : Value::array({ first });
        const Value shortfall = BRWMissingIngredientsOrder::mergedShortfall(uuids);
        Value expected = Value::array();
        if (c.maltShort)
            expected.append(Value::dictionary(
                { { "UUID", malt }, { "Amount", c.maltShort }, { "IngredientType", "Fermentable" } }));
        expected.append(Value::dictionary(
            { { "UUID", slurry }, { "Amount", c.yeastPacks }, { "IngredientType", "Yeast" } }));
        EXPECT_EQ(shortfall, expected);
    }
}

TEST_F(MissingIngredientsOrder, OrderGoesToTheFirstSupplierByName)
{
    const Value both = Value::array({ first, second });
    // Without a supplier nothing is stored.
    const BRWMissingIngredientsOrder::Result refused
        = BRWMissingIngredientsOrder::orderFromFirstSupplier(both);
    EXPECT_EQ(refused.outcome, BRWMissingIngredientsOrder::Outcome::NoSupplier);
    EXPECT_TRUE(refused.orderUUID.isEmpty());
    EXPECT_TRUE(BRWOrders::sharedInstance().allOrders().isEmpty());

    supplier("Zwickel Malts");
    const QString alpha = supplier("Alpha Hops");
    const BRWMissingIngredientsOrder::Result result
        = BRWMissingIngredientsOrder::orderFromFirstSupplier(both);
    ASSERT_EQ(result.outcome, BRWMissingIngredientsOrder::Outcome::Ordered);
    const Value order = BRWOrders::sharedInstance().itemWithUUID(result.orderUUID);
    EXPECT_EQ(order["SupplierUUID"].toString(), alpha);
    const Value items = BRWOrders::sharedInstance().orderItemsForOrderWithUUID(result.orderUUID);
    ASSERT_EQ(items.size(), 2);
    QMap<QString, QString> amountOf;
    for (const Value &item : items.items())
        amountOf[item["IngredientUUID"].toString()] = item["Amount"].toString();
    EXPECT_EQ(amountOf.value(malt), QStringLiteral("1500.000000"));
    EXPECT_EQ(amountOf.value(slurry), QStringLiteral("2.000000"));
    EXPECT_FALSE(amountOf.contains(hop));
}
