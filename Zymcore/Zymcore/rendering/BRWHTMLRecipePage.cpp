// SPDX-License-Identifier: GPL-3.0-or-later
// The recipe and batch pages, in HTML for the viewer, printing and export, and as plain text for
// the clipboard. The item is recalculated and its additions sorted in place first; the page's
// values start from the recipe's own texts and add captions, display texts, rows and water.
#include "rendering/BRWHTML.h"

#include "calculations/BRWVolumeValueTransformer.h"
#include "calculations/NSStringExtensions.h"
#include "platform/NumberText.h"
#include "platform/UserDefaults.h"
#include "rendering/BRWPageNeighbours.h"
#include "rendering/BRWPageText.h"
#include "rendering/BRWRecipeRows.h"
#include "rendering/BRWTemplateValues.h"

#include <cmath>

using Text = BRWPageText;

namespace {

// Captions whose English text is not simply the key without "Text", split before capitals.
const std::pair<const char *, const char *> kCaptionExceptions[] = {
    {"SelectedStyleAndTargetSpecs", "Selected Style and Target Specs"},
    {"ExpectedPreBoilGravityText", "Expected Pre-Boil Gravity"},
    {"TargetPreBoilGravityText", "Target Pre-Boil Gravity"},
    {"ActualPreBoilGravityText", "Actual Pre-Boil Gravity"},
    {"UsingText", "using"},
    {"BUGURatioText", "BU:GU ratio"},
    {"TargetFermentationTemperatureText", "Target Fermentation Temp"},
    {"ActualFermentationTemperatureText", "Actual Fermentation Temp"},
    {"YeastUsageText", "Used"},
    {"MashPhText", "Mash pH"},
    {"PhAdjustedWithText", "pH Adjusted with"},
    {"TotalCalciumText", "Total Calcium (ppm)"},
    {"TotalMagnesiumText", "Total Magnesium (ppm)"},
    {"TotalSodiumText", "Total Sodium (ppm)"},
    {"TotalSulfateText", "Total Sulfate (ppm)"},
    {"TotalChlorideText", "Total Chloride (ppm)"},
    {"TotalBicarbonateText", "Total Bicarbonate (ppm)"},
    {"ForText", "for"},
    {"MinutesText", "minutes"},
};

// Keys of captions that stand before a value and therefore get a colon. A key belongs in this list
// or in kPlainCaptions, not both, because the plain captions are stored second and would replace
// the one with the colon.
const char *const kColonCaptions[] = {
    "MinimumOGText", "MaximumOGText", "MinimumFGText", "MaximumFGText", "MinimumIBUText", "MaximumIBUText",
    "MinimumColorText", "MaximumColorText", "WortVolumeBeforeBoilText", "TargetWortVolumeBeforeBoilText",
    "ActualWortVolumeBeforeBoilText", "WortVolumeAfterBoilText", "TargetWortVolumeAfterBoilText",
    "ActualWortVolumeAfterBoilText", "VolumeTransferredText", "TargetVolumeTransferredText",
    "ActualVolumeTransferredText", "WaterAddedToFermenterText", "VolumeAtPitchingText", "TargetVolumeAtPitchingText",
    "ActualVolumeAtPitchingText", "VolumeOfFinishedBeerText", "TargetVolumeOfFinishedBeerText",
    "ActualVolumeOfFinishedBeerText", "ExpectedPreBoilGravityText", "TargetPreBoilGravityText",
    "ActualPreBoilGravityText", "ExpectedOGText", "TargetOGText", "ActualOGText", "ExpectedFGText", "TargetFGText",
    "ActualFGText", "ApparentAttenuationText", "TargetApparentAttenuationText", "ActualApparentAttenuationText",
    "ExpectedABVText", "TargetABVText", "ActualABVText", "ExpectedABWText", "TargetABWText", "ActualABWText",
    "ExpectedIBUText", "TargetIBUText", "ActualIBUText", "ExpectedColorText", "TargetColorText", "ActualColorText",
    "BUGURatioText", "ApproxColorText", "MashEfficiencyText", "TargetMashEfficiencyText", "ActualMashEfficiencyText",
    "BoilDurationText", "FermentationTemperatureText", "TargetFermentationTemperatureText",
    "ActualFermentationTemperatureText", "TargetProfileText", "MashPhText", "PhAdjustedWithText", "TotalCalciumText",
    "TotalMagnesiumText", "TotalSodiumText", "TotalSulfateText", "TotalChlorideText", "TotalBicarbonateText",
    "MashTypeText", "ScheduleNameText", "StepText",
};

// Keys of captions shown without a colon, such as section titles, column headings and the small
// words "using", "for" and "minutes". The captions of the four batch dates are in neither list;
// fillDates makes them.
const char *const kPlainCaptions[] = {
    "SelectedStyleAndTargetSpecs", "RecipeOverviewText", "UsingText", "FermentablesText", "IngredientText",
    "AmountText", "WhenText", "HopsText", "VarietyText", "AlphaText", "FormText", "OtherIngredientsText",
    "YeastsText", "YeastStrainText", "YeastUsageText", "WaterProfileText", "MashScheduleText", "StepTypeText",
    "TemperatureText", "DurationText", "ForText", "MinutesText", "RecipeNotesText", "GeneralNotesText",
    "MashNotesText", "BoilNotesText", "FermentationNotesText", "PackagingNotesText", "TastingNotesText", "DatesText",
};

// Derives the English caption from the key, so most keys need no text of their own. The exceptions
// are tried first. Otherwise "WortVolumeBeforeBoilText" loses its last four letters and is split
// into "Wort Volume Before Boil". A key without "Text" at its end, like "DateBrewed", is split as
// it stands.
QString englishCaption(const QString &key)
{
    for (const auto &[k, english] : kCaptionExceptions) {
        if (key == QLatin1String(k))
            return QString::fromLatin1(english);
    }
    QString base = key.endsWith(QLatin1String("Text")) ? key.chopped(4) : key;
    QString english;
    for (qsizetype i = 0; i < base.size(); ++i) {
        // A space goes in only where a capital follows a small letter, which keeps abbreviations
        // whole: "TargetOG" becomes "Target OG", not "Target O G".
        if (i > 0 && base.at(i).isUpper() && base.at(i - 1).isLower())
            english += u' ';
        english += base.at(i);
    }
    return english;
}

// The English caption doubles as the text that is looked up for translation, so renaming a key
// without an exception entry can lose its translation. The temporary UTF-8 bytes live until the
// call returns.
QString caption(const char *key)
{
    return Text::localized(englishCaption(QString::fromLatin1(key)).toUtf8().constData());
}

// Stores both lists of captions under their keys; the colon is added after translation, so the
// translated texts do not contain one.
void fillCaptions(BRWTemplateValues &values)
{
    for (const char *key : kColonCaptions)
        values.setText(QString::fromLatin1(key), NSStringExtensions::stringByAppendingColon(caption(key)));
    for (const char *key : kPlainCaptions)
        values.setText(QString::fromLatin1(key), caption(key));
}

// A date's key is the same in the batch and on the page, and its caption goes under the key with
// "Text" appended: "DateBrewed" and "DateBrewedText". The batch title is set just when the batch
// has one.
void fillDates(const Value &batch, BRWTemplateValues &values)
{
    for (const char *key : {"DateBrewed", "DateRacked", "DatePackaged", "DateReady"}) {
        const QString k = QString::fromLatin1(key);
        values.setText(k, Text::date(batch[k]));
        values.setText(k + QStringLiteral("Text"), NSStringExtensions::stringByAppendingColon(caption(key)));
    }
    if (batch.contains(QStringLiteral("BatchTitle")))
        values.setText(QStringLiteral("BatchTitle"), batch["BatchTitle"].toString());
}

// Looks up the style by its identifier together with the guidelines source. Bitterness limits are
// shown as stored, while gravity and colour limits go through the formatters that the recipe's own
// figures use, so the ranges can be compared with them.
void fillStyle(const Value &recipe, BRWTemplateValues &values)
{
    const Value style = BRWPageNeighbours::styleWithUUID(recipe["StyleUUID"].toString(),
                                                         int(BRWPageText::number(recipe["StyleGuidelinesSource"])));
    values.setText(QStringLiteral("MinIBU"), style["MinIBU"].toString());
    values.setText(QStringLiteral("MaxIBU"), style["MaxIBU"].toString());
    for (const char *key : {"MinOG", "MaxOG", "MinFG", "MaxFG"})
        values.setText(QString::fromLatin1(key), Text::gravity(style[key]));
    for (const char *key : {"MinColor", "MaxColor"})
        values.setText(QString::fromLatin1(key), Text::beerColor(style[key]));
    values.setText(QStringLiteral("Category"), style["Category"].toString());
    // The style's name beside its number ("10A American Pale Ale").
    values.setText(QStringLiteral("StyleName"), style["Name"].toString());
    // Without a chosen style there are no ranges to aim at: the page leaves them out.
    values.setMarkup(QStringLiteral("StyleRangesHidden"),
                     style["UUID"].toString().isEmpty() ? QStringLiteral(" hidden") : QString());
}

// Turns a numeric setting into the name at that position, so the order of the names is tied to the
// stored numbers. An index below 0 or past the end gives an empty text. Without "localize" the
// name is shown untranslated, which suits formula names.
QString nameByDefault(const char *defaultKey, std::initializer_list<const char *> names, bool localize)
{
    const long long index = UserDefaults::standard().integer(QString::fromLatin1(defaultKey));
    if (index < 0 || index >= qsizetype(names.size()))
        return QString::fromLatin1("");
    const char *name = *(names.begin() + index);
    return localize ? Text::localized(name) : QString::fromLatin1(name);
}

// Needs a recalculated recipe. Many keys here are also fields of the recipe record, so these calls
// replace the raw numbers the values started with by texts with units and sensible rounding.
void fillStatistics(const Value &recipe, BRWTemplateValues &values)
{
    for (const char *key : {"ExpectedPreBoilGravity", "ExpectedOriginalGravity", "ExpectedFinalGravity"})
        values.setText(QString::fromLatin1(key), Text::gravity(recipe[key]));
    for (const char *key : {"PreBoilWortVolume", "FinalWortVolume", "VolumeToFermenter", "VolumeAtPitching",
                            "FinalBatchVolume"})
        values.setText(QString::fromLatin1(key), Text::volume(recipe[key]));
    // The water added is listed among the batch volumes and reads in their unit ("0.50 US gals",
    // not "2.0 qts" under "5.00 US gals").
    values.setText(QStringLiteral("VolumeWaterAdded"),
                   BRWVolumeValueTransformer::convertForDisplay(recipe["VolumeWaterAdded"], recipe["VolumeAtPitching"]));
    values.setText(QStringLiteral("ExpectedColor"), Text::beerColor(recipe["ExpectedColor"]));
    values.setText(QStringLiteral("FermentationTemperature"), Text::temperature(recipe["FermentationTemperature"]));
    for (const char *key : {"ApparentAttenuation", "ExpectedABV", "ExpectedABW", "MashEfficiency"})
        values.setText(QString::fromLatin1(key), BRWHTML::trimToOneDecimalPlaceAppendingPercent(recipe[key]));
    values.setText(QStringLiteral("ExpectedIBU"), BRWHTML::trimToOneDecimalPlace(recipe["ExpectedIBU"]));

    // Bitterness per gravity point, only where both are meaningful.
    const float ibu = float(BRWPageText::number(recipe["ExpectedIBU"]));
    // The ratio is the bitterness divided by the gravity points: 40 IBU at a gravity of 1.050 is
    // 40 / 50, shown as 0.80. With no bitterness to one decimal (0.04, for example) or a gravity
    // of 1.001 or less it stays "-", which also keeps the divisor away from zero.
    const float og = float(BRWPageText::number(recipe["ExpectedOriginalGravity"]));
    const bool bitter = std::nearbyint(double(ibu) * 10.0) > 0; // above 0 at one decimal
    QString ratio = QStringLiteral("-");
    if (bitter && og > 1.001f)
        ratio = Text::localizedFloat(ibu / ((og - 1.0f) * 1000.0f), 2);
    values.setText(QStringLiteral("BUGURatio"), ratio);
    // The names stand in the order of the stored setting, the same order as on the instructions
    // page.
    values.setText(QStringLiteral("Formula"), nameByDefault("HopFormula", {"Tinseth", "Daniels", "Rager", "Garetz"}, false));
    values.setText(QStringLiteral("ColorFormula"),
                   nameByDefault("BeerColorFormula", {"Morey", "Daniels", "Mosher", "Viggiano"}, false));
    // The duration keeps one decimal here, so an hour reads "60.0 mins".
    const QString boil = BRWHTML::trimToOneDecimalPlace(recipe["BoilDuration"]);
    values.setText(QStringLiteral("BoilDuration"), boil + QStringLiteral(" mins"));
}

// Copies the brew day's measured figures to keys that begin with "Actual". The measurements share
// names such as "PreBoilWortVolume" with the recipe's figures, so storing them under their own
// names would overwrite the planned values on the same page.
void fillMeasured(const Value &actuals, BRWTemplateValues &values)
{
    const std::pair<const char *, const char *> gravities[] = {
        {"PreBoilGrav", "ActualPreBoilGravity"}, {"OG", "ActualOriginalGravity"}, {"FG", "ActualFinalGravity"}};
    for (const auto &[from, to] : gravities) {
        // A gravity below 1.001 is taken as not entered: 1.000 or 0 shows "-No Record-", 1.012 is
        // shown as measured. A NaN fails the comparison and also counts as not entered.
        const bool measured = BRWPageText::number(actuals[from]) >= 1.001;
        values.setText(QString::fromLatin1(to), measured ? Text::gravity(actuals[from]) : Text::localized("-No Record-"));
    }
    const std::pair<const char *, const char *> volumes[] = {
        {"PreBoilWortVolume", "ActualPreBoilWortVolume"}, {"FinalWortVolume", "ActualFinalWortVolume"},
        {"VolumeToFermenter", "ActualVolumeToFermenter"}, {"VolumeAtPitching", "ActualVolumeAtPitching"},
        {"FinalBatchVolume", "ActualFinalBatchVolume"}};
    // Volumes, colour and percentages have no such test and go straight to their formatters.
    for (const auto &[from, to] : volumes)
        values.setText(QString::fromLatin1(to), Text::volume(actuals[from]));
    values.setText(QStringLiteral("ActualColor"), Text::beerColor(actuals["Color"]));
    const std::pair<const char *, const char *> percents[] = {
        {"ApparentAttenuation", "ActualApparentAttenuation"}, {"ABV", "ActualABV"}, {"ABW", "ActualABW"},
        {"ActualMashEfficiency", "ActualMashEfficiency"}};
    for (const auto &[from, to] : percents)
        values.setText(QString::fromLatin1(to), BRWHTML::trimToOneDecimalPlaceAppendingPercent(actuals[from]));
    values.setText(QStringLiteral("ActualIBU"), BRWHTML::trimToOneDecimalPlace(actuals["IBU"]));
    values.setText(QStringLiteral("ActualFermentationTemperature"), Text::temperature(actuals["FermentationTemperature"]));
}

// Works out the ions in the wort at pitching from the base water and the added salts, and names
// the target profile. The ions have the same keys in the water profile and on the page.
void fillWater(const Value &recipe, BRWTemplateValues &values)
{
    // Without a base profile an empty Value stands in, so the ion lookups below still have
    // something to read from.
    const Value base = recipe.contains(QStringLiteral("BaseWaterProfileUsedUUID"))
        ? BRWPageNeighbours::waterWithUUID(recipe["BaseWaterProfileUsedUUID"].toString())
        : Value();
    const float pre = float(BRWPageText::number(recipe["PreBoilWortVolume"]));
    const float final = float(BRWPageText::number(recipe["FinalWortVolume"]));
    const float toFermenter = float(BRWPageText::number(recipe["VolumeToFermenter"]));
    const float added = float(BRWPageText::number(recipe["VolumeWaterAdded"]));
    const float pitching = float(BRWPageText::number(recipe["VolumeAtPitching"]));
    // Reads the salts from the plain keys such as "CaSO4", not from the "InGrammes" keys the
    // instructions page lists.
    auto salt = [&](const char *key) { return BRWPageText::number(recipe[key]); };
    // Each row sums what the salts contribute to one ion, with a factor per salt. A salt can count
    // in two rows, as "CaSO4" does for sulfate and calcium, so a new salt has to be added to each
    // row it affects.
    const std::pair<const char *, double> salts[] = {
        {"Sulfate", salt("CaSO4") * 0.5576 + salt("MgSO4") * 0.391},
        {"Calcium", salt("CaSO4") * 0.2327 + salt("CaCl2") * 0.364 + salt("CaCO3") * 0.4},
        {"Magnesium", salt("MgSO4") * 0.097},
        {"Chloride", salt("CaCl2") * 0.636 + salt("NaCl") * 0.603},
        {"Sodium", salt("NaHCO3") * 0.274 + salt("NaCl") * 0.397},
        {"Carbonate", salt("NaHCO3") * 0.714 + salt("CaCO3") * 0.6},
    };
    for (const auto &[ion, fromSalts] : salts) {
        // With 50 in the base water, 30 before the boil, 25 after it, 20 to the fermenter, 5 added
        // and 25 at pitching, the boil raises 50 to 60, and the mix is (20 * 60 + 5 * 50) / 25 =
        // 58.
        const float w = float(BRWPageText::number(base[ion]));
        // The wort to the fermenter carries the water concentrated by the boil; added water not.
        const float fromWater = (toFermenter * ((pre / final) * w) + added * w) / pitching;
        // The salts are fractions and the water is in parts per million, hence the factor of a
        // million: 0.0001 of "CaSO4" adds 55.76 to the sulfate. Zero volumes make the division
        // yield infinity or NaN, which the next line shows as a dash.
        const double total = double(fromWater) + fromSalts * 1000000.0;
        values.setText(QString::fromLatin1(ion), std::isfinite(total) ? NumberText::fixed(total, 0) : Text::dash());
    }
    // An absent key and a lookup that gives no dictionary end the same way, with the "Unknown
    // Target Water" text below.
    const Value target = recipe.contains(QStringLiteral("TargetWaterProfileUsedUUID"))
        ? BRWPageNeighbours::waterWithUUID(recipe["TargetWaterProfileUsedUUID"].toString())
        : Value();
    // The stored pH carries six decimals; the page shows the two a pH meter gives.
    values.setText(QStringLiteral("MashpH"), Text::localizedValue(recipe["MashpH"], 2));
    values.setText(QStringLiteral("WaterProfileUsed"),
                   target.isDictionary() ? target["Name"].toString() : Text::localized("Unknown Target Water"));
}

// Stores the free texts a user wrote. On a batch page "Notes" comes from the batch's recipe and
// the other notes from the batch itself; on a recipe page there is just "Notes".
void fillNotes(const Value &item, bool batch, BRWTemplateValues &values)
{
    // HTML pages show line breaks as breaks; the clipboard keeps the plain text as written.
    auto note = [&](const QString &key, const Value &text) {
        // formattedForHTML escapes the text before it adds the break tags, so its result must be
        // stored as markup. Plain text form takes the note unchanged.
        if (values.isHTML())
            values.setMarkup(key, BRWHTML::formattedForHTML(text.toString()));
        else
            values.setText(key, text.toString());
    };
    // The recipe's own notes read the same on a batch page as on the recipe page.
    if (item["ModifiedRecipe"]["Notes"].isString() && batch)
        note(QStringLiteral("Notes"), item["ModifiedRecipe"]["Notes"]);
    if (batch) {
        for (const char *key : {"BatchNotes", "BoilNotes", "FermentationNotes", "PackagingNotes"}) {
            if (item.contains(QString::fromLatin1(key)))
                note(QString::fromLatin1(key), item[key]);
        }
        // Tasting notes are stored even when the batch has none, as an empty text, whereas the
        // other batch notes are left unset when absent.
        note(QStringLiteral("TastingNotes"), item.contains(QStringLiteral("TastingNotes")) ? item["TastingNotes"] : Value(""));
    } else if (item.contains(QStringLiteral("Notes"))) {
        note(QStringLiteral("Notes"), item["Notes"]);
    }
}

} // namespace

