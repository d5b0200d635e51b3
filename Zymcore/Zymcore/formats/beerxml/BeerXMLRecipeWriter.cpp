// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/beerxml/BeerXMLRecipeWriter.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/NSStringExtensions.h"
#include "calculations/RecipeRecalculation.h"
#include "formats/BRWAgeAndPriming.h"
#include "formats/BRWFermentableType.h"
#include "formats/BRWWaterInWort.h"
#include "formats/beerxml/BRWBeerXMLSalts.h"
#include "formats/beerxml/BRWBeerXMLText.h"
#include "formats/beerxml/BeerXMLOwnVolumes.h"
#include "platform/NumberText.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWOtherIngredients.h"
#include "store/BRWProfiles.h"
#include "store/BRWStyles.h"
#include "store/BRWWaters.h"
#include "store/BRWYeasts.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

using NSStringExtensions::containsSubstring;
using namespace BRWBeerXMLText;

namespace
{

// An addition's own value under the key; the linked library item's only when the addition carries
// none (the recipe says what went in, the library only fills gaps).
class OwnOrLibrary
{
public:
    OwnOrLibrary(const Value &addition, BRWCachingModel &library)
        : m_addition(addition)
        , m_library(library)
    {
    }
    Value operator[](const QString &key)
    {
        const Value own = m_addition[key];
        if (!own.isNull() && !(own.isString() && own.toString().isEmpty()))
            return own;
        return item()[key];
    }
    const Value &item()
    {
        if (!m_looked) {
            m_looked = true;
            if (m_addition.contains(BRWRecordKeys::UUID))
                m_item = m_library.itemWithUUID(BRWAdditionView(m_addition).uuid());
        }
        return m_item;
    }

private:
    Value m_addition;
    BRWCachingModel &m_library;
    Value m_item;
    bool m_looked = false;
};

// BeerXML's words for a list element: the program's word when it is one of them (case aside), else
// the first, which stands for the rest ("Dry" for a yeast's form, "Ale" for its type, "Mixed" for a
// style's). A reader that checks the file against the standard refuses a word outside the list.
using Words = std::initializer_list<const char *>;
constexpr Words kYeastForms { "Dry", "Liquid", "Slant", "Culture" };
constexpr Words kYeastTypes { "Ale", "Lager", "Wheat", "Wine", "Champagne" };
constexpr Words kStyleTypes { "Mixed", "Ale", "Lager", "Wheat", "Mead", "Cider" };

QString wordOf(const QString &word, Words words)
{
    for (const char *each : words)
        if (word.trimmed().compare(QLatin1String(each), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(each);
    return QString::fromLatin1(*words.begin());
}

// A stored figure as it stands when it is written as a plain number; otherwise the number it reads
// as ("2,5" as 2.5), and one the recipe lacks, or holds as no number, as 0, since BeerXML requires a
// number wherever this is written.
QString figure(const Value &value)
{
    const QString text = value.toString();
    const std::optional<double> read = NumberText::figure(text);
    const bool plain = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E';
    });
    return read && plain ? text : NumberText::fromDouble(read.value_or(0));
}

QString hopUse(const QString &when)
{
    if (when == QLatin1String("First Wort Hopped"))
        return QStringLiteral("First Wort");
    if (when == QLatin1String("In Hop-Back") || when == QLatin1String("In Fermenter"))
        return QStringLiteral("Aroma");
    if (when == QLatin1String("Dry-Hopped"))
        return QStringLiteral("Dry Hop");
    if (when == QLatin1String("In Mash"))
        return QStringLiteral("Mash");
    return QStringLiteral("Boil");
}

void writeHops(Writer &out, const Value &recipe, long mashMinutes)
{
    // The recipe's hop stand goes out on the hops added at turn off, as BeerXML has it: Aroma, the
    // stand's minutes as their time, and its temperature.
    const long standMinutes = integerValue(recipe[BRWRecordKeys::SteepDuration]);
    out.open("HOPS", 2);
    for (const Value &addition : BRWRecipeView(recipe).hops().items()) {
        OwnOrLibrary hop(addition, BRWHops::sharedInstance());
        out.open("HOP", 3);
        const QString when = hop[BRWRecordKeys::When].toString();
        QString use = hopUse(when);
        QString time = integer(hop[BRWRecordKeys::Minutes]);
        const bool stand = standMinutes > 0 && when == QLatin1String("At turn off");
        if (stand) {
            use = QStringLiteral("Aroma");
            time = QString::number(standMinutes);
        } else if (use == QLatin1String("Aroma") || use == QLatin1String("Dry Hop"))
            time = QStringLiteral("0");
        else if (use == QLatin1String("Mash"))
            time = QString::number(mashMinutes);
        const QString form = hop[BRWRecordKeys::Form].toString();
        const bool pellet
            = form == QLatin1String("Loose Pellet Hops") || form == QLatin1String("Bagged Pellet Hops");
        out.leaf("NAME", hop[BRWRecordKeys::Variety].toString(), 4);
        out.leaf("VERSION", "1", 4);
        out.leaf("ALPHA", number(hop[BRWRecordKeys::Alpha]), 4);
        out.leaf("AMOUNT", thousandths(hop[BRWRecordKeys::Amount]), 4);
        out.leaf("NOTES", when, 4);
        out.leaf("USE", use, 4);
        out.leaf("TIME", time, 4);
        out.leaf("FORM", pellet ? QStringLiteral("Pellet") : QStringLiteral("Leaf"), 4);
        if (stand)
            out.leaf("TEMPERATURE", recipe[BRWRecordKeys::SteepTemperature].toString(), 4);
        out.close("HOP", 3);
    }
    out.close("HOPS", 2);
}

double writeFermentables(Writer &out, const Value &recipe)
{
    double grain = 0;
    out.open("FERMENTABLES", 2);
    for (const Value &malt : BRWRecipeView(recipe).fermentables().items()) {
        OwnOrLibrary own(malt, BRWFermentables::sharedInstance());
        const BRWAdditionView addition(malt);
        if (addition.when() == QLatin1String("In Mash/Steeped"))
            grain += addition.amount_g();
        out.open("FERMENTABLE", 3);
        out.leaf("NAME", own[BRWRecordKeys::Ingredient].toString(), 4);
        out.leaf("VERSION", "1", 4);
        out.leaf("YIELD", number(own[BRWRecordKeys::Extract]), 4);
        out.leaf("COLOR", number(own[BRWRecordKeys::Color]), 4);
        out.leaf("AMOUNT", thousandths(malt[BRWRecordKeys::Amount]), 4);
        out.leaf("NOTES", addition.when(), 4);
        out.leaf("TYPE", BRWFermentableType::beerXMLName(BRWFermentableType::kindOf(malt)), 4);
        out.leaf("ADD_AFTER_BOIL", BRWFermentableType::isAddedAfterBoil(malt) ? "TRUE" : "FALSE", 4);
        // The addition's own moisture; without one the reader's default stands, as it did here.
        if (!malt[BRWRecordKeys::Moisture].isNull())
            out.leaf("MOISTURE", number(malt[BRWRecordKeys::Moisture]), 4);
        out.close("FERMENTABLE", 3);
    }
    out.close("FERMENTABLES", 2);
    return grain;
}

void writeYeasts(Writer &out, const Value &recipe)
{
    out.open("YEASTS", 2);
    for (const Value &yeast : BRWRecipeView(recipe).yeasts().items()) {
        out.open("YEAST", 3);
        OwnOrLibrary own(yeast, BRWYeasts::sharedInstance());
        const Value item = own.item();
        const QString name = own[BRWRecordKeys::Name].toString();
        // Every yeast has its name and version, as BeerXML requires, even one known by neither.
        out.leaf("NAME", name, 4);
        out.leaf("VERSION", "1", 4);
        if (item.isDictionary() || !name.isEmpty()) {
            out.leaf("ATTENUATION", number(own[BRWRecordKeys::Attenuation]), 4);
            out.leaf("FORM", wordOf(item[BRWRecordKeys::YeastType].toString(), kYeastForms), 4);
            out.leaf("TYPE", wordOf(item[BRWRecordKeys::BeerType].toString(), kYeastTypes), 4);
        } else {
            out.leaf("TYPE", "Ale", 4);
            out.leaf("FORM", "Dry", 4);
            out.leaf("LABORATORY", "Unknown", 4);
            out.leaf("PRODUCT_ID", "Unknown", 4);
        }
        const BRWAdditionView addition(yeast);
        const double packs = addition.amount_packsOrMl();
        double amount = packs * 0.01;
        bool weight = true;
        if (containsSubstring(name, QStringLiteral("WYEAST"))) {
            amount = packs * 0.135;
            weight = false;
        }
        if (containsSubstring(name, QStringLiteral("WHITE"))) {
            amount = packs * 0.035;
            weight = false;
        }
        const bool slurry = addition.yeastAmountType() == QLatin1String("Slurry");
        if (slurry)
            weight = false;
        out.leaf(
            "AMOUNT", slurry ? thousandths(yeast[BRWRecordKeys::Amount]) : NumberText::fromDouble(amount), 4);
        out.leaf("AMOUNT_IS_WEIGHT", weight ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), 4);
        out.close("YEAST", 3);
    }
    out.close("YEASTS", 2);
}

