// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWProfileCellController.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/BRWBatchView.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSArrayExtensions.h"
#include "calculations/RecipeRecalculation.h"
#include "platform/NumberText.h"
#include "recipes/BRWAvailabilitiesEngine.h"
#include "recipes/RecipeDictionary.h"
#include "store/BRWProfiles.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace
{

namespace Key = BRWRecordKeys;

// A reading that is infinite or not a number counts as 0, so the scaling below starts from finite
// values.
double number(const Value &value)
{
    const double read = NumberText::toDouble(value.toString());
    return std::isfinite(read) ? read : 0;
}

// A profile without a UUID belongs to the recipe itself and not to the library.
bool isRecipeSpecific(const Value &profile)
{
    return profile[Key::UUID].toString().isEmpty();
}

// A ratio that has no value, or would zero the group (nothing measured before the switch), leaves
// its group of amounts as they are.
double multiplier(double numerator, double denominator, double smallest)
{
    // Written as a negated "greater than" so that a denominator that is not a number also ends
    // here.
    if (!(denominator > smallest))
        return 1;
    const double ratio = numerator / denominator;
    return std::isfinite(ratio) && ratio > 0 ? ratio : 1;
}

} // namespace

// selectionChanged() reads the weights in this order and writes them back by the same index.
const QStringList &BRWProfileCellController::saltWeightKeys()
{
    static const QStringList keys { Key::MgSO4InGrammes, Key::CaCO3InGrammes, Key::CaSO4InGrammes,
        Key::NaClInGrammes, Key::CaCl2InGrammes, Key::NaHCO3InGrammes };
    return keys;
}

BRWProfileCellController::BRWProfileCellController(BRWWindowController *windowController, QWidget *parent)
    : BRWItemEditorCellController(windowController, parent)
{
    m_profilePopUp = new QComboBox(this);
    contentLayout()->addWidget(m_profilePopUp);
    connect(m_profilePopUp, &QComboBox::activated, this, [this] { selectionChanged(); });
}

void BRWProfileCellController::prepareCell()
{
    BRWItemEditorCellController::prepareCell();
    setTitle(Localized_String(QStringLiteral("Profile")));
    if (isBatch())
        setRepresentedObject(batchRecipe());
    // A copy, because the recipe's own profile may be inserted below and must not enter the shared
    // library list. When there is one it stands at index 0, which updateCell() counts on.
    m_profilesList = BRWProfiles::sharedInstance().allItems().mutableCopy();
    const Value recipe = representedObject();
    const Value profile = BRWRecipeView(recipe).profile();
    if (profile.isDictionary() && isRecipeSpecific(profile))
        m_profilesList.insert(0, profile.duplicate());
    preparePopUp();
}

// Menu items and m_profilesList entries share their index, which selectionChanged() uses to find
// the chosen profile. Call this after each change to the list.
void BRWProfileCellController::preparePopUp()
{
    const QSignalBlocker blocker(m_profilePopUp);
    m_profilePopUp->clear();
    for (int i = 0; i < m_profilesList.size(); ++i)
        m_profilePopUp->addItem(m_profilesList[i][Key::ProfileName].toString());
    // A profile the library no longer has selects the first item; the recipe keeps its copy.
    const Value recipe = representedObject();
    const long long index = NSArrayExtensions::indexOfObjectWithUUID(
        m_profilesList, BRWRecipeView(recipe).profile()[Key::UUID].toString());
    m_profilePopUp->setCurrentIndex(index == NSArrayExtensions::kNotFound ? 0 : int(index));
}

// Only a recipe with its own profile needs work here. Its entry is brought up to date with the
// recipe, or added if the recipe has come to its own profile since the cell was prepared.
void BRWProfileCellController::updateCell()
{
    BRWItemEditorCellController::updateCell();
    const Value recipe = representedObject();
    const Value profile = BRWRecipeView(recipe).profile();
    if (!profile.isDictionary() || !isRecipeSpecific(profile))
        return;
    if (m_profilesList.size() > 0 && isRecipeSpecific(m_profilesList[0])) {
        Value own = m_profilesList[0];
        BRWProfiles::updateProfile(own, representedObject());
        // For a batch these three settings come from the batch itself. They are set after
        // updateProfile() so that they replace what it took from the recipe.
        if (isBatch()) {
            const Value batch = item();
            own.set(Key::PreferredSpargeMethod, batch[Key::SpargeMethod]);
            own.set(Key::WaterGrainRatio, batch[Key::WaterGrainRatio]);
            own.set(Key::MTThermalMass, batch[Key::MTThermalMass]);
        }
        const QSignalBlocker blocker(m_profilePopUp);
        m_profilePopUp->setCurrentIndex(0);
        return;
    }
    m_profilesList.insert(0, profile.duplicate());
    preparePopUp();
}

