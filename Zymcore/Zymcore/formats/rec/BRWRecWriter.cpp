// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a recipe as a REC record. Works on a recalculated copy; never fails: a missing value
// writes an empty text or 0, and a value that is not finite writes 0.
#include "formats/rec/BRWRecFile.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BRWUnitConverter.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "calculations/RecipeRecalculation.h"
#include "formats/BRWFermentableType.h"
#include "formats/BRWWaterInWort.h"
#include "formats/rec/BRWRecMash.h"
#include "formats/rec/BRWRecOwnFields.h"
#include "formats/rec/BRWRecRecord.h"
#include "formats/rec/BRWRecYeastName.h"
#include "platform/UserDefaults.h"
#include "store/BRWProfiles.h"
#include "store/BRWStyles.h"
#include "store/BRWWaters.h"
#include "store/BRWYeasts.h"

#include <cmath>

namespace L = BRWRecLayout;
using NSStringExtensions::containsSubstring;

namespace
{

double n(const Value &dictionary, const QString &key)
{
    return dictionary[key].doubleValue();
}

// The whole-number value of a stored text, fraction dropped.
double whole(const Value &value)
{
    const double number = value.doubleValue();
    return std::isfinite(number) ? std::trunc(number) : 0;
}

// Tells writeHeader whether a style category carries a letter, as in "14B", or is a plain number.
bool hasLetter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// Fills the fixed part at the start of the record. The three counts written here are the same ones
// dataForRecipe uses to place the parts that follow, so they must describe the same recipe state.
void writeHeader(BRWRecRecord header, const Value &recipe, const Value &style)
{
    const BRWRecipeView view(recipe);
    header.setText(L::Header::title, view.title());
    header.setNumber(L::Header::hopCount, view.hops().size());
    header.setNumber(L::Header::fermentableCount, view.fermentables().size());
    header.setNumber(L::Header::otherCount, view.others().size());
    header.setNumber(
        L::Header::volumeA, BRWUnitConverter::convertMillilitresToUSGallons(view.finalBatchVolume_ml()));
    header.setNumber(
        L::Header::volumeB, BRWUnitConverter::convertMillilitresToUSGallons(view.finalWortVolume_ml()));
    // Gravity is stored as points above water: 1.050 becomes 50.
    header.setNumber(L::Header::originalGravityPoints, (view.expectedOriginalGravity_sg() - 1) * 1000);
    header.setNumber(L::Header::bitterness, view.expectedIBU());
    header.setNumber(L::Header::efficiency, view.mashEfficiency_percent() / 100);
    header.setNumber(L::Header::boilTime, whole(recipe[BRWRecordKeys::BoilDuration]));
    const QString mashType = view.mashType();
    // Code 1 is mini-mash and 2 covers both extract kinds; any other mash type, an unknown one
    // included, writes 0.
    header.setNumber(L::Header::mashType,
        mashType == QLatin1String("Extract with Mini-mash") ? 1
            : mashType == QLatin1String("Extract") || mashType == QLatin1String("Extract with Steeped Grains")
            ? 2
            : 0);
    // Split at the first "-" only, so the reader's join gives back the whole name.
    const QString name = style[BRWRecordKeys::Name].toString();
    // "A-B-C" gives "A" and "B-C". Without a dash indexOf returns -1, the whole name goes into the
    // first field and the second is empty.
    const qsizetype dash = name.indexOf(QLatin1Char('-'));
    header.setText(L::Header::styleName, dash < 0 ? name : name.left(dash));
    header.setText(L::Header::styleSecondName, dash < 0 ? QString() : name.mid(dash + 1));
    header.setNumber(
        L::Header::styleIsLager, style[BRWRecordKeys::Type].toString() == QLatin1String("Lager") ? 1 : 0);
    // The style limits use the same points as the recipe's gravity, so 1.048 becomes 48.
    const double minOG = (n(style, BRWRecordKeys::MinOG) - 1) * 1000;
    const double maxOG = (n(style, BRWRecordKeys::MaxOG) - 1) * 1000;
    header.setNumber(L::Header::styleMinOG, minOG);
    header.setNumber(L::Header::styleMaxOG, maxOG);
    // The final gravity limits are not read from the style but derived as a quarter of the
    // original gravity points: 48 gives 12.
    header.setNumber(L::Header::styleMinFG, minOG * 0.25);
    header.setNumber(L::Header::styleMaxFG, maxOG * 0.25);
    header.setNumber(L::Header::styleMinIBU, n(style, BRWRecordKeys::MinIBU));
    header.setNumber(L::Header::styleMaxIBU, n(style, BRWRecordKeys::MaxIBU));
    header.setNumber(L::Header::styleMinColor, n(style, BRWRecordKeys::MinColor));
    header.setNumber(L::Header::styleMaxColor, n(style, BRWRecordKeys::MaxColor));
    const QString category = style[BRWRecordKeys::Category].toString();
    if (hasLetter(category)) {
        // The last character is taken as the letter and the text before it as the number: "14B"
        // writes 14 and "B".
        header.setNumber(L::Header::styleCategory, whole(Value(category.left(category.size() - 1))));
        header.setText(L::Header::styleLetter, category.right(1));
    } else {
        // The letter field is not touched here and keeps the zero fill of the new buffer, which
        // reads as an empty text.
        header.setNumber(L::Header::styleCategory, whole(Value(category)));
    }
    header.setNumber(L::Header::trailingOne, 1);
}

void writeHop(BRWRecRecord part, const Value &hop, const Value &recipe)
{
    const BRWAdditionView addition(hop);
    const double alpha = addition.alpha_percent();
    // The class is chosen from alpha with its fraction dropped, while the alpha fields keep the
    // full value.
    const double alphaWhole = whole(hop[BRWRecordKeys::Alpha]);
    part.setText(L::Hop::variety, addition.variety());
    part.setNumber(L::Hop::alpha, alpha);
    // From 9 up the class is 1, from 5 to below 9 it is 3, and below 5 it is 2. An alpha of 8.9
    // counts as 8 and so gets 3.
    part.setNumber(L::Hop::alphaClass, alphaWhole >= 9 ? 1 : alphaWhole >= 5 ? 3 : 2);
    const QString form = addition.formName();
    // Loose and bagged pellets share code 35, so the bagging is lost; partsNotCarried reports
    // that. Every other form writes 3.
    part.setNumber(L::Hop::form,
        form == QLatin1String("Loose Pellet Hops") || form == QLatin1String("Bagged Pellet Hops") ? 35 : 3);
    part.setNumber(L::Hop::half, 0.5);
    part.setNumber(L::Hop::alphaAgain, alpha);
    part.setNumber(L::Hop::ounces, BRWUnitConverter::convertGrammesToOunces(addition.amount_g()));
    const QString when = addition.when();
    // The time code is the addition's minutes unless its use has a special code. With a 60 minute
    // boil, first wort hops get 61 and mash hops 62, both above the boil time; dry hops get -5,
    // which depends on setNumber keeping negative values in a signed field.
    double code = addition.minutes();
    if (when == QLatin1String("First Wort Hopped"))
        code = BRWRecipeView(recipe).boilDuration_min() + 1;
    else if (when == QLatin1String("In Mash"))
        code = BRWRecipeView(recipe).boilDuration_min() + 2;
    else if (when == QLatin1String("Dry-Hopped"))
        code = -5;
    part.setNumber(L::Hop::timeCode, code);
    part.setNumber(L::Hop::bitterness, addition.ibu());
}

// Adds the grain in the mash to `grain`.
void writeFermentable(BRWRecRecord part, const Value &malt, double &grain)
{
    const BRWAdditionView addition(malt);
    // The running total takes in only grain that is mashed or steeped. Other fermentables are
    // still written to the record but do not reach the grain weight handed to the mash.
    const bool isGrain = NSStringExtensions::boolFromString(malt[BRWRecordKeys::IsGrain].toString());
    if (isGrain && addition.when() == QLatin1String("In Mash/Steeped"))
        grain += addition.amount_g();
    const QString ingredient = addition.ingredientName();
    QStringList words = malt.contains(BRWRecordKeys::Ingredient) ? ingredient.split(QLatin1Char(' '))
                                                                 : QStringList { "", "" };
    // A one-word name gets an empty second word: the word itself becomes the origin and the name
    // is left as a single space.
    if (words.size() == 1)
        words << QString();
    QString origin = words[0];
    int first = 1;
    // A name that starts with its kind ("Extract - Light DME", "Sugar, Table") has no origin; it is
    // written whole, so a reader that joins origin and name gets it back.
    if (containsSubstring(words[0], QStringLiteral("Sugar"))
        || containsSubstring(words[0], QStringLiteral("Extract"))) {
        origin.clear();
        first = 0;
    }
    // Every word is followed by a space, the last one too: "American Two-row Pale" is written as
    // origin "American" and name "Two-row Pale " with a trailing space.
    QString name;
    for (int i = first; i < words.size(); ++i)
        name += words[i] + QLatin1Char(' ');
    part.setText(L::Fermentable::name, name);
    part.setText(L::Fermentable::origin, origin);
    part.setNumber(L::Fermentable::type, BRWFermentableType::recCode(BRWFermentableType::kindOf(malt)));
    // An explicit entry on the malt wins, even when it is 0; the grain flag decides only when the
    // entry is absent.
    part.setNumber(L::Fermentable::mustMash,
        malt.contains(BRWRecordKeys::MustBeMashed) ? whole(malt[BRWRecordKeys::MustBeMashed])
                                                   : (isGrain ? 1 : 0));
    // Turns the extract percentage into a specific gravity: 80 percent gives 80 * 0.00046 + 1 =
    // 1.0368.
    part.setNumber(L::Fermentable::potential, addition.extract_percent() * 0.00046 + 1);
    part.setNumber(L::Fermentable::color, addition.color_lovibond());
    part.setNumber(L::Fermentable::moisture, n(malt, BRWRecordKeys::Moisture));
    part.setNumber(L::Fermentable::yieldFraction, addition.extract_percent() / 100);
    part.setNumber(L::Fermentable::yieldFractionAgain, addition.extract_percent() / 100);
    part.setNumber(L::Fermentable::pounds, BRWUnitConverter::convertGrammesToPounds(addition.amount_g()));
}

// Writes one miscellaneous ingredient. The use decides the time and the codes, while the units
// setting decides whether the amount is in grams or ounces.
void writeOther(BRWRecRecord part, const Value &other, const Value &recipe, int units)
{
    const BRWAdditionView addition(other);
    part.setText(L::Other::name, addition.ingredientName());
    part.setNumber(L::Other::three, 3);
    const QString when = addition.when();
    if (when == QLatin1String("In Mash")) {
        double minutes = 0;
        // A mash addition is given the length of the whole mash. The durations are summed before
        // the fraction is dropped, so steps of 20.5 and 40.5 minutes give 61.
        for (const Value &step : BRWRecipeView(recipe).mashSteps().items())
            minutes += n(step, BRWRecordKeys::Duration);
        part.setNumber(L::Other::time, std::trunc(minutes));
        part.setNumber(L::Other::use, 2);
        part.setNumber(L::Other::mashOrBoil, 1);
    } else if (when == QLatin1String("In Boil")) {
        part.setNumber(L::Other::time, whole(recipe[BRWRecordKeys::BoilDuration]));
        part.setNumber(L::Other::use, 0);
        part.setNumber(L::Other::mashOrBoil, 1);
    } else {
        // Any other use writes no time and no mash-or-boil mark; both keep the buffer's zero fill.
        part.setNumber(L::Other::use, 1);
    }
    // Settings 0 and 1 write ounces with unit code 0, any other setting grams with unit code 1.
    // The code and the amount both follow this one flag, so they can't disagree.
    const bool grams = !(units == 0 || units == 1);
    part.setNumber(L::Other::unit, grams ? 1 : 0);
    part.setNumber(L::Other::amount,
        grams ? addition.amount_g() : BRWUnitConverter::convertGrammesToOunces(addition.amount_g()));
}

// Writes the first yeast of the recipe; partsNotCarried names the others as left out. The lager
// and liquid marks are worked out from words in the yeast's name, not from stored properties.
void writeYeast(BRWRecRecord tail, const Value &recipe)
{
    const BRWRecipeView view(recipe);
    const Value yeast = view.yeasts()[0];
    const QString name = BRWAdditionView(yeast).yeastName();
    const BRWRecYeastName::Fields fields = BRWRecYeastName::split(name);
    tail.setText(L::Tail::yeastName, fields.name);
    tail.setText(L::Tail::laboratory, fields.laboratory);
    tail.setText(L::Tail::productCode, fields.code);
    tail.setNumber(L::Tail::yeastIsLager, containsSubstring(name, QStringLiteral("LAGER")) ? 1 : 0);
    tail.setNumber(L::Tail::yeastIsLiquid,
        containsSubstring(name, QStringLiteral("WYEAST")) || containsSubstring(name, QStringLiteral("WHITE"))
            ? 1
            : 0);
    // The recipe holds a single attenuation, so the lower and upper limits are written with the
    // same whole number.
    tail.setNumber(L::Tail::minAttenuation, whole(recipe[BRWRecordKeys::Attenuation]));
    tail.setNumber(L::Tail::maxAttenuation, whole(recipe[BRWRecordKeys::Attenuation]));
    tail.setNumber(L::Tail::fermentationF,
        BRWUnitConverter::convertCelciusToFahrenheit(view.fermentationTemperature_c()));
    // 1 is the middle value and stays when the yeast is not found, has no description, or its
    // description names neither high nor low.
    int flocculation = 1;
    // The store is asked only when the recipe really has a yeast entry; otherwise the empty Value
    // skips the description test below.
    const Value item = yeast.isDictionary() ? BRWYeasts::sharedInstance().yeastForName(name) : Value();
    const QString description = item[BRWRecordKeys::Description].toString();
    if (item.isDictionary() && item.contains(BRWRecordKeys::Description)) {
        if (description.contains(QLatin1String("lation: High"))
            || description.contains(QLatin1String("lation:High")))
            flocculation = 0;
        // Tested after the high case and not as its alternative, so a description that matches
        // both ends up with 2.
        if (description.contains(QLatin1String("lation: Low"))
            || description.contains(QLatin1String("lation:Low")))
            flocculation = 2;
    }
    tail.setNumber(L::Tail::flocculation, flocculation);
}

void writeWater(BRWRecRecord tail, const Value &recipe)
{
    tail.setText(L::Tail::waterName, QStringLiteral("The Brewer's Chosen Water"));
    // Without a chosen base water the lookup is skipped, and the ion amounts below start from an
    // empty Value.
    const Value water = recipe.contains(BRWRecordKeys::BaseWaterProfileUsedUUID)
        ? BRWWaters::sharedInstance().itemWithUUID(BRWRecipeView(recipe).baseWaterUUID())
        : Value();
    // kIons order: sulfate, calcium, magnesium, chloride, sodium, carbonate.
    const L::Field fields[] = { L::Tail::sulfate, L::Tail::calcium, L::Tail::magnesium, L::Tail::chloride,
        L::Tail::sodium, L::Tail::carbonate };
    // Fields and ions are paired by position alone. An ion added to kIons or moved within it needs
    // the same change in the fields array, or the amounts land in the wrong field or the index
    // runs past the array.
    for (size_t i = 0; i < BRWWaterInWort::kIons.size(); ++i) {
        const auto &ion = BRWWaterInWort::kIons[i];
        // The field holds the sum of what the base water brings to the wort and what the salts
        // add, so a reader can't tell the two apart.
        tail.setNumber(fields[i],
            BRWWaterInWort::baseInWort(water[*ion.waterKey].floatValue(), recipe)
                + BRWWaterInWort::fromSalts(ion, recipe));
    }
    tail.setNumber(L::Tail::mashPH, n(recipe, BRWRecordKeys::MashpH));
    tail.setText(L::Tail::waterNote, QStringLiteral("Known for"));
}

} // namespace

