// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWAdditionStock.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/BRWBeerCalculations.h"
#include "calculations/BRWHopWeightValueTransformer.h"
#include "calculations/BRWInventoryLotView.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BRWWeightValueTransformer.h"
#include "calculations/LocalizedNumbers.h"
#include "editor/BRWEditorFieldText.h"
#include "editor/BRWIngredientAddition.h"
#include "platform/UserDefaults.h"
#include "recipes/BRWAvailabilitiesEngine.h"

#include <cmath>
#include <optional>

namespace BRWAdditionStock
{

namespace
{

namespace Key = BRWRecordKeys;

// Six decimals and a decimal point whatever the user's locale, so 2.5 is kept as "2.500000".
QString stored(double value)
{
    return QString::asprintf("%f", value);
}

// A draw of whole packs for a yeast ("2.5" is refused, never cut to 2), a weight otherwise.
std::optional<double> typedNumber(const QString &typed, bool isYeast, bool isHop)
{
    if (isYeast)
        return BRWTypedQuantity::value(typed, BRWTypedQuantity::kPacks);
    // Converts the typed weight for storage, with a hop going through its own transformer, so the
    // result can be compared with the lot's stock.
    const auto convert = [isHop](const QString &text) {
        return isHop ? BRWHopWeightValueTransformer::convertForStorage(Value(text), true)
                     : BRWWeightValueTransformer::convertForStorage(Value(text), false);
    };
    return BRWTypedQuantity::value(typed, convert, BRWTypedQuantity::kWeight);
}

} // namespace

bool takeTypedDraw(
    Value addition, int row, const QString &typed, bool isYeast, bool isHop, const Value &modifiedRecipe)
{
    const Value *lots = BRWAdditionView(addition).inventoryLots();
    if (!lots || !lots->isArray() || row < 0 || row >= lots->size())
        return false;
    // The lot shares its container with the entry in the addition, so the amount set through the
    // view below reaches the record, where followDraws reads it back.
    Value lot = (*lots)[row];
    BRWInventoryLotView drawn(lot);
    const std::optional<double> number = typedNumber(typed, isYeast, isHop);
    // NaN would pass the comparison with zero, hence the separate finite test. Zero is accepted
    // and means that nothing is drawn from this lot.
    if (!number || !std::isfinite(*number) || *number < 0)
        return false;
    // Whole packs are drawn: a lot that holds a fraction of one (an older record) gives only its whole ones.
    const double stock = std::max(0.0, drawn.amountInStock_gOrPacks());
    // With 2.7 packs in stock a yeast can give 2, so a typed 3 draws 2. A weight is cut to the
    // exact stock: 50 typed against 28.35 draws 28.35. A negative stock counts as none.
    const double inStock = isYeast ? std::floor(stock) : stock;
    const double draw = std::min(*number, inStock);
    // Packs are written as a whole number ("2"), weights with six decimals ("28.350000").
    drawn.setAmountText(isYeast ? QString::number(long(draw)) : stored(draw));
    // Must come after the new draw is set, because the totals are summed again from the lots'
    // records.
    followDraws(addition, modifiedRecipe);
    return true;
}

// Sums amounts, and amounts times each property, over the lots. Draws of 30 g at 10 % alpha and 10
// g at 14 % give 440 / 40 = 11 %. Without lots the amount becomes zero. The keys already present
// in the addition decide which averages are written, so none is added to an ingredient that lacks
// it.
void followDraws(Value addition, const Value &modifiedRecipe)
{
    double total = 0, alpha = 0, colour = 0, extract = 0;
    BRWAdditionView view(addition);
    const Value *lots = view.inventoryLots();
    if (lots && lots->isArray()) {
        for (const Value &lotValue : lots->items()) {
            const BRWInventoryLotView lot(lotValue);
            const double amount = float(lot.amount_gOrPacks());
            total += amount;
            alpha += amount * float(lot.alpha_percent());
            colour += amount * float(lot.color_lovibond());
            extract += amount * float(lot.extract_percent());
        }
    }
    // With nothing drawn the average is 0 instead of a division of zero by zero, which would store
    // "nan".
    const auto average = [total](double sum) { return total > 0 ? sum / total : 0.0; };
    // The addition takes its lots' total and their weighted averages.
    view.setAmountText(stored(total));
    if (addition.contains(Key::Alpha)) {
        addition.set(Key::Alpha, stored(average(alpha)));
        // The bitterness is computed from the addition itself, so its amount and alpha have to be
        // written first.
        addition.set(Key::IBUForAddition, stored(bitternessOfHop(addition, modifiedRecipe)));
    }
    if (addition.contains(Key::Color)) {
        addition.set(Key::Color, stored(average(colour)));
        addition.set(Key::Extract, stored(average(extract)));
    }
}

// Picks the hop form and the effective time, asks for the IBU with the formula chosen in the user
// defaults, then scales the result for first wort hops and for dilution. It only reads its
// arguments; followDraws stores the answer.
double bitternessOfHop(const Value &addition, const Value &recipe)
{
    const BRWRecipeView view(recipe);
    const BRWAdditionView hop(addition);
    const double pitching = view.volumeAtPitching_ml();
    const double toFermenter = view.volumeToFermenter_ml();
    const double added = std::max(0.0, pitching - toFermenter);
    // Water added after the boil thins the bitterness: 20000 ml to the fermenter and 23000 ml at
    // pitching give a factor of about 0.87. Differences up to 0.001 ml count as no water, which
    // also avoids dividing zero by zero when both volumes are missing.
    const double dilution = added > 0.001 ? toFermenter / pitching : 1.0;
    QString form = hop.formName();
    if (form == Key::PelletizedHops)
        form = Key::LoosePelletHops;
    // A form that is not in the list gives -1, which is raised to 0, the first form, before the
    // cast to unsigned.
    const long formIndex = std::max(0L, long(BRWIngredientAddition::hopForms().indexOf(form)));
    const QString when = hop.when();
    double minutes = hop.minutes();
    // Hops present in the hot wort go on giving bitterness during the steep, so its effective
    // minutes are added; hops in the fermenter or dry hops never see it.
    if (when != Key::InFermenter && when != Key::DryHopped)
        minutes += BRWBeerCalculations::effectiveTimeForAdditionTime(
            view.steepDuration_min(), view.steepTemperature_c());
    const UserDefaults &defaults = UserDefaults::standard();
    double ibu = BRWBeerCalculations::calculateIBUForGrammesOfHops(hop.amount_g(), std::uint64_t(formIndex),
        hop.alpha_percent(), minutes, view.gravityForIBU_sg(), view.finalWortVolume_ml(),
        std::uint64_t(defaults.integer(Key::HopFormulaDefault)));
    if (when == Key::FirstWortHopped)
        ibu *= defaults.doubleValue(Key::FirstWortHopAdjustmentDefault);
    ibu *= dilution;
    // Keeps "nan" or "inf" from reaching the stored text when the recipe's figures make the
    // calculation fail.
    return std::isfinite(ibu) ? ibu : 0.0;
}

void reallocate(const Value &addition, Value additions)
{
    if (!additions.isArray())
        return;
    // The engine needs the addition's position in the list. The search takes the first entry that
    // is the same container or has equal contents.
    long index = -1;
    for (int i = 0; i < additions.size(); ++i) {
        if (additions[i].isSameContainer(addition) || additions[i] == addition) {
            index = i;
            break;
        }
    }
    if (index < 0)
        return;
    BRWAvailabilitiesEngine &engine = BRWAvailabilitiesEngine::sharedInstance();
    BRWAvailabilitiesEngine::Advisories advisories;
    const auto adjust = [&] {
        engine.autoAdjustAllInstancesOfIngredient(addition, index, additions, Value::dictionary(), true);
    };
    // The engine is handed the adjustment to run and fills in the advisories; they are presented
    // only when it answers true.
    if (engine.adjustAndRecalculateWithAdvisories(adjust, &advisories))
        engine.presentAdvisories(advisories, false);
}

} // namespace BRWAdditionStock
