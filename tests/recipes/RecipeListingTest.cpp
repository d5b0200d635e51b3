// SPDX-License-Identifier: GPL-3.0-or-later
// The listing of every recipe the browser shows: read once, then kept by the saves (and their
// undo) so that it stays what a fresh read of the store gives.
#include "RecipeStoreFixture.h"

#include "recipes/BRWRecipeListing.h"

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
        { "batch", [&] { batch = recipes.addBatchToRecipeWithUUID(bitter)["UUID"].toString(); },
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
