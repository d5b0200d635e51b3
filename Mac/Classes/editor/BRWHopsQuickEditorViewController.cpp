// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWHopsQuickEditorViewController.h"

#include "calculations/AmountsForTargets.h"
#include "calculations/BRWAdditionView.h"
#include "calculations/BRWBeerCalculations.h"
#include "calculations/BRWHopWeightValueTransformer.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/LocalizedNumbers.h"
#include "editor/BRWIngredientAddition.h"
#include "editor/BRWQETableViewCellView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>

namespace Addition = BRWIngredientAddition;

namespace
{

QString ibuText(const Value &addition)
{
    return LocalizedNumbers::localizedStringWithDecimalPlaces(BRWAdditionView(addition).ibuText(), 1)
        + QStringLiteral(" IBU");
}

} // namespace

int BRWHopsQuickEditorViewController::numberOfRows() const
{
    const Value shown = recipe();
    const Value hops = BRWRecipeView(shown).hops();
    return hops.isArray() ? hops.size() : 0;
}

// Adds the steep, expressed as equivalent minutes, to the hop's own time. If the steep counts for
// 8 minutes, a 5 minute addition has 13; hops in the fermenter or dry hops never see the steep and
// stay at 5.
double BRWHopsQuickEditorViewController::effectiveMinutes(const Value &addition, const Value &recipe)
{
    const BRWAdditionView hop(addition);
    const BRWRecipeView view(recipe);
    double minutes = hop.minutes();
    const QString when = hop.when();
    if (when != BRWRecordKeys::InFermenter && when != BRWRecordKeys::DryHopped)
        minutes += BRWBeerCalculations::effectiveTimeForAdditionTime(
            view.steepDuration_min(), view.steepTemperature_c());
    return minutes;
}

// Short additions give little bitterness, so they get a finer scale: 60 minutes gives 100, 20
// gives 25, 10 gives 10. The limits belong to the lower step: exactly 31 gives 25, exactly 16
// gives 10.
double BRWHopsQuickEditorViewController::sliderMaximumForMinutes(double minutes)
{
    if (minutes > 31)
        return 100;
    if (minutes > 16)
        return 25;
    return 10;
}

// All three texts go into one arg() call, which replaces the places in a single pass; chained
// calls would treat a "%1" inside an inserted text as a place of its own.
QString BRWHopsQuickEditorViewController::subtitle(const Value &addition) const
{
    return QStringLiteral("%1 %2, %3")
        .arg(BRWHopWeightValueTransformer::convertForDisplay(addition[BRWRecordKeys::Amount]),
            Addition::localizedEntry(Addition::hopForms(), BRWAdditionView(addition).formName()),
            Addition::localizedEntry(Addition::hopTimes(), BRWAdditionView(addition).when()));
}

void BRWHopsQuickEditorViewController::fillRow(BRWQETableViewCellView *view, int row)
{
    const Value shown = recipe();
    const Value addition = BRWRecipeView(shown).hops()[row];
    const BRWAdditionView hop(addition);
    view->titleTextField()->setText(hop.variety());
    view->subtitleTextField()->setText(subtitle(addition));
    const double minutes = effectiveMinutes(addition, recipe());
    // The range comes before the value, since a slider holds its value within the range it has at
    // that moment.
    view->setSliderMinimum(0);
    view->setSliderMaximum(sliderMaximumForMinutes(minutes));
    // Below one effective minute the amount hardly influences the bitterness, so the row only
    // shows its IBU and cannot be used to set it.
    const bool open = minutes >= 1;
    view->slider()->setEnabled(open);
    view->valueTextField()->setReadOnly(!open);
    view->setSliderValue(hop.ibu());
    view->valueTextField()->setText(ibuText(addition));
}

// The slider gives the wanted IBU, which is turned into a weight and stored; the IBU shown
// afterwards is read back from the recalculated addition. A statistic tag has no row and only
// reports the change.
void BRWHopsQuickEditorViewController::sliderValueChanged(int tag)
{
    // Reporting the change can lead to the rows being rebuilt, so the view is held by a QPointer
    // and tested again before it is used below.
    QPointer<BRWQETableViewCellView> view = tag < kStatisticTag ? rowView(tag) : nullptr;
    Value shown = recipe();
    Value hops = BRWRecipeView(shown).hops();
    const bool row = view && hops.isArray() && tag >= 0 && tag < hops.size();
    if (row) {
        Value addition = hops[tag];
        const double amount = AmountsForTargets::hopAmountForIBU(shown, addition, view->sliderValue());
        BRWAdditionView(addition).setAmountText(QString::asprintf("%f", amount));
        // Comes before the report, so that one recalculation covers the moved row and whatever is
        // reallocated.
        reallocateFromRow(tag, true);
    }
    // The item editor recalculates the recipe (and a batch) once for the reported change; the row
    // shows what that gives.
    reportAmount();
    if (row && view) {
        // Read again after the report, because the IBU text is only now up to date; the subtitle
        // is renewed for the new weight.
        const Value addition = hops[tag];
        view->valueTextField()->setText(ibuText(addition));
        view->subtitleTextField()->setText(subtitle(addition));
        showBitterness();
    }
}

void BRWHopsQuickEditorViewController::textFieldValueChanged(int tag)
{
    takeTypedValue(tag);
}
