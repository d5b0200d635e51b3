// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a recipe as a REC record. Works on a recalculated copy; never fails: a missing value
// writes an empty text or 0, and a value that is not finite writes 0.
#include "formats/rec/BRWRecFile.h"

#include "calculations/BRWBeerCalculations.h"
#include "calculations/BRWUnitConverter.h"
#include "calculations/NSStringExtensions.h"
#include "formats/BRWFermentableType.h"
#include "formats/BRWWaterInWort.h"
#include "formats/rec/BRWRecMash.h"
#include "formats/rec/BRWRecRecord.h"
#include "platform/UserDefaults.h"
#include "store/BRWProfiles.h"
#include "store/BRWStyles.h"
#include "store/BRWWaters.h"
#include "formats/rec/BRWRecYeastName.h"
#include "store/BRWYeasts.h"

#include <cmath>

namespace L = BRWRecLayout;
using NSStringExtensions::containsSubstring;

namespace {

double n(const Value &dictionary, const char *key)
{
    return dictionary[QString::fromLatin1(key)].doubleValue();
}

// The whole-number value of a stored text, fraction dropped.
double whole(const Value &value)
{
    const double number = value.doubleValue();
    return std::isfinite(number) ? std::trunc(number) : 0;
}

bool hasLetter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

void writeHeader(BRWRecRecord header, const Value &recipe, const Value &style)
{
    header.setText(L::Header::title, recipe["RecipeTitle"].toString());
    header.setNumber(L::Header::hopCount, recipe["HopIngredients"].size());
    header.setNumber(L::Header::fermentableCount, recipe["FermentableIngredients"].size());
    header.setNumber(L::Header::otherCount, recipe["OtherIngredients"].size());
    header.setNumber(L::Header::volumeA, BRWUnitConverter::convertMillilitresToUSGallons(n(recipe, "FinalBatchVolume")));
    header.setNumber(L::Header::volumeB, BRWUnitConverter::convertMillilitresToUSGallons(n(recipe, "FinalWortVolume")));
    header.setNumber(L::Header::originalGravityPoints, (n(recipe, "ExpectedOriginalGravity") - 1) * 1000);
    header.setNumber(L::Header::bitterness, n(recipe, "ExpectedIBU"));
    header.setNumber(L::Header::efficiency, n(recipe, "MashEfficiency") / 100);
    header.setNumber(L::Header::boilTime, whole(recipe["BoilDuration"]));
    const QString mashType = recipe["MashType"].toString();
    header.setNumber(L::Header::mashType, mashType == QLatin1String("Extract with Mini-mash") ? 1
                                          : mashType == QLatin1String("Extract")
                                                  || mashType == QLatin1String("Extract with Steeped Grains")
                                              ? 2
                                              : 0);
    // Split at the first "-" only, so the reader's join gives back the whole name.
    const QString name = style["Name"].toString();
    const qsizetype dash = name.indexOf(QLatin1Char('-'));
    header.setText(L::Header::styleName, dash < 0 ? name : name.left(dash));
    header.setText(L::Header::styleSecondName, dash < 0 ? QString() : name.mid(dash + 1));
    header.setNumber(L::Header::styleIsLager, style["Type"].toString() == QLatin1String("Lager") ? 1 : 0);
    const double minOG = (n(style, "MinOG") - 1) * 1000;
    const double maxOG = (n(style, "MaxOG") - 1) * 1000;
    header.setNumber(L::Header::styleMinOG, minOG);
    header.setNumber(L::Header::styleMaxOG, maxOG);
    header.setNumber(L::Header::styleMinFG, minOG * 0.25);
    header.setNumber(L::Header::styleMaxFG, maxOG * 0.25);
    header.setNumber(L::Header::styleMinIBU, n(style, "MinIBU"));
    header.setNumber(L::Header::styleMaxIBU, n(style, "MaxIBU"));
    header.setNumber(L::Header::styleMinColor, n(style, "MinColor"));
    header.setNumber(L::Header::styleMaxColor, n(style, "MaxColor"));
    const QString category = style["Category"].toString();
    if (hasLetter(category)) {
        header.setNumber(L::Header::styleCategory, whole(Value(category.left(category.size() - 1))));
        header.setText(L::Header::styleLetter, category.right(1));
    } else {
        header.setNumber(L::Header::styleCategory, whole(Value(category)));
    }
    header.setNumber(L::Header::trailingOne, 1);
}

void writeHop(BRWRecRecord part, const Value &hop, const Value &recipe)
{
    const double alpha = n(hop, "Alpha");
    const double alphaWhole = whole(hop["Alpha"]);
    part.setText(L::Hop::variety, hop["Variety"].toString());
    part.setNumber(L::Hop::alpha, alpha);
    part.setNumber(L::Hop::alphaClass, alphaWhole >= 9 ? 1 : alphaWhole >= 5 ? 3 : 2);
    const QString form = hop["Form"].toString();
    part.setNumber(L::Hop::form,
                   form == QLatin1String("Loose Pellet Hops") || form == QLatin1String("Bagged Pellet Hops") ? 35 : 3);
    part.setNumber(L::Hop::half, 0.5);
    part.setNumber(L::Hop::alphaAgain, alpha);
    part.setNumber(L::Hop::ounces, BRWUnitConverter::convertGrammesToOunces(n(hop, "Amount")));
    const QString when = hop["When"].toString();
    double code = n(hop, "Minutes");
    if (when == QLatin1String("First Wort Hopped"))
        code = n(recipe, "BoilDuration") + 1;
    else if (when == QLatin1String("In Mash"))
        code = n(recipe, "BoilDuration") + 2;
    else if (when == QLatin1String("Dry-Hopped"))
        code = -5;
    part.setNumber(L::Hop::timeCode, code);
    part.setNumber(L::Hop::bitterness, n(hop, "IBUForAddition"));
}

// Adds the grain in the mash to `grain`.
void writeFermentable(BRWRecRecord part, const Value &malt, double &grain)
{
    const bool isGrain = NSStringExtensions::boolFromString(malt["IsGrain"].toString());
    if (isGrain && malt["When"].toString() == QLatin1String("In Mash/Steeped"))
        grain += n(malt, "Amount");
    const QString ingredient = malt["Ingredient"].toString();
    QStringList words = malt.contains(QStringLiteral("Ingredient")) ? ingredient.split(QLatin1Char(' ')) : QStringList{"", ""};
    if (words.size() == 1)
        words << QString();
    QString origin = words[0];
    int first = 1;
    // A name that starts with its kind ("Extract - Light DME", "Sugar, Table") has no origin; it is
    // written whole, so a reader that joins origin and name gets it back.
    if (containsSubstring(words[0], QStringLiteral("Sugar")) || containsSubstring(words[0], QStringLiteral("Extract"))) {
        origin.clear();
        first = 0;
    }
    QString name;
    for (int i = first; i < words.size(); ++i)
        name += words[i] + QLatin1Char(' ');
    part.setText(L::Fermentable::name, name);
    part.setText(L::Fermentable::origin, origin);
    part.setNumber(L::Fermentable::type, BRWFermentableType::recCode(BRWFermentableType::kindOf(malt)));
    part.setNumber(L::Fermentable::mustMash,
                   malt.contains(QStringLiteral("MustBeMashed")) ? whole(malt["MustBeMashed"]) : (isGrain ? 1 : 0));
    part.setNumber(L::Fermentable::potential, n(malt, "Extract") * 0.00046 + 1);
    part.setNumber(L::Fermentable::color, n(malt, "Color"));
    part.setNumber(L::Fermentable::moisture, n(malt, "Moisture"));
    part.setNumber(L::Fermentable::yieldFraction, n(malt, "Extract") / 100);
    part.setNumber(L::Fermentable::yieldFractionAgain, n(malt, "Extract") / 100);
    part.setNumber(L::Fermentable::pounds, BRWUnitConverter::convertGrammesToPounds(n(malt, "Amount")));
}

void writeOther(BRWRecRecord part, const Value &other, const Value &recipe, int units)
{
    part.setText(L::Other::name, other["Ingredient"].toString());
    part.setNumber(L::Other::three, 3);
    const QString when = other["When"].toString();
    if (when == QLatin1String("In Mash")) {
        double minutes = 0;
        for (const Value &step : recipe["MashSchedule"]["Steps"].items())
            minutes += n(step, "Duration");
        part.setNumber(L::Other::time, std::trunc(minutes));
        part.setNumber(L::Other::use, 2);
        part.setNumber(L::Other::mashOrBoil, 1);
    } else if (when == QLatin1String("In Boil")) {
        part.setNumber(L::Other::time, whole(recipe["BoilDuration"]));
        part.setNumber(L::Other::use, 0);
        part.setNumber(L::Other::mashOrBoil, 1);
    } else {
        part.setNumber(L::Other::use, 1);
    }
    const bool grams = !(units == 0 || units == 1);
    part.setNumber(L::Other::unit, grams ? 1 : 0);
    part.setNumber(L::Other::amount, grams ? n(other, "Amount") : BRWUnitConverter::convertGrammesToOunces(n(other, "Amount")));
}

void writeYeast(BRWRecRecord tail, const Value &recipe)
{
    const Value yeast = recipe["YeastIngredients"][0];
    const QString name = yeast["Name"].toString();
    const BRWRecYeastName::Fields fields = BRWRecYeastName::split(name);
    tail.setText(L::Tail::yeastName, fields.name);
    tail.setText(L::Tail::laboratory, fields.laboratory);
    tail.setText(L::Tail::productCode, fields.code);
    tail.setNumber(L::Tail::yeastIsLager, containsSubstring(name, QStringLiteral("LAGER")) ? 1 : 0);
    tail.setNumber(L::Tail::yeastIsLiquid,
                   containsSubstring(name, QStringLiteral("WYEAST")) || containsSubstring(name, QStringLiteral("WHITE")) ? 1 : 0);
    tail.setNumber(L::Tail::minAttenuation, whole(recipe["Attenuation"]));
    tail.setNumber(L::Tail::maxAttenuation, whole(recipe["Attenuation"]));
    tail.setNumber(L::Tail::fermentationF, BRWUnitConverter::convertCelciusToFahrenheit(n(recipe, "FermentationTemperature")));
    int flocculation = 1;
    const Value item = yeast.isDictionary() ? BRWYeasts::sharedInstance().yeastForName(name) : Value();
    const QString description = item["Description"].toString();
    if (item.isDictionary() && item.contains(QStringLiteral("Description"))) {
        if (description.contains(QLatin1String("lation: High")) || description.contains(QLatin1String("lation:High")))
            flocculation = 0;
        if (description.contains(QLatin1String("lation: Low")) || description.contains(QLatin1String("lation:Low")))
            flocculation = 2;
    }
    tail.setNumber(L::Tail::flocculation, flocculation);
}

void writeWater(BRWRecRecord tail, const Value &recipe)
{
    tail.setText(L::Tail::waterName, QStringLiteral("The Brewer's Chosen Water"));
    const Value water = recipe.contains(QStringLiteral("BaseWaterProfileUsedUUID"))
                            ? BRWWaters::sharedInstance().itemWithUUID(recipe["BaseWaterProfileUsedUUID"].toString())
                            : Value();
    // kIons order: sulfate, calcium, magnesium, chloride, sodium, carbonate.
    const L::Field fields[] = {L::Tail::sulfate, L::Tail::calcium, L::Tail::magnesium,
                               L::Tail::chloride, L::Tail::sodium, L::Tail::carbonate};
    for (size_t i = 0; i < BRWWaterInWort::kIons.size(); ++i) {
        const auto &ion = BRWWaterInWort::kIons[i];
        tail.setNumber(fields[i], BRWWaterInWort::baseInWort(water[QString::fromLatin1(ion.waterKey)].floatValue(), recipe)
                                      + BRWWaterInWort::fromSalts(ion, recipe));
    }
    tail.setNumber(L::Tail::mashPH, n(recipe, "MashpH"));
    tail.setText(L::Tail::waterNote, QStringLiteral("Known for"));
}

} // namespace

