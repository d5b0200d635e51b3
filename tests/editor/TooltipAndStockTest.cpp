// SPDX-License-Identifier: GPL-3.0-or-later
// Ingredient tool tips, and the stock of a batch allocated again after a change in the addition
// popover: from the changed addition on, never the ones before it.
#include "IngredientFixture.h"

#include "calculations/BRWHopWeightValueTransformer.h"
#include "calculations/BRWWeightValueTransformer.h"
#include "editor/BRWEditIngredientAdditionViewController.h"
#include "editor/BRWIngredientCellController.h"
#include "editor/BRWItemEditorDetailViewController.h"
#include "editor/BRWTooltipGenerator.h"
#include "platform/AlertService.h"
#include "platform/UndoManager.h"
#include "recipes/BRWAvailabilitiesEngine.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeEntities.h"
#include "store/BRWCoreDataModel.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

namespace
{

using Tooltips = IngredientFixture;

TEST_F(Tooltips, DescriptionValuesAndStock)
{
    const Value malt = libraryItem("FermentableIngredients",
        Value::dictionary({ { "Ingredient", "Pale" }, { "Description", "Base malt" }, { "Color", "3.5" },
            { "Extract", "80" }, { "Moisture", "4" } }));
    const QString uuid = malt["UUID"].toString();
    QString tip = BRWTooltipGenerator::tooltipForFermentableWithUUID(uuid);
    EXPECT_TRUE(tip.startsWith(QStringLiteral("Base malt\n\nColor: "))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("\nExtract: ")));
    EXPECT_TRUE(tip.contains(QStringLiteral("\nMoisture: ")));
    EXPECT_TRUE(tip.endsWith(QStringLiteral("\n\nAmount In Stock: None")));
    stock(uuid, "Fermentable", Value::array({ Value::dictionary({ { "AmountInStock", "2000" } }) }));
    tip = BRWTooltipGenerator::tooltipForFermentableWithUUID(uuid);
    EXPECT_TRUE(tip.endsWith(QStringLiteral("\n\nAmount In Stock: ")
        + BRWWeightValueTransformer::convertForDisplay(Value("2000"))))
        << tip.toStdString();

    const Value hop = libraryItem("HopIngredients",
        Value::dictionary({ { "Variety", "Saaz" }, { "Description", "" }, { "Alpha", "3.5" } }));
    EXPECT_EQ(BRWTooltipGenerator::tooltipForHopWithUUID(hop["UUID"].toString()),
        QStringLiteral("No Description\n\nAmount In Stock: None"));
    EXPECT_TRUE(BRWTooltipGenerator::tooltipForHopWithUUID(QStringLiteral("no-such-uuid")).isNull());

    // Yeasts count packs; the first yeast by name stands for no yeast and is made here too.
    libraryItem("YeastIngredients", Value::dictionary({ { "Name", "AAA None" } }));
    const Value yeast = libraryItem(
        "YeastIngredients", Value::dictionary({ { "Name", "US-05" }, { "Description", "Dry" } }));
    stock(
        yeast["UUID"].toString(), "Yeast", Value::array({ Value::dictionary({ { "AmountInStock", "3" } }) }));
    EXPECT_EQ(BRWTooltipGenerator::tooltipForYeastWithUUID(yeast["UUID"].toString()),
        QStringLiteral("Dry\n\nAmount In Stock: 3 packs"));
    // Markup in a description is shown as text.
    EXPECT_EQ(BRWTooltipGenerator::asPlainToolTip(QStringLiteral("<b>x</b>\ny")),
        QStringLiteral("<qt>&lt;b&gt;x&lt;/b&gt;<br>y</qt>"));
}

double drawn(const Value &addition)
{
    double sum = 0;
    const Value lots = addition["Batches"];
    if (lots.isArray())
        for (const Value &lot : lots.items())
            sum += lot["Amount"].doubleValue();
    return sum;
}

