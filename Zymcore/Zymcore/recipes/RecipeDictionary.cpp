// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/RecipeDictionary.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/BRWAdditionWhens.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BRWRecordKeys.h"
#include "platform/NumberText.h"
#include "recipes/BRWRecipeServices.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{

// Builds new recipe dictionaries from the default profile and brings existing ones up to the
// present layout, then sorts, repairs or strips their additions. A Value is a handle on shared
// contents, so a change made through a parameter or a loop copy lands in the caller's dictionary.
// Nothing is kept between calls; defaults and lookups by name come from the recipe services. The
// batch upgrade runs the recipe upgrade on the recipe inside the batch. This list steers creation,
// upgrade and inventory stripping alike, while sorting and the removal of zeroed additions leave
// the yeasts out.
const QStringList kAdditionArrays = { BRWRecordKeys::FermentableIngredients, BRWRecordKeys::HopIngredients,
    BRWRecordKeys::OtherIngredients, BRWRecordKeys::YeastIngredients };
// Each salt's concentration key and its weight key.
const std::pair<QString, QString> kSalts[] = { { BRWRecordKeys::MgSO4, BRWRecordKeys::MgSO4InGrammes },
    { BRWRecordKeys::CaCO3, BRWRecordKeys::CaCO3InGrammes },
    { BRWRecordKeys::CaSO4, BRWRecordKeys::CaSO4InGrammes },
    { BRWRecordKeys::NaCl, BRWRecordKeys::NaClInGrammes },
    { BRWRecordKeys::CaCl2, BRWRecordKeys::CaCl2InGrammes },
    { BRWRecordKeys::NaHCO3, BRWRecordKeys::NaHCO3InGrammes } };

// A value the source lacks leaves its key out of the dictionary instead of storing a null under
// it.
void setIfPresent(Value dict, const QString &key, const Value &v)
{
    if (!v.isNull())
        dict.set(key, v);
}

} // namespace

// Takes text and numbers, since both occur in stored dictionaries; a value that is neither, such
// as null, reads as no.
bool RecipeDictionary::flag(const Value &value)
{
    if (value.isString())
        return NumberText::toFloat(value.toString()) > 0.2f;
    return value.isNumber() && value.floatValue() > 0.2f;
}

