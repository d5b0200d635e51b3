// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/rec/BRWRecExportReport.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/FigureBounds.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "calculations/RecipeRecalculation.h"
#include "formats/BRWWaterInWort.h"
#include "formats/import/BRWImportLibraries.h"
#include "formats/import/BRWImportedStyle.h"
#include "formats/import/BRWParsedRecipeKeys.h"
#include "formats/import/ParsedRecipeMapping.h"
#include "formats/rec/BRWRecFile.h"
#include "formats/rec/BRWRecLayout.h"
#include "formats/rec/BRWRecRecord.h"
#include "store/BRWStyles.h"

#include <cmath>

namespace L = BRWRecLayout;

namespace
{

double n(const Value &dictionary, const QString &key)
{
    return dictionary[key].doubleValue();
}

} // namespace

namespace
{

// A style name as the report gives it: the name and its guidelines' title.
QString styleWords(const Value &style, int guidelines)
{
    return QStringLiteral("\"%1\" (%2)")
        .arg(style[BRWRecordKeys::Name].toString(), BRWStyles::titleForStyleGuidelines(guidelines));
}

// A text as the record holds it: each character Mac Roman lacks written as "?".
QString asWritten(const QString &text)
{
    QString written = text;
    for (QChar &c : written)
        if (!BRWRecRecord::charactersMacRomanLacks(QString(c)).isEmpty())
            c = QLatin1Char('?');
    return written.trimmed();
}

// A name the record's fields cut (or change otherwise), with what comes back.
void nameChangedName(const QString &name, const QString &back, QStringList &parts)
{
    if (asWritten(name) != back.trimmed())
        parts << Localized_String(QStringLiteral("the name \"%1\" (it comes back as \"%2\")"))
                     .arg(name.trimmed(), back.trimmed());
}

void nameChangedTime(const QString &name, const QString &when, const QString &whenBack, QStringList &parts)
{
    if (!when.isEmpty() && when != whenBack)
        parts << Localized_String(QStringLiteral("the time \"%1\" of \"%2\" (it comes back as \"%3\")"))
                     .arg(when, name, whenBack);
}

// The recipe's values the record holds no field for, or holds otherwise, each with what comes back:
// names longer than their fields, the times of hops, fermentables and other ingredients the
// record's codes cannot give, a grain steeped rather than mashed, the yeast's amount and note, the
// mash type, the volumes, a pre-boil volume of none, a boil of no minutes or of part minutes, and
// the mash pH, acid and carbonation volumes of the recipe that are not a new recipe's. The times
// are those the import gives the record read back (`mapped`), by the import's own rules.
void nameChangedValues(const Value &recipe, const Value &back, const Value &mapped, QStringList &parts)
{
    const BRWRecipeView view(recipe);
    const long long boil = FigureBounds::whole(back[BRWRecordKeys::BoilDuration].doubleValue());
    const BRWRecipeView imported(mapped);
    const auto whenOf = [](const Value &addition) { return BRWAdditionView(addition).when(); };
    for (int i = 0; i < view.hops().size(); ++i) {
        const Value hopValue = view.hops()[i];
        const BRWAdditionView hop(hopValue);
        nameChangedName(hop.variety(), back["HOPS"][i]["NAME"].toString(), parts);
        nameChangedTime(hop.variety(), hop.when(), whenOf(imported.hops()[i]), parts);
    }
    for (int i = 0; i < view.fermentables().size(); ++i) {
        const Value maltValue = view.fermentables()[i];
        const BRWAdditionView malt(maltValue);
        const Value importedMalt = imported.fermentables()[i];
        nameChangedName(malt.ingredientName(), back["FERMENTABLES"][i]["NAME"].toString(), parts);
        nameChangedTime(malt.ingredientName(), malt.when(), whenOf(importedMalt), parts);
        // The record's flag for a grain that must be mashed is not read: a grain comes back to be mashed.
        const auto mashed = [](const Value &addition) {
            return NSStringExtensions::boolFromString(addition[BRWRecordKeys::MustBeMashed].toString());
        };
        if (maltValue.contains(BRWRecordKeys::MustBeMashed) && !mashed(maltValue) && mashed(importedMalt))
            parts << Localized_String(
                QStringLiteral("the steeping of \"%1\" (it comes back as a grain to be mashed)"))
                         .arg(malt.ingredientName());
    }
    for (int i = 0; i < view.others().size(); ++i) {
        const Value otherValue = view.others()[i];
        const BRWAdditionView other(otherValue);
        nameChangedName(other.ingredientName(), back["MISCS"][i]["NAME"].toString(), parts);
        nameChangedTime(other.ingredientName(), other.when(), whenOf(imported.others()[i]), parts);
    }
    const Value yeast = view.yeasts()[0];
    if (yeast.isDictionary()) {
        nameChangedName(BRWAdditionView(yeast).yeastName(),
            back[BRWRecordKeys::YeastIngredients][0][BRWParsedRecipeKeys::YeastName].toString(), parts);
        const QString type = yeast[BRWRecordKeys::YeastAmountType].toString();
        if ((yeast.contains(BRWRecordKeys::Amount) && n(yeast, BRWRecordKeys::Amount) != 1)
            || (!type.isEmpty() && type != QLatin1String("Commercial Pack")))
            parts << Localized_String(
                QStringLiteral("the yeast's amount of %1 %2 (it comes back as 1 Commercial Pack)"))
                         .arg(QString::number(n(yeast, BRWRecordKeys::Amount), 'g', 6), type);
        if (!BRWAdditionView(yeast).usageNote().trimmed().isEmpty())
            parts << Localized_String(QStringLiteral("the yeast's usage note"));
    }
    const QString mashType = imported.mashType();
    if (view.mashType() != mashType)
        parts << Localized_String(QStringLiteral("the mash type \"%1\" (it comes back as \"%2\")"))
                     .arg(view.mashType(), mashType);
    // The record holds two volumes, which its reader takes otherwise than its writer gives them.
    const std::pair<QString, const char *> volumes[] = { { BRWRecordKeys::FinalBatchVolume, "batch %1 L" },
        { BRWRecordKeys::FinalWortVolume, "final wort %1 L" },
        { BRWRecordKeys::VolumeToFermenter, "to the fermenter %1 L" },
        { BRWRecordKeys::VolumeAtPitching, "at pitching %1 L" },
        { BRWRecordKeys::VolumeWaterAdded, "top-up water %1 L" } };
    QStringList given;
    QStringList returned;
    for (const auto &[key, words] : volumes) {
        const double litres = n(recipe, key) / 1000.0;
        const double litresBack = n(back, key) / 1000.0;
        // The record's gallons are single precision: a few millionths of the volume.
        if (std::fabs(litres - litresBack) > std::max(1e-5 * std::fabs(litres), 1e-6)) {
            given << Localized_String(QLatin1String(words)).arg(QString::number(litres, 'g', 6));
            returned << Localized_String(QLatin1String(words)).arg(QString::number(litresBack, 'g', 6));
        }
    }
    // A pre-boil volume of 0 is read as one the record leaves unset.
    if (recipe.contains(BRWRecordKeys::PreBoilWortVolume) && n(recipe, BRWRecordKeys::PreBoilWortVolume) == 0)
        parts << Localized_String(
            QStringLiteral("the pre-boil volume of 0 L (it comes back worked out from the wort's volume)"));
    if (!given.isEmpty())
        parts << Localized_String(QStringLiteral("the volumes %1 (they come back as %2)"))
                     .arg(given.join(QStringLiteral(", ")), returned.join(QStringLiteral(", ")));
    const double boilMinutes = n(recipe, BRWRecordKeys::BoilDuration);
    // A boil of 0 min is read as one the record leaves unset.
    if (recipe.contains(BRWRecordKeys::BoilDuration) && boilMinutes == 0)
        parts << Localized_String(
            QStringLiteral("the boil of 0 min (it comes back as the equipment's boil or "
                           "its longest-boiled hop's)"));
    else if (std::isfinite(boilMinutes) && boilMinutes != std::trunc(boilMinutes))
        parts << Localized_String(QStringLiteral("the boil time of %1 min (it comes back as %2 min)"))
                     .arg(QString::number(boilMinutes, 'g', 6))
                     .arg(boil);
    // What a recipe read from the record gets instead: a new recipe's.
    if (recipe.contains(BRWRecordKeys::MashpH) && std::fabs(n(recipe, BRWRecordKeys::MashpH) - 5.2) > 1e-9)
        parts << Localized_String(QStringLiteral("the mash pH of %1 (it comes back as 5.2)"))
                     .arg(QString::number(n(recipe, BRWRecordKeys::MashpH), 'g', 6));
    const QString acid = view.acid();
    if (!acid.isEmpty() && acid != QLatin1String("Unadjusted"))
        parts << Localized_String(QStringLiteral("the acid \"%1\" (it comes back as \"Unadjusted\")"))
                     .arg(acid);
    if (n(recipe, BRWRecordKeys::CarbonationVolumes) > 0)
        parts << Localized_String(QStringLiteral("the carbonation of %1 volumes (it comes back as none)"))
                     .arg(QString::number(n(recipe, BRWRecordKeys::CarbonationVolumes), 'g', 6));
}

// What the record's fields cannot hold of the recipe's values, found by writing the record and
// reading it back: a title, ingredient or yeast name longer than its field, a style its name and
// code do not find again (one of guidelines the record cannot name), an attenuation that is not a
// whole or half percent, a moisture above what the reader takes, the characters Mac Roman lacks,
// notes longer than their field, and the values of nameChangedValues.
QStringList valuesNotCarried(const Value &original)
{
    // The values as they are written: the recipe's attenuation is its yeast's.
    Value recipe = original.mutableCopy();
    RecipeRecalculation::recalculateBeerRecipe(recipe);
    const BRWRecipeView view(recipe);
    QStringList parts;
    const Value back = BRWRecFile::parseFileData(BRWRecFile::dataForRecipe(recipe));
    if (view.title().size() > L::Header::title.width - 1)
        parts << Localized_String(QStringLiteral("the title after its first %1 characters"))
                     .arg(L::Header::title.width - 1);
    const int guidelines = view.styleGuidelinesSource() >= 1 ? 1 : 0;
    const Value style = BRWStyles::sharedInstance().styleWithUUID(view.styleUUID(), guidelines);
    if (style.isDictionary() && back.isDictionary()) {
        const BRWImportedStyle::Found found = BRWImportedStyle::find(back);
        if (!found.style.isDictionary())
            parts << Localized_String(QStringLiteral("the style %1 (it comes back as no style)"))
                         .arg(styleWords(style, guidelines));
        else if (found.style[BRWRecordKeys::UUID] != style[BRWRecordKeys::UUID]
            || found.guidelines != guidelines)
            parts << Localized_String(QStringLiteral("the style %1 (it comes back as %2)"))
                         .arg(styleWords(style, guidelines), styleWords(found.style, found.guidelines));
    }
    const double attenuation = n(recipe, BRWRecordKeys::Attenuation);
    const double attenuationBack = back[BRWRecordKeys::Attenuation].doubleValue();
    if (recipe.contains(BRWRecordKeys::Attenuation) && std::fabs(attenuation - attenuationBack) > 1e-6)
        parts << Localized_String(QStringLiteral("the attenuation of %1 % (it comes back as %2 %)"))
                     .arg(QString::number(attenuation, 'g', 6), QString::number(attenuationBack, 'g', 6));
    for (int i = 0; i < view.fermentables().size(); ++i) {
        const Value malt = view.fermentables()[i];
        const double moisture = n(malt, BRWRecordKeys::Moisture);
        const double moistureBack = back["FERMENTABLES"][i]["MOISTURE"].doubleValue();
        if (malt.contains(BRWRecordKeys::Moisture) && std::fabs(moisture - float(moistureBack)) > 1e-4)
            parts << Localized_String(
                QStringLiteral("the moisture of %1 % of \"%2\" (it comes back as %3 %)"))
                         .arg(QString::number(moisture, 'g', 6), BRWAdditionView(malt).ingredientName(),
                             QString::number(moistureBack, 'g', 6));
    }
    const Value yeast = view.yeasts()[0];
    QString texts = view.title() + recipe[BRWRecordKeys::Notes].toString()
        + BRWAdditionView(yeast).yeastName() + style[BRWRecordKeys::Name].toString();
    for (const Value &hop : view.hops().items())
        texts += BRWAdditionView(hop).variety();
    for (const Value &malt : view.fermentables().items())
        texts += BRWAdditionView(malt).ingredientName();
    for (const Value &other : view.others().items())
        texts += BRWAdditionView(other).ingredientName();
    const QString lacking = BRWRecRecord::charactersMacRomanLacks(texts);
    if (!lacking.isEmpty()) {
        QStringList each;
        for (const QChar c : lacking)
            each << QString(c);
        parts << Localized_String(QStringLiteral("the characters %1, which Mac Roman does not have (they are "
                                                 "written as \"?\")"))
                     .arg(each.join(QStringLiteral(" ")));
    }
    if (recipe[BRWRecordKeys::Notes].toString().size() >= L::Tail::notes.width)
        parts << Localized_String(QStringLiteral("the notes after their first %1 characters"))
                     .arg(L::Tail::notes.width - 1);
    if (back.isDictionary())
        nameChangedValues(recipe, back, ParsedRecipeMapping::recipeFor(back, BRWImportLibraries()), parts);
    return parts;
}

} // namespace

QStringList BRWRecExportReport::partsNotCarried(const Value &recipe)
{
    const BRWRecipeView view(recipe);
    QStringList parts;
    if (view.steepDuration_min() > 0)
        parts << Localized_String(QStringLiteral("the hop stand"));
    if (view.yeasts().size() > 1)
        parts << Localized_String(QStringLiteral("the yeasts after the first"));
    for (const Value &hop : view.hops().items()) {
        if (BRWAdditionView(hop).formName().startsWith(QLatin1String("Bagged"))) {
            parts << Localized_String(QStringLiteral("the bagged hop forms"));
            break;
        }
    }
    const bool salted = std::any_of(BRWWaterInWort::kIons.begin(), BRWWaterInWort::kIons.end(),
        [&](const BRWWaterInWort::Ion &ion) { return BRWWaterInWort::fromSalts(ion, recipe) > 0; });
    if (salted)
        parts << Localized_String(QStringLiteral("the water salts"));
    if (!view.mashSteps().isEmpty())
        parts << Localized_String(QStringLiteral("the mash schedule (it comes back as text in the notes)"));
    parts << valuesNotCarried(recipe);
    return parts;
}
