// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/HopLotAllocation.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/BRWInventoryLotView.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/NSStringExtensions.h"
#include "platform/NumberText.h"
#include "platform/UserDefaults.h"
#include "recipes/BRWRecipeServices.h"

#include <algorithm>

namespace
{

// Shares one hop addition out over the lots of an inventory item, after choosing the form to draw.
// A first pass totals stock and alpha units (alpha percent times stock) for pellets and for the
// rest. An addition that matters to the bitterness is then matched by units, any other by weight.
// Both branches walk from the last lot to the first, and entry j must belong to lot j. Too small a
// stock is detected before anything is drawn, so the entries then stay untouched.
bool contains(const QString &text, const QString &part)
{
    return !part.isEmpty() && text.contains(part, Qt::CaseInsensitive);
}

// A hop utilisation setting; an unset or nonsensical one reads as its registered value.
double adjustment(const QString &key, double registered)
{
    const double v = UserDefaults::standard().doubleValue(key);
    return std::isfinite(v) && v > 0 ? v : registered;
}

QString hopFormText(bool bagged, bool pellet)
{
    // The order matters, as the index adds 1 for bagged and 2 for pellet: loose pellets are 2,
    // bagged pellets 3.
    static const QStringList forms = { BRWRecordKeys::LooseWholeHops, BRWRecordKeys::BaggedWholeHops,
        BRWRecordKeys::LoosePelletHops, BRWRecordKeys::BaggedPelletHops };
    return forms[(bagged ? 1 : 0) + (pellet ? 2 : 0)];
}

struct FormTotals {
    double stock = 0;
    double units = 0;
};

} // namespace