Value RecipeDictionary::emptyRecipe()
{
    BRWRecipeServices &services = recipeServices();
    const Value profile = services.defaultProfile();
    Value recipe = Value::dictionary();

    recipe.set(BRWRecordKeys::RecipeTitle, BRWRecipeServices::localized("New Recipe"));
    recipe.set(BRWRecordKeys::StyleUUID, services.noChosenStyle()[BRWRecordKeys::UUID].toString());
    recipe.set(BRWRecordKeys::StyleGuidelinesSource, services.userPreferredStyleGuidelines());
    // The recipe gets a profile of its own. Sharing the default one would let an edit of this
    // recipe's profile, such as the text conversion in ensureRecipeLatestVersion, change the
    // default for every later recipe.
    recipe.set(BRWRecordKeys::Profile, profile.isDictionary() ? profile.duplicate() : Value::dictionary());
    // Recipe and profile name some volumes differently: PostBoilVolume becomes FinalWortVolume and
    // FinishedBatchVolume becomes FinalBatchVolume.
    setIfPresent(recipe, BRWRecordKeys::PreBoilWortVolume, profile[BRWRecordKeys::PreBoilVolume]);
    setIfPresent(recipe, BRWRecordKeys::FinalWortVolume, profile[BRWRecordKeys::PostBoilVolume]);
    setIfPresent(recipe, BRWRecordKeys::VolumeToFermenter, profile[BRWRecordKeys::VolumeToFermenter]);
    setIfPresent(recipe, BRWRecordKeys::VolumeWaterAdded, profile[BRWRecordKeys::VolumeWaterAdded]);
    setIfPresent(recipe, BRWRecordKeys::VolumeAtPitching, profile[BRWRecordKeys::VolumeAtPitching]);
    setIfPresent(recipe, BRWRecordKeys::FinalBatchVolume, profile[BRWRecordKeys::FinishedBatchVolume]);
    // The expected figures start as those of plain water, a gravity of 1.000 with no alcohol,
    // color or bitterness. They are stored as text, like the other figures set here.
    for (const QString &key : { BRWRecordKeys::ExpectedPreBoilGravity, BRWRecordKeys::ExpectedOriginalGravity,
             BRWRecordKeys::ExpectedFinalGravity })
        recipe.set(key, "1.000");
    for (const QString &key :
        { BRWRecordKeys::ExpectedABV, BRWRecordKeys::ExpectedABW, BRWRecordKeys::ExpectedColor,
            BRWRecordKeys::ExpectedIBU, BRWRecordKeys::Attenuation, BRWRecordKeys::ApparentAttenuation })
        recipe.set(key, "0.0");
    // The arrays are there even when empty; an existing yeast array also keeps the upgrade from
    // converting a single named yeast.
    for (const QString &key : kAdditionArrays)
        recipe.set(key, Value::array());

    // The first water serves as both target and base. Without waters only the name is set, and the
    // missing identities let ensureRecipeLatestVersion fill them in once there are waters.
    const Value waters = services.allWaters();
    if (waters.size() > 0) {
        recipe.set(BRWRecordKeys::TargetWaterProfileUsedUUID, waters[0][BRWRecordKeys::UUID]);
        recipe.set(BRWRecordKeys::BaseWaterProfileUsedUUID, waters[0][BRWRecordKeys::UUID]);
        recipe.set(BRWRecordKeys::WaterProfileUsed, waters[0][BRWRecordKeys::Name]);
    } else {
        recipe.set(BRWRecordKeys::WaterProfileUsed, " No Water Profile Chosen");
    }
    // Setting the weights along with the concentrations makes checkSaltWeightsExistInRecipe pass a
    // new recipe by.
    for (const auto &[salt, grammes] : kSalts) {
        recipe.set(salt, "0.0");
        recipe.set(grammes, "0.0");
    }
    recipe.set(BRWRecordKeys::MashpH, "5.2");
    recipe.set(BRWRecordKeys::Acid, "Unadjusted");

    // If the preferred schedule is not found, an empty one takes its place, so that the recipe
    // still holds a schedule dictionary with a list of steps.
    Value schedule = services.mashScheduleWithUUID(profile[BRWRecordKeys::PreferredMashSchedule].toString());
    if (!schedule.isDictionary())
        schedule = Value::dictionary({ { BRWRecordKeys::ScheduleName, "" }, { BRWRecordKeys::UUID, "" },
            { BRWRecordKeys::Steps, Value::array() } });
    recipe.set(BRWRecordKeys::MashSchedule, schedule);
    setIfPresent(recipe, BRWRecordKeys::MashType, profile[BRWRecordKeys::PreferredRecipeType]);
    setIfPresent(recipe, BRWRecordKeys::MashEfficiency, profile[BRWRecordKeys::ExtractEfficiency]);
    recipe.set(BRWRecordKeys::FermentationTemperature, "18.0");
    recipe.set(BRWRecordKeys::Carbonation, "Nothing");
    recipe.set(BRWRecordKeys::CarbonationVolumes, "0.0");
    recipe.set(BRWRecordKeys::Conditioning, "Lagered for 4 weeks");
    setIfPresent(recipe, BRWRecordKeys::BoilDuration, profile[BRWRecordKeys::BoilDuration]);
    recipe.set(BRWRecordKeys::Notes, "");
    recipe.set(BRWRecordKeys::UUID, services.uuid());
    recipe.set(BRWRecordKeys::DateLastModified, Value::now());
    recipe.set(BRWRecordKeys::SteepTemperature, "80");
    recipe.set(BRWRecordKeys::SteepDuration, "0");
    return recipe;
}

// Works on a duplicate, so the template keeps its own identity and can serve for the next recipe,
// without the service lookups emptyRecipe makes for its defaults.
Value RecipeDictionary::emptyRecipeLike(const Value &emptyRecipe)
{
    Value recipe = emptyRecipe.duplicate();
    recipe.set(BRWRecordKeys::UUID, recipeServices().uuid());
    recipe.set(BRWRecordKeys::DateLastModified, Value::now());
    return recipe;
}

