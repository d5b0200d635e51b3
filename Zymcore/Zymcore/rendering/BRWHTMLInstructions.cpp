// SPDX-License-Identifier: GPL-3.0-or-later
// The brew-day instructions of a batch: summary, preparation, mash or steep, sparge, boil,
// fermentation and packaging, in one of five templates chosen by mash type and sparge method.
// Works on a deep copy of the batch's recipe, so the batch handed in never changes.
#include "rendering/BRWHTML.h"

#include "platform/NumberText.h"
#include "platform/UserDefaults.h"
#include "calculations/BRWAdditionWhens.h"
#include "rendering/BRWBrewDayCalculations.h"
#include "rendering/BRWBrewDayText.h"
#include "rendering/BRWPageNeighbours.h"
#include "rendering/BRWPageText.h"
#include "rendering/BRWTemplateValues.h"

#include <cmath>

using Text = BRWPageText;

namespace {

// Texts that are joined into markup pass through here first. Values handed to setText go in plain,
// without this call.
QString esc(const QString &text)
{
    return BRWHTML::escape(text);
}

// The name is lower-cased before it is escaped, so the change of case cannot touch a character
// reference. The surrounding quotes are written as references too: a lot named "Pale & Co" becomes
// &quot;pale &amp; co&quot;.
QString quotedLotName(const Value &lot)
{
    return QStringLiteral("&quot;%1&quot;").arg(esc(lot["BatchName"].toString().toLower()));
}

// General entries read the weight with Text::weight and the name from "Ingredient". Hop entries
// use Text::hopWeight and "Variety", and their lot lines also carry the alpha percentage.
enum class ListForm { General, Hop };

// One addition's entry and its lot lines. `entryText` is the escaped "%@ of %@" text.
QString additionEntry(const Value &addition, ListForm form, const QString &entryText, bool lastInArray)
{
    // The entry text goes in as given, so the caller must have escaped it. The lot lines are added
    // after the closing list tag, which is why they need the hard spaces below to look indented.
    QString text = QStringLiteral("<li>") + entryText + QStringLiteral("</li>\n");
    // An addition without the "Batches" key ends here, so it also gets no spacer line, wherever it
    // stands in the array. An empty "Batches" array does go on to the spacer.
    if (!addition.contains(QStringLiteral("Batches")))
        return text;
    for (const Value &lot : addition["Batches"].items()) {
        // Lots of 0.01 or less count as used up or rounding dust and are left out: 0.01 is
        // skipped, 0.02 is shown. The test is written as a negated "greater than" so that a NaN
        // amount is skipped as well.
        if (!(BRWPageText::number(lot["Amount"]) > 0.01))
            continue;
        text += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;");
        if (form == ListForm::Hop)
            text += Text::format("%@ of %@ (alpha %@) added to inventory %@",
                                 {esc(Text::hopWeight(lot["Amount"])), quotedLotName(lot),
                                  esc(Text::percent(lot["Alpha"])), esc(Text::date(lot["DeliveredOn"]))});
        else
            text += Text::format("%@ of %@ added to inventory %@",
                                 {esc(Text::weight(lot["Amount"])), quotedLotName(lot), esc(Text::date(lot["DeliveredOn"]))});
        text += QStringLiteral("<br>\n");
    }
    // The spacer separates this entry and its lots from the next one, so the final entry of the
    // array does without it.
    if (!lastInArray)
        text += QStringLiteral("&nbsp;<br>");
    return text;
}

// Amount and name are escaped one by one before they are put into the sentence, so the result can
// be used as markup directly.
QString generalEntryText(const Value &addition)
{
    return Text::format("%@ of %@", {esc(Text::weight(addition["Amount"])), esc(addition["Ingredient"].toString())});
}

// The hop counterpart of generalEntryText: same sentence, but a hop record keeps its name under
// "Variety" and its amount is shown with the hop weight format.
QString hopEntryText(const Value &addition)
{
    return Text::format("%@ of %@", {esc(Text::hopWeight(addition["Amount"])), esc(addition["Variety"].toString())});
}

// Appends the entries of the array whose "When" passes the test; returns how many took part.
int appendAdditions(const Value &additions, ListForm form, const std::function<bool(const QString &)> &takesPart,
                    const std::function<QString(const Value &)> &suffix, QString &text)
{
    int count = 0;
    const int n = additions.size();
    // The loop runs over the whole array with an index because additionEntry is told whether the
    // entry is the array's last one. That position counts the skipped additions too, not just
    // those that pass the test.
    for (int i = 0; i < n; ++i) {
        const Value addition = additions[i];
        if (!takesPart(addition["When"].toString()))
            continue;
        QString entry = form == ListForm::Hop ? hopEntryText(addition) : generalEntryText(addition);
        // A null suffix function means no suffix. A suffix lands inside the list item, after the
        // entry text, and must already be escaped because nothing later does it.
        if (suffix)
            entry += suffix(addition);
        text += additionEntry(addition, form, entry, i == n - 1);
        ++count;
    }
    return count;
}

// A null title gives a bare list, while an empty title that is not null still gives a paragraph.
// The title is inserted as it is, so a caller with untranslated or foreign text escapes it first.
// The list stays open until storeList closes it.
QString listStart(const QString &title)
{
    return title.isNull() ? QStringLiteral("<ul>\n") : QStringLiteral("<p>%1</p>\n<ul>\n").arg(title);
}

// The text was begun with its heading before anyone knew whether an entry would follow, so a count
// of 0 throws the whole text away, heading included. The key is set in both cases, which gives the
// template's marker an empty text to be replaced by.
void storeList(BRWTemplateValues &values, const QString &key, const QString &text, int count)
{
    values.setMarkup(key, count > 0 ? text + QStringLiteral("</ul>\n") : QString::fromLatin1(""));
}

// Two arrays feed one list under a single heading. The counts are added before storeList decides,
// so the list appears if either array has a mash addition: 0 other ingredients and 2 hops give a
// count of 2 and the list is kept.
void fillMashOthers(const Value &recipe, BRWTemplateValues &values)
{
    QString text = listStart(Text::localized("Also add the following during the mash"));
    auto inMash = [](const QString &when) { return when == u"In Mash"; };
    int count = appendAdditions(recipe["OtherIngredients"], ListForm::General, inMash, nullptr, text);
    count += appendAdditions(recipe["HopIngredients"], ListForm::Hop, inMash, nullptr, text);
    storeList(values, QStringLiteral("MashOthers"), text, count);
}

// Boil hops are found by exclusion: a "When" that is not in this list counts as a boil time, an
// empty or unknown text included. The six listed texts have their own sections, "In Mash" in
// fillMashOthers and the rest through processHopAdditionFromRecipe. A new timing with its own
// section must be added here too, or its hops would be listed twice.
void fillBoilHops(const Value &recipe, BRWTemplateValues &values)
{
    static const QStringList elsewhere = {QStringLiteral("In Mash"),      QStringLiteral("First Wort Hopped"),
                                          QStringLiteral("At turn off"),  QStringLiteral("In Hop-Back"),
                                          QStringLiteral("In Fermenter"), QStringLiteral("Dry-Hopped")};
    QString text = listStart(Text::localized("Add the following hops at the times given."));
    auto inBoil = [](const QString &when) { return !elsewhere.contains(when); };
    // The stored text is looked up in BRWHopWhens and the list's own entry is what gets localized.
    // A text that is not found has index -1 and falls back to entry 0, so the list must not be
    // empty.
    auto timing = [](const Value &hop) {
        const QStringList &whens = BRWHopWhens();
        const qsizetype index = whens.indexOf(hop["When"].toString());
        return QStringLiteral(" (%1)").arg(esc(Text::localized(whens.at(index < 0 ? 0 : index).toUtf8().constData())));
    };
    const int count = appendAdditions(recipe["HopIngredients"], ListForm::Hop, inBoil, timing, text);
    storeList(values, QStringLiteral("BoilHops"), text, count);
}

// The amount is a separate parameter because the unit belongs to the yeast but the amount may be
// one of its lots'. "Slurry" is measured as a volume; any other type, a missing one included, is
// counted in packs.
QString yeastAmount(const Value &yeast, const Value &amount)
{
    return yeast["YeastAmountType"].toString() == u"Slurry" ? Text::volume(amount) : Text::packs(amount);
}

// Yeasts have no timing to filter by, so the list is built here instead of through
// appendAdditions, and the number of yeasts serves directly as the count for storeList.
void fillYeasts(const Value &recipe, BRWTemplateValues &values)
{
    const Value yeasts = recipe["YeastIngredients"];
    QString text = QStringLiteral("\n<ul>\n");
    const int n = yeasts.size();
    for (int i = 0; i < n; ++i) {
        const Value yeast = yeasts[i];
        // The opening tag is joined to the amount outside esc, since escaping it would print the
        // tag on the page as text.
        text += Text::format("%@ of %@", {QStringLiteral("<li>") + esc(yeastAmount(yeast, yeast["Amount"])),
                                          esc(yeast["Name"].toString())});
        // The usage note is optional: it is added after a dash only when it is stored as text and
        // is not empty.
        const QString usage = yeast["UsageNote"].toString();
        if (yeast["UsageNote"].isString() && !usage.isEmpty())
            text += QStringLiteral(" - %1").arg(esc(usage));
        text += QStringLiteral("</li>\n");
        // The same 0.01 limit as in additionEntry applies to yeast lots. Their amounts use the
        // yeast's own amount type, so the lots of a slurry also read as volumes.
        for (const Value &lot : yeast["Batches"].items()) {
            if (!(BRWPageText::number(lot["Amount"]) > 0.01))
                continue;
            text += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;")
                + Text::format("%@ of %@ added to inventory %@",
                               {esc(yeastAmount(yeast, lot["Amount"])), quotedLotName(lot),
                                esc(Text::date(lot["DeliveredOn"]))})
                + QStringLiteral("<br>\n");
        }
        if (i != n - 1)
            text += QStringLiteral("&nbsp;<br>");
    }
    storeList(values, QStringLiteral("Yeasts"), text, n);
}

// Fills two independent keys, the sentence about the target profile and the list of salts; either
// can be empty without the other.
void fillWaterTreatment(const Value &recipe, BRWTemplateValues &values)
{
    const Value water = BRWPageNeighbours::waterWithUUID(recipe["TargetWaterProfileUsedUUID"].toString());
    // The placeholder profile is recognised by its exact name, leading space included. With that
    // profile, or when the lookup gives no dictionary, the sentence is stored empty.
    const QString name = water["Name"].toString();
    if (water.isDictionary() && name != u" No Water Profile Chosen")
        values.setMarkup(QStringLiteral("WaterTreatment"),
                         QStringLiteral("<p>%1</p>\n").arg(Text::format("Adjust water profile to match that of %@.", {esc(name)})));
    else
        values.setMarkup(QStringLiteral("WaterTreatment"), QString::fromLatin1(""));

    // Each pair holds a recipe key and the sentence that shows its weight. The sentences are
    // complete texts of their own, so a salt is added by adding one pair.
    const std::pair<const char *, const char *> salts[] = {
        {"CaSO4InGrammes", "%@ of gypsum."},          {"MgSO4InGrammes", "%@ of epsom salts."},
        {"NaHCO3InGrammes", "%@ of baking soda."},    {"NaClInGrammes", "%@ of table salt."},
        {"CaCl2InGrammes", "%@ of calcium chloride."}, {"CaCO3InGrammes", "%@ of chalk."}};
    QString text = QStringLiteral("<p>%1</p>\n<ul>\n").arg(Text::localized("Add the following salts."));
    int count = 0;
    for (const auto &[key, sentence] : salts) {
        // The limit is tiny because it just has to tell "none" from a real amount: 0 is skipped,
        // 0.5 is listed. A NaN fails the comparison and is skipped as well.
        if (!(BRWPageText::number(recipe[key]) > 0.000001))
            continue;
        text += QStringLiteral("<li>%1</li>\n").arg(Text::format(sentence, {esc(Text::saltWeight(recipe[key]))}));
        ++count;
    }
    storeList(values, QStringLiteral("SaltAdditions"), text, count);
}

// The pH is shown with one decimal here, while the recipe page shows two. The stored word
// "Unadjusted" selects the sentence without an acid; otherwise the acid's name goes in lower case,
// as it stands in the middle of the sentence.
void fillMashPH(const Value &recipe, BRWTemplateValues &values)
{
    const QString pH = esc(Text::localizedValue(recipe["MashpH"], 1));
    const QString acid = recipe["Acid"].toString();
    const QString sentence = acid == u"Unadjusted"
        ? Text::format("Mash pH should be %@.", {pH})
        : Text::format("Mash pH should be %@ (adjust if necessary with %@).", {pH, esc(acid.toLower())});
    values.setMarkup(QStringLiteral("MashPH"), QStringLiteral("<p>%1</p>\n").arg(sentence));
}

// The Brix value is passed in ready-made, because the figure for the finished beer needs a
// different conversion from that for unfermented wort. The result is not escaped, so it is stored
// with setText.
QString gravityWithBrix(const Value &gravity, double brix)
{
    return Text::format(QStringLiteral("%@ (%@ Brix)"), {Text::gravity(gravity), Text::localizedFloat(float(brix), 1)});
}

// Reads the "Expected" figures, so it must run after the recipe was recalculated. Several keys set
// here, such as "PreBoilWortVolume" and "VolumeAtPitching", are read back by fillSentences.
void fillSummary(const Value &recipe, const Value &batch, BRWTemplateValues &values)
{
    const double og = BRWPageText::number(recipe["ExpectedOriginalGravity"]);
    const double fg = BRWPageText::number(recipe["ExpectedFinalGravity"]);
    values.setText(QStringLiteral("PreBoilGravity"),
                   gravityWithBrix(recipe["ExpectedPreBoilGravity"],
                                   BRWPageNeighbours::sgToBrix(BRWPageText::number(recipe["ExpectedPreBoilGravity"]))));
    values.setText(QStringLiteral("PreFermentationGravity"),
                   gravityWithBrix(recipe["ExpectedOriginalGravity"], BRWPageNeighbours::sgToBrix(og)));
    // Alcohol shifts what a refractometer reads, so the final Brix is worked out from both
    // gravities, final first and original second. The two wort figures above need just their own
    // gravity.
    values.setText(QStringLiteral("FinalGravity"),
                   gravityWithBrix(recipe["ExpectedFinalGravity"], BRWPageNeighbours::finalBrix(fg, og)));
    // The cost belongs to the batch, not to its recipe, and is stored in hundredths of the
    // currency unit: 1250 is shown as 12.50.
    values.setText(QStringLiteral("Cost"), Text::currency(double(float(BRWPageText::number(batch["Cost"]))) / 100.0));
    // These keys have the same name in the recipe and on the page, so one loop can serve both
    // sides.
    for (const char *key : {"PreBoilWortVolume", "FinalWortVolume", "VolumeToFermenter", "VolumeWaterAdded",
                            "VolumeAtPitching", "FinalBatchVolume"})
        values.setText(QString::fromLatin1(key), Text::volume(recipe[key]));
    values.setText(QStringLiteral("CarbonationVolumes"), BRWHTML::trimToOneDecimalPlace(recipe["CarbonationVolumes"]));
    // The page's heading: names and the colour swatch.
    values.setText(QStringLiteral("RecipeTitle"), recipe["RecipeTitle"].toString());
    values.setText(QStringLiteral("BatchTitle"), batch["BatchTitle"].toString());
    values.setMarkup(QStringLiteral("BeerColorInHex"), BRWPageNeighbours::beerColourHex(BRWPageText::number(recipe["ExpectedColor"])));
}

// Full mash is the one type split by sparge method: exactly "Fly Sparge" gets the fly sparge page,
// and any other text, an empty one included, gets the batch sparge page. An unknown mash type
// gives a null string, which the caller tests for.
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

// The first text of a pair is the marker's key, the second the English caption that is looked up
// for the user's language. Changing the English text therefore also changes what the translation
// is found by.
void fillCaptions(BRWTemplateValues &values)
{
    const std::pair<const char *, const char *> captions[] = {
        {"SummaryText", "Summary"},
        {"GravityBeforeBoilText", "Gravity Before Boil"},
        {"OriginalGravityText", "Original Gravity"},
        {"FinalGravityText", "Final Gravity"},
        {"VolumeBeforeBoilText", "Volume Before Boil"},
        {"VolumeAfterBoilText", "Volume After Boil"},
        {"VolumeTransferredText", "Volume Transferred"},
        {"WaterAddedToDiluteText", "Water Added To Dilute"},
        {"VolumeAtPitchingText", "Volume At Pitching"},
        {"VolumeOfFinishedBeerText", "Volume Of Finished Beer"},
        {"TotalWaterRequiredText", "Total Water Required"},
        {"TotalGrainText", "Total Grain"},
        {"BatchCostText", "Batch Cost"},
        {"PreparationText", "Preparation"},
        {"YeastStarterText", "If using a yeast starter prepare one a couple of days in advance."},
        {"CrushGrainsText", "If necessary crush the grains."},
        {"MashingText", "Mashing"},
        {"DoughInTheFollowingFermentables", "Dough in the following fermentable ingredients."},
        {"SteepingText", "Steeping"},
        {"SteepingTheFollowingIngredients", "Steep the following ingredients for 30 minutes at 155F/65C."},
        {"BoilingText", "Boiling"},
        {"BringTheWaterToBoil", "Bring the wort to the boil."},
        {"ChillTheWortToPitching",
         "Chill the wort to the appropriate pitching temperature and rack the wort to your fermenter."},
        {"FermentationText", "Fermentation"},
        {"IfUsingASecondary", "If using a secondary, transfer when appropriate."},
        {"RackingAndPackagingText", "Racking And Packaging"},
    };
    for (const auto &[key, text] : captions)
        values.setText(QString::fromLatin1(key), Text::localized(text));
}

// Builds whole sentences out of values that are already stored, so it must run after the summary,
// the strike water, the rests, the boil time and the conditioning have been filled in. A value set
// later would show as a dash.
void fillSentences(BRWTemplateValues &values)
{
    // The keys in "from" stand in the order of the "%@" places in the format, and there must be as
    // many keys as places. "Heat %@ of water to %@." takes the volume first and the temperature
    // second.
    struct Sentence {
        const char *key;
        const char *format;
        std::initializer_list<const char *> from;
    };
    const Sentence sentences[] = {
        {"PrepareWaterForTheBoil", "Prepare %@ of water for the boil.", {"PreBoilWortVolume"}},
        {"HeatWaterTo", "Heat %@ of water to %@.", {"StrikeWaterVolume", "StrikeWaterTemperature"}},
        {"PrepareWaterAndHeatTo", "Prepare %@ of water and heat to 155F/65C.", {"PreBoilWortVolume"}},
        {"AllowTemperatureToStabilizeAtRestFor",
         "Allow the temperature to stabilize at %@. Allow to rest at this temperature for %@ minutes.",
         {"FirstRestTemperature", "FirstRestTime"}},
        {"SpargeTheGrainsAndTopUp", "Sparge the grains and top up if necessary to obtain %@ of wort (requires %@).",
         {"PreBoilWortVolume", "SpargeVolume"}},
        {"TakeOutTheGrainsAndRinse", "Take out the the grains and rinse to obtain %@ of wort.", {"PreBoilWortVolume"}},
        {"BoilTheWort", "Boil the wort for a total of %@ minutes.", {"BoilTime"}},
        {"TheDesiredVolumeAtPitching", "The desired volume at pitching is %@.%@", {"VolumeAtPitching", "AdditionalWaterText"}},
        {"FermentAtWith", "Ferment at %@ with", {"FermentationTemperature"}},
        {"IfUsingASecondaryTheBeer",
         "If using a secondary, the beer should be %@ before racking into either bottles or keg.", {"Conditioning"}},
        {"IfNotUsingASecondaryTheBeer",
         "If not using a secondary, the beer should be racked directly into bottles or keg and %@.", {"Conditioning"}},
    };
    for (const Sentence &s : sentences) {
        QStringList arguments;
        for (const char *key : s.from) {
            const QString k = QString::fromLatin1(key);
            // Only a fly sparge works out the sparge water; elsewhere the sentence shows a dash.
            arguments << (values.contains(k) ? values.entry(k) : Text::dash());
        }
        // The sentence is stored as markup and nothing is escaped here, because its parts are
        // entries taken from the values as they were stored.
        values.setMarkup(QString::fromLatin1(s.key), Text::format(s.format, arguments));
    }
}

// Every instructions template shares its head and summary and everything from the boil on; those
// live in two fragment templates, filled here from the same values and put on the page whole.
void insertSharedSections(BRWTemplateValues &values)
{
    // The fragments' own markers must be replaced before they are put on the page, because
    // replaceKeysInString does not search an inserted value for markers. This is why the step
    // comes last, after captions and sentences are in the values.
    for (const char *name : {"Instructions Header", "Instructions From The Boil"}) {
        // A missing fragment gives a null text, which replaceKeysInString turns into "", so the
        // page is still made but lacks that section.
        const QString fragment = BRWHTML::loadTemplate(QString::fromLatin1(name));
        QString key = QString::fromLatin1(name);
        // The marker's key is the template's name without its spaces: "Instructions From The Boil"
        // fills "InstructionsFromTheBoil".
        key.remove(u' ');
        values.setMarkup(key, BRWHTML::replaceKeysInString(fragment, values.dictionary()));
    }
}

} // namespace

