// SPDX-License-Identifier: GPL-3.0-or-later
#include "rendering/BrewDayInstructions.h"

#include "rendering/BRWHTML.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/BRWAdditionWhens.h"
#include "calculations/BRWBatchView.h"
#include "calculations/BRWInventoryLotView.h"
#include "calculations/BRWRecipeView.h"
#include "platform/NumberText.h"
#include "platform/UserDefaults.h"
#include "rendering/BRWBrewDayCalculations.h"
#include "rendering/BRWBrewDayText.h"
#include "rendering/BRWPageNeighbours.h"
#include "rendering/BRWPageText.h"
#include "rendering/BRWTemplateValues.h"

#include <cmath>
#include <utility>

namespace Key = BRWRecordKeys;

using Text = BRWPageText;

namespace
{

QString esc(const QString &text)
{
    return BRWHTML::escape(text);
}

QString quotedLotName(const Value &lot)
{
    return QStringLiteral("&quot;%1&quot;").arg(esc(BRWInventoryLotView(lot).batchName().toLower()));
}

// The inventory lots an addition draws from; none when it has no "Batches".
const Value::Array &lotsOf(const BRWAdditionView<const Value> &addition)
{
    static const Value none;
    const Value *lots = addition.inventoryLots();
    return (lots ? *lots : none).items();
}

enum class ListForm { General, Hop };

// One addition's entry and its lot lines. `entryText` is the escaped "%@ of %@" text.
QString additionEntry(const Value &addition, ListForm form, const QString &entryText, bool lastInArray)
{
    QString text = QStringLiteral("<li>") + entryText + QStringLiteral("</li>\n");
    const Value *lots = BRWAdditionView(addition).inventoryLots();
    if (!lots)
        return text;
    for (const Value &lot : lots->items()) {
        if (!(BRWInventoryLotView(lot).amount_gOrPacks() > 0.01))
            continue;
        const Value amount = lot[Key::Amount];
        const Value delivered = lot[Key::DeliveredOn];
        text += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;");
        if (form == ListForm::Hop)
            text += Text::format("%@ of %@ (alpha %@) added to inventory %@",
                { esc(Text::hopWeight(amount)), quotedLotName(lot), esc(Text::percent(lot[Key::Alpha])),
                    esc(Text::date(delivered)) });
        else
            text += Text::format("%@ of %@ added to inventory %@",
                { esc(Text::weight(amount)), quotedLotName(lot), esc(Text::date(delivered)) });
        text += QStringLiteral("<br>\n");
    }
    if (!lastInArray)
        text += QStringLiteral("&nbsp;<br>");
    return text;
}

QString generalEntryText(const Value &addition)
{
    return Text::format("%@ of %@",
        { esc(Text::weight(addition[Key::Amount])), esc(BRWAdditionView(addition).ingredientName()) });
}

QString hopEntryText(const Value &addition)
{
    return Text::format("%@ of %@",
        { esc(Text::hopWeight(addition[Key::Amount])), esc(BRWAdditionView(addition).variety()) });
}

// Appends the entries of the array whose "When" passes the test; returns how many took part.
int appendAdditions(const Value &additions, ListForm form,
    const std::function<bool(const QString &)> &takesPart,
    const std::function<QString(const Value &)> &suffix, QString &text)
{
    int count = 0;
    const int n = additions.size();
    for (int i = 0; i < n; ++i) {
        const Value addition = additions[i];
        if (!takesPart(BRWAdditionView(addition).when()))
            continue;
        QString entry = form == ListForm::Hop ? hopEntryText(addition) : generalEntryText(addition);
        if (suffix)
            entry += suffix(addition);
        text += additionEntry(addition, form, entry, i == n - 1);
        ++count;
    }
    return count;
}

QString listStart(const QString &title)
{
    return title.isNull() ? QStringLiteral("<ul>\n") : QStringLiteral("<p>%1</p>\n<ul>\n").arg(title);
}

void storeList(BRWTemplateValues &values, const QString &key, const QString &text, int count)
{
    values.setMarkup(key, count > 0 ? text + QStringLiteral("</ul>\n") : QString::fromLatin1(""));
}

void fillMashOthers(const Value &recipe, BRWTemplateValues &values)
{
    QString text = listStart(Text::localized("Also add the following during the mash"));
    auto inMash = [](const QString &when) { return when == Key::InMash; };
    const BRWRecipeView view(recipe);
    int count = appendAdditions(view.others(), ListForm::General, inMash, nullptr, text);
    count += appendAdditions(view.hops(), ListForm::Hop, inMash, nullptr, text);
    storeList(values, QStringLiteral("MashOthers"), text, count);
}

void fillBoilHops(const Value &recipe, BRWTemplateValues &values)
{
    static const QStringList elsewhere = { Key::InMash, Key::FirstWortHopped, QStringLiteral("At turn off"),
        QStringLiteral("In Hop-Back"), Key::InFermenter, Key::DryHopped };
    QString text = listStart(Text::localized("Add the following hops at the times given."));
    auto inBoil = [](const QString &when) { return !elsewhere.contains(when); };
    auto timing = [](const Value &hop) {
        const QStringList &whens = BRWHopWhens();
        const qsizetype index = whens.indexOf(BRWAdditionView(hop).when());
        return QStringLiteral(" (%1)").arg(
            esc(Text::localized(whens.at(index < 0 ? 0 : index).toUtf8().constData())));
    };
    const int count = appendAdditions(BRWRecipeView(recipe).hops(), ListForm::Hop, inBoil, timing, text);
    storeList(values, QStringLiteral("BoilHops"), text, count);
}

QString yeastAmount(const Value &yeast, const Value &amount)
{
    return BRWAdditionView(yeast).yeastAmountType() == Key::Slurry ? Text::volume(amount)
                                                                   : Text::packs(amount);
}

void fillYeasts(const Value &recipe, BRWTemplateValues &values)
{
    const Value yeasts = BRWRecipeView(recipe).yeasts();
    QString text = QStringLiteral("\n<ul>\n");
    const int n = yeasts.size();
    for (int i = 0; i < n; ++i) {
        const Value yeast = yeasts[i];
        const BRWAdditionView addition(yeast);
        text += Text::format("%@ of %@",
            { QStringLiteral("<li>") + esc(yeastAmount(yeast, yeast[Key::Amount])),
                esc(addition.yeastName()) });
        // Only a note stored as text is shown.
        const QString usage = addition.usageNote();
        if (yeast[Key::UsageNote].isString() && !usage.isEmpty())
            text += QStringLiteral(" - %1").arg(esc(usage));
        text += QStringLiteral("</li>\n");
        for (const Value &lot : lotsOf(addition)) {
            if (!(BRWInventoryLotView(lot).amount_gOrPacks() > 0.01))
                continue;
            text += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;")
                + Text::format("%@ of %@ added to inventory %@",
                    { esc(yeastAmount(yeast, lot[Key::Amount])), quotedLotName(lot),
                        esc(Text::date(lot[Key::DeliveredOn])) })
                + QStringLiteral("<br>\n");
        }
        if (i != n - 1)
            text += QStringLiteral("&nbsp;<br>");
    }
    storeList(values, QStringLiteral("Yeasts"), text, n);
}

void fillWaterTreatment(const Value &recipe, BRWTemplateValues &values)
{
    const Value water = BRWPageNeighbours::waterWithUUID(BRWRecipeView(recipe).targetWaterUUID());
    const QString name = water[Key::Name].toString();
    if (water.isDictionary() && name != u" No Water Profile Chosen")
        values.setMarkup(QStringLiteral("WaterTreatment"),
            QStringLiteral("<p>%1</p>\n")
                .arg(Text::format("Adjust water profile to match that of %@.", { esc(name) })));
    else
        values.setMarkup(QStringLiteral("WaterTreatment"), QString::fromLatin1(""));

    const struct {
        const QString &key;
        const char *sentence;
    } salts[] = { { Key::CaSO4InGrammes, "%@ of gypsum." }, { Key::MgSO4InGrammes, "%@ of epsom salts." },
        { Key::NaHCO3InGrammes, "%@ of baking soda." }, { Key::NaClInGrammes, "%@ of table salt." },
        { Key::CaCl2InGrammes, "%@ of calcium chloride." }, { Key::CaCO3InGrammes, "%@ of chalk." } };
    QString text = QStringLiteral("<p>%1</p>\n<ul>\n").arg(Text::localized("Add the following salts."));
    int count = 0;
    for (const auto &[key, sentence] : salts) {
        if (!(BRWPageText::number(recipe[key]) > 0.000001))
            continue;
        text += QStringLiteral("<li>%1</li>\n")
                    .arg(Text::format(sentence, { esc(Text::saltWeight(recipe[key])) }));
        ++count;
    }
    storeList(values, QStringLiteral("SaltAdditions"), text, count);
}

void fillMashPH(const Value &recipe, BRWTemplateValues &values)
{
    const QString pH = esc(Text::localizedValue(recipe[Key::MashpH], 1));
    const QString acid = BRWRecipeView(recipe).acid();
    const QString sentence = acid == u"Unadjusted"
        ? Text::format("Mash pH should be %@.", { pH })
        : Text::format("Mash pH should be %@ (adjust if necessary with %@).", { pH, esc(acid.toLower()) });
    values.setMarkup(QStringLiteral("MashPH"), QStringLiteral("<p>%1</p>\n").arg(sentence));
}

QString gravityWithBrix(const Value &gravity, double brix)
{
    return Text::format(
        QStringLiteral("%@ (%@ Brix)"), { Text::gravity(gravity), Text::localizedFloat(float(brix), 1) });
}

void fillSummary(const Value &recipe, const Value &batch, BRWTemplateValues &values)
{
    const BRWRecipeView view(recipe);
    const double og = view.expectedOriginalGravity_sg();
    const double fg = view.expectedFinalGravity_sg();
    values.setText(QStringLiteral("PreBoilGravity"),
        gravityWithBrix(recipe[Key::ExpectedPreBoilGravity],
            BRWPageNeighbours::sgToBrix(view.expectedPreBoilGravity_sg())));
    values.setText(QStringLiteral("PreFermentationGravity"),
        gravityWithBrix(recipe[Key::ExpectedOriginalGravity], BRWPageNeighbours::sgToBrix(og)));
    values.setText(QStringLiteral("FinalGravity"),
        gravityWithBrix(recipe[Key::ExpectedFinalGravity], BRWPageNeighbours::finalBrix(fg, og)));
    values.setText(Key::Cost, Text::currency(double(float(BRWBatchView(batch).cost_hundredths())) / 100.0));
    // The volumes show under their own keys.
    for (const QString &key : { Key::PreBoilWortVolume, Key::FinalWortVolume, Key::VolumeToFermenter,
             Key::VolumeWaterAdded, Key::VolumeAtPitching, Key::FinalBatchVolume })
        values.setText(key, Text::volume(recipe[key]));
    values.setText(Key::CarbonationVolumes, BRWHTML::trimToOneDecimalPlace(recipe[Key::CarbonationVolumes]));
    // The page's heading: names and the colour swatch.
    values.setText(Key::RecipeTitle, view.title());
    values.setText(Key::BatchTitle, BRWBatchView(batch).title());
    values.setMarkup(
        QStringLiteral("BeerColorInHex"), BRWPageNeighbours::beerColourHex(view.expectedColor_srm()));
}

QString templateFor(const QString &mashType, const QString &spargeMethod)
{
    if (mashType == u"Full Mash")
        return spargeMethod == u"Fly Sparge" ? QStringLiteral("Full Mash Template")
                                             : QStringLiteral("Full Mash Template-Batch Sparge");
    if (mashType == u"Extract")
        return QStringLiteral("Extract Template");
    if (mashType == u"Extract with Steeped Grains")
        return QStringLiteral("Steeped Template");
    if (mashType == u"Extract with Mini-mash")
        return QStringLiteral("Mini Mash Template");
    return QString();
}

void fillCaptions(BRWTemplateValues &values)
{
    const std::pair<const char *, const char *> captions[] = {
        { "SummaryText", "Summary" },
        { "GravityBeforeBoilText", "Gravity Before Boil" },
        { "OriginalGravityText", "Original Gravity" },
        { "FinalGravityText", "Final Gravity" },
        { "VolumeBeforeBoilText", "Volume Before Boil" },
        { "VolumeAfterBoilText", "Volume After Boil" },
        { "VolumeTransferredText", "Volume Transferred" },
        { "WaterAddedToDiluteText", "Water Added To Dilute" },
        { "VolumeAtPitchingText", "Volume At Pitching" },
        { "VolumeOfFinishedBeerText", "Volume Of Finished Beer" },
        { "TotalWaterRequiredText", "Total Water Required" },
        { "TotalGrainText", "Total Grain" },
        { "BatchCostText", "Batch Cost" },
        { "PreparationText", "Preparation" },
        { "YeastStarterText", "If using a yeast starter prepare one a couple of days in advance." },
        { "CrushGrainsText", "If necessary crush the grains." },
        { "MashingText", "Mashing" },
        { "DoughInTheFollowingFermentables", "Dough in the following fermentable ingredients." },
        { "SteepingText", "Steeping" },
        { "SteepingTheFollowingIngredients", "Steep the following ingredients for 30 minutes at 155F/65C." },
        { "BoilingText", "Boiling" },
        { "BringTheWaterToBoil", "Bring the wort to the boil." },
        { "ChillTheWortToPitching",
            "Chill the wort to the appropriate pitching temperature and rack the wort to your fermenter." },
        { "FermentationText", "Fermentation" },
        { "IfUsingASecondary", "If using a secondary, transfer when appropriate." },
        { "RackingAndPackagingText", "Racking And Packaging" },
    };
    for (const auto &[key, text] : captions)
        values.setText(QString::fromLatin1(key), Text::localized(text));
}

void fillSentences(BRWTemplateValues &values)
{
    // `from`: the values the format is filled with, by key (some of them the recipe's own).
    struct Sentence {
        const char *key;
        const char *format;
        std::initializer_list<QString> from;
    };
    const Sentence sentences[] = {
        { "PrepareWaterForTheBoil", "Prepare %@ of water for the boil.", { Key::PreBoilWortVolume } },
        { "HeatWaterTo", "Heat %@ of water to %@.",
            { QStringLiteral("StrikeWaterVolume"), QStringLiteral("StrikeWaterTemperature") } },
        { "PrepareWaterAndHeatTo", "Prepare %@ of water and heat to 155F/65C.", { Key::PreBoilWortVolume } },
        { "AllowTemperatureToStabilizeAtRestFor",
            "Allow the temperature to stabilize at %@. Allow to rest at this temperature for %@ minutes.",
            { QStringLiteral("FirstRestTemperature"), QStringLiteral("FirstRestTime") } },
        { "SpargeTheGrainsAndTopUp",
            "Sparge the grains and top up if necessary to obtain %@ of wort (requires %@).",
            { Key::PreBoilWortVolume, QStringLiteral("SpargeVolume") } },
        { "TakeOutTheGrainsAndRinse", "Take out the the grains and rinse to obtain %@ of wort.",
            { Key::PreBoilWortVolume } },
        { "BoilTheWort", "Boil the wort for a total of %@ minutes.", { QStringLiteral("BoilTime") } },
        { "TheDesiredVolumeAtPitching", "The desired volume at pitching is %@.%@",
            { Key::VolumeAtPitching, QStringLiteral("AdditionalWaterText") } },
        { "FermentAtWith", "Ferment at %@ with", { Key::FermentationTemperature } },
        { "IfUsingASecondaryTheBeer",
            "If using a secondary, the beer should be %@ before racking into either bottles or keg.",
            { Key::Conditioning } },
        { "IfNotUsingASecondaryTheBeer",
            "If not using a secondary, the beer should be racked directly into bottles or keg and %@.",
            { Key::Conditioning } },
    };
    for (const Sentence &s : sentences) {
        QStringList arguments;
        for (const QString &key : s.from) {
            // Only a fly sparge works out the sparge water; elsewhere the sentence shows a dash.
            arguments << (values.contains(key) ? values.entry(key) : Text::dash());
        }
        values.setMarkup(QString::fromLatin1(s.key), Text::format(s.format, arguments));
    }
}

// Every instructions template shares its head and summary and everything from the boil on; those
// live in two fragment templates, filled here from the same values and put on the page whole.
void insertSharedSections(BRWTemplateValues &values)
{
    for (const char *name : { "Instructions Header", "Instructions From The Boil" }) {
        const QString fragment = BRWHTML::loadTemplate(QString::fromLatin1(name));
        QString key = QString::fromLatin1(name);
        key.remove(u' ');
        values.setMarkup(key, BRWHTML::replaceKeysInString(fragment, values.dictionary()));
    }
}

} // namespace