// Every change goes through the write helper, which notes that something changed; a write that
// bypassed it would make the answer wrong. Anything but a dictionary counts as up to date. The
// second parameter supplies the deducted flag for additions that have none.
bool RecipeDictionary::ensureRecipeLatestVersion(Value recipe, bool inventoryAdjusted)
{
    if (!recipe.isDictionary())
        return true;
    BRWRecipeServices &services = recipeServices();
    bool changed = false;
    auto write = [&](Value dict, const QString &key, const Value &v) {
        dict.set(key, v);
        changed = true;
    };
    // Only a value that is not yet text is converted: the number 90 becomes "90", while text stays
    // as it is, whatever it says.
    auto integerText = [&](Value dict, const QString &key) {
        if (!dict[key].isString())
            write(dict, key, QString::number(dict[key].longLongValue()));
    };
    auto floatText = [&](Value dict, const QString &key) {
        if (!dict[key].isString())
            write(dict, key, NumberText::fromFloat(dict[key].floatValue()));
    };

    integerText(recipe, BRWRecordKeys::BoilDuration);
    floatText(recipe, BRWRecordKeys::MashEfficiency);
    if (!recipe.contains(BRWRecordKeys::SteepTemperature))
        write(recipe, BRWRecordKeys::SteepTemperature, "80");
    if (!recipe.contains(BRWRecordKeys::SteepDuration))
        write(recipe, BRWRecordKeys::SteepDuration, "0");
    // This default must be in place before the style is looked up, because the lookup below takes
    // both the style's name and its guidelines source.
    if (!recipe.contains(BRWRecordKeys::StyleGuidelinesSource))
        write(recipe, BRWRecordKeys::StyleGuidelinesSource, 0);
    // A recipe that knows its style only by name gets the identity of the style found under it, or
    // that of the style standing for no choice when the name is unknown.
    if (!recipe.contains(BRWRecordKeys::StyleUUID)) {
        Value style = services.styleWithName(
            recipe[BRWRecordKeys::Style].toString(), recipe[BRWRecordKeys::StyleGuidelinesSource].intValue());
        if (!style.isDictionary())
            style = services.noChosenStyle();
        write(recipe, BRWRecordKeys::StyleUUID, style[BRWRecordKeys::UUID].toString());
    }
    if (!recipe.contains(BRWRecordKeys::WortFermentability))
        write(recipe, BRWRecordKeys::WortFermentability, "Medium");

    const Value waters = services.allWaters();
    // The first water with the recipe's water name wins, and an unknown or missing name falls back
    // to the first water of all. With no waters the key stays absent, so a later upgrade tries
    // again.
    if (!recipe.contains(BRWRecordKeys::TargetWaterProfileUsedUUID)) {
        Value found;
        if (recipe.contains(BRWRecordKeys::WaterProfileUsed)) {
            const QString name = recipe[BRWRecordKeys::WaterProfileUsed].toString();
            for (const Value &water : waters.items())
                if (water[BRWRecordKeys::Name].toString() == name) {
                    found = water;
                    break;
                }
        }
        if (found.isNull() && waters.size() > 0)
            found = waters[0];
        if (!found.isNull())
            write(recipe, BRWRecordKeys::TargetWaterProfileUsedUUID, found[BRWRecordKeys::UUID]);
    }
    if (!recipe.contains(BRWRecordKeys::BaseWaterProfileUsedUUID) && waters.size() > 0)
        write(recipe, BRWRecordKeys::BaseWaterProfileUsedUUID, waters[0][BRWRecordKeys::UUID]);

    // Turns the single yeast name and amount into a list of one. A yeast that is unknown or stands
    // for no choice gives an empty list, which is still written so that the conversion does not
    // run again.
    if (!recipe.contains(BRWRecordKeys::YeastIngredients)) {
        Value yeasts = Value::array();
        const Value yeast = services.yeastForName(recipe[BRWRecordKeys::Yeast].toString());
        const Value none = services.noChosenYeast();
        if (yeast.isDictionary()
            && yeast[BRWRecordKeys::UUID].toString() != none[BRWRecordKeys::UUID].toString()) {
            const Value amount = recipe[BRWRecordKeys::YeastAmount];
            yeasts.append(Value::dictionary({ { BRWRecordKeys::Name, yeast[BRWRecordKeys::Name] },
                { BRWRecordKeys::Attenuation, yeast[BRWRecordKeys::Attenuation] },
                { BRWRecordKeys::UUID, yeast[BRWRecordKeys::UUID] },
                { BRWRecordKeys::Amount, amount.isNull() ? Value("0.0") : amount },
                { BRWRecordKeys::YeastAmountType, BRWRecordKeys::CommercialPack },
                { BRWRecordKeys::UsageNote, "" } }));
        }
        write(recipe, BRWRecordKeys::YeastIngredients, yeasts);
    }

    if (recipe[BRWRecordKeys::Profile].isDictionary()) {
        integerText(recipe[BRWRecordKeys::Profile], BRWRecordKeys::BoilDuration);
        floatText(recipe[BRWRecordKeys::Profile], BRWRecordKeys::ExtractEfficiency);
    }

    // This comes after the yeast conversion because the entry made there has no deducted flag yet;
    // run earlier, it would leave that yeast without one. Flags already present are kept.
    for (const QString &key : kAdditionArrays)
        for (Value addition : recipe[key].items())
            if (addition.isDictionary() && !addition.contains(BRWRecordKeys::IngredientDeducted))
                write(addition, BRWRecordKeys::IngredientDeducted, inventoryAdjusted ? "1" : "0");
    return !changed;
}