// Lists the additions of one array whose "When" equals the given text exactly, capitals included.
// The title is passed in plain and escaped here. When nothing matches, the key gets an empty text
// and the title is dropped with the list.
void BRWHTML::processAdditionFromRecipe(const Value &recipe, const QString &when, const QString &arrayKey,
                                        const QString &intoKey, BRWTemplateValues &values, const QString &title)
{
    // A null title is handed on as null, not through esc, so that listStart can tell it from an
    // empty one and leave the paragraph out.
    QString text = listStart(title.isNull() ? QString() : esc(title));
    const int count = appendAdditions(recipe[arrayKey], ListForm::General,
                                      [&when](const QString &w) { return w == when; }, nullptr, text);
    storeList(values, intoKey, text, count);
}

// The hop form of the method above: it reads "HopIngredients" whatever the timing and shows hop
// weights and alpha.
void BRWHTML::processHopAdditionFromRecipe(const Value &recipe, const QString &when, const QString &intoKey,
                                           BRWTemplateValues &values, const QString &title)
{
    // A null title is turned into an empty one here, so unlike the general form this list keeps
    // its title paragraph.
    QString text = listStart(esc(title.isNull() ? QString::fromLatin1("") : title));
    const int count = appendAdditions(recipe["HopIngredients"], ListForm::Hop,
                                      [&when](const QString &w) { return w == when; }, nullptr, text);
    storeList(values, intoKey, text, count);
}

