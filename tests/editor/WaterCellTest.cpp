// SPDX-License-Identifier: GPL-3.0-or-later
// The water cell: the ion figures at pitching worked out by hand, the waters chosen by "UUID",
// salts typed in other units or refused, and volumes of 0 or a missing target water.
#include "EditorFixture.h"

#include "editor/BRWItemEditorDetailViewController.h"
#include "editor/BRWWaterCellController.h"
#include "platform/UserDefaults.h"
#include "store/BRWWaters.h"

#include <QComboBox>
#include <QLineEdit>

#include <cmath>

namespace
{

class WaterCell : public EditorFixture
{
protected:
    static Value water(const QString &name, const char *calcium)
    {
        BRWWaters &waters = BRWWaters::sharedInstance();
        Value made = waters.createItem();
        made.set("Name", Value(name));
        made.set("Calcium", Value(calcium));
        waters.updateItem(made);
        return made;
    }
    static Value volumes(const char *preBoil, const char *postBoil, const char *toFermenter,
        const char *added, const char *pitching)
    {
        return Value::dictionary({ { "PreBoilWortVolume", preBoil }, { "FinalWortVolume", postBoil },
            { "VolumeToFermenter", toFermenter }, { "VolumeWaterAdded", added },
            { "VolumeAtPitching", pitching } });
    }
};

TEST_F(WaterCell, IonFiguresOfTheWorkedExamples)
{
    // 10 g of gypsum into 22 l post-boil, 20 l sent on and pitched: 10 / 22000 g/ml.
    Value recipe = volumes("24000", "22000", "20000", "0", "20000");
    recipe.set("CaSO4InGrammes", Value("10.000000"));
    // Calcium 0.2327 x 10 / 22000 x 1e6 = 105.77; sulfate 0.5576 x 10 / 22000 x 1e6 = 253.45.
    EXPECT_NEAR(BRWWaterCellController::ionConcentration(recipe, Value(), "Calcium"), 105.77, 0.01);
    EXPECT_NEAR(BRWWaterCellController::ionConcentration(recipe, Value(), "Sulfate"), 253.45, 0.01);
    EXPECT_NEAR(BRWWaterCellController::ionConcentration(recipe, Value(), "Sodium"), 0, 1e-9);

    // No salts: 50 ppm of calcium concentrated by the boil, 50 x 24 / 22 = 54.55.
    const Value base = Value::dictionary({ { "Calcium", "50" } });
    recipe.set("CaSO4InGrammes", Value("0"));
    EXPECT_NEAR(BRWWaterCellController::ionConcentration(recipe, base, "Calcium"), 54.55, 0.01);
    // 5 l of base water topped up into 25 l at pitching: (50 x 24/22 x 20000 + 50 x 5000) / 25000 = 53.64.
    recipe.set("VolumeWaterAdded", Value("5000"));
    recipe.set("VolumeAtPitching", Value("25000"));
    EXPECT_NEAR(BRWWaterCellController::ionConcentration(recipe, base, "Calcium"), 53.64, 0.01);
}

TEST_F(WaterCell, ChoosingWatersAndTypingSaltsInTheEditor)
{
    UserDefaults::standard().set(QStringLiteral("Units"), Value(2));
    const Value hard = water("Hard", "50");
    const Value soft = water("Soft", "7");
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(recipeUUID);
    auto *cell = editor.findChild<BRWWaterCellController *>();
    ASSERT_NE(cell, nullptr);
    QComboBox *target = cell->targetWaterPopUp();
    const int softIndex = target->findText("Soft");
    ASSERT_GE(softIndex, 0);
    target->setCurrentIndex(softIndex);
    cell->selectionChanged(target);
    QComboBox *base = cell->baseWaterPopUp();
    base->setCurrentIndex(base->findText("Hard"));
    cell->selectionChanged(base);
    Value stored = storedRecipe(recipeUUID);
    EXPECT_EQ(stored["TargetWaterProfileUsedUUID"].toString(), soft["UUID"].toString());
    EXPECT_EQ(stored["WaterProfileUsed"].toString(), QStringLiteral("Soft"));
    EXPECT_EQ(stored["BaseWaterProfileUsedUUID"].toString(), hard["UUID"].toString());
    EXPECT_TRUE(cell->ionField(0)->text().endsWith(QStringLiteral("(7.0 ppm)")))
        << cell->ionField(0)->text().toStdString();

    // A salt typed in ounces is stored in grams: 1 oz = 28.35 g.
    type(cell->saltField(0), "1 oz");
    EXPECT_NEAR(storedRecipe(recipeUUID)["CaSO4InGrammes"].toString().toDouble(), 28.35, 0.01);
    for (const char *bad : { "-3", "salt", "5000" }) {
        SCOPED_TRACE(bad);
        type(cell->saltField(0), bad);
        EXPECT_NEAR(storedRecipe(recipeUUID)["CaSO4InGrammes"].toString().toDouble(), 28.35, 0.01);
    }
    // The concentration follows the stored weight at every refresh.
    EXPECT_GT(editor.recipe()["CaSO4"].toString().toDouble(), 0);

    // After a reload the pop-ups show the chosen waters again.
    editor.undoPerformed();
    EXPECT_EQ(cell->targetWaterPopUp()->currentText(), QStringLiteral("Soft"));
    EXPECT_EQ(cell->baseWaterPopUp()->currentText(), QStringLiteral("Hard"));
    editor.removeObservations();
}

TEST_F(WaterCell, NoVolumeStoresNoNanAndNoTargetShowsZero)
{
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(recipeUUID);
    auto *cell = editor.findChild<BRWWaterCellController *>();
    ASSERT_NE(cell, nullptr);
    Value recipe = cell->representedObject();
    recipe.set("CaSO4InGrammes", Value("5.000000"));
    recipe.set("TargetWaterProfileUsedUUID", Value("gone"));
    for (const char *key : { "FinalWortVolume", "VolumeAtPitching" }) {
        SCOPED_TRACE(key);
        const Value kept = recipe[key];
        recipe.set(key, Value("0"));
        cell->updateCell();
        for (const QString &concentration : BRWWaterCellController::saltConcentrationKeys()) {
            bool ok = false;
            const double value = recipe[concentration].toString().toDouble(&ok);
            EXPECT_TRUE(ok && std::isfinite(value)) << concentration.toStdString();
        }
        for (int i = 0; i < 6; ++i) {
            const QString shown = cell->ionField(i)->text();
            EXPECT_FALSE(shown.contains(QStringLiteral("nan"), Qt::CaseInsensitive)) << shown.toStdString();
            EXPECT_FALSE(shown.contains(QStringLiteral("inf"), Qt::CaseInsensitive)) << shown.toStdString();
            // No target water: the figure aimed at reads 0.0 ppm (the test types in English).
            EXPECT_TRUE(shown.endsWith(QStringLiteral("(0.0 ppm)"))) << shown.toStdString();
        }
        recipe.set(key, kept);
    }
    editor.removeObservations();
}

} // namespace