bool RecipeDictionary::ensureBatchLatestVersion(Value batch)
{
    if (!batch.isDictionary())
        return true;
    bool unchanged = true;
    if (!batch.contains(BRWRecordKeys::TastingNotes)) {
        batch.set(BRWRecordKeys::TastingNotes, "");
        unchanged = false;
    }
    // The batch's own inventory flag is handed down: in a batch with AdjustedInventory "1",
    // additions that have no flag are marked as deducted.
    if (batch[BRWRecordKeys::ModifiedRecipe].isDictionary()
        && !ensureRecipeLatestVersion(
            batch[BRWRecordKeys::ModifiedRecipe], flag(batch[BRWRecordKeys::AdjustedInventory])))
        unchanged = false;
    return unchanged;
}

// Derives the weights from the concentrations. The magnesium sulphate weight stands for all six:
// if its key is there, whatever its value, nothing is filled in.
void RecipeDictionary::checkSaltWeightsExistInRecipe(Value recipe)
{
    if (!recipe.isDictionary() || recipe.contains(BRWRecordKeys::MgSO4InGrammes))
        return;
    const float q = recipe[BRWRecordKeys::VolumeToFermenter].floatValue()
        / recipe[BRWRecordKeys::FinalWortVolume].floatValue();
    // Dividing by this factor multiplies a concentration by final wort volume and pitching volume
    // and divides it by the volume to the fermenter. With volumes of 25, 20 and 20 the factor is
    // 0.8 / 20 = 0.04, so a concentration of 0.1 gives a weight of 2.5.
    const float f = q / recipe[BRWRecordKeys::VolumeAtPitching].floatValue();
    // A recipe without volumes would divide by zero; its weights are then taken as none.
    const bool usable = std::isfinite(f) && f != 0.0f;
    for (const auto &[salt, grammes] : kSalts) {
        const double weight = usable ? double(recipe[salt].floatValue()) / double(f) : 0.0;
        recipe.set(grammes, NumberText::fromDouble(std::isfinite(weight) ? weight : 0.0));
    }
}

void RecipeDictionary::sortIngredientsInRecipe(Value recipe)
{
    sortIngredient(recipe[BRWRecordKeys::FermentableIngredients], BRWFermentableWhens());
    sortIngredient(recipe[BRWRecordKeys::HopIngredients], BRWHopWhens());
    sortIngredient(recipe[BRWRecordKeys::OtherIngredients], BRWOtherWhens());
}

// Orders additions by the place of their time in the given list, then by amount, largest first.
// With times A, B and C, the additions C 50, A 10 and C 80 become A 10, C 80, C 50.
void RecipeDictionary::sortIngredient(Value additions, const QStringList &whens)
{
    if (!additions.isArray())
        return;
    // The sort keys are worked out once per addition, before sorting, instead of at each
    // comparison.
    struct Keyed {
        long long whenIndex;
        double amount;
        Value addition;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(additions.size()));
    for (const Value &addition : additions.items()) {
        const BRWAdditionView view(addition);
        const qsizetype index = whens.indexOf(view.when());
        // A time that is not in the list sorts behind all known ones.
        keyed.push_back({ index < 0 ? LLONG_MAX : index, view.amount_g(), addition });
    }
    // A stable sort keeps additions with equal time and amount in the order they had, so sorting
    // again does not shuffle them.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (a.whenIndex != b.whenIndex)
            return a.whenIndex < b.whenIndex;
        return a.amount > b.amount;
    });
    // The sorted additions go back into the same array, so whoever holds it sees the new order.
    // The keyed copies hold every addition, so overwriting the slots loses none.
    Value::Array &items = additions.items();
    for (size_t i = 0; i < keyed.size(); ++i)
        items[i] = keyed[i].addition;
}