// The common path of the web and clipboard pages. The type decides three things: where the recipe
// is found, whether values are HTML or plain text, and which template is used. The result is ""
// when the item or its recipe is not a dictionary, or when there is no template for the type.
QString BRWHTML::renderItemToHTML(const Value &item, int type)
{
    if (!item.isDictionary())
        return QString::fromLatin1("");
    const bool isBatch = type == BatchWeb || type == BatchClipboard;
    const bool web = type == RecipeWeb || type == BatchWeb;

    // No deep copy is taken here, unlike on the instructions page, so the recalculation and
    // sorting below act on the caller's item.
    Value recipe = item;
    Value actuals;
    if (isBatch) {
        recipe = item["ModifiedRecipe"];
        actuals = item["Actuals"];
        // The batch is recalculated before its recipe is, and before the measured figures are read
        // by fillMeasured further down.
        BRWPageNeighbours::recalculateBatch(item);
    }
    if (!recipe.isDictionary())
        return QString::fromLatin1("");
    BRWPageNeighbours::recalculateBeerRecipe(recipe);
    BRWPageNeighbours::sortIngredientsInRecipe(recipe);

    // The values begin with the recipe's own fields as text, so this must come first: the steps
    // below replace many of them by display texts, and in the opposite order the raw numbers would
    // win.
    BRWTemplateValues values = BRWTemplateValues::fromRecord(
        recipe, web ? BRWTemplateValues::Form::HTML : BRWTemplateValues::Form::PlainText);
    fillCaptions(values);
    if (isBatch)
        fillDates(item, values);
    values.setMarkup(QStringLiteral("BeerColorInHex"),
                     BRWPageNeighbours::beerColourHex(BRWPageText::number(recipe["ExpectedColor"])));
    fillStyle(recipe, values);
    // The setting 1 selects Plato and any other number SG. The colour unit below works the same
    // way, with 1 for EBC and SRM otherwise. These two keys contain a space.
    values.setText(QStringLiteral("Gravity Unit"),
                   UserDefaults::standard().integer(QStringLiteral("GravityUnits")) == 1 ? Text::localized("Plato")
                                                                                        : Text::localized("SG"));
    values.setText(QStringLiteral("Color Unit"),
                   UserDefaults::standard().integer(QStringLiteral("ColorUnit")) == 1 ? Text::localized("EBC")
                                                                                      : Text::localized("SRM"));
    fillStatistics(recipe, values);
    if (isBatch)
        fillMeasured(actuals, values);
    // The rows repeat the step caption, so it is made once here with its colon and passed in. The
    // second argument asks for the clipboard form.
    BRWRecipeRows::fillRowLists(recipe, !web, NSStringExtensions::stringByAppendingColon(caption("StepText")), values);
    fillWater(recipe, values);
    if (recipe["MashSchedule"].contains(QStringLiteral("ScheduleName")))
        values.setText(QStringLiteral("ScheduleName"), recipe["MashSchedule"]["ScheduleName"].toString());
    fillNotes(item, isBatch, values);
    // Plain text has no use for a style sheet, so just the web forms load it.
    if (web)
        insertPageStyle(values);

    // The type is used as the index, so the order of these names is tied to the numeric values of
    // the page types: web recipe, web batch, clipboard recipe, clipboard batch. The range test
    // must stay ahead of the lookup.
    static const char *const pageTemplates[] = {"HTMLTemplate-Recipe", "HTMLTemplate-Batch",
                                                "HTMLTemplate-Recipe-Clipboard", "HTMLTemplate-Batch-Clipboard"};
    if (type < 0 || type > 3)
        return QString::fromLatin1("");
    const QString page = loadTemplate(QString::fromLatin1(pageTemplates[type]));
    if (page.isNull())
        return QString::fromLatin1("");
    return replaceKeysInString(page, values.dictionary());
}

// Takes a recipe record itself; a batch goes to the next method, which finds the recipe inside it.
QString BRWHTML::renderRecipeToHTMLForWeb(const Value &recipe)
{
    return renderItemToHTML(recipe, RecipeWeb);
}

QString BRWHTML::renderBatchToHTMLForWeb(const Value &batch)
{
    return renderItemToHTML(batch, BatchWeb);
}

// Runs through the same steps as the web page, so both show the same figures, but the values are
// kept as plain text.
QString BRWHTML::renderRecipeToStringForClipboard(const Value &recipe)
{
    return renderItemToHTML(recipe, RecipeClipboard);
}