void writeMiscs(Writer &out, const Value &recipe, long mashMinutes)
{
    out.open("MISCS", 2);
    for (const Value &other : BRWRecipeView(recipe).others().items()) {
        const QString when = BRWAdditionView(other).when();
        const QString name
            = OwnOrLibrary(other, BRWOtherIngredients::sharedInstance())[BRWRecordKeys::Ingredient]
                  .toString();
        QString use = QStringLiteral("Boil");
        QString time = integer(recipe[BRWRecordKeys::BoilDuration]);
        if (when == QLatin1String("In Mash")) {
            use = QStringLiteral("Mash");
            time = QString::number(mashMinutes);
        } else if (when == QLatin1String("In Fermenter")) {
            use = QStringLiteral("Primary");
            time = QStringLiteral("0");
        } else if (when == QLatin1String("In Dispense Vessel")) {
            use = QStringLiteral("Bottling");
            time = QStringLiteral("0");
        } else if (containsSubstring(name, QStringLiteral("WHIRLFLOC"))
            || containsSubstring(name, QStringLiteral("IRISH MOSS"))
            || containsSubstring(name, QStringLiteral("YEAST NUTRIENT"))) {
            time = QStringLiteral("15");
        }
        out.open("MISC", 3);
        out.leaf("NAME", name, 4);
        out.leaf("VERSION", "1", 4);
        out.leaf("TYPE", "Other", 4);
        out.leaf("NOTES", when, 4);
        out.leaf("USE", use, 4);
        out.leaf("TIME", time, 4);
        out.leaf("AMOUNT", thousandths(other[BRWRecordKeys::Amount]), 4);
        out.leaf("AMOUNT_IS_WEIGHT", "TRUE", 4);
        out.close("MISC", 3);
    }
    out.close("MISCS", 2);
}