QByteArray BRWRecFile::dataForRecipe(const Value &original)
{
    Value recipe = original.isDictionary() ? original.mutableCopy() : Value::dictionary();
    const Value profile = recipe["Profile"].isDictionary() ? recipe["Profile"] : BRWProfiles::sharedInstance().defaultProfile();
    BRWBeerCalculations::recalculateBeerRecipe(recipe);
    Value style = BRWStyles::sharedInstance().styleWithUUID(recipe["StyleUUID"].toString(),
                                                            recipe["StyleGuidelinesSource"].intValue() >= 1 ? 1 : 0);
    if (!style.isDictionary())
        style = BRWStyles::noChosenStyle();

    const qint64 hops = recipe["HopIngredients"].size();
    const qint64 fermentables = recipe["FermentableIngredients"].size();
    const qint64 others = recipe["OtherIngredients"].size();
    const qint64 tailOffset = L::kHeaderSize + L::kHopSize * hops + L::kFermentableSize * fermentables + L::kOtherSize * others;
    QByteArray bytes(tailOffset + L::kTailSize, '\0');

    writeHeader(BRWRecRecord(&bytes, 0), recipe, style);
    for (qint64 k = 0; k < hops; ++k)
        writeHop(BRWRecRecord(&bytes, L::kHeaderSize + L::kHopSize * k), recipe["HopIngredients"][int(k)], recipe);
    double grain = 0;
    const qint64 fermentableStart = L::kHeaderSize + L::kHopSize * hops;
    for (qint64 k = 0; k < fermentables; ++k)
        writeFermentable(BRWRecRecord(&bytes, fermentableStart + L::kFermentableSize * k),
                         recipe["FermentableIngredients"][int(k)], grain);
    const qint64 otherStart = fermentableStart + L::kFermentableSize * fermentables;
    const int units = UserDefaults::standard().integer(QStringLiteral("Units"));
    for (qint64 k = 0; k < others; ++k)
        writeOther(BRWRecRecord(&bytes, otherStart + L::kOtherSize * k), recipe["OtherIngredients"][int(k)], recipe, units);

    BRWRecRecord tail(&bytes, tailOffset);
    writeYeast(tail, recipe);
    writeWater(tail, recipe);
    BRWRecMash::write(&bytes, tailOffset, recipe, profile, grain);
    tail.setText(L::Tail::notes, recipe["Notes"].toString());
    return bytes;
}
