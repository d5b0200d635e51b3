// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's search index: the searched texts of recipes and of batches (through the recipe
// as brewed), words in any order and case, and an index that follows saves and undo.
#include "RecipeStoreFixture.h"

#include "recipes/BRWRecipeSearchIndex.h"

namespace
{

using RecipeSearchIndex = RecipeStoreTest;

QStringList words(const char *term)
{
    return BRWRecipeSearchIndex::wordsOfTerm(QString::fromUtf8(term));
}

} // namespace

TEST_F(RecipeSearchIndex, RecipesAndBatchesAreFoundByTheirTexts)
{
    Value recipe = storedRecipe("Harvest Pale");
    recipe.set("Notes", "Dry hopped with Cascade");
    recipe.set(
        "HopIngredients", Value::array({ Value::dictionary({ { "Variety", "East Kent Goldings" } }) }));
    recipes.updateRecipe(recipe);
    const QString uuid = recipe["UUID"].toString();
    const QString batch = batchCreation.addBatchToRecipeWithUUID(uuid)["UUID"].toString();

    // Built from nothing, in the background, then kept by the saves.
    BRWRecipeSearchIndex &index = BRWRecipeSearchIndex::sharedInstance();
    index.invalidate();
    index.buildNow();
    ASSERT_TRUE(index.isComplete());
    const struct {
        const char *term;
        bool found;
    } cases[] = {
        { "harvest cascade", true },
        { "GOLDINGS kent", true },
        { "Bräu", false },
        { "harvest porter", false },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(index.matches(uuid, QString(), words(c.term), false), c.found) << c.term;
        EXPECT_EQ(index.matches(batch, QString(), words(c.term), true), c.found) << "batch " << c.term;
    }
    EXPECT_FALSE(index.matches(batch, QString(), words("harvest"), false)) << "a batch is not a recipe";
    EXPECT_FALSE(index.matches(QStringLiteral("unknown"), QString(), words("harvest"), false));

    // A change is found after its save, and the undo of it after the undo.
    recipe.set("Notes", "Brewed with Bräu yeast");
    recipes.updateRecipe(recipe);
    EXPECT_TRUE(index.matches(uuid, QString(), words("bräu"), false));
    EXPECT_FALSE(index.matches(uuid, QString(), words("cascade"), false));
    undo().undo();
    EXPECT_TRUE(index.matches(uuid, QString(), words("cascade"), false));
    recipes.removeRecipeWithUUID(uuid);
    EXPECT_FALSE(index.matches(uuid, QString(), words("harvest"), false));
    EXPECT_FALSE(index.matches(batch, QString(), words("harvest"), true));
}