// Builds the record in one pass: copy and recalculate the recipe, work out the size from the
// ingredient counts, then fill header, hops, fermentables, others and tail at their offsets. The
// caller's recipe is not the one recalculated, and a value that is not a dictionary is treated as
// an empty recipe.
QByteArray BRWRecFile::dataForRecipe(const Value &original)
{
    Value recipe = original.isDictionary() ? original.mutableCopy() : Value::dictionary();
    const BRWRecipeView view(recipe);
    const Value own = view.profile();
    // The recipe's own profile comes first; the default profile stands in when the recipe has
    // none.
    const Value profile = own.isDictionary() ? own : BRWProfiles::sharedInstance().defaultProfile();
    RecipeRecalculation::recalculateBeerRecipe(recipe);
    // The guideline source is reduced to 0 or 1 before the lookup: anything from 1 up counts as 1,
    // the rest as 0.
    Value style = BRWStyles::sharedInstance().styleWithUUID(
        view.styleUUID(), view.styleGuidelinesSource() >= 1 ? 1 : 0);
    if (!style.isDictionary())
        style = BRWStyles::noChosenStyle();

    // These counts set both the buffer size and the loops below, so an ingredient list must not
    // change between here and the last loop.
    const qint64 hops = view.hops().size();
    const qint64 fermentables = view.fermentables().size();
    const qint64 others = view.others().size();
    // The tail comes after the variable parts. With 2 hops, 3 fermentables and 1 other it starts
    // after the header, two hop records, three fermentable records and one other record.
    const qint64 tailOffset
        = L::kHeaderSize + L::kHopSize * hops + L::kFermentableSize * fermentables + L::kOtherSize * others;
    // The zero fill is relied on: a field that a writer leaves alone reads as 0 or as an empty
    // text.
    QByteArray bytes(tailOffset + L::kTailSize, '\0');

    writeHeader(BRWRecRecord(&bytes, 0), recipe, style);
    for (qint64 k = 0; k < hops; ++k)
        writeHop(BRWRecRecord(&bytes, L::kHeaderSize + L::kHopSize * k), view.hops()[int(k)], recipe);
    // Collects the mashed grain in grams across the fermentable loop, so that loop has to finish
    // before BRWRecMash::write is called with the total.
    double grain = 0;
    const qint64 fermentableStart = L::kHeaderSize + L::kHopSize * hops;
    for (qint64 k = 0; k < fermentables; ++k)
        writeFermentable(BRWRecRecord(&bytes, fermentableStart + L::kFermentableSize * k),
            view.fermentables()[int(k)], grain);
    const qint64 otherStart = fermentableStart + L::kFermentableSize * fermentables;
    // Read once before the loop, so all the other ingredients in a record use the same unit.
    const int units = UserDefaults::standard().integer(BRWRecordKeys::UnitsDefault);
    for (qint64 k = 0; k < others; ++k)
        writeOther(
            BRWRecRecord(&bytes, otherStart + L::kOtherSize * k), view.others()[int(k)], recipe, units);

    // The record is passed on by value, but the copies hold the same buffer pointer and offset, so
    // their writes land in the same bytes.
    BRWRecRecord tail(&bytes, tailOffset);
    writeYeast(tail, recipe);
    writeWater(tail, recipe);
    BRWRecMash::write(&bytes, tailOffset, recipe, profile, grain);
    tail.setText(L::Tail::notes, recipe[BRWRecordKeys::Notes].toString());
    tail.setText(L::Tail::ownFields, BRWRecOwnFields::text(recipe));
    return bytes;
}

