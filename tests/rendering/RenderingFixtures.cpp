// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderingFixtures.h"

#include "platform/UserDefaults.h"
#include "platform/WorkerThreads.h"
#include "rendering/BRWSuggestABeerGenerator.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace RenderingFixtures
{

namespace
{

// Builds the recipe and batch that the rendering tests feed to the page code, and checks finished
// page text for faults. The recipe is put together list by list, through the two helpers below,
// and then wrapped in one dictionary; the batch embeds two separately built copies of it beside
// its own measurements. Quantities are stored as decimal strings, while dates and the registered
// defaults are typed values. The page checks look only at text, and the report runner turns the
// event loop on the calling thread until its page has arrived.
Value addition(std::initializer_list<std::pair<QString, Value>> keys)
{
    return Value::dictionary(keys);
}

// Only name, amount and date vary: each lot carries the same alpha string, malt sacks included.
// The date is a number wrapped as a date value, unlike the amount, which stays text.
Value lot(const char *name, const char *amount, double delivered)
{
    return Value::dictionary({ { "BatchName", name }, { "Amount", amount },
        { "DeliveredOn", Value::date(delivered) }, { "Alpha", "5.200000" } });
}

} // namespace

void registerBrewingDefaults()
{
    // The value types differ on purpose of use: unsigned integers for units and the hop formula,
    // floats for temperatures and hop factors, and a signed integer for BeerColorFormula. "Boiling
    // Point" is the one key here spelled with a space, so a lookup must spell it the same way.
    UserDefaults::standard().registerDefaults(Value::dictionary({
        { "Units", Value(0u) },
        { "HopUnits", Value(0u) },
        { "GravityUnits", Value(0u) },
        { "TemperatureUnit", Value(1u) },
        { "ColorUnit", Value(0u) },
        { "HopFormula", Value(0u) },
        { "BaggedHopAdjustment", Value(0.9f) },
        { "PelletHopAdjustment", Value(1.1f) },
        { "BaggedPelletHopAdjustment", Value(1.0f) },
        { "HydrometerCalibrationTemp", Value(20.0f) },
        { "Boiling Point", Value(100.0f) },
        { "MashHopAdjustment", Value(0.7f) },
        { "FirstWortHopAdjustment", Value(1.0f) },
        { "BeerColorFormula", Value(0) },
    }));
}

// Every call builds a fresh recipe, so a caller can hold several without sharing the lists made
// here. Many figures agree with each other, so change an amount together with its percentage, its
// lots and the totals at the end.
Value paleAleRecipe()
{
    Value fermentables = Value::array();
    // The three fermentables weigh 4500 + 300 + 200 = 5000, which gives the stored 90, 6 and 4
    // percent. Sacks A and B make up the 4500 between them; "Dust" adds a mere 0.005, a lot too
    // small to matter in the sum.
    fermentables.append(addition({ { "Ingredient", "Pale Malt (2 Row) UK" }, { "Amount", "4500.000000" },
        { "When", "In Mash/Steeped" }, { "Percentage", "90.000000" }, { "Color", "3.000000" },
        { "Extract", "80.000000" }, { "Moisture", "4.000000" }, { "IsGrain", "1" }, { "MustBeMashed", "1" },
        { "MCUForAddition", "3.450000" },
        { "Batches",
            Value::array({ lot("Sack A", "4000.000000", 1.0e8), lot("Sack B", "500.000000", 1.1e8),
                lot("Dust", "0.005000", 1.2e8) }) } }));
    // The name holds an ampersand and angle brackets, so it reads correctly on an HTML page only
    // when escaped. This entry has neither lots nor a stored MCU figure.
    fermentables.append(addition({ { "Ingredient", "Crystal & Caramel <60L>" }, { "Amount", "300.000000" },
        { "When", "In Mash/Steeped" }, { "Percentage", "6.000000" }, { "Color", "60.000000" },
        { "Extract", "74.000000" }, { "Moisture", "5.000000" }, { "IsGrain", "1" },
        { "MustBeMashed", "1" } }));
    // The one fermentable that is not a grain and need not be mashed, added at the end of the boil
    // instead of in the mash.
    fermentables.append(addition(
        { { "Ingredient", "Light Dry Extract" }, { "Amount", "200.000000" }, { "When", "End Of Boil" },
            { "Percentage", "4.000000" }, { "Color", "8.000000" }, { "Extract", "95.000000" },
            { "Moisture", "2.000000" }, { "IsGrain", "0" }, { "MustBeMashed", "0" } }));

    // The stored bitterness adds up to the recipe's ExpectedIBU: 8.1 + 20.4 + 6.3 = 34.8, with
    // nothing from the turn-off and dry hops. Each of the five has a different "When".
    Value hops = Value::array();
    hops.append(addition({ { "Variety", "Fuggle" }, { "Amount", "20.000000" },
        { "When", "First Wort Hopped" }, { "Minutes", "60" }, { "Alpha", "4.500000" },
        { "Form", "Loose Whole Hops" }, { "IBUForAddition", "8.100000" } }));
    // The single lot covers the whole 30, but its alpha is the 5.2 that the helper gives, not the
    // 5.0 of the addition itself.
    hops.append(addition({ { "Variety", "East Kent Goldings" }, { "Amount", "30.000000" },
        { "When", "60 Min From End" }, { "Minutes", "60" }, { "Alpha", "5.000000" },
        { "Form", "Loose Pellet Hops" }, { "IBUForAddition", "20.400000" },
        { "Batches", Value::array({ lot("Bale 7", "30.000000", 1.0e8) }) } }));
    hops.append(addition({ { "Variety", "Challenger" }, { "Amount", "15.000000" },
        { "When", "10 Min From End" }, { "Minutes", "10" }, { "Alpha", "7.500000" },
        { "Form", "Bagged Pellet Hops" }, { "IBUForAddition", "6.300000" } }));
    // Has no "Form", so a row made from it has to fall back on the default form.
    hops.append(addition({ { "Variety", "Target" }, { "Amount", "10.000000" }, { "When", "At turn off" },
        { "Minutes", "0" }, { "Alpha", "10.000000" }, { "IBUForAddition", "0.000000" } }));
    hops.append(addition(
        { { "Variety", "Cascade" }, { "Amount", "25.000000" }, { "When", "Dry-Hopped" }, { "Minutes", "0" },
            { "Alpha", "6.000000" }, { "Form", "Loose Pellet Hops" }, { "IBUForAddition", "0.000000" } }));

    Value others = Value::array();
    others.append(
        addition({ { "Ingredient", "Irish Moss" }, { "Amount", "5.000000" }, { "When", "In Boil" } }));
    others.append(
        addition({ { "Ingredient", "Rice Hulls" }, { "Amount", "100.000000" }, { "When", "In Mash" } }));

    Value yeasts = Value::array();
    // Yeast amounts mean different things by type: this 2 is a count of packs, while the slurry's
    // 150 below is a volume. The note also brings a non-ASCII degree sign into the text.
    yeasts.append(addition(
        { { "Name", "London Ale <1028>" }, { "Amount", "2.000000" }, { "YeastAmountType", "Commercial Pack" },
            { "UsageNote", "Pitch at 18 °C" }, { "Attenuation", "73.000000" } }));
    // Leaves out the usage note and attenuation, so both are absent keys here, not empty strings.
    yeasts.append(addition(
        { { "Name", "House Slurry" }, { "Amount", "150.000000" }, { "YeastAmountType", "Slurry" } }));

    // Four steps, each with a different step type. The rest repeats the 72 that the infusion
    // before it reached, so the temperatures run 66, 72, 72, 76 and never fall.
    Value steps = Value::array();
    steps.append(Value::dictionary({ { "StepType", "Heat to strike and dough in" },
        { "Temperature", "66.000000" }, { "Duration", "60.000000" } }));
    steps.append(Value::dictionary({ { "StepType", "Raise by infusion to" }, { "Temperature", "72.000000" },
        { "Duration", "10.000000" } }));
    steps.append(Value::dictionary(
        { { "StepType", "Rest at" }, { "Temperature", "72.000000" }, { "Duration", "15.000000" } }));
    steps.append(Value::dictionary({ { "StepType", "Raise to and Mash out at" },
        { "Temperature", "76.000000" }, { "Duration", "10.000000" } }));

    // Besides plain figures this holds edge cases: a title with an ampersand, apostrophe and angle
    // brackets, one salt at exactly zero and another at 0.000001. The notes contain a line break,
    // tags and a complete template marker as ordinary text; if they reached a page unescaped,
    // leftoverMarkers would report RecipeTitle. The volumes follow on: 22000 to the fermenter plus
    // 1000 of water is 23000 at pitching.
    return Value::dictionary({
        { "RecipeTitle", "Tom & Jerry's <Best> Bitter" },
        { "StyleUUID", "0652D7EE-1239-5F41-AE48-DE65BD5029CE" }, // BJCP 2015 Best Bitter
        { "StyleGuidelinesSource", "1.000000" },
        { "PreBoilWortVolume", "28000.000000" },
        { "FinalWortVolume", "24000.000000" },
        { "VolumeToFermenter", "22000.000000" },
        { "VolumeWaterAdded", "1000.000000" },
        { "VolumeAtPitching", "23000.000000" },
        { "FinalBatchVolume", "21000.000000" },
        { "ExpectedPreBoilGravity", "1.038000" },
        { "ExpectedOriginalGravity", "1.045000" },
        { "ExpectedFinalGravity", "1.011000" },
        { "ExpectedABV", "4.460000" },
        { "ExpectedABW", "3.510000" },
        { "ExpectedColor", "9.500000" },
        { "ExpectedIBU", "34.800000" },
        { "Attenuation", "75.000000" },
        { "ApparentAttenuation", "75.500000" },
        { "FermentableIngredients", fermentables },
        { "HopIngredients", hops },
        { "OtherIngredients", others },
        { "YeastIngredients", yeasts },
        { "CaSO4", "0.000100" },
        { "CaCl2", "0.000050" },
        { "CaSO4InGrammes", "2.500000" },
        { "CaCl2InGrammes", "1.200000" },
        { "MgSO4InGrammes", "0.000000" },
        { "NaHCO3InGrammes", "0.000001" },
        { "MashpH", "5.350000" },
        { "Acid", "Lactic Acid" },
        { "MashSchedule",
            Value::dictionary({ { "ScheduleName", "Single Infusion, Medium Body" }, { "Steps", steps } }) },
        { "MashType", "Full Mash" },
        { "MashEfficiency", "72.000000" },
        { "FermentationTemperature", "19.000000" },
        { "Carbonation", "Primed With Sugar" },
        { "CarbonationVolumes", "2.200000" },
        { "Conditioning", "Lagered for 4 weeks" },
        { "BoilDuration", "60" },
        { "Notes", "First line\nSecond line with <b>tags</b> & <*KEYNAME=RecipeTitle>" },
        { "UUID", "6D1C8E2A-3F1B-4C55-9E3A-1B2C3D4E5F60" },
    });
}

Value paleAleBatch()
{
    // Measured figures lie close to the recipe's expected ones but differ, such as OG 1.046
    // against 1.045, so a page that mixes up the two shows it. All sample temperatures equal the
    // calibration temperature of 20, which is why each hydrometer reading is the same as its
    // gravity.
    const Value actuals = Value::dictionary({
        { "PreBoilWortVolume", "27500.000000" },
        { "FinalWortVolume", "23800.000000" },
        { "VolumeToFermenter", "21900.000000" },
        { "VolumeWaterAdded", "1000.000000" },
        { "VolumeAtPitching", "22900.000000" },
        { "FinalBatchVolume", "20500.000000" },
        { "FermentationTemperature", "19.500000" },
        { "PreBoilGrav", "1.000000" },
        { "OG", "1.046000" },
        { "FG", "1.012000" },
        { "PreBoilHydroReading", "1.000000" },
        { "OGHydroReading", "1.046000" },
        { "FGHydroReading", "1.012000" },
        { "PreBoilTemp", "20.000000" },
        { "OGTemp", "20.000000" },
        { "FGTemp", "20.000000" },
        { "HydrometerCalibratedAt", "20.000000" },
        { "RealAttenuation", "60.000000" },
        { "ApparentAttenuation", "73.900000" },
        { "ActualMashEfficiency", "70.100000" },
        { "ABV", "4.450000" },
        { "ABW", "3.500000" },
        { "Color", "9.800000" },
        { "IBU", "33.000000" },
    });
    // Modified and original recipe come from two calls, so they start equal without being the same
    // object. The four dates rise from brewing through racking and packaging to ready.
    return Value::dictionary({
        { "BatchTitle", "Batch 3 of Tom & Jerry's <Best> Bitter" },
        { "UUID", "0B7D6E2A-3F1B-4C55-9E3A-1B2C3D4E5F61" },
        { "ModifiedRecipe", paleAleRecipe() },
        { "OriginalRecipe", paleAleRecipe() },
        { "DateBrewed", Value::date(7.0e8) },
        { "DateRacked", Value::date(7.01e8) },
        { "DatePackaged", Value::date(7.02e8) },
        { "DateReady", Value::date(7.05e8) },
        { "Actuals", actuals },
        { "BatchNotes", "Brewed with a friend.\nMash was a bit thick." },
        { "BoilNotes", "Vigorous boil." },
        { "FermentationNotes", "Krausen after 12 hours." },
        { "PackagingNotes", "Bottled 40 × 500 ml." },
        { "TastingNotes", "Biscuit & <marmalade>." },
        { "WaterGrainRatio", "2.600000" },
        { "MTThermalMass", "1200.000000" },
        { "SpargeMethod", "Batch Sparge" },
        { "RoomTemperature", "18.000000" },
        { "Cost", "2345.000000" },
    });
}

// Returns the keys in page order, once for each occurrence, so a repeated marker is listed
// repeatedly. An empty list means that no marker was found.
QStringList leftoverMarkers(const QString &page)
{
    QStringList found;
    // The key runs to the next closing bracket, across line breaks if need be. A marker that lost
    // its own bracket therefore takes in text up to the next tag's end: "<*KEYNAME=Foo<br>" yields
    // "Foo<br".
    static const QRegularExpression marker(QStringLiteral("<\\*KEYNAME=([^>]*)>"));
    for (auto it = marker.globalMatch(page); it.hasNext();)
        found << it.next().captured(1);
    // Reached only when no closing bracket follows the marker's opening. If the page also has a
    // complete marker, just the complete one is listed.
    if (found.isEmpty() && page.contains(QStringLiteral("<*KEYNAME=")))
        found << QStringLiteral("(unclosed)");
    return found;
}

bool showsNotANumber(const QString &page)
{
    // The word boundaries keep words such as "information" or "Nancy" from matching, while "NaN"
    // and "INF" do match in any case. A negative "-nan" is already caught by the plain "nan"
    // branch. The whole page is searched, markup included.
    static const QRegularExpression bad(
        QStringLiteral("\\b(nan|inf|-nan|infinity)\\b"), QRegularExpression::CaseInsensitiveOption);
    return bad.match(page).hasMatch();
}

QString suggestABeerReport()
{
    auto generator = BRWSuggestABeerGenerator::create();
    QString html;
    bool delivered = false;
    // The handler writes to locals by reference, so this function must not return before the page
    // has been delivered. Progress is ignored.
    generator->generateWithProgressHandler([](float) {},
        [&](const QString &page) {
            html = page;
            delivered = true;
        });
    // Sleeps between events instead of spinning, and the events processed here are what let the
    // delivery run. The separate flag ends the wait even if the delivered page is empty; without
    // any delivery the loop would not end.
    while (!delivered)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The page may arrive while a job of the run is still busy. Waiting here keeps that job from
    // overlapping with whatever the calling test does next.
    WorkerThreads::waitForStartedJobs();
    return html;
}

} // namespace RenderingFixtures
