// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWFermentablesQuickEditorViewController.h"

#include "calculations/AmountsForTargets.h"
#include "calculations/BRWAdditionView.h"
#include "calculations/BRWGravityValueTransformer.h"
#include "calculations/BRWPercentValueTransformer.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BRWTypedQuantity.h"
#include "calculations/LocalizedNumbers.h"
#include "calculations/LocalizedString.h"
#include "editor/BRWEditorFieldText.h"
#include "editor/BRWQETableViewCellView.h"
#include "platform/NumberText.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

namespace
{

namespace Key = BRWRecordKeys;

// Six decimals with a point in any locale, the form the record's numbers are kept in: 100 becomes
// "100.000000".
QString stored(double value)
{
    return QString::asprintf("%f", value);
}

QString percentText(double value)
{
    return BRWPercentValueTransformer::convertForDisplay(Value(stored(value)));
}

} // namespace

int BRWFermentablesQuickEditorViewController::numberOfRows() const
{
    const Value shown = recipe();
    const Value grist = BRWRecipeView(shown).fermentables();
    return grist.isArray() ? grist.size() : 0;
}

// The first row shows the remainder and needs the full scale. For the others, a darker colour
// gives a shorter, finer scale: 120 gives 10, 60 gives 25, and 4 gives 50, or 25 for a sugar.
// Exactly 100 still gives 25.
double BRWFermentablesQuickEditorViewController::sliderMaximumForRow(int row, const Value &addition)
{
    if (row == 0)
        return 100;
    const BRWAdditionView fermentable(addition);
    const float colour = float(fermentable.color_lovibond());
    if (colour > 100)
        return 10;
    if (colour >= 10)
        return 25;
    // Sugars are known only by the localized word somewhere in the name, so a name in another
    // language gets the wider scale.
    const bool sugar = fermentable.ingredientName().contains(
        Localized_String(QStringLiteral("Sugar")), Qt::CaseInsensitive);
    return sugar ? 25 : 50;
}

void BRWFermentablesQuickEditorViewController::fillRow(BRWQETableViewCellView *view, int row)
{
    const Value shown = recipe();
    const Value addition = BRWRecipeView(shown).fermentables()[row];
    const BRWAdditionView fermentable(addition);
    view->titleTextField()->setText(fermentable.ingredientName());
    view->setSliderMinimum(0);
    view->setSliderMaximum(sliderMaximumForRow(row, addition));
    // The first share is worked out from the others, so neither its slider nor its text can be
    // edited.
    view->slider()->setEnabled(row != 0);
    view->valueTextField()->setReadOnly(row == 0);
    view->valueTextField()->setText(BRWPercentValueTransformer::convertForDisplay(addition[Key::Percentage]));
    view->setSliderValue(fermentable.share_percent());
}

// A typed gravity is moved to the slider, and the slider's handler then does the storing, so both
// ways of entry end in the same steps. Typed shares go through takeTypedValue().
void BRWFermentablesQuickEditorViewController::textFieldValueChanged(int tag)
{
    if (tag >= kStatisticTag) {
        const std::optional<QString> gravity = BRWEditorFieldText::storedNumber(
            statTextField()->text(),
            [](const QString &text) { return BRWGravityValueTransformer::convertForStorage(Value(text)); },
            BRWTypedQuantity::kGravity.minimum, BRWTypedQuantity::kGravity.maximum);
        if (!gravity)
            BRWEditorFieldText::refuse(statTextField());
        // Gravity becomes slider points: 1.052 gives 52. After a refusal the slider's own value is
        // used, so the handler below writes the kept gravity back into the field.
        const double shown = gravity ? (NumberText::toDouble(*gravity) - 1) * 1000 : statSlider()->value();
        // The handler is called by hand exactly once. setValue() sends nothing when the value
        // stays the same, and then the typed text would not be replaced.
        const QSignalBlocker blocker(statSlider());
        // Rounding absorbs binary fractions such as 51.9999. The limits are gravities of 1.020 and
        // 1.150, so a typed 1.010 is taken as 1.020.
        statSlider()->setValue(int(std::lround(std::clamp(shown, 20.0, 150.0))));
        sliderValueChanged(kStatisticTag);
        return;
    }
    takeTypedValue(tag);
}