std::optional<BRWAvailabilitiesAdvisory> HopLotAllocation::allocate(
    Value addition, const Value &inventoryItem, Value entries, const Value &recipe)
{
    const QString form = BRWAdditionView(addition).formName();
    const QString preferred = contains(form, "Pellet") ? "Pellet" : "Whole";
    const QString other = preferred == "Pellet" ? "Whole" : "Pellet";
    const bool bagged = contains(form, "Bagged");

    const Value lots = inventoryItem[BRWRecordKeys::Batches];
    FormTotals pellet, whole;
    for (const Value &lot : lots.items()) {
        FormTotals &t = contains(BRWInventoryLotView(lot).formName(), "Pellet") ? pellet : whole;
        // A negative stock counts as none, so it cannot eat into what the other lots supply.
        const double stock = std::max(0.0, BRWInventoryLotView(lot).amountInStock_gOrPacks());
        t.stock += stock;
        t.units += std::max(0.0, BRWInventoryLotView(lot).alpha_percent()) * stock;
    }
    const FormTotals &p = preferred == "Pellet" ? pellet : whole;
    const FormTotals &o = preferred == "Pellet" ? whole : pellet;
    const double eitherStock = pellet.stock + whole.stock;
    const double eitherUnits = pellet.units + whole.units;

    const double amount = BRWAdditionView(addition).amount_g();
    // The test is strict: in a recipe expected at 40 IBU an addition of 8 is matched by weight,
    // one of 9 by units.
    const bool significant = BRWAdditionView(addition).ibu() > BRWRecipeView(recipe).expectedIBU() / 5.0;
    QString chosen;
    double pelletDrawn = 0, wholeDrawn = 0;
    auto matches = [&](const Value &lot) {
        return chosen == "Either" || contains(BRWInventoryLotView(lot).formName(), chosen);
    };
    auto record = [&](int j, double draw) {
        entries[j].set(BRWRecordKeys::Amount, NumberText::fromFloat(float(draw)));
        const Value lot = lots[j];
        (contains(BRWInventoryLotView(lot).formName(), "Pellet") ? pelletDrawn : wholeDrawn) += draw;
    };

    if (significant) {
        // An addition of 20 g at 5% needs 100 units.
        const double need = BRWAdditionView(addition).alpha_percent() * amount;
        if (need > eitherUnits) {
            addition.remove(BRWRecordKeys::Batches);
            return std::nullopt;
        }
        double factor = 1;
        if (p.units >= need) {
            chosen = preferred;
        } else {
            // The factor turns units of the preferred form into units of the other. With the
            // registered settings 100 units of loose pellets become 110 of loose whole hops, and
            // 100 of bagged pellets about 111 of bagged whole.
            const double pelletAdj = adjustment(BRWRecordKeys::PelletHopAdjustmentDefault, 1.1);
            const double baggedAdj = adjustment(BRWRecordKeys::BaggedHopAdjustmentDefault, 0.9);
            const double baggedPelletAdj = adjustment(BRWRecordKeys::BaggedPelletHopAdjustmentDefault, 1.0);
            if (!bagged)
                factor = preferred == "Pellet" ? pelletAdj : 1.0 / pelletAdj;
            else
                factor = preferred == "Pellet" ? baggedPelletAdj / baggedAdj : baggedAdj / baggedPelletAdj;
            // If the other form holds 105 units where 110 are wanted, both forms are drawn
            // together and the need stays at 100.
            chosen = need * factor > o.units ? "Either" : other;
        }
        const double wanted = chosen == other ? need * factor : need;
        double remaining = wanted, drawnTotal = 0;
        for (int j = entries.size() - 1; j >= 0; --j) {
            const Value lot = lots[j];
            if (!matches(lot) || remaining <= 0)
                continue;
            const double stock = std::max(0.0, BRWInventoryLotView(lot).amountInStock_gOrPacks());
            const double alpha = std::max(0.0, BRWInventoryLotView(lot).alpha_percent());
            const double units = stock * alpha;
            double draw = stock;
            // Units above a positive remainder imply a positive alpha, so the division is defined.
            // Wanting 110, a lot of 10 at 5% gives all its 50 units and the next, 40 at 6%, gives
            // 60 / 6 = 10.
            if (units > remaining) {
                draw = remaining / alpha;
                remaining = 0;
            } else {
                remaining -= units;
            }
            record(j, draw);
            drawnTotal += draw;
        }
        addition.set(BRWRecordKeys::Amount, NumberText::fromFloat(float(drawnTotal)));
        // Amount times alpha still gives the units wanted: 110 units over a drawn 20 is 5.5%.
        addition.set(
            BRWRecordKeys::Alpha, NumberText::fromFloat(drawnTotal > 0 ? float(wanted / drawnTotal) : 0.0f));
    } else {
        if (amount > eitherStock) {
            addition.remove(BRWRecordKeys::Batches);
            return std::nullopt;
        }
        chosen = p.stock >= amount ? preferred : o.stock >= amount ? other : QStringLiteral("Either");
        double remaining = amount, alphaSum = 0;
        for (int j = entries.size() - 1; j >= 0; --j) {
            const Value lot = lots[j];
            if (!matches(lot))
                continue;
            // Unlike the walk by units, this one goes on once the amount is met and writes zero
            // for the matching lots left.
            const double draw
                = std::min(remaining, std::max(0.0, BRWInventoryLotView(lot).amountInStock_gOrPacks()));
            record(j, draw);
            remaining -= draw;
            alphaSum += BRWInventoryLotView(lot).alpha_percent() * draw;
        }
        // The weight stays and only the alpha changes, to the weighted mean: 10 g at 6% with 20 g
        // at 4.5% gives 5%.
        if (amount > 0.01)
            addition.set(BRWRecordKeys::Alpha, NumberText::fromFloat(float(alphaSum / amount)));
    }

    std::optional<BRWAvailabilitiesAdvisory> advisory;
    // A mix is named after the form that gave more, an equal split counting as whole.
    const QString used = chosen != "Either" ? chosen : (pelletDrawn > wholeDrawn ? "Pellet" : "Whole");
    if (used != preferred) {
        const QString newForm = hopFormText(bagged, used == "Pellet");
        addition.set(BRWRecordKeys::Form, newForm);
        const QString message = significant
            ? BRWRecipeServices::localized("The hop form for an addition of %@ hops has changed as there "
                                           "was insufficient of the preferred form in stock. It has been "
                                           "changed to %@")
            : BRWRecipeServices::localized("The form of %@ hops has changed to %@ as there was "
                                           "insufficient of the preferred form in stock.");
        advisory
            = BRWAvailabilitiesAdvisory::advisoryWithTitle(BRWRecipeServices::localized("Hop Form Changed"),
                NSStringExtensions::stringWithFormat(message,
                    { BRWLibraryItemView(inventoryItem).ingredientName(),
                        BRWRecipeServices::localized(newForm) }));
    }
    // This follows the writing of amount, alpha and form so that the recalculation reads the new
    // values.
    if (significant || amount > 0.01)
        recipeServices().recalculateBeerRecipe(recipe);
    return advisory;
}
