// SPDX-License-Identifier: GPL-3.0-or-later
// The needs of recipes stored in number by one save, worked out ahead for the next report.
#include "RenderingFixtures.h"

#include "platform/StoreContext.h"
#include "platform/WorkerThreads.h"
#include "rendering/BRWRecipeNeedsCache.h"
#include "rendering/BRWRecipeNeedsUpdate.h"
#include "rendering/BRWSuggestABeerGenerator.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWEntity.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <limits>

namespace
{

StoreContext *context()
{
    return BRWCoreDataModel::sharedInstance().mainObjectContext();
}

QString needsPath()
{
    return BRWRecipeNeedsCache::pathBeside(BRWCoreDataModel::sharedInstance().storePath());
}

QString hopUUID(int n)
{
    return QStringLiteral("A0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// Recipe n: 4 kg of the one malt and n grams of a hop of its own (a number, not text).
Value recipe(int n)
{
    const Value malt = Value::dictionary({ { "Ingredient", "Pale Malt" },
        { "UUID", "B0000000-0000-4000-8000-000000000001" }, { "Amount", "4000.000000" } });
    const Value hop = Value::dictionary(
        { { "Variety", QStringLiteral("Hop %1").arg(n) }, { "UUID", hopUUID(n) }, { "Amount", double(n) } });
    return Value::dictionary({ { "RecipeTitle", QStringLiteral("Recipe %1").arg(n) },
        { "UUID", QStringLiteral("C0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')) },
        { "FermentableIngredients", Value::array({ malt }) }, { "HopIngredients", Value::array({ hop }) } });
}

// Stores recipes first to last (new, or stored anew with a changed title) in one save.
std::vector<BRWEntity *> saveRecipes(int first, int last, std::vector<BRWEntity *> entities = {})
{
    for (int n = first; n <= last; ++n) {
        if (entities.size() <= size_t(n - first))
            entities.push_back(
                dynamic_cast<BRWEntity *>(context()->insertObject(QStringLiteral("BRWRecipeEntity"))));
        Value dictionary = recipe(n);
        if (entities[size_t(n - first)]->hasValue(QStringLiteral("data")))
            dictionary.set("RecipeTitle", QStringLiteral("Renamed %1").arg(n));
        entities[size_t(n - first)]->updateWithDictionaryRepresentation(dictionary, context());
    }
    EXPECT_TRUE(BRWCoreDataModel::sharedInstance().save()); // as the program saves, telling what it saved
    return entities;
}

BRWRecipeNeedsCache::Key storedKey(BRWEntity *entity)
{
    return BRWRecipeNeedsCache::keyOf(entity->value(QStringLiteral("data")).toData());
}

class RecipeNeedsUpdate : public testing::Test
{
protected:
    void SetUp() override
    {
        StoreContext *c = context();
        ASSERT_NE(c, nullptr);
        for (StoreObject *object :
            c->fetch(QStringLiteral("BRWRecipeEntity")).value_or(std::vector<StoreObject *>()))
            c->deleteObject(object);
        ASSERT_TRUE(c->save());
        QFile::remove(needsPath());
        BRWRecipeNeedsUpdate::followSaves();
    }
    void TearDown() override { BRWRecipeNeedsUpdate::stopFollowing(); }
};

} // namespace

// A save of a hundred recipes or more has their needs in the file by the time a report reads it; a
// smaller save is left to the report, and a save after following stopped to the next report too.
TEST_F(RecipeNeedsUpdate, ASaveOfManyRecipesHasTheirNeedsKeptAhead)
{
    ASSERT_EQ(BRWRecipeNeedsUpdate::AheadFrom, 100);
    const std::vector<BRWEntity *> few = saveRecipes(1, 99);
    BRWRecipeNeedsUpdate::finish();
    EXPECT_FALSE(QFile::exists(needsPath()));

    std::vector<BRWEntity *> many = saveRecipes(101, 200);
    BRWRecipeNeedsUpdate::finish();
    BRWRecipeNeedsCache kept;
    ASSERT_TRUE(kept.read(needsPath()));
    EXPECT_EQ(kept.size(), 100);
    for (BRWEntity *entity : many)
        EXPECT_GE(kept.find(storedKey(entity)), 0);
    for (BRWEntity *entity : few)
        EXPECT_LT(kept.find(storedKey(entity)), 0);
    // Recipe 107's needs, as written in recipe(): the malt, then 107 g of its own hop.
    const auto needs = kept.needs(kept.find(storedKey(many[6])));
    ASSERT_TRUE(needs.has_value());
    ASSERT_EQ(needs->size(), 2u);
    EXPECT_EQ((*needs)[0].uuid, QStringLiteral("B0000000-0000-4000-8000-000000000001"));
    EXPECT_EQ((*needs)[0].type, QStringLiteral("Fermentable"));
    EXPECT_EQ((*needs)[0].name.toString(), QStringLiteral("Pale Malt"));
    EXPECT_EQ((*needs)[0].amount.toString(), QStringLiteral("4000.000000"));
    EXPECT_EQ((*needs)[1].uuid, hopUUID(107));
    EXPECT_EQ((*needs)[1].type, QStringLiteral("Hop"));
    EXPECT_EQ((*needs)[1].name.toString(), QStringLiteral("Hop 107"));
    EXPECT_EQ((*needs)[1].amount.doubleValue(), 107.0);

    // Stored anew, the hundred are worked out again and kept beside what the file held.
    many = saveRecipes(101, 200, many);
    BRWRecipeNeedsUpdate::finish();
    ASSERT_TRUE(kept.read(needsPath()));
    EXPECT_EQ(kept.size(), 200);
    for (BRWEntity *entity : many)
        EXPECT_GE(kept.find(storedKey(entity)), 0);

    // The report from the needs kept ahead is the one every recipe read afresh gives.
    const QString ahead = RenderingFixtures::suggestABeerReport();
    QFile::remove(needsPath());
    EXPECT_EQ(RenderingFixtures::suggestABeerReport(), ahead);

    BRWRecipeNeedsUpdate::stopFollowing();
    QFile::remove(needsPath());
    saveRecipes(201, 300);
    BRWRecipeNeedsUpdate::finish();
    EXPECT_FALSE(QFile::exists(needsPath()));

    // An update told to stop writes nothing.
    const std::unique_ptr<StoreContext> reader = BRWCoreDataModel::sharedInstance().newReadOnlyContext();
    const std::atomic<bool> cancelled { true };
    EXPECT_TRUE(BRWRecipeNeedsUpdate::update(
        *reader, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), &cancelled));
    EXPECT_FALSE(QFile::exists(needsPath()));
}
