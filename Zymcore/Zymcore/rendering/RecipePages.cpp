// SPDX-License-Identifier: GPL-3.0-or-later
#include "rendering/RecipePages.h"

#include "rendering/BRWHTML.h"

#include "calculations/BRWBatchActualsView.h"
#include "calculations/BRWBatchView.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BRWVolumeValueTransformer.h"
#include "calculations/NSStringExtensions.h"
#include "platform/NumberText.h"
#include "platform/UserDefaults.h"
#include "rendering/BRWPageNeighbours.h"
#include "rendering/BRWPageText.h"
#include "rendering/BRWRecipeRows.h"
#include "rendering/BRWTemplateValues.h"

#include <cmath>
#include <utility>

namespace Key = BRWRecordKeys;

using Text = BRWPageText;

namespace
{

// Captions whose English text is not simply the key without "Text", split before capitals.
const std::pair<const char *, const char *> kCaptionExceptions[] = {
    { "SelectedStyleAndTargetSpecs", "Selected Style and Target Specs" },
    { "ExpectedPreBoilGravityText", "Expected Pre-Boil Gravity" },
    { "TargetPreBoilGravityText", "Target Pre-Boil Gravity" },
    { "ActualPreBoilGravityText", "Actual Pre-Boil Gravity" },
    { "UsingText", "using" },
    { "BUGURatioText", "BU:GU ratio" },
    { "TargetFermentationTemperatureText", "Target Fermentation Temp" },
    { "ActualFermentationTemperatureText", "Actual Fermentation Temp" },
    { "YeastUsageText", "Used" },
    { "MashPhText", "Mash pH" },
    { "PhAdjustedWithText", "pH Adjusted with" },
    { "TotalCalciumText", "Total Calcium (ppm)" },
    { "TotalMagnesiumText", "Total Magnesium (ppm)" },
    { "TotalSodiumText", "Total Sodium (ppm)" },
    { "TotalSulfateText", "Total Sulfate (ppm)" },
    { "TotalChlorideText", "Total Chloride (ppm)" },
    { "TotalBicarbonateText", "Total Bicarbonate (ppm)" },
    { "ForText", "for" },
    { "MinutesText", "minutes" },
};

const char *const kColonCaptions[] = {
    "MinimumOGText",
    "MaximumOGText",
    "MinimumFGText",
    "MaximumFGText",
    "MinimumIBUText",
    "MaximumIBUText",
    "MinimumColorText",
    "MaximumColorText",
    "WortVolumeBeforeBoilText",
    "TargetWortVolumeBeforeBoilText",
    "ActualWortVolumeBeforeBoilText",
    "WortVolumeAfterBoilText",
    "TargetWortVolumeAfterBoilText",
    "ActualWortVolumeAfterBoilText",
    "VolumeTransferredText",
    "TargetVolumeTransferredText",
    "ActualVolumeTransferredText",
    "WaterAddedToFermenterText",
    "VolumeAtPitchingText",
    "TargetVolumeAtPitchingText",
    "ActualVolumeAtPitchingText",
    "VolumeOfFinishedBeerText",
    "TargetVolumeOfFinishedBeerText",
    "ActualVolumeOfFinishedBeerText",
    "ExpectedPreBoilGravityText",
    "TargetPreBoilGravityText",
    "ActualPreBoilGravityText",
    "ExpectedOGText",
    "TargetOGText",
    "ActualOGText",
    "ExpectedFGText",
    "TargetFGText",
    "ActualFGText",
    "ApparentAttenuationText",
    "TargetApparentAttenuationText",
    "ActualApparentAttenuationText",
    "ExpectedABVText",
    "TargetABVText",
    "ActualABVText",
    "ExpectedABWText",
    "TargetABWText",
    "ActualABWText",
    "ExpectedIBUText",
    "TargetIBUText",
    "ActualIBUText",
    "ExpectedColorText",
    "TargetColorText",
    "ActualColorText",
    "BUGURatioText",
    "ApproxColorText",
    "MashEfficiencyText",
    "TargetMashEfficiencyText",
    "ActualMashEfficiencyText",
    "BoilDurationText",
    "FermentationTemperatureText",
    "TargetFermentationTemperatureText",
    "ActualFermentationTemperatureText",
    "TargetProfileText",
    "MashPhText",
    "PhAdjustedWithText",
    "TotalCalciumText",
    "TotalMagnesiumText",
    "TotalSodiumText",
    "TotalSulfateText",
    "TotalChlorideText",
    "TotalBicarbonateText",
    "MashTypeText",
    "ScheduleNameText",
    "StepText",
};

const char *const kPlainCaptions[] = {
    "SelectedStyleAndTargetSpecs",
    "RecipeOverviewText",
    "UsingText",
    "FermentablesText",
    "IngredientText",
    "AmountText",
    "WhenText",
    "HopsText",
    "VarietyText",
    "AlphaText",
    "FormText",
    "OtherIngredientsText",
    "YeastsText",
    "YeastStrainText",
    "YeastUsageText",
    "WaterProfileText",
    "MashScheduleText",
    "StepTypeText",
    "TemperatureText",
    "DurationText",
    "ForText",
    "MinutesText",
    "RecipeNotesText",
    "GeneralNotesText",
    "MashNotesText",
    "BoilNotesText",
    "FermentationNotesText",
    "PackagingNotesText",
    "TastingNotesText",
    "DatesText",
};

QString englishCaption(const QString &key)
{
    for (const auto &[k, english] : kCaptionExceptions) {
        if (key == QLatin1String(k))
            return QString::fromLatin1(english);
    }
    QString base = key.endsWith(QLatin1String("Text")) ? key.chopped(4) : key;
    QString english;
    for (qsizetype i = 0; i < base.size(); ++i) {
        if (i > 0 && base.at(i).isUpper() && base.at(i - 1).isLower())
            english += u' ';
        english += base.at(i);
    }
    return english;
}

QString caption(const QString &key)
{
    return Text::localized(englishCaption(key).toUtf8().constData());
}

QString caption(const char *key)
{
    return caption(QString::fromLatin1(key));
}

void fillCaptions(BRWTemplateValues &values)
{
    for (const char *key : kColonCaptions)
        values.setText(QString::fromLatin1(key), NSStringExtensions::stringByAppendingColon(caption(key)));
    for (const char *key : kPlainCaptions)
        values.setText(QString::fromLatin1(key), caption(key));
}

void fillDates(const Value &batch, BRWTemplateValues &values)
{
    for (const QString &key : { Key::DateBrewed, Key::DateRacked, Key::DatePackaged, Key::DateReady }) {
        values.setFigure(key, Text::date(batch[key]));
        values.setText(
            key + QStringLiteral("Text"), NSStringExtensions::stringByAppendingColon(caption(key)));
    }
    if (batch.contains(Key::BatchTitle))
        values.setText(Key::BatchTitle, BRWBatchView(batch).title());
}

void fillStyle(const Value &recipe, BRWTemplateValues &values)
{
    const BRWRecipeView view(recipe);
    const Value style = BRWPageNeighbours::styleWithUUID(view.styleUUID(), int(view.styleGuidelinesSource()));
    // The style's ranges show under their own keys.
    for (const QString &key : { Key::MinIBU, Key::MaxIBU })
        values.setFigure(key, style[key].toString());
    for (const QString &key : { Key::MinOG, Key::MaxOG, Key::MinFG, Key::MaxFG })
        values.setFigure(key, Text::gravity(style[key]));
    for (const QString &key : { Key::MinColor, Key::MaxColor })
        values.setFigure(key, Text::beerColor(style[key]));
    values.setText(Key::Category, style[Key::Category].toString());
    // The style's name beside its number ("10A American Pale Ale").
    values.setText(QStringLiteral("StyleName"), style[Key::Name].toString());
    // Without a chosen style there are no ranges to aim at: the page leaves them out.
    values.setMarkup(QStringLiteral("StyleRangesHidden"),
        style[Key::UUID].toString().isEmpty() ? QStringLiteral(" hidden") : QString());
}

QString nameByDefault(const QString &defaultKey, std::initializer_list<const char *> names, bool localize)
{
    const long long index = UserDefaults::standard().integer(defaultKey);
    if (index < 0 || index >= qsizetype(names.size()))
        return QString::fromLatin1("");
    const char *name = *(names.begin() + index);
    return localize ? Text::localized(name) : QString::fromLatin1(name);
}

void fillStatistics(const Value &recipe, BRWTemplateValues &values)
{
    // The recipe's figures show under their own keys, from their stored texts.
    for (const QString &key :
        { Key::ExpectedPreBoilGravity, Key::ExpectedOriginalGravity, Key::ExpectedFinalGravity })
        values.setFigure(key, Text::gravity(recipe[key]));
    for (const QString &key : { Key::PreBoilWortVolume, Key::FinalWortVolume, Key::VolumeToFermenter,
             Key::VolumeAtPitching, Key::FinalBatchVolume })
        values.setFigure(key, Text::volume(recipe[key]));
    // The water added is listed among the batch volumes and reads in their unit ("0.50 US gals",
    // not "2.0 qts" under "5.00 US gals").
    values.setFigure(Key::VolumeWaterAdded,
        BRWVolumeValueTransformer::convertForDisplay(
            recipe[Key::VolumeWaterAdded], recipe[Key::VolumeAtPitching]));
    values.setFigure(Key::ExpectedColor, Text::beerColor(recipe[Key::ExpectedColor]));
    values.setFigure(Key::FermentationTemperature, Text::temperature(recipe[Key::FermentationTemperature]));
    for (const QString &key :
        { Key::ApparentAttenuation, Key::ExpectedABV, Key::ExpectedABW, Key::MashEfficiency })
        values.setFigure(key, BRWHTML::trimToOneDecimalPlaceAppendingPercent(recipe[key]));
    values.setFigure(Key::ExpectedIBU, BRWHTML::trimToOneDecimalPlace(recipe[Key::ExpectedIBU]));

    // Bitterness per gravity point, only where both are meaningful.
    const BRWRecipeView view(recipe);
    const float ibu = float(view.expectedIBU());
    const float og = float(view.expectedOriginalGravity_sg());
    const bool bitter = std::nearbyint(double(ibu) * 10.0) > 0; // above 0 at one decimal
    QString ratio = QStringLiteral("-");
    if (bitter && og > 1.001f)
        ratio = Text::localizedFloat(ibu / ((og - 1.0f) * 1000.0f), 2);
    values.setFigure(QStringLiteral("BUGURatio"), ratio);
    values.setFigure(QStringLiteral("Formula"),
        nameByDefault(Key::HopFormulaDefault, { "Tinseth", "Daniels", "Rager", "Garetz" }, false));
    values.setFigure(QStringLiteral("ColorFormula"),
        nameByDefault(Key::BeerColorFormulaDefault, { "Morey", "Daniels", "Mosher", "Viggiano" }, false));
    const QString boil = BRWHTML::trimToOneDecimalPlace(recipe[Key::BoilDuration]);
    values.setFigure(Key::BoilDuration, boil + QStringLiteral(" mins"));
}

void fillMeasured(const Value &actuals, BRWTemplateValues &values)
{
    // Each measured figure shows from its stored text under the page's key `to`.
    struct Shown {
        const QString &from;
        QString to;
    };
    // A gravity reading of 1.001 or less was never taken.
    const BRWBatchActualsView measured(actuals);
    const struct {
        double reading;
        Shown shown;
    } gravities[]
        = { { measured.preBoilGravity_sg(), { Key::PreBoilGrav, QStringLiteral("ActualPreBoilGravity") } },
              { measured.og_sg(), { Key::OG, QStringLiteral("ActualOriginalGravity") } },
              { measured.fg_sg(), { Key::FG, QStringLiteral("ActualFinalGravity") } } };
    for (const auto &[reading, shown] : gravities)
        values.setFigure(
            shown.to, reading >= 1.001 ? Text::gravity(actuals[shown.from]) : Text::localized("-No Record-"));
    const Shown volumes[] = { { Key::PreBoilWortVolume, QStringLiteral("ActualPreBoilWortVolume") },
        { Key::FinalWortVolume, QStringLiteral("ActualFinalWortVolume") },
        { Key::VolumeToFermenter, QStringLiteral("ActualVolumeToFermenter") },
        { Key::VolumeAtPitching, QStringLiteral("ActualVolumeAtPitching") },
        { Key::FinalBatchVolume, QStringLiteral("ActualFinalBatchVolume") } };
    for (const auto &[from, to] : volumes)
        values.setFigure(to, Text::volume(actuals[from]));
    values.setFigure(QStringLiteral("ActualColor"), Text::beerColor(actuals[Key::Color]));
    // The measured efficiency has a key of its own, under which the page shows it too.
    const Shown percents[] = { { Key::ApparentAttenuation, QStringLiteral("ActualApparentAttenuation") },
        { Key::ABV, QStringLiteral("ActualABV") }, { Key::ABW, QStringLiteral("ActualABW") },
        { Key::ActualMashEfficiency, Key::ActualMashEfficiency } };
    for (const auto &[from, to] : percents)
        values.setFigure(to, BRWHTML::trimToOneDecimalPlaceAppendingPercent(actuals[from]));
    values.setFigure(QStringLiteral("ActualIBU"), BRWHTML::trimToOneDecimalPlace(actuals[Key::IBU]));
    values.setFigure(QStringLiteral("ActualFermentationTemperature"),
        Text::temperature(actuals[Key::FermentationTemperature]));
}

void fillWater(const Value &recipe, BRWTemplateValues &values)
{
    const BRWRecipeView view(recipe);
    const Value base = recipe.contains(Key::BaseWaterProfileUsedUUID)
        ? BRWPageNeighbours::waterWithUUID(view.baseWaterUUID())
        : Value();
    const float pre = float(view.preBoilWortVolume_ml());
    const float final = float(view.finalWortVolume_ml());
    const float toFermenter = float(view.volumeToFermenter_ml());
    const float added = float(view.volumeWaterAdded_ml());
    const float pitching = float(view.volumeAtPitching_ml());
    auto salt = [&](const QString &key) { return BRWPageText::number(recipe[key]); };
    // Each ion shows under its own key.
    const struct {
        const QString &ion;
        double fromSalts;
    } salts[] = {
        { Key::Sulfate, salt(Key::CaSO4) * 0.5576 + salt(Key::MgSO4) * 0.391 },
        { Key::Calcium, salt(Key::CaSO4) * 0.2327 + salt(Key::CaCl2) * 0.364 + salt(Key::CaCO3) * 0.4 },
        { Key::Magnesium, salt(Key::MgSO4) * 0.097 },
        { Key::Chloride, salt(Key::CaCl2) * 0.636 + salt(Key::NaCl) * 0.603 },
        { Key::Sodium, salt(Key::NaHCO3) * 0.274 + salt(Key::NaCl) * 0.397 },
        { Key::Carbonate, salt(Key::NaHCO3) * 0.714 + salt(Key::CaCO3) * 0.6 },
    };
    for (const auto &[ion, fromSalts] : salts) {
        const float w = float(BRWPageText::number(base[ion]));
        // The wort to the fermenter carries the water concentrated by the boil; added water not.
        const float fromWater = (toFermenter * ((pre / final) * w) + added * w) / pitching;
        const double total = double(fromWater) + fromSalts * 1000000.0;
        values.setText(ion, std::isfinite(total) ? NumberText::fixed(total, 0) : Text::dash());
    }
    const Value target = recipe.contains(Key::TargetWaterProfileUsedUUID)
        ? BRWPageNeighbours::waterWithUUID(view.targetWaterUUID())
        : Value();
    // The stored pH carries six decimals; the page shows the two a pH meter gives.
    values.setText(Key::MashpH, Text::localizedValue(recipe[Key::MashpH], 2));
    values.setText(Key::WaterProfileUsed,
        target.isDictionary() ? target[Key::Name].toString() : Text::localized("Unknown Target Water"));
}

void fillNotes(const Value &item, bool batch, BRWTemplateValues &values)
{
    // HTML pages show line breaks as breaks; the clipboard keeps the plain text as written.
    auto note = [&](const QString &key, const Value &text) {
        if (values.isHTML())
            values.setMarkup(key, BRWHTML::formattedForHTML(text.toString()));
        else
            values.setText(key, text.toString());
    };
    // The recipe's own notes read the same on a batch page as on the recipe page.
    const Value recipeNotes = BRWBatchView(item).modifiedRecipe()[Key::Notes];
    if (recipeNotes.isString() && batch)
        note(Key::Notes, recipeNotes);
    if (batch) {
        for (const QString &key :
            { Key::BatchNotes, Key::BoilNotes, Key::FermentationNotes, Key::PackagingNotes }) {
            if (item.contains(key))
                note(key, item[key]);
        }
        const QString &tasting = Key::TastingNotes;
        note(tasting, item.contains(tasting) ? item[tasting] : Value(""));
    } else if (item.contains(Key::Notes)) {
        note(Key::Notes, item[Key::Notes]);
    }
}

} // namespace