void BRWProfileCellController::scaleIngredients(const QString &key, double by)
{
    const Value additions = representedObject()[key];
    for (int i = 0; i < additions.size(); ++i) {
        // The Value refers to the dictionary inside the recipe, so writing through it changes the
        // recipe and nothing has to be put back into the list.
        Value addition = additions[i];
        if (!addition.isDictionary() || RecipeDictionary::flag(addition[Key::IngredientDeducted]))
            continue;
        BRWAdditionView(addition).setAmount_g(number(addition[Key::Amount]) * by);
    }
}

// The order matters: note the old figures, copy the profile, recalculate, scale grist, salts and
// other ingredients, recalculate, then scale the hops. Choosing the recipe's own profile again
// returns early as well, since two missing UUIDs compare equal.
void BRWProfileCellController::selectionChanged()
{
    Value recipe = representedObject();
    const int index = m_profilePopUp->currentIndex();
    if (!delegate() || !recipe.isDictionary() || index < 0 || index >= m_profilesList.size())
        return;
    const Value profile = m_profilesList[index];
    // The library profile the recipe uses already, chosen again, changes nothing: scaling the
    // ingredients by factors of one would only add rounding.
    if (profile[Key::UUID].toString() == BRWRecipeView(recipe).profile()[Key::UUID].toString())
        return;
    // Taken before updateRecipe(), since the recalculation replaces these figures. The points are
    // the part above 1: 1.050 gives 0.050. A missing gravity gives -1, whose negative ratio
    // multiplier() turns into 1.
    const double oldPoints = number(recipe[Key::ExpectedOriginalGravity]) - 1;
    const double oldBitterness = number(recipe[Key::ExpectedIBU]);
    const double oldVolume = number(recipe[Key::FinalBatchVolume]);

    BRWProfiles::updateRecipe(recipe, profile);
    // The batch keeps mash settings of its own, so it takes the profile's too, before anything is
    // recalculated.
    if (isBatch()) {
        Value batch = item();
        BRWBatchView(batch).takeMashSettingsOfProfile(profile);
    }
    // Shows what the unscaled ingredients yield on the new equipment; the factors below compare
    // that with the old figures.
    RecipeRecalculation::recalculateBeerRecipe(recipe);
    // Old over new, because the grist has to make up the difference: 0.050 wanted and 0.040
    // reached gives 1.25, so 4000 g becomes 5000 g.
    const double gravity = multiplier(oldPoints, number(recipe[Key::ExpectedOriginalGravity]) - 1, 0);
    // New over old, because these amounts grow with the batch: from 20 to 25 gives 1.25, and 4 g
    // of a salt becomes 5 g.
    const double volume = multiplier(number(recipe[Key::FinalBatchVolume]), oldVolume, 0.01);

    QList<double> salts;
    for (const QString &key : saltWeightKeys())
        salts << number(recipe[key]);
    for (int i = 0; i < salts.size(); ++i)
        recipe.set(saltWeightKeys()[i], Value(NumberText::fromDouble(salts[i] * volume)));
    scaleIngredients(Key::FermentableIngredients, gravity);
    scaleIngredients(Key::OtherIngredients, volume);

    // The hop factor must rest on the bitterness reached with the scaled grist, hence a second
    // pass. If 40 IBU was expected and 32 is found now, the hops are multiplied by 1.25.
    RecipeRecalculation::recalculateBeerRecipe(recipe);
    scaleIngredients(Key::HopIngredients, multiplier(oldBitterness, number(recipe[Key::ExpectedIBU]), 0.01));
    // A batch also has its ingredients adjusted by the availabilities engine, after all scaling,
    // so that the engine sees the final amounts. Advisories are presented only when the call
    // returns true.
    if (isBatch()) {
        BRWAvailabilitiesEngine &engine = BRWAvailabilitiesEngine::sharedInstance();
        BRWAvailabilitiesEngine::Advisories advisories;
        const auto adjust = [&engine] { engine.autoAdjustAllIngredientsInRecipeForcingRefresh(true); };
        if (engine.adjustAndRecalculateWithAdvisories(adjust, &advisories))
            engine.presentAdvisories(advisories, false);
    }
    // Reported once, after the last step, so the delegate does not meet a half-scaled recipe.
    reportChange(Key::Profile);
}
