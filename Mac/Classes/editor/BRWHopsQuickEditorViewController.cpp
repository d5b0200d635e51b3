// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWHopsQuickEditorViewController.h"

#include "calculations/BRWBeerCalculations.h"
#include "calculations/BRWHopWeightValueTransformer.h"
#include "calculations/LocalizedNumbers.h"
#include "editor/BRWIngredientAddition.h"
#include "editor/BRWQETableViewCellView.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <cmath>

namespace Addition = BRWIngredientAddition;

namespace
{

QString ibuText(const Value &number)
{
    return LocalizedNumbers::localizedStringWithDecimalPlaces(number.toString(), 1) + QStringLiteral(" IBU");
}

} // namespace

int BRWHopsQuickEditorViewController::numberOfRows() const
{
    const Value hops = recipe()["HopIngredients"];
    return hops.isArray() ? hops.size() : 0;
}

double BRWHopsQuickEditorViewController::effectiveMinutes(const Value &addition, const Value &recipe)
{
    double minutes = addition["Minutes"].doubleValue();
    const QString when = addition["When"].toString();
    if (when != QLatin1String("In Fermenter") && when != QLatin1String("Dry-Hopped"))
        minutes += BRWBeerCalculations::effectiveTimeForAdditionTime(
            recipe["SteepDuration"].doubleValue(), recipe["SteepTemperature"].doubleValue());
    return minutes;
}

double BRWHopsQuickEditorViewController::sliderMaximumForMinutes(double minutes)
{
    if (minutes > 31)
        return 100;
    if (minutes > 16)
        return 25;
    return 10;
}

QString BRWHopsQuickEditorViewController::subtitle(const Value &addition) const
{
    return QStringLiteral("%1 %2, %3")
        .arg(BRWHopWeightValueTransformer::convertForDisplay(addition["Amount"]),
            Addition::localizedEntry(Addition::hopForms(), addition["Form"].toString()),
            Addition::localizedEntry(Addition::hopTimes(), addition["When"].toString()));
}

void BRWHopsQuickEditorViewController::fillRow(BRWQETableViewCellView *view, int row)
{
    const Value addition = recipe()["HopIngredients"][row];
    view->titleTextField()->setText(addition["Variety"].toString());
    view->subtitleTextField()->setText(subtitle(addition));
    const double minutes = effectiveMinutes(addition, recipe());
    view->setSliderMinimum(0);
    view->setSliderMaximum(sliderMaximumForMinutes(minutes));
    const bool open = minutes >= 1;
    view->slider()->setEnabled(open);
    view->valueTextField()->setReadOnly(!open);
    view->setSliderValue(addition["IBUForAddition"].doubleValue());
    view->valueTextField()->setText(ibuText(addition["IBUForAddition"]));
}

void BRWHopsQuickEditorViewController::sliderValueChanged(int tag)
{
    BRWQETableViewCellView *view = tag < kStatisticTag ? rowView(tag) : nullptr;
    Value hops = recipe()["HopIngredients"];
    if (view && hops.isArray() && tag >= 0 && tag < hops.size()) {
        Value addition = hops[tag];
        double ibu = addition["IBUForAddition"].doubleValue();
        double amount = addition["Amount"].doubleValue();
        if (!(ibu >= 0.1)) {
            // No bitterness yet to scale from: probe with 10 grams.
            addition.set(QStringLiteral("Amount"), QString::asprintf("%f", 10.0));
            BRWBeerCalculations::recalculateBeerRecipe(recipe());
            ibu = addition["IBUForAddition"].doubleValue();
            amount = 10;
        }
        // A hop without alpha acid gives no bitterness at any amount: it keeps the probe.
        if (ibu >= 0.1) {
            const double scaled = view->sliderValue() / ibu * amount;
            addition.set(QStringLiteral("Amount"), QString::asprintf("%f", std::isfinite(scaled) ? scaled : amount));
        }
        reallocateFromRow(tag, true);
        recalculateItem();
        view->valueTextField()->setText(ibuText(addition["IBUForAddition"]));
        view->subtitleTextField()->setText(subtitle(addition));
        showBitterness();
    }
    reportAmount();
}

void BRWHopsQuickEditorViewController::textFieldValueChanged(int tag)
{
    takeTypedValue(tag);
}
