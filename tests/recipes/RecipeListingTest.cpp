// SPDX-License-Identifier: GPL-3.0-or-later
// The listing of every recipe the browser shows: read once, then kept by the saves (and their
// undo) so that it stays what a fresh read of the store gives.
#include "RecipeStoreFixture.h"

#include "platform/StoreContext.h"
#include "platform/StoreDatabase.h"
#include "recipes/BRWRecipeListing.h"
#include "recipes/BRWRecipeNameOrderFile.h"
#include "store/BRWCoreDataModel.h"

#include <QFile>

#include <QLocale>

#include <functional>

namespace
{

using RecipeListing = RecipeStoreTest;

QString described(const std::vector<BRWRecipeListing::Entry> &entries)
{
    QStringList lines;
    for (const BRWRecipeListing::Entry &entry : entries)
        lines << QStringLiteral("%1 %2 #%3%4")
                     .arg(entry.name, entry.uuid)
                     .arg(entry.id)
                     .arg(entry.hasBatches ? " batches" : "");
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TEST_F(RecipeListing, FollowsEverySaveAndUndoAsAFreshReadingWouldShowIt)
{
    Value mild = storedRecipe("Mild");
    const QString bitter = storedRecipe("Bitter")["UUID"].toString();
    const QString amber = storedRecipe("Amber")["UUID"].toString();
    const QLocale saved;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    BRWRecipeListing &listing = BRWRecipeListing::sharedInstance();
    listing.invalidate();
    listing.entries(); // read now, then only kept
    QString batch;
    const struct {
        const char *step;
        std::function<void()> change;
        QStringList names;
        QStringList withBatches;
    } steps[] = {
        { "read", [] {}, { "Amber", "Bitter", "Mild" }, {} },
        { "rename",
            [&] {
                mild.set("RecipeTitle", "Brown Mild");
                recipes.updateRecipe(mild);
            },
            { "Amber", "Bitter", "Brown Mild" }, {} },
        { "undo rename", [&] { undo().undo(); }, { "Amber", "Bitter", "Mild" }, {} },
        { "batch", [&] { batch = batchCreation.addBatchToRecipeWithUUID(bitter)["UUID"].toString(); },
            { "Amber", "Bitter", "Mild" }, { bitter } },
        { "insert", [&] { storedRecipe("Brown Mild"); }, { "Amber", "Bitter", "Brown Mild", "Mild" },
            { bitter } },
        { "delete", [&] { recipes.removeRecipeWithUUID(amber); }, { "Bitter", "Brown Mild", "Mild" },
            { bitter } },
        { "undo delete", [&] { undo().undo(); }, { "Amber", "Bitter", "Brown Mild", "Mild" }, { bitter } },
        { "delete batch", [&] { recipes.removeBatchWithUUID(batch); },
            { "Amber", "Bitter", "Brown Mild", "Mild" }, {} },
        { "undo delete batch", [&] { undo().undo(); }, { "Amber", "Bitter", "Brown Mild", "Mild" },
            { bitter } },
        // Names as people read them: case ignored, accents beside their letter.
        { "lower case and accents",
            [&] {
                storedRecipe("amber ale");
                storedRecipe("Éclair Stout");
            },
            { "Amber", "amber ale", "Bitter", "Brown Mild", "Éclair Stout", "Mild" }, { bitter } },
    };
    for (const auto &step : steps) {
        step.change();
        const std::vector<BRWRecipeListing::Entry> kept = listing.entries();
        QStringList names;
        QStringList withBatches;
        for (const BRWRecipeListing::Entry &entry : kept) {
            names << entry.name;
            if (entry.hasBatches)
                withBatches << entry.uuid;
        }
        EXPECT_EQ(names, step.names) << step.step;
        EXPECT_EQ(withBatches, step.withBatches) << step.step;
        listing.invalidate();
        EXPECT_EQ(described(kept), described(listing.entries())) << step.step;
    }
    QLocale::setDefault(saved);
}

// A start reads the listing's order from the file beside the store for the names it knows under
// the same collation, and collates the rest; each reading leaves the order it made in the file.
TEST_F(RecipeListing, AStartTakesTheKeptOrderForNamesItKnowsAndCollatesTheRest)
{
    Value mango = storedRecipe("Mango");
    const QString zebra = storedRecipe("Zebra")["UUID"].toString();
    storedRecipe("apple");
    storedRecipe("\u00c4pfel");
    const QLocale saved;
    const QString path = BRWRecipeNameOrderFile::pathBeside(BRWCoreDataModel::sharedInstance().storePath());
    BRWRecipeListing &listing = BRWRecipeListing::sharedInstance();
    const auto names = [&] {
        BRWRecipeNameOrderFile::waitForWrites();
        listing.invalidate();
        QStringList read;
        for (const BRWRecipeListing::Entry &entry : listing.entries())
            read << entry.name;
        return read;
    };
    // The kept order written backwards: taken as it stands shows that no name was collated.
    const auto keepBackwards = [&] {
        std::vector<BRWRecipeNameOrderFile::Placed> backwards;
        for (const BRWRecipeListing::Entry &entry : listing.entries())
            backwards.insert(backwards.begin(), { entry.id, BRWRecipeNameOrderFile::nameHash(entry.name) });
        BRWRecipeNameOrderFile::waitForWrites();
        ASSERT_TRUE(BRWRecipeNameOrderFile::write(path, backwards));
    };
    const struct {
        const char *step;
        const char *locale;
        std::function<void()> change;
        QStringList names;
    } steps[] = {
        { "no file", "en_US", [&] { QFile::remove(path); }, { "\u00c4pfel", "apple", "Mango", "Zebra" } },
        { "kept", "en_US", keepBackwards, { "Zebra", "Mango", "apple", "\u00c4pfel" } },
        { "read again", "en_US", [] {}, { "Zebra", "Mango", "apple", "\u00c4pfel" } },
        { "in order again", "en_US", [&] { QFile::remove(path); },
            { "\u00c4pfel", "apple", "Mango", "Zebra" } },
        { "renamed", "en_US",
            [&] {
                mango.set("RecipeTitle", "Aardvark");
                recipes.updateRecipe(mango);
            },
            { "Aardvark", "\u00c4pfel", "apple", "Zebra" } },
        { "added and deleted", "en_US",
            [&] {
                storedRecipe("Cherry");
                recipes.removeRecipeWithUUID(zebra);
            },
            { "Aardvark", "\u00c4pfel", "apple", "Cherry" } },
        { "another collation", "sv_SE", [] {}, { "Aardvark", "apple", "Cherry", "\u00c4pfel" } },
        { "kept under it", "sv_SE", keepBackwards, { "\u00c4pfel", "Cherry", "apple", "Aardvark" } },
        { "the first collation again", "en_US", [] {}, { "Aardvark", "\u00c4pfel", "apple", "Cherry" } },
        { "cut short", "en_US",
            [&] {
                keepBackwards();
                QFile file(path);
                ASSERT_TRUE(file.resize(file.size() - 1));
            },
            { "Aardvark", "\u00c4pfel", "apple", "Cherry" } },
    };
    for (const auto &step : steps) {
        // The order read last is written in its own collation, whenever the writing comes.
        QLocale::setDefault(QLocale(QString::fromLatin1(step.locale)));
        step.change();
        EXPECT_EQ(names(), step.names) << step.step;
    }
    BRWRecipeNameOrderFile::waitForWrites();
    QLocale::setDefault(saved);
}

// A store written before the listing had its index of names: opened, it gains the index and lists
// the same recipes in the same order, and from then on the listing reads the index alone, never a
// page of each recipe's archive (an archive with long notes fills a page or more).
TEST_F(RecipeListing, AStoreOfTheEarlierVersionGainsTheListingIndex)
{
    constexpr int Recipes = 40;
    for (int n = 0; n < Recipes; ++n) {
        Value recipe = storedRecipe(QStringLiteral("Recipe %1").arg(Recipes - n));
        recipe.set("Notes", QString(6000, QLatin1Char('a' + n % 26)));
        recipes.updateRecipe(recipe);
    }
    BRWCoreDataModel &model = BRWCoreDataModel::sharedInstance();
    BRWRecipeListing &listing = BRWRecipeListing::sharedInstance();
    listing.invalidate();
    const QString before = described(listing.entries());
    const QString path = model.storePath();
    ASSERT_TRUE(model.saveAndClose());
    {
        StoreDatabase earlier;
        QString error;
        ASSERT_TRUE(earlier.open(path, StoreDatabase::Mode::ReadWrite, &error)) << error.toStdString();
        for (const char *index :
            { "BRWRecipeEntity_listing", "BRWRecipeEntity_withoutData", "BRWRecipeBatchEntity_withoutData" })
            ASSERT_TRUE(earlier.exec(QStringLiteral("DROP INDEX \"%1\"").arg(index), &error))
                << error.toStdString();
        ASSERT_TRUE(earlier.setUserVersion(2, &error));
    }
    model.resetForTesting();
    StoreContext *context = model.mainObjectContext();
    ASSERT_NE(context, nullptr);
    StoreDatabase &file = context->database();
    EXPECT_EQ(file.userVersion(), 4);
    StoreDatabase::Statement *indexes
        = file.statement(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name "
                                        "IN ('BRWRecipeEntity_listing', 'BRWRecipeEntity_withoutData', "
                                        "'BRWRecipeBatchEntity_withoutData')"));
    ASSERT_TRUE(indexes && indexes->next());
    EXPECT_EQ(indexes->integer(0), 3);
    indexes->reset();

    // Nothing held in the connection's cache: every page the listing needs is read.
    ASSERT_TRUE(file.exec(QStringLiteral("PRAGMA shrink_memory")));
    const qint64 pagesBefore = file.pagesRead();
    listing.invalidate();
    EXPECT_EQ(described(listing.entries()), before);
    EXPECT_LT(file.pagesRead() - pagesBefore, Recipes / 4);
}