// BeerXML's kind of mash step for a step type the program does not know (one of an older copy's or
// a peer's): by its words, a decoction, a step heated, or else an infusion, BeerXML's kind for a step
// of water added or a rest.
QString stepKindOfWords(const QString &type)
{
    if (containsSubstring(type, QStringLiteral("decoction")))
        return QStringLiteral("Decoction");
    if (containsSubstring(type, QStringLiteral("heat")) || containsSubstring(type, QStringLiteral("mash out"))
        || containsSubstring(type, QStringLiteral("temperature")))
        return QStringLiteral("Temperature");
    return QStringLiteral("Infusion");
}

// Returns the mash water after the steps (millilitres). Every step is written whole, as BeerXML
// requires of each MASH_STEP (its type, temperature and time): the strike and dough-in, which for a
// single infusion is the mash's only rest, is an infusion of the strike water.
double writeMash(Writer &out, const Value &recipe, const Value &profile, double grain)
{
    const Value schedule = BRWRecipeView(recipe).mashSchedule();
    double water = profile[BRWRecordKeys::WaterGrainRatio].doubleValue() * grain;
    // BeerXML requires a MASH in every recipe: one without steps (an extract brew, or a recipe
    // whose file's steps went to its notes) has MASH_STEPS empty.
    const double heat = 0.32 * grain + profile[BRWRecordKeys::MTThermalMass].doubleValue();
    out.open("MASH", 2);
    out.leaf("NAME", schedule[BRWRecordKeys::ScheduleName].toString(), 3);
    out.leaf("VERSION", "1", 3);
    out.leaf("GRAIN_TEMP", "20", 3);
    out.open("MASH_STEPS", 3);
    const Value steps = schedule[BRWRecordKeys::Steps];
    for (int i = 0; i < steps.size(); ++i) {
        const Value step = steps[i];
        const QString type = step[BRWRecordKeys::StepType].toString();
        const double t = step[BRWRecordKeys::Temperature].doubleValue();
        const double previous = i > 0 ? steps[i - 1][BRWRecordKeys::Temperature].doubleValue() : t;
        out.open("MASH_STEP", 4);
        out.leaf("NAME", type, 5);
        out.leaf("VERSION", "1", 5);
        QString stepType;
        QString infusion = QStringLiteral("0.0");
        if (type == QLatin1String("Heat to strike and dough in")) {
            stepType = QStringLiteral("Infusion");
            // The strike water goes in at the first step; a later dough-in adds none.
            if (i == 0)
                infusion = NumberText::fromDouble(finiteOrZero(water) / 1000);
        } else if (type == QLatin1String("Rest at")) {
            stepType = QStringLiteral("Infusion");
        } else if (type == QLatin1String("Raise by infusion to")) {
            stepType = QStringLiteral("Infusion");
            const double added = i == 0 ? 0 : finiteOrZero((t - previous) * (water + heat) / (100 - t));
            infusion = NumberText::fromDouble(added / 1000);
            water += added;
        } else if (type == QLatin1String("Pull decoction, boil, add back raising mash to")) {
            stepType = QStringLiteral("Decoction");
            const double decoction
                = i == 0 ? 0 : finiteOrZero((water + heat) * (t - previous) / (100 - previous));
            infusion = NumberText::fromDouble(decoction / 1000);
            water += decoction;
        } else if (type == QLatin1String("Raise by direct heating to")
            || type == QLatin1String("Raise to and Mash out at")) {
            stepType = QStringLiteral("Temperature");
        } else {
            stepType = stepKindOfWords(type);
        }
        out.leaf("TYPE", stepType, 5);
        out.leaf("INFUSE_AMOUNT", infusion, 5);
        out.leaf("STEP_TEMP", figure(step[BRWRecordKeys::Temperature]), 5);
        out.leaf("STEP_TIME", figure(step[BRWRecordKeys::Duration]), 5);
        out.leaf("RAMP_TIME", "0", 5);
        out.close("MASH_STEP", 4);
    }
    out.close("MASH_STEPS", 3);
    out.close("MASH", 2);
    return water;
}