// Fills all values from one recalculated copy of the recipe, then chooses the template, and
// expands it at the very end. The fill steps use separate keys and mostly do not depend on each
// other, but the last three before the return do depend on what came earlier.
QString BRWHTML::renderToHTMLBatchInstructions(const Value &batch)
{
    // A batch without a recipe of its own has nothing to instruct, so the result is an empty page
    // text, as with an unknown mash type or a missing template further down.
    if (!batch.isDictionary() || !batch["ModifiedRecipe"].isDictionary())
        return QString::fromLatin1("");
    BRWTemplateValues values(BRWTemplateValues::Form::HTML);
    insertHTMLHeader(values);
    insertPageStyle(values);

    // Recalculating and sorting both write into the recipe, hence the deep copy. They come before
    // the first read so that the figures are current and the lists below follow the sorted order.
    Value recipe = batch["ModifiedRecipe"].mutableCopy();
    BRWPageNeighbours::recalculateBeerRecipe(recipe);
    BRWPageNeighbours::sortIngredientsInRecipe(recipe);
    const QString mashType = recipe["MashType"].toString();

    fillSummary(recipe, batch, values);
    // Worked out once and shared by the strike water, first rest and sparge texts, so those parts
    // of the page agree with each other. It takes the batch as well as the recalculated recipe.
    const BRWBrewDayCalculations::Mash mash =
        BRWBrewDayCalculations::mash(BRWBrewDayCalculations::inputsFrom(recipe, batch));
    BRWBrewDayText::fillStrikeWater(mash, values);
    fillWaterTreatment(recipe, values);
    // The same "When" serves mashed and steeped grains. A null title is passed, so this list comes
    // without a heading paragraph of its own.
    processAdditionFromRecipe(recipe, QStringLiteral("In Mash/Steeped"), QStringLiteral("FermentableIngredients"),
                              QStringLiteral("MashFermentables"), values, QString());
    fillMashOthers(recipe, values);
    BRWBrewDayText::fillFirstRest(mash, values);
    fillMashPH(recipe, values);
    BRWBrewDayText::fillMashAndSparge(mash, recipe, values);

    const QString fermentables = QStringLiteral("FermentableIngredients");
    const QString others = QStringLiteral("OtherIngredients");
    // The timing texts in these calls must match the ones excluded in fillBoilHops letter for
    // letter, since the two together divide the hops among the sections.
    processHopAdditionFromRecipe(recipe, QStringLiteral("First Wort Hopped"), QStringLiteral("FirstWortHops"), values,
                                 Text::localized("As the wort is coming to boil, add the following 'first wort hops'."));
    processAdditionFromRecipe(recipe, QStringLiteral("Start Of Boil"), fermentables, QStringLiteral("StartOfBoilFermentables"),
                              values,
                              Text::localized("When the wort is at the boil add the following fermentable ingredients "
                                              "(stirring to avoid scorching)."));
    fillBoilHops(recipe, values);
    processAdditionFromRecipe(recipe, QStringLiteral("In Boil"), others, QStringLiteral("BoilOthers"), values,
                              Text::localized("Also add the following during the boil."));
    processAdditionFromRecipe(recipe, QStringLiteral("End Of Boil"), fermentables, QStringLiteral("EndOfBoilFermentables"),
                              values,
                              Text::localized("Towards the end of the boil add the following fermentable ingredients "
                                              "(stirring to avoid scorching)."));
    // The duration is shown in whole minutes, and a value that is not finite becomes a dash.
    // fillSentences later quotes this text in "BoilTheWort".
    const double boil = double(float(BRWPageText::number(recipe["BoilDuration"])));
    values.setText(QStringLiteral("BoilTime"), std::isfinite(boil) ? NumberText::fixed(boil, 0) : Text::dash());
    processHopAdditionFromRecipe(recipe, QStringLiteral("At turn off"), QStringLiteral("TurnOffHops"), values,
                                 Text::localized("At 'turn off' add the following hops."));
    processHopAdditionFromRecipe(recipe, QStringLiteral("In Hop-Back"), QStringLiteral("HopbackHops"), values,
                                 Text::localized("Drain the hot wort into your hopback containing."));
    processHopAdditionFromRecipe(recipe, QStringLiteral("In Fermenter"), QStringLiteral("FermentationHops"), values,
                                 Text::localized("In your fermenter place the following hops."));
    processAdditionFromRecipe(recipe, QStringLiteral("In Fermenter"), others, QStringLiteral("FermentationOthers"), values,
                              Text::localized("Also add the following."));
    processHopAdditionFromRecipe(recipe, QStringLiteral("Dry-Hopped"), QStringLiteral("DryHops"), values,
                                 Text::localized("Dry hop with the following hops."));
    fillYeasts(recipe, values);

    values.setText(QStringLiteral("FermentationTemperature"), Text::temperature(recipe["FermentationTemperature"]));
    // Lower case because fillSentences places this text in the middle of two sentences.
    values.setText(QStringLiteral("Conditioning"), recipe["Conditioning"].toString().toLower());
    BRWBrewDayText::fillCarbonation(recipe, values);
    // The setting is an index into the names below, so their order is tied to the stored numbers:
    // 2 gives "Rager". A number outside 0 to 3 gives an empty name instead of reading past the
    // array.
    const long long formula = UserDefaults::standard().integer(QStringLiteral("HopFormula"));
    static const char *const formulas[] = {"Tinseth", "Daniels", "Rager", "Garetz"};
    values.setText(QStringLiteral("Formula"),
                   formula >= 0 && formula < 4 ? QString::fromLatin1(formulas[formula]) : QString::fromLatin1(""));

    // The mash type comes from the recipe but the sparge method from the batch, so batches of one
    // recipe can get different pages.
    const QString templateName = templateFor(mashType, batch["SpargeMethod"].toString());
    if (templateName.isNull())
        return QString::fromLatin1("");
    const QString page = loadTemplate(templateName);
    if (page.isNull())
        return QString::fromLatin1("");
    // The order matters: sentences quote the stored values, and the shared sections are expanded
    // with the captions and sentences in place. Only then is the page itself expanded.
    fillCaptions(values);
    fillSentences(values);
    insertSharedSections(values);
    return replaceKeysInString(page, values.dictionary());
}