QString RecipePages::renderItemToHTML(const Value &item, int type)
{
    if (!item.isDictionary())
        return QString::fromLatin1("");
    const bool isBatch = type == BatchWeb || type == BatchClipboard;
    const bool web = type == RecipeWeb || type == BatchWeb;

    Value recipe = item;
    Value actuals;
    if (isBatch) {
        const BRWBatchView batch(item);
        recipe = batch.modifiedRecipe();
        actuals = batch.actuals();
        BRWPageNeighbours::recalculateBatch(item);
    }
    if (!recipe.isDictionary())
        return QString::fromLatin1("");
    BRWPageNeighbours::recalculateBeerRecipe(recipe);
    BRWPageNeighbours::sortIngredientsInRecipe(recipe);

    BRWTemplateValues values = BRWTemplateValues::fromRecord(
        recipe, web ? BRWTemplateValues::Form::HTML : BRWTemplateValues::Form::PlainText);
    fillCaptions(values);
    if (isBatch)
        fillDates(item, values);
    const BRWRecipeView view(std::as_const(recipe));
    values.setMarkup(
        QStringLiteral("BeerColorInHex"), BRWPageNeighbours::beerColourHex(view.expectedColor_srm()));
    fillStyle(recipe, values);
    values.setText(QStringLiteral("Gravity Unit"),
        UserDefaults::standard().integer(QStringLiteral("GravityUnits")) == 1 ? Text::localized("Plato")
                                                                              : Text::localized("SG"));
    values.setText(QStringLiteral("Color Unit"),
        UserDefaults::standard().integer(QStringLiteral("ColorUnit")) == 1 ? Text::localized("EBC")
                                                                           : Text::localized("SRM"));
    fillStatistics(recipe, values);
    if (isBatch)
        fillMeasured(actuals, values);
    BRWRecipeRows::fillRowLists(
        recipe, !web, NSStringExtensions::stringByAppendingColon(caption("StepText")), values);
    fillWater(recipe, values);
    const Value schedule = view.mashSchedule();
    if (schedule.contains(Key::ScheduleName))
        values.setText(Key::ScheduleName, schedule[Key::ScheduleName].toString());
    fillNotes(item, isBatch, values);
    if (web)
        BRWHTML::insertPageStyle(values);

    static const char *const pageTemplates[] = { "HTMLTemplate-Recipe", "HTMLTemplate-Batch",
        "HTMLTemplate-Recipe-Clipboard", "HTMLTemplate-Batch-Clipboard" };
    if (type < 0 || type > 3)
        return QString::fromLatin1("");
    return BRWHTML::renderPage(QString::fromLatin1(pageTemplates[type]), values);
}

QString RecipePages::renderRecipeToHTMLForWeb(const Value &recipe)
{
    return renderItemToHTML(recipe, RecipeWeb);
}

QString RecipePages::renderBatchToHTMLForWeb(const Value &batch)
{
    return renderItemToHTML(batch, BatchWeb);
}

QString RecipePages::renderRecipeToStringForClipboard(const Value &recipe)
{
    return renderItemToHTML(recipe, RecipeClipboard);
}