// The ranges written for a style that gives none of its own (the placeholder of a recipe without a
// style, and the guidelines' styles whose ranges follow a base style, both held as 0 to 0): as wide
// as any beer, mead or cider brewed, since BeerXML requires every range and a reader takes no
// specific gravity of 0. A lower gravity of 0 under an upper one given is taken as open too.
struct StyleRange {
    const char *minElement;
    const char *maxElement;
    const QString *minKey;
    const QString *maxKey;
    const char *openMin;
    const char *openMax;
    bool gravity;
};
const StyleRange kStyleRanges[] = {
    { "OG_MIN", "OG_MAX", &BRWRecordKeys::MinOG, &BRWRecordKeys::MaxOG, "1.000", "1.200", true },
    { "IBU_MIN", "IBU_MAX", &BRWRecordKeys::MinIBU, &BRWRecordKeys::MaxIBU, "0", "150", false },
    { "COLOR_MIN", "COLOR_MAX", &BRWRecordKeys::MinColor, &BRWRecordKeys::MaxColor, "1", "80", false },
    { "FG_MIN", "FG_MAX", &BRWRecordKeys::MinFG, &BRWRecordKeys::MaxFG, "1.000", "1.050", true },
};

std::pair<QString, QString> styleRange(const Value &style, const StyleRange &range)
{
    const Value low = style[*range.minKey];
    const Value high = style[*range.maxKey];
    if (!(high.doubleValue() > 0))
        return { QString::fromLatin1(range.openMin), QString::fromLatin1(range.openMax) };
    return { range.gravity && !(low.doubleValue() > 0) ? QString::fromLatin1(range.openMin) : figure(low),
        figure(high) };
}