// Updates the target or the shares first, then derives the amounts from them, and reports last, so
// that the recalculation sees a consistent recipe.
void BRWFermentablesQuickEditorViewController::sliderValueChanged(int tag)
{
    Value shown = recipe();
    Value grist = BRWRecipeView(shown).fermentables();
    if (tag >= kStatisticTag) {
        shown.set(Key::ExpectedOriginalGravity, stored(statSlider()->value() / 1000.0 + 1));
        statTextField()->setText(
            BRWGravityValueTransformer::convertForDisplay(shown[Key::ExpectedOriginalGravity]));
    } else if (BRWQETableViewCellView *view = rowView(tag); view && grist.isArray() && tag < grist.size()) {
        Value addition = grist[tag];
        const Value old = addition[Key::Percentage];
        // Stored before the sum is taken, because the loop reads the shares from the record; the
        // old value is kept for going back.
        addition.set(Key::Percentage, stored(view->sliderValue()));
        double others = 0;
        // Sums every row but the first, the moved one included. With shares of 70, 20 and 10,
        // moving the last to 25 gives 45, and the first row becomes 55.
        for (int row = 1; row < grist.size(); ++row) {
            const Value other = grist[row];
            others += BRWAdditionView(other).share_percent();
        }
        // The small margin keeps rounding in the sum from refusing shares that add up to exactly
        // 100.
        if (others > 100 + 1e-9) {
            // The shares after the first cannot pass 100 %: the row goes back.
            addition.set(Key::Percentage, old);
            view->setSliderValue(old.doubleValue());
        } else {
            if (tag != 0)
                grist[0].set(Key::Percentage, stored(100 - others));
            // The first row's view may be absent; its share has been stored above all the same.
            if (BRWQETableViewCellView *first = rowView(0); first && tag != 0) {
                first->valueTextField()->setText(percentText(100 - others));
                first->setSliderValue(100 - others);
            }
            view->valueTextField()->setText(percentText(view->sliderValue()));
        }
    }
    setAmountsForShares();
    // For the gravity slider -1 is passed, as no row was moved.
    reallocateFromRow(tag >= kStatisticTag ? -1 : tag, false);
    // The item editor recalculates the recipe (and a batch) once for the reported change.
    reportAmount();
}

// The amounts are matched to the grist by index. An empty result changes nothing. Shares and
// target must be stored before the call, as both are read from the recipe.
void BRWFermentablesQuickEditorViewController::setAmountsForShares()
{
    Value shown = recipe();
    Value grist = BRWRecipeView(shown).fermentables();
    const QList<double> amounts = AmountsForTargets::fermentableAmountsForShares(shown);
    for (int row = 0; row < amounts.size(); ++row) {
        Value addition = grist[row];
        BRWAdditionView(addition).setAmountText(stored(amounts[row]));
    }
}

// Gives a recipe without a usable target gravity a starting point, 1.020, which is the lowest
// value a typed gravity can set. A gravity of 1.001 or more leaves the recipe untouched.
void BRWFermentablesQuickEditorViewController::normaliseRecipe()
{
    Value shown = recipe();
    const BRWRecipeView view(shown);
    if (view.expectedOriginalGravity_sg() >= 1.001)
        return;
    shown.set(Key::ExpectedOriginalGravity, QStringLiteral("1.020"));
    Value grist = view.fermentables();
    // If the first fermentable weighs practically nothing, it gets the whole grist and the others
    // 0; otherwise the existing shares are kept and only the amounts are scaled to the new target.
    if (grist.isArray() && !grist.isEmpty() && BRWAdditionView(grist.items().front()).amount_g() < 0.1) {
        for (int row = 0; row < grist.size(); ++row)
            grist[row].set(Key::Percentage, row == 0 ? QStringLiteral("100.0") : QStringLiteral("0.0"));
    }
    setAmountsForShares();
    recalculateItem();
}