// Lists, as localized phrases, what the recipe has that the record loses or changes. It looks at
// the recipe as given, without the recalculation dataForRecipe does, and returns an empty list
// when none of the checks applies.
QStringList BRWRecFile::partsNotCarried(const Value &recipe)
{
    const BRWRecipeView view(recipe);
    QStringList parts;
    if (view.steepDuration_min() > 0)
        parts << Localized_String(QStringLiteral("the hop stand"));
    if (view.yeasts().size() > 1)
        parts << Localized_String(QStringLiteral("the yeasts after the first"));
    for (const Value &hop : view.hops().items()) {
        // One bagged hop is enough for the phrase, so the loop stops there and the phrase appears
        // once.
        if (BRWAdditionView(hop).formName().startsWith(QLatin1String("Bagged"))) {
            parts << Localized_String(QStringLiteral("the bagged hop forms"));
            break;
        }
    }
    // Salts count as present when they add a positive amount to at least one ion. They are listed
    // because the record keeps one total per ion and not the salts themselves.
    const bool salted = std::any_of(BRWWaterInWort::kIons.begin(), BRWWaterInWort::kIons.end(),
        [&](const BRWWaterInWort::Ion &ion) { return BRWWaterInWort::fromSalts(ion, recipe) > 0; });
    if (salted)
        parts << Localized_String(QStringLiteral("the water salts"));
    if (!view.mashSteps().isEmpty())
        parts << Localized_String(QStringLiteral("the mash schedule (it comes back as text in the notes)"));
    return parts;
}