void writeStyle(Writer &out, const Value &recipe)
{
    const int guidelines = recipe.contains(BRWRecordKeys::StyleGuidelinesSource)
        ? (recipe[BRWRecordKeys::StyleGuidelinesSource].doubleValue() >= 1 ? 1 : 0)
        : BRWStyles::userPreferredStyleGuidelines();
    Value style = BRWStyles::sharedInstance().styleWithUUID(BRWRecipeView(recipe).styleUUID(), guidelines);
    if (!style.isDictionary())
        style = BRWStyles::noChosenStyle();
    // The whole name, so a reader that looks the style up by its name finds it; the words before a
    // "-" stand as its category, as they always did.
    const QString name = style[BRWRecordKeys::Name].toString();
    const QStringList parts = name.split(QLatin1Char('-'));
    const QString category = style[BRWRecordKeys::Category].toString();
    const bool lettered = std::any_of(category.begin(), category.end(), [](QChar c) { return c.isLetter(); });
    const auto fg
        = [](const QString &og) { return NumberText::fixed((Value(og).doubleValue() - 1) * 0.25 + 1, 3); };
    const auto [minOG, maxOG] = styleRange(style, kStyleRanges[0]);
    // A style's own final gravities where the guidelines give them; a quarter of the original
    // gravity's points only for a style that has none, as the open range of a recipe without one.
    const auto [minFG, maxFG] = style[BRWRecordKeys::MaxFG].doubleValue() > 0
        ? styleRange(style, kStyleRanges[3])
        : std::pair<QString, QString>(fg(minOG), fg(maxOG));
    out.open("STYLE", 2);
    out.leaf("CATEGORY", parts.size() >= 2 ? parts[0] : QString(), 3);
    out.leaf("NAME", name, 3);
    out.leaf("VERSION", "1", 3);
    // Required of every style: a recipe without one names the guidelines it was made beside.
    out.leaf("STYLE_GUIDE", BRWStyles::titleForStyleGuidelines(guidelines), 3);
    out.leaf("TYPE", wordOf(style[BRWRecordKeys::Type].toString(), kStyleTypes), 3);
    out.leaf("CATEGORY_NUMBER", lettered ? category.left(category.size() - 1) : category, 3);
    out.leaf("STYLE_LETTER", lettered ? category.right(1) : QString(), 3);
    out.leaf("OG_MIN", minOG, 3);
    out.leaf("OG_MAX", maxOG, 3);
    out.leaf("FG_MIN", minFG, 3);
    out.leaf("FG_MAX", maxFG, 3);
    for (const StyleRange &range : { kStyleRanges[1], kStyleRanges[2] }) {
        const auto [low, high] = styleRange(style, range);
        out.leaf(range.minElement, low, 3);
        out.leaf(range.maxElement, high, 3);
    }
    out.close("STYLE", 2);
}

void writeWater(Writer &out, const Value &recipe, double grain)
{
    const BRWRecipeView volumes(recipe);
    const double batch = volumes.finalBatchVolume_ml();
    const double wort = volumes.finalWortVolume_ml();
    const double topUp = batch > wort ? batch - wort : 0;
    const double amount = volumes.preBoilWortVolume_ml() + grain + topUp;
    const Value water = recipe.contains(BRWRecordKeys::BaseWaterProfileUsedUUID)
        ? BRWWaters::sharedInstance().itemWithUUID(volumes.baseWaterUUID())
        : Value();
    out.open("WATERS", 2);
    out.open("WATER", 3);
    out.leaf("NAME", "The Water Used", 4);
    out.leaf("VERSION", "1", 4);
    out.leaf("AMOUNT", NumberText::fromDouble(amount / 1000), 4);
    for (const BRWWaterInWort::Ion &row : BRWWaterInWort::kIons) {
        const double ppm = BRWWaterInWort::baseInWort(water[*row.waterKey].floatValue(), recipe)
            + BRWWaterInWort::fromSalts(row, recipe);
        out.leaf(row.element, NumberText::fromDouble(finiteOrZero(ppm)), 4);
    }
    out.close("WATER", 3);
    out.close("WATERS", 2);
}

// Conditioning as BeerXML's age and its temperature, and the carbonation as its priming, in the
// words the reader brings back to the same conditioning and carbonation.
void writeConditioningAndCarbonation(Writer &out, const Value &recipe)
{
    const BRWAgeAndPriming::Words words = BRWAgeAndPriming::of(recipe);
    if (!words.age.isEmpty()) {
        out.leaf("AGE", words.age, 2);
        out.leaf("AGE_TEMP", words.ageTemperature, 2);
    }
    out.leaf("FORCED_CARBONATION", words.forced ? "TRUE" : "FALSE", 2);
    if (!words.primingSugar.isEmpty())
        out.leaf("PRIMING_SUGAR_NAME", words.primingSugar, 2);
    if (recipe.contains(BRWRecordKeys::CarbonationVolumes))
        out.leaf("CARBONATION", BRWRecipeView(recipe).carbonationVolumesText(), 2);
}