TEST_F(Tooltips, APopoverChangeReallocatesFromTheChangedAdditionOn)
{
    const Value cascade
        = libraryItem("HopIngredients", Value::dictionary({ { "Variety", "Cascade" }, { "Alpha", "6.0" } }));
    stock(cascade["UUID"].toString(), "Hop",
        Value::array({ Value::dictionary({ { "AmountInStock", "30" }, { "Alpha", "6.0" } }),
            Value::dictionary({ { "AmountInStock", "20" }, { "Alpha", "6.0" } }) }));
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(batchUUID);
    BRWIngredientCellController *hops = cell(editor, "HopIngredients");
    for (int i = 0; i < 2; ++i) {
        hops->actionButtonClicked(0);
        hops->removePopover();
    }
    Value list = editor.recipe()["HopIngredients"];
    ASSERT_EQ(list.size(), 2);
    const auto popover = [&](int row) {
        auto *editorView = new BRWEditIngredientAdditionViewController(nullptr);
        editorView->setIngredient(list[row]);
        editorView->setIngredientKeyName("HopIngredients");
        editorView->setRecipeOrBatch(editor.item());
        editorView->setRecipe(editor.recipe());
        editorView->setIsBatch(true);
        editorView->awakeFromNib();
        return std::unique_ptr<BRWEditIngredientAdditionViewController>(editorView);
    };
    // The second addition first: 15 g. The first one's draws are left alone.
    const double firstBefore = drawn(list[0]);
    type(popover(1)->amountTextField(), QStringLiteral("15"));
    EXPECT_NEAR(drawn(list[1]), 15.0, 1e-6);
    EXPECT_EQ(drawn(list[0]), firstBefore);
    // Then the first: 40 g of the 50 g held. It draws first; the second is allocated again from
    // the 10 g left, which do not cover its 15 g: it draws none and is short.
    type(popover(0)->amountTextField(), QStringLiteral("40"));
    EXPECT_NEAR(drawn(list[0]), 40.0, 1e-6);
    EXPECT_NEAR(drawn(list[1]), 0.0, 1e-6);
    EXPECT_EQ(BRWAvailabilitiesEngine::sharedInstance().availabilityOfIngredientInRecipeAtIndex(
                  1, "HopIngredients"),
        BRWIngredientShort);

    // A typed draw stands and only the availabilities follow: the lot table of the first addition.
    auto first = popover(0);
    QLineEdit *field = first->batchAmountField(0);
    ASSERT_NE(field, nullptr);
    type(field, QStringLiteral("-4"));
    EXPECT_NEAR(drawn(list[0]), 40.0, 1e-6);
    type(field, QStringLiteral("999"));
    EXPECT_LE(
        list[0]["Batches"][0]["Amount"].doubleValue(), list[0]["Batches"][0]["AmountInStock"].doubleValue());
    editor.removeObservations();
}

// With whole Cascade in stock, a batch that stored pellets opens as stored: no lot list is made up
// and no "Hop Form Changed" is shown for a change that is not made. The availability still says the
// stock can supply it. The brewer's own change of the addition makes the switch, stores it once
// and tells it once.
TEST_F(Tooltips, LookingAtABatchReplansNothing)
{
    const Value cascade
        = libraryItem("HopIngredients", Value::dictionary({ { "Variety", "Cascade" }, { "Alpha", "6.0" } }));
    {
        BRWItemEditorDetailViewController editor(nullptr);
        editor.setUuid(batchUUID);
        BRWIngredientCellController *hops = cell(editor, "HopIngredients");
        hops->actionButtonClicked(0);
        hops->removePopover();
        Value hop = editor.recipe()["HopIngredients"][0];
        hop.set("Amount", Value("30.050000"));
        hop.set("Form", Value("Loose Pellet Hops"));
        editor.valueChangedForKey("Amount", "Hops");
        editor.removeObservations();
    }
    stock(cascade["UUID"].toString(), "Hop",
        Value::array(
            { Value::dictionary({ { "AmountInStock", "100" }, { "Alpha", "7.0" }, { "Form", "Whole" } }) }));
    UndoManager &undo = *BRWCoreDataModel::sharedInstance().undoManager();
    const Value kept = BRWRecipeEntities::batchWithUUID(batchUUID)->dictionaryRepresentation();
    const int steps = undo.undoCount();
    AlertService::clearRecorded();

    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(batchUUID);
    drainEvents();
    EXPECT_TRUE(AlertService::recorded().isEmpty());
    const Value shown = editor.recipe()["HopIngredients"][0];
    EXPECT_EQ(shown["Form"].toString(), QStringLiteral("Loose Pellet Hops"));
    EXPECT_EQ(shown["Amount"].toString(), QStringLiteral("30.050000"));
    EXPECT_EQ(shown["Alpha"].toString(), kept["ModifiedRecipe"]["HopIngredients"][0]["Alpha"].toString());
    EXPECT_FALSE(shown.contains("Batches"));
    EXPECT_EQ(BRWAvailabilitiesEngine::sharedInstance().availabilityOfIngredientInRecipeAtIndex(
                  0, "HopIngredients"),
        BRWIngredientAvailable);
    EXPECT_TRUE(BRWRecipeEntities::batchWithUUID(batchUUID)->dictionaryRepresentation() == kept);
    EXPECT_EQ(undo.undoCount(), steps);

    BRWIngredientCellController *hops = cell(editor, "HopIngredients");
    hops->tableView()->setCurrentRow(0);
    hops->editItem();
    auto *addition = qobject_cast<BRWEditIngredientAdditionViewController *>(hops->popover());
    ASSERT_NE(addition, nullptr);
    type(addition->amountTextField(), QStringLiteral("25 g"));
    hops->removePopover();
    drainEvents();
    const auto alerts = AlertService::recorded();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].title, QStringLiteral("Hop Form Changed"));
    EXPECT_EQ(storedBatch(batchUUID)["ModifiedRecipe"]["HopIngredients"][0]["Form"].toString(),
        QStringLiteral("Loose Whole Hops"));
    EXPECT_EQ(undo.undoCount(), steps + 1);
    editor.removeObservations();
}

} // namespace