void RecipeDictionary::validateIngredientsInRecipe(Value recipe)
{
    validateFermentablesInRecipe(recipe);
    validateHopsInRecipe(recipe);
    validateOthersInRecipe(recipe);
}

void RecipeDictionary::validateFermentablesInRecipe(Value recipe)
{
    Value additions = recipe[BRWRecordKeys::FermentableIngredients];
    if (additions.size() == 0)
        return;
    // The shares need the complete total, hence a pass of its own before any percentage is
    // written.
    double total = 0;
    for (const Value &addition : additions.items())
        total += BRWAdditionView(addition).amount_g();
    for (Value addition : additions.items()) {
        // A grain is set to the mash whatever time it had; other fermentables keep theirs.
        if (flag(addition[BRWRecordKeys::IsGrain]))
            addition.set(BRWRecordKeys::When, BRWRecordKeys::InMashSteeped);
        // Additions of 4000 g and 1000 g get 80 and 20 percent. A total below 0.01 gives 0 for
        // each, which avoids dividing by zero.
        const double share = total >= 0.01 ? BRWAdditionView(addition).amount_g() / total * 100.0 : 0.0;
        addition.set(BRWRecordKeys::Percentage, NumberText::fromFloat(float(share)));
    }
}

// Moves hop additions that would start before the boil to a time that fits it. The lists of times
// and minutes run in parallel, so one index must be valid in both.
void RecipeDictionary::validateHopsInRecipe(Value recipe)
{
    const QStringList &whens = BRWHopWhens();
    const BRWRecipeView view(recipe);
    const QStringList minutes = BRWHopWhenMinutes(view.boilDurationText());
    const double boilMinutes = view.boilDuration_min();
    auto minutesAt = [&](qsizetype i) { return NumberText::toDouble(minutes[i]); };
    for (Value addition : recipe[BRWRecordKeys::HopIngredients].items()) {
        // An unknown time starts from the first entry. The search only goes forward: in a 60
        // minute boil an addition at 90 minutes takes the next entry of 60 minutes or less, while
        // one at 30 stays where it is.
        qsizetype i = std::max<qsizetype>(0, whens.indexOf(BRWAdditionView(addition).when()));
        // The search stays within the list: the last entries all stand for 0 minutes.
        while (i < whens.size() - 1 && minutesAt(i) > boilMinutes)
            ++i;
        addition.set(BRWRecordKeys::When, whens[i]);
        addition.set(BRWRecordKeys::Minutes, minutes[i]);
    }
}

void RecipeDictionary::validateOthersInRecipe(Value) { }

bool RecipeDictionary::removeZeroedIngredientsInRecipe(Value recipe, const QString &key)
{
    Value additions = recipe[key];
    bool removed = false;
    // Going backwards keeps the indexes still to be visited valid after a removal. An amount of
    // 0.04 goes, one of 0.05 stays.
    for (int i = additions.size() - 1; i >= 0; --i)
        if (additions[i][BRWRecordKeys::Amount].doubleValue() < 0.05) {
            additions.removeAt(i);
            removed = true;
        }
    return removed;
}

bool RecipeDictionary::removeZeroedIngredientsInRecipe(Value recipe)
{
    bool removed = false;
    for (const QString &key : { BRWRecordKeys::FermentableIngredients, BRWRecordKeys::HopIngredients,
             BRWRecordKeys::OtherIngredients })
        removed = removeZeroedIngredientsInRecipe(recipe, key) || removed;
    return removed;
}

void RecipeDictionary::removeDescriptionsIn(Value dictionaries)
{
    for (Value item : dictionaries.items())
        item.remove(BRWRecordKeys::Description);
}

// The flag and the lot list go together, as both record what this recipe took from stock. A later
// ensureRecipeLatestVersion gives the additions a new flag, "0" unless told otherwise.
void RecipeDictionary::removeAdjustedFlagFromIngredients(Value additions)
{
    for (Value addition : additions.items()) {
        addition.remove(BRWRecordKeys::IngredientDeducted);
        addition.remove(BRWRecordKeys::Batches);
    }
}

void RecipeDictionary::removeInventoryInfoInRecipe(Value recipe)
{
    for (const QString &key : kAdditionArrays)
        removeAdjustedFlagFromIngredients(recipe[key]);
}