// The program's own elements for what BeerXML has no place for: the acid, the mash pH, the water
// salts, the wort's volumes after the boil, to the fermenter and at pitching and the water added
// (BeerXML has only the batch and the boil, and the gravities are worked out on the wort), and that
// the fermentables' COLOR is Lovibond (the reader otherwise guesses it from the
// recipe's colour worked out again on the one volume BeerXML gives, which a recipe whose wort,
// fermenter and pitching volumes differ from its batch's would mislead). Other programs pass over
// elements they do not know.
void writeOwnElements(Writer &out, const Value &recipe)
{
    if (recipe.contains(BRWRecordKeys::Acid))
        out.leaf("ZYMORA_ACID", BRWRecipeView(recipe).acid(), 2);
    if (recipe.contains(BRWRecordKeys::MashpH))
        out.leaf("ZYMORA_MASH_PH", recipe[BRWRecordKeys::MashpH].toString(), 2);
    for (const auto &[element, key] : BeerXMLOwnVolumes::kElements)
        if (recipe.contains(*key))
            out.leaf(element, thousandths(recipe[*key]), 2);
    out.leaf("ZYMORA_COLOR_IN_LOVIBOND", "TRUE", 2);
    for (const auto &[element, key] : BRWBeerXMLSalts::kElements)
        if (recipe.contains(*key))
            out.leaf(element, recipe[*key].toString(), 2);
}

} // namespace

void BeerXMLRecipeWriter::write(Writer &out, const Value &original)
{
    Value recipe = original.isDictionary() ? original.mutableCopy() : Value::dictionary();
    const Value own = BRWRecipeView(recipe).profile();
    const Value profile = own.isDictionary() ? own : BRWProfiles::sharedInstance().defaultProfile();
    RecipeRecalculation::recalculateBeerRecipe(recipe);
    long mashMinutes = 0;
    for (const Value &step : BRWRecipeView(recipe).mashSteps().items())
        mashMinutes += integerValue(step[BRWRecordKeys::Duration]);

    const BRWRecipeView view(recipe);
    const QString mashType = view.mashType();
    out.open("RECIPE", 1);
    out.leaf("NAME", view.title(), 2);
    out.leaf("VERSION", "1", 2);
    out.leaf("TYPE",
        mashType == QLatin1String("Full Mash")     ? QStringLiteral("All Grain")
            : mashType == QLatin1String("Extract") ? QStringLiteral("Extract")
                                                   : QStringLiteral("Partial Mash"),
        2);
    out.leaf("BREWER", "A Zymora Pocket User", 2);
    out.leaf("BATCH_SIZE", thousandths(recipe[BRWRecordKeys::FinalBatchVolume]), 2);
    out.leaf("BOIL_SIZE", thousandths(recipe[BRWRecordKeys::PreBoilWortVolume]), 2);
    out.leaf("BOIL_TIME", integer(recipe[BRWRecordKeys::BoilDuration]), 2);
    out.leaf("EFFICIENCY", figure(recipe[BRWRecordKeys::MashEfficiency]), 2);
    out.leaf("NOTES", recipe[BRWRecordKeys::Notes].toString(), 2);
    out.leaf("PRIMARY_TEMP", figure(recipe[BRWRecordKeys::FermentationTemperature]), 2);
    out.leaf("EST_OG", NumberText::fixed(view.expectedOriginalGravity_sg(), 3) + QStringLiteral(" sg"), 2);
    out.leaf("EST_FG", NumberText::fixed(view.expectedFinalGravity_sg(), 3) + QStringLiteral(" sg"), 2);
    out.leaf("EST_COLOR", recipe[BRWRecordKeys::ExpectedColor].toString(), 2);
    out.leaf("IBU", view.expectedIBUText(), 2);
    out.leaf("EST_ABV", recipe[BRWRecordKeys::ExpectedABV].toString(), 2);
    writeConditioningAndCarbonation(out, recipe);
    writeOwnElements(out, recipe);
    writeHops(out, recipe, mashMinutes);
    const double grain = writeFermentables(out, recipe);
    writeYeasts(out, recipe);
    writeMiscs(out, recipe, mashMinutes);
    writeMash(out, recipe, profile, grain);
    writeStyle(out, recipe);
    writeWater(out, recipe, grain);
    out.close("RECIPE", 1);
}
