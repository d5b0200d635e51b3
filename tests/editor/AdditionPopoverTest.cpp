// SPDX-License-Identifier: GPL-3.0-or-later
// The ingredient addition popover and the stock lots of an addition: the merge of a newly chosen
// ingredient, a vanished library item kept as it is, alpha limits, hop times, typed stock draws.
#include "IngredientFixture.h"

#include "calculations/BRWBeerCalculations.h"
#include "editor/BRWAdditionStock.h"
#include "editor/BRWEditIngredientAdditionViewController.h"
#include "editor/BRWIngredientCellController.h"
#include "editor/BRWItemEditorDetailViewController.h"
#include "kit/BRWPopoverViewControllerDelegate.h"
#include "platform/UserDefaults.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace
{

struct Reports : BRWPopoverViewControllerDelegate {
    QStringList keys;
    void valueChangedWithKey(const QString &key, BRWViewController *) override { keys << key; }
};

class AdditionPopover : public IngredientFixture
{
protected:
    BRWEditIngredientAdditionViewController *open(
        const QString &listKey, const Value &addition, bool batch = false)
    {
        recipe = Value::dictionary({ { "BoilDuration", "70" }, { listKey, Value::array({ addition }) } });
        auto *editor = new BRWEditIngredientAdditionViewController(nullptr);
        editor->setDelegate(&reports);
        editor->setIngredient(addition);
        editor->setIngredientKeyName(listKey);
        editor->setRecipeOrBatch(recipe);
        editor->setRecipe(recipe);
        editor->setIsBatch(batch);
        editor->awakeFromNib();
        held.reset(editor);
        return editor;
    }
    Reports reports;
    Value recipe;
    std::unique_ptr<BRWEditIngredientAdditionViewController> held;
};

TEST_F(AdditionPopover, ChoosingAnotherFermentableKeepsTheAdditionsOwnKeys)
{
    const Value pale = libraryItem("FermentableIngredients",
        Value::dictionary({ { "Ingredient", "A Pale" }, { "Color", "3.0" }, { "Extract", "80.0" } }));
    libraryItem("FermentableIngredients",
        Value::dictionary({ { "Ingredient", "B Crystal" }, { "Color", "60.0" }, { "Extract", "74.0" } }));
    Value addition = pale.mutableCopy();
    addition.set("Amount", Value("4000.000000"));
    addition.set("When", Value("In Mash/Steeped"));
    addition.set("Minutes", Value("70"));
    addition.set("Batches", Value::array());
    auto *editor = open("FermentableIngredients", addition);
    editor->ingredientPopUp()->setCurrentIndex(1);
    editor->ingredientPopUpSelectionChanged();
    EXPECT_EQ(addition["Ingredient"].toString(), QStringLiteral("B Crystal"));
    EXPECT_DOUBLE_EQ(addition["Color"].doubleValue(), 60.0);
    EXPECT_DOUBLE_EQ(addition["Extract"].doubleValue(), 74.0);
    EXPECT_NE(addition["UUID"].toString(), pale["UUID"].toString());
    EXPECT_EQ(addition["Amount"].toString(), QStringLiteral("4000.000000"));
    EXPECT_EQ(addition["When"].toString(), QStringLiteral("In Mash/Steeped"));
    EXPECT_EQ(addition["Minutes"].toString(), QStringLiteral("70"));
    EXPECT_TRUE(addition.contains("Batches"));
    EXPECT_EQ(reports.keys, QStringList { QStringLiteral("Ingredient") });
}

TEST_F(AdditionPopover, AnAdditionWhoseLibraryItemIsGoneIsKeptAndShownAsItsOwnEntry)
{
    libraryItem("HopIngredients", Value::dictionary({ { "Variety", "Cascade" } }));
    Value addition
        = Value::dictionary({ { "Variety", "Vanished Hop" }, { "UUID", "no-such-uuid" }, { "Alpha", "7.5" },
            { "Amount", "20.000000" }, { "When", "In Mash" }, { "Form", "Loose Whole Hops" } });
    const Value before = addition.duplicate();
    auto *editor = open("HopIngredients", addition);
    EXPECT_EQ(addition, before);
    EXPECT_TRUE(reports.keys.isEmpty());
    EXPECT_EQ(editor->ingredientPopUp()->currentText(), QStringLiteral("Vanished Hop"));
    EXPECT_EQ(editor->ingredientPopUp()->count(), 2);
    // A filter that leaves it out changes nothing either.
    editor->filterField()->setText(QStringLiteral("casc"));
    editor->filterTextChanged();
    EXPECT_EQ(addition, before);
    EXPECT_TRUE(reports.keys.isEmpty());
    // Choosing its own entry changes nothing; choosing the listed hop takes it.
    editor->ingredientPopUp()->setCurrentIndex(0);
    editor->ingredientPopUpSelectionChanged();
    EXPECT_EQ(addition["UUID"].toString(), QStringLiteral("no-such-uuid"));
    editor->ingredientPopUp()->setCurrentIndex(1);
    editor->ingredientPopUpSelectionChanged();
    EXPECT_EQ(addition["Variety"].toString(), QStringLiteral("Cascade"));
    EXPECT_EQ(addition["Amount"].toString(), QStringLiteral("20.000000"));
}

// Return in the search field takes the one ingredient a search leaves, and only then.
TEST_F(AdditionPopover, ReturnInTheSearchTakesItsSingleMatch)
{
    libraryItem("HopIngredients", Value::dictionary({ { "Variety", "Cascade" }, { "Alpha", "5.5" } }));
    libraryItem("HopIngredients", Value::dictionary({ { "Variety", "Centennial" }, { "Alpha", "10.0" } }));
    Value addition
        = Value::dictionary({ { "Variety", "Vanished Hop" }, { "UUID", "no-such-uuid" }, { "Alpha", "7.5" },
            { "Amount", "20.000000" }, { "When", "In Mash" }, { "Form", "Loose Whole Hops" } });
    auto *editor = open("HopIngredients", addition);
    QLineEdit *search = editor->filterField();
    search->setText(QStringLiteral("c"));
    editor->filterTextChanged();
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(addition["Variety"].toString(), QStringLiteral("Vanished Hop")) << "two match: none is taken";
    search->setText(QStringLiteral("casc"));
    editor->filterTextChanged();
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(addition["Variety"].toString(), QStringLiteral("Cascade"));
    EXPECT_EQ(addition["Amount"].toString(), QStringLiteral("20.000000"));
    EXPECT_EQ(reports.keys, QStringList { QStringLiteral("Ingredient") });
}

TEST_F(AdditionPopover, AlphaOutsideItsRangeIsRefusedAndStoresNothing)
{
    // A refusal stores nothing: the alpha stays as stored, not rewritten with one decimal.
    Value addition = Value::dictionary(
        { { "Variety", "Saaz" }, { "UUID", "u" }, { "Alpha", "4.450000" }, { "Amount", "10" } });
    auto *editor = open("HopIngredients", addition);
    const struct {
        const char *typed;
        const char *stored;
    } cases[] { { "0", "4.450000" }, { "100", "4.450000" }, { "-3", "4.450000" }, { "abc", "4.450000" },
        { "12.345", "12.3" }, { "1e40", "12.3" }, { "5.5", "5.5" }, { "31", "5.5" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        type(editor->hopAlphaTextField(), QString::fromLatin1(c.typed));
        EXPECT_EQ(addition["Alpha"].toString(), QString::fromLatin1(c.stored));
    }
}

TEST_F(AdditionPopover, HopTimesStoreTheirMinutesAndAmountsRefuseBadText)
{
    Value addition = Value::dictionary({ { "Variety", "Saaz" }, { "UUID", "u" }, { "Alpha", "4.5" },
        { "Amount", "10.000000" }, { "When", "In Mash" }, { "Minutes", "70" } });
    auto *editor = open("HopIngredients", addition);
    const struct {
        int index;
        const char *when;
        const char *minutes;
    } times[] { { 22, "Dry-Hopped", "0" }, { 2, "All Of Boil", "70" }, { 6, "60 Min From End", "60" },
        { 19, "At turn off", "0" } };
    for (const auto &t : times) {
        editor->whensPopUp()->setCurrentIndex(t.index);
        editor->whensPopUpSelectionChanged();
        EXPECT_EQ(addition["When"].toString(), QString::fromLatin1(t.when));
        EXPECT_EQ(addition["Minutes"].toString(), QString::fromLatin1(t.minutes));
    }
    for (const char *bad : { "abc", "-5", "1e400" }) {
        SCOPED_TRACE(bad);
        type(editor->amountTextField(), QString::fromLatin1(bad));
        EXPECT_EQ(addition["Amount"].toString(), QStringLiteral("10.000000"));
    }
    type(editor->amountTextField(), QStringLiteral("25"));
    EXPECT_EQ(addition["Amount"].doubleValue(), 25.0);
}

std::uint64_t formula()
{
    return std::uint64_t(UserDefaults::standard().integer(QStringLiteral("HopFormula")));
}

Value lot(const char *amount, const char *inStock, const char *alpha, const char *colour = "0")
{
    return Value::dictionary({ { "Amount", amount }, { "AmountInStock", inStock }, { "Alpha", alpha },
        { "Color", colour }, { "Extract", "0" }, { "IngredientType", "Hop" } });
}

TEST_F(AdditionPopover, StockDrawsSumToTheAmountAndAverageTheAlpha)
{
    const Value recipe = Value::dictionary(
        { { "GravityForIBUCalcs", "1.050" }, { "FinalWortVolume", "20000" }, { "VolumeAtPitching", "20000" },
            { "VolumeToFermenter", "20000" }, { "SteepDuration", "0" }, { "SteepTemperature", "80" } });
    Value hop = Value::dictionary({ { "Alpha", "8" }, { "Amount", "0" }, { "When", "60 Min From End" },
        { "Minutes", "60" }, { "Form", "Loose Pellet Hops" },
        { "Batches", Value::array({ lot("0", "30", "10"), lot("0", "10", "6") }) } });
    ASSERT_TRUE(BRWAdditionStock::takeTypedDraw(hop, 0, "30", false, true, recipe));
    ASSERT_TRUE(BRWAdditionStock::takeTypedDraw(hop, 1, "10", false, true, recipe));
    // 30 g + 10 g; (30 x 10 + 10 x 6) / 40 = 9 %.
    EXPECT_DOUBLE_EQ(hop["Amount"].doubleValue(), 40.0);
    EXPECT_DOUBLE_EQ(hop["Alpha"].doubleValue(), 9.0);
    const double expected
        = BRWBeerCalculations::calculateIBUForGrammesOfHops(40, 2, 9, 60, 1.050, 20000, formula());
    EXPECT_NEAR(hop["IBUForAddition"].doubleValue(), expected, 1e-4);
    EXPECT_GT(hop["IBUForAddition"].doubleValue(), 0.0);

    // More than a lot holds is cut to its stock; negatives and text without a number are refused.
    EXPECT_TRUE(BRWAdditionStock::takeTypedDraw(hop, 1, "500", false, true, recipe));
    EXPECT_DOUBLE_EQ(hop["Batches"][1]["Amount"].doubleValue(), 10.0);
    for (const char *bad : { "-5", "abc", "" }) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(BRWAdditionStock::takeTypedDraw(hop, 1, bad, false, true, recipe));
        EXPECT_DOUBLE_EQ(hop["Batches"][1]["Amount"].doubleValue(), 10.0);
    }
    EXPECT_FALSE(BRWAdditionStock::takeTypedDraw(hop, 7, "1", false, true, recipe));
    // Nothing drawn: no amount and no alpha.
    BRWAdditionStock::takeTypedDraw(hop, 0, "0", false, true, recipe);
    BRWAdditionStock::takeTypedDraw(hop, 1, "0", false, true, recipe);
    EXPECT_DOUBLE_EQ(hop["Amount"].doubleValue(), 0.0);
    EXPECT_DOUBLE_EQ(hop["Alpha"].doubleValue(), 0.0);

    // A fermentable from lots of 3 and 60 degrees: (1000 x 3 + 500 x 60) / 1500 = 22.
    Value malt = Value::dictionary({ { "Color", "3" }, { "Extract", "80" }, { "Amount", "0" },
        { "Batches", Value::array({ lot("1000", "5000", "0", "3"), lot("500", "5000", "0", "60") }) } });
    BRWAdditionStock::followDraws(malt, recipe);
    EXPECT_DOUBLE_EQ(malt["Amount"].doubleValue(), 1500.0);
    EXPECT_DOUBLE_EQ(malt["Color"].doubleValue(), 22.0);

    // Yeast packs are whole numbers: a fraction is refused, never cut to the packs below it.
    Value yeast
        = Value::dictionary({ { "Amount", "1" }, { "Batches", Value::array({ lot("0", "3", "0") }) } });
    EXPECT_FALSE(BRWAdditionStock::takeTypedDraw(yeast, 0, "2.7", true, false, recipe));
    EXPECT_EQ(yeast["Batches"][0]["Amount"].toString(), QStringLiteral("0"));
    EXPECT_TRUE(BRWAdditionStock::takeTypedDraw(yeast, 0, "2", true, false, recipe));
    EXPECT_EQ(yeast["Batches"][0]["Amount"].toString(), QStringLiteral("2"));
}

TEST_F(AdditionPopover, ADryHopGetsNoHopStandTime)
{
    const Value recipe = Value::dictionary({ { "GravityForIBUCalcs", "1.050" },
        { "FinalWortVolume", "20000" }, { "SteepDuration", "30" }, { "SteepTemperature", "95" } });
    const Value dry = Value::dictionary(
        { { "Amount", "40" }, { "Alpha", "9" }, { "When", "Dry-Hopped" }, { "Minutes", "0" } });
    EXPECT_DOUBLE_EQ(BRWAdditionStock::bitternessOfHop(dry, recipe),
        BRWBeerCalculations::calculateIBUForGrammesOfHops(40, 0, 9, 0, 1.050, 20000, formula()));
}

} // namespace