void BrewDayInstructions::processAdditionFromRecipe(const Value &recipe, const QString &when,
    const QString &arrayKey, const QString &intoKey, BRWTemplateValues &values, const QString &title)
{
    QString text = listStart(title.isNull() ? QString() : esc(title));
    const int count = appendAdditions(
        recipe[arrayKey], ListForm::General, [&when](const QString &w) { return w == when; }, nullptr, text);
    storeList(values, intoKey, text, count);
}

void BrewDayInstructions::processHopAdditionFromRecipe(const Value &recipe, const QString &when,
    const QString &intoKey, BRWTemplateValues &values, const QString &title)
{
    QString text = listStart(esc(title.isNull() ? QString::fromLatin1("") : title));
    const int count = appendAdditions(
        BRWRecipeView(recipe).hops(), ListForm::Hop, [&when](const QString &w) { return w == when; }, nullptr,
        text);
    storeList(values, intoKey, text, count);
}

QString BrewDayInstructions::renderToHTMLBatchInstructions(const Value &batch)
{
    const BRWBatchView batchView(batch);
    if (!batch.isDictionary() || !batchView.modifiedRecipe().isDictionary())
        return QString::fromLatin1("");
    BRWTemplateValues values(BRWTemplateValues::Form::HTML);
    BRWHTML::insertHTMLHeader(values);
    BRWHTML::insertPageStyle(values);

    Value recipe = batchView.modifiedRecipe().mutableCopy();
    BRWPageNeighbours::recalculateBeerRecipe(recipe);
    BRWPageNeighbours::sortIngredientsInRecipe(recipe);
    const BRWRecipeView view(std::as_const(recipe));
    const QString mashType = view.mashType();

    fillSummary(recipe, batch, values);
    const BRWBrewDayCalculations::Mash mash
        = BRWBrewDayCalculations::mash(BRWBrewDayCalculations::inputsFrom(recipe, batch));
    BRWBrewDayText::fillStrikeWater(mash, values);
    fillWaterTreatment(recipe, values);
    const QString &fermentables = Key::FermentableIngredients;
    const QString &others = Key::OtherIngredients;
    processAdditionFromRecipe(
        recipe, Key::InMashSteeped, fermentables, QStringLiteral("MashFermentables"), values, QString());
    fillMashOthers(recipe, values);
    BRWBrewDayText::fillFirstRest(mash, values);
    fillMashPH(recipe, values);
    BRWBrewDayText::fillMashAndSparge(mash, recipe, values);

    processHopAdditionFromRecipe(recipe, Key::FirstWortHopped, QStringLiteral("FirstWortHops"), values,
        Text::localized("As the wort is coming to boil, add the following 'first wort hops'."));
    processAdditionFromRecipe(recipe, Key::StartOfBoil, fermentables,
        QStringLiteral("StartOfBoilFermentables"), values,
        Text::localized("When the wort is at the boil add the following fermentable ingredients "
                        "(stirring to avoid scorching)."));
    fillBoilHops(recipe, values);
    processAdditionFromRecipe(recipe, QStringLiteral("In Boil"), others, QStringLiteral("BoilOthers"), values,
        Text::localized("Also add the following during the boil."));
    processAdditionFromRecipe(recipe, QStringLiteral("End Of Boil"), fermentables,
        QStringLiteral("EndOfBoilFermentables"), values,
        Text::localized("Towards the end of the boil add the following fermentable ingredients "
                        "(stirring to avoid scorching)."));
    const double boil = double(float(view.boilDuration_min()));
    values.setText(
        QStringLiteral("BoilTime"), std::isfinite(boil) ? NumberText::fixed(boil, 0) : Text::dash());
    processHopAdditionFromRecipe(recipe, QStringLiteral("At turn off"), QStringLiteral("TurnOffHops"), values,
        Text::localized("At 'turn off' add the following hops."));
    processHopAdditionFromRecipe(recipe, QStringLiteral("In Hop-Back"), QStringLiteral("HopbackHops"), values,
        Text::localized("Drain the hot wort into your hopback containing."));
    processHopAdditionFromRecipe(recipe, Key::InFermenter, QStringLiteral("FermentationHops"), values,
        Text::localized("In your fermenter place the following hops."));
    processAdditionFromRecipe(recipe, Key::InFermenter, others, QStringLiteral("FermentationOthers"), values,
        Text::localized("Also add the following."));
    processHopAdditionFromRecipe(recipe, Key::DryHopped, QStringLiteral("DryHops"), values,
        Text::localized("Dry hop with the following hops."));
    fillYeasts(recipe, values);

    values.setText(Key::FermentationTemperature, Text::temperature(recipe[Key::FermentationTemperature]));
    values.setText(Key::Conditioning, view.conditioning().toLower());
    BRWBrewDayText::fillCarbonation(recipe, values);
    const long long formula = UserDefaults::standard().integer(Key::HopFormulaDefault);
    static const char *const formulas[] = { "Tinseth", "Daniels", "Rager", "Garetz" };
    values.setText(QStringLiteral("Formula"),
        formula >= 0 && formula < 4 ? QString::fromLatin1(formulas[formula]) : QString::fromLatin1(""));

    const QString templateName = templateFor(mashType, batchView.spargeMethod());
    if (templateName.isNull())
        return QString::fromLatin1("");
    const QString page = BRWHTML::loadTemplate(templateName);
    if (page.isNull())
        return QString::fromLatin1("");
    fillCaptions(values);
    fillSentences(values);
    insertSharedSections(values);
    return BRWHTML::replaceKeysInString(page, values.dictionary());
}
