// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers written by our own writers come back as they went, at every bound of their ranges and
// within the precision of each format; numbers from outside that are none, or absurd, never stand
// in a stored record as a figure, under a typed key or any other, and are named.
#include "FormatsFixture.h"

#include "calculations/FigureBounds.h"
#include "calculations/Safety.h"
#include "formats/beerxml/BRWBeerXML.h"
#include "formats/rec/BRWRecFile.h"
#include "formats/rec/BRWRecLayout.h"
#include "platform/NumberText.h"
#include "platform/OperationQueue.h"
#include "platform/PropertyList.h"
#include "recipes/BRWRecipeDataStoreImportOperation.h"
#include "recipes/BRWRecipes.h"
#include "recipes/RecipeDictionary.h"
#include "recipes/RecipeStoreImport.h"
#include "store/BRWFermentables.h"

#include <QHash>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace
{

using namespace FormatsFixtureIds;

enum Format { Rec = 1, Xml = 2, Zmr = 4, Zm2 = 8, All = 15 };

// A typed figure of a recipe: the list it stands in (none for the recipe's own), its key, its
// range, the smallest step a field shows of it, the formats that carry it, and the precision each
// keeps of it: REC keeps 32-bit floats (a relative 1.2e-7, and an extract through a potential of
// 1 + extract x 0.00046, so 2^-23 x 1.046 / 0.00046 = 2.7e-4 %), BeerXML six decimals of kilograms
// or nine of grams, zmr and zm2 the "%f" text of a float.
struct Figure {
    const char *list;
    const char *key;
    double minimum;
    double maximum;
    double step;
    int formats;
    double recAbsolute = 0;
    // The recipe's figure this one stands no higher than (a hop boils no longer than the boil).
    const char *atMost = nullptr;
};

// A figure a format leaves out is one it has no place for, and the REC export report names each
// of REC's (BRWRecExportReport). The recipe's VolumeWaterAdded and Attenuation are worked out
// again when it is read (the top-up water from the volumes, the attenuation from the yeast's), and
// its salts' weights from their ions and the volumes where a format carries the ions alone.
const Figure kFigures[] = {
    { "FermentableIngredients", "Amount", 0, 1e9, 0.01, All },
    { "FermentableIngredients", "Extract", 0, 100, 0.01, All, 2.7e-4 },
    { "FermentableIngredients", "Color", 0, 1e4, 0.1, All },
    // REC: its reader takes a moisture above 10 % for a field of another use, and reads 4 %.
    { "FermentableIngredients", "Moisture", 0, 100, 0.01, Xml | Zmr | Zm2 },
    { "HopIngredients", "Amount", 0, 1e9, 0.01, All },
    { "HopIngredients", "Alpha", 0, 30, 0.01, All },
    // REC and BeerXML: a hop's time is one of the recipe's hop times (the whole boil, 90 to 1 min
    // from its end, turn off), each of its own minutes; minutes between them come back as the
    // nearest, and the import names the move.
    { "HopIngredients", "Minutes", 0, 10080, 1, Zmr | Zm2, 0, "BoilDuration" },
    { "OtherIngredients", "Amount", 0, 1e9, 0.01, All },
    // REC and BeerXML: a yeast's amount is no count of packs there; it is read as one pack.
    { "YeastIngredients", "Amount", 0, 1e6, 0.01, Zmr | Zm2 },
    // REC keeps the least and most attenuation in whole percents, the mean a half percent.
    { "YeastIngredients", "Attenuation", 0, 100, 0.01, All, 0.25 },
    // REC and BeerXML: the mash schedule comes back as text in the notes (named by the REC export
    // report).
    { "Steps", "Temperature", -40, 120, 0.1, Zmr | Zm2 },
    { "Steps", "Duration", 0, 10080, 1, Zmr | Zm2 },
    { nullptr, "MashEfficiency", 0, 100, 0.01, All },
    // REC and BeerXML: a boil of 0 min is read as one the file leaves unset, as other programs
    // write it, and the recipe boils as long as its equipment or its longest-boiled hop (named by
    // the import, and by the REC export report).
    { nullptr, "BoilDuration", 0, 10080, 1, Zmr | Zm2 },
    { nullptr, "BoilDuration", 1, 10080, 1, Rec | Xml },
    // REC has no hop stand; BeerXML gives it on the hops added at turn off, which this recipe has
    // none of.
    { nullptr, "SteepDuration", 0, 10080, 1, Zmr | Zm2 },
    { nullptr, "SteepTemperature", -40, 120, 0.1, Zmr | Zm2 },
    { nullptr, "FermentationTemperature", -40, 120, 0.1, All },
    // REC: no field for the mash pH.
    { nullptr, "MashpH", 0, 14, 0.01, Xml | Zmr | Zm2 },
    // REC: no field for the carbonation.
    { nullptr, "CarbonationVolumes", 0, 10, 0.01, Xml | Zmr | Zm2 },
    // REC holds two volumes, which its reader takes otherwise than its writer gives them; BeerXML
    // holds the wort's volumes in our own elements beside the batch's.
    { nullptr, "FinalBatchVolume", 0, 1e9, 0.01, Xml | Zmr | Zm2 },
    { nullptr, "FinalWortVolume", 0, 1e9, 0.01, Xml | Zmr | Zm2 },
    { nullptr, "VolumeToFermenter", 0, 1e9, 0.01, Xml | Zmr | Zm2 },
    { nullptr, "VolumeAtPitching", 0, 1e9, 0.01, Xml | Zmr | Zm2 },
    // REC and BeerXML: as a boil of 0 min, a pre-boil volume of 0 is read as unset, and worked out
    // from the wort's volume and the boil's evaporation (named by the REC export report).
    { nullptr, "PreBoilWortVolume", 0, 1e9, 0.01, Zmr | Zm2 },
    { nullptr, "PreBoilWortVolume", 0.01, 1e9, 0.01, Rec | Xml },
    // REC: no field for the water salts.
    { nullptr, "CaCl2", 0, 1e4, 0.01, Xml | Zmr | Zm2 },
    { nullptr, "CaCO3", 0, 1e4, 0.01, Xml | Zmr | Zm2 },
    { nullptr, "CaSO4", 0, 1e4, 0.01, Xml | Zmr | Zm2 },
    { nullptr, "MgSO4", 0, 1e4, 0.01, Xml | Zmr | Zm2 },
    { nullptr, "NaCl", 0, 1e4, 0.01, Xml | Zmr | Zm2 },
    { nullptr, "NaHCO3", 0, 1e4, 0.01, Xml | Zmr | Zm2 },
    { nullptr, "CaCl2InGrammes", 0, 1000, 0.01, Zmr | Zm2 },
    { nullptr, "CaCO3InGrammes", 0, 1000, 0.01, Zmr | Zm2 },
    { nullptr, "CaSO4InGrammes", 0, 1000, 0.01, Zmr | Zm2 },
    { nullptr, "MgSO4InGrammes", 0, 1000, 0.01, Zmr | Zm2 },
    { nullptr, "NaClInGrammes", 0, 1000, 0.01, Zmr | Zm2 },
    { nullptr, "NaHCO3InGrammes", 0, 1000, 0.01, Zmr | Zm2 },
};

double relativePrecision(Format format)
{
    return format == Rec ? 1.2e-7 * 4 : 1.2e-7;
}

const char *extension(Format format)
{
    return format == Rec ? "rec" : format == Xml ? "xml" : format == Zmr ? "zmr" : "zm2";
}

QByteArray written(Format format, const Value &recipe)
{
    switch (format) {
    case Rec:
        return BRWRecFile::dataForRecipe(recipe);
    case Xml:
        return BRWBeerXML::dataForRecipe(recipe);
    case Zmr:
        return PropertyList::write(recipe, PropertyList::Format::XML);
    default:
        return Safety::safeDataWithJSONObject(recipe, true);
    }
}

// A recipe of one addition of each kind with each figure the format carries at value(figure), a
// whole number of its smallest steps above its lowest.
Value recipeWith(const QString &title, Format format, const std::function<double(const Figure &)> &value)
{
    Value recipe = RecipeDictionary::emptyRecipe();
    recipe.set("RecipeTitle", title);
    QHash<QString, Value> additions {
        { "FermentableIngredients",
            Value::dictionary({ { "UUID", kPaleMalt }, { "Ingredient", "Pale Malt" }, { "IsGrain", "1" },
                { "When", "In Mash/Steeped" } }) },
        { "HopIngredients",
            Value::dictionary({ { "UUID", kCascade }, { "Variety", "Cascade" }, { "When", "60 Min From End" },
                { "Minutes", "60" }, { "Form", "Loose Pellet Hops" } }) },
        { "OtherIngredients", Value::dictionary({ { "Ingredient", "Irish Moss" }, { "When", "In Boil" } }) },
        { "YeastIngredients",
            Value::dictionary({ { "Name", "House Ale" }, { "YeastAmountType", "Commercial Pack" } }) },
        { "Steps", Value::dictionary({ { "StepType", "Rest at" } }) },
    };
    for (const Figure &figure : kFigures) {
        if (!(figure.formats & format))
            continue;
        const double steps = std::round((value(figure) - figure.minimum) / figure.step);
        double number = std::min(figure.maximum, figure.minimum + steps * figure.step);
        if (figure.atMost)
            number = std::min(number, NumberText::toDouble(recipe[figure.atMost].toString()));
        const QString text = NumberText::fromFloat(float(number));
        (figure.list ? additions[figure.list] : recipe).set(figure.key, text);
    }
    const Value step = additions.take("Steps");
    for (auto addition = additions.cbegin(); addition != additions.cend(); ++addition)
        recipe.set(addition.key(), Value::array({ addition.value() }));
    recipe.set("MashSchedule",
        Value::dictionary(
            { { "ScheduleName", "Single" }, { "Version", "3" }, { "Steps", Value::array({ step }) } }));
    return recipe;
}

// The figure's value in the recipe: a mash step's stands in the recipe's schedule.
Value storedFigure(const Value &recipe, const Figure &figure)
{
    if (!figure.list)
        return recipe[figure.key];
    const Value list = QLatin1String(figure.list) == QLatin1String("Steps") ? recipe["MashSchedule"]["Steps"]
                                                                            : recipe[figure.list];
    return list[0][figure.key];
}

} // namespace

// Each typed figure at both ends of its range, a step inside each, and at random within, written by
// each of our formats and read back: the same within the format's precision, admitted by the
// table, and nothing named. (REC kept an extract of 100 % as 1.046 in a float, read back as
// 100.00001 %, which the table refused and dropped.)
TEST_F(FormatsTest, EachFormatKeepsEveryTypedFigureFromBoundToBound)
{
    std::mt19937 random(82);
    const struct {
        const char *name;
        std::function<double(const Figure &)> value;
    } cases[] = {
        { "lowest", [](const Figure &f) { return f.minimum; } },
        { "highest", [](const Figure &f) { return f.maximum; } },
        { "above lowest", [](const Figure &f) { return f.minimum + f.step; } },
        { "below highest", [](const Figure &f) { return f.maximum - f.step; } },
        { "within",
            [&random](const Figure &f) {
                return std::uniform_real_distribution<double>(f.minimum, f.maximum)(random);
            } },
        { "within again",
            [&random](const Figure &f) {
                return std::uniform_real_distribution<double>(f.minimum, f.maximum)(random);
            } },
    };
    struct Written {
        Format format;
        QString title;
        Value recipe;
    };
    std::vector<Written> files;
    QStringList paths;
    for (const Format format : { Rec, Xml, Zmr, Zm2 }) {
        for (const auto &c : cases) {
            const QString title = QStringLiteral("%1 %2").arg(QLatin1String(extension(format)), c.name);
            const Value recipe = recipeWith(title, format, c.value);
            files.push_back({ format, title, recipe });
            paths << writeScratch(QStringLiteral("%1.%2").arg(title, QLatin1String(extension(format))),
                written(format, recipe));
        }
    }
    importFiles(paths);
    EXPECT_TRUE(failed.isEmpty()) << failed.join(' ').toStdString();
    for (const QString &report : reports)
        EXPECT_FALSE(report.contains("left at their defaults")) << report.toStdString();
    for (const Written &file : files) {
        SCOPED_TRACE(file.title.toStdString());
        const Value stored = storedRecipeTitled(file.title);
        ASSERT_TRUE(stored.isDictionary());
        for (const Figure &figure : kFigures) {
            if (!(figure.formats & file.format))
                continue;
            SCOPED_TRACE(figure.key);
            const Value value = storedFigure(stored, figure);
            const double wrote = NumberText::toDouble(storedFigure(file.recipe, figure).toString());
            const double precision = std::max({ file.format == Rec ? figure.recAbsolute : 0.0, 1e-6,
                relativePrecision(file.format) * std::fabs(wrote) });
            EXPECT_NEAR(NumberText::toDouble(value.toString()), wrote, precision);
            EXPECT_TRUE(FigureBounds::admits(figure.key, value)) << value.toString().toStdString();
        }
    }
}

// Our own BeerXML file's colours come back as Lovibond whatever the recipe's volumes: a 10 L malt
// in a recipe whose wort, fermenter and pitching volumes are twice its batch's came back as
// 10 / 1.97 = 5.08 L, its colours read as EBC, for BeerXML gives the batch's volume alone and the
// colour worked out again on it was twice as near the EBC reading.
TEST_F(FormatsTest, OurBeerXMLColoursComeBackAsLovibondWhateverTheVolumes)
{
    Value recipe = recipeWith("Colour apart", Xml, [](const Figure &f) { return f.minimum; });
    recipe.set("FinalBatchVolume", "10000.000000");
    for (const char *key :
        { "FinalWortVolume", "VolumeToFermenter", "VolumeAtPitching", "PreBoilWortVolume" })
        recipe.set(QString::fromLatin1(key), "20000.000000");
    Value grain = recipe["FermentableIngredients"][0];
    grain.set("Amount", "5000.000000");
    grain.set("Extract", "80.000000");
    grain.set("Color", "10.000000");
    importFiles({ writeScratch("colour-apart.xml", BRWBeerXML::dataForRecipe(recipe)) });
    const Value stored = storedRecipeTitled("Colour apart");
    ASSERT_TRUE(stored.isDictionary());
    EXPECT_NEAR(NumberText::toDouble(stored["FermentableIngredients"][0]["Color"].toString()), 10.0, 1e-6);
}

namespace
{

QByteArray beerXml(
    const QByteArray &boil, const QByteArray &grain, const QByteArray &hop, const char *title = "Numbers")
{
    return QByteArray("<?xml version=\"1.0\"?><RECIPES><RECIPE><NAME>") + title
        + "</NAME><VERSION>1</VERSION><TYPE>All Grain</TYPE><BATCH_SIZE>23</BATCH_SIZE>"
          "<BOIL_SIZE>27</BOIL_SIZE>"
        + boil + "<EFFICIENCY>75</EFFICIENCY><YEASTS/><FERMENTABLES>" + grain + "</FERMENTABLES><HOPS>" + hop
        + "</HOPS></RECIPE></RECIPES>";
}

QByteArray grainOf(const QByteArray &kilograms, const QByteArray &more = {})
{
    return "<FERMENTABLE><NAME>UK Pale Malt</NAME><VERSION>1</VERSION><TYPE>Grain</TYPE><AMOUNT>" + kilograms
        + "</AMOUNT><YIELD>80</YIELD><COLOR>3</COLOR>" + more + "</FERMENTABLE>";
}

QByteArray hopOf(const QByteArray &kilograms, const QByteArray &minutes)
{
    return "<HOP><NAME>Cascade</NAME><VERSION>1</VERSION><ALPHA>5.5</ALPHA><AMOUNT>" + kilograms
        + "</AMOUNT><USE>Boil</USE><TIME>" + minutes + "</TIME><FORM>Pellet</FORM></HOP>";
}

// The zm2 and zmr recipe of one grain and one hop, titled, with the hop's weight as given.
Value treeRecipe(const char *title, const Value &hopAmount)
{
    return Value::dictionary(
        { { "RecipeTitle", title }, { "Attenuation", "0.0" }, { "Notes", "" }, { "CaCl2", "0.0" },
            { "FermentableIngredients",
                Value::array({ Value::dictionary({ { "Ingredient", "Pale Malt" }, { "Amount", "5000" },
                    { "Extract", "80" }, { "IsGrain", "1" }, { "When", "In Mash/Steeped" } }) }) },
            { "HopIngredients",
                Value::array({ Value::dictionary({ { "Variety", "Cascade" }, { "Alpha", "5.5" },
                    { "Amount", hopAmount }, { "When", "Boiled for" }, { "Minutes", "60" } }) }) } });
}

} // namespace

// A weight that is no number ("NaN", "-inf", one too large to hold) is never stored as 0 g: the
// recipe is refused in every format, and the file's report says why. A BeerXML amount of text
// without any number ("-") is read as 0 and named; a weight of -0 is 0 g.
TEST_F(FormatsTest, AWeightThatIsNoNumberRefusesTheRecipeInEveryFormat)
{
    QByteArray rec = BRWRecFile::dataForRecipe(Value::dictionary({ { "RecipeTitle", "Numbers rec" },
        { "FermentableIngredients",
            Value::array({ Value::dictionary({ { "Ingredient", "Pale Malt" }, { "Amount", "5000" },
                { "Extract", "80" }, { "IsGrain", "1" } }) }) } }));
    const quint32 nan = std::bit_cast<quint32>(std::numeric_limits<float>::quiet_NaN());
    for (int i = 0; i < 4; ++i)
        rec[qsizetype(BRWRecLayout::kHeaderSize + BRWRecLayout::Fermentable::pounds.offset + i)]
            = char((nan >> (8 * i)) & 0xff);
    const struct {
        const char *file;
        QByteArray bytes;
        const char *why;
    } cases[] = {
        { "nan-hop.xml", beerXml("<BOIL_TIME>60</BOIL_TIME>", grainOf("5"), hopOf("NaN", "60")),
            "no number" },
        { "minus-inf-hop.xml", beerXml("<BOIL_TIME>60</BOIL_TIME>", grainOf("5"), hopOf("-inf", "60")),
            "no number" },
        { "huge-hop.xml", beerXml("<BOIL_TIME>60</BOIL_TIME>", grainOf("5"), hopOf("1e308", "60")),
            "no number" },
        { "dash-grain.xml",
            beerXml("<BOIL_TIME>60</BOIL_TIME>", grainOf("5") + grainOf("-"), hopOf("0.02", "60"), "Dash"),
            "an amount that is no number (\"-\"): it is read as 0" },
        { "nan-grain.rec", rec, "no number" },
        { "nan-hop.zm2", Safety::safeDataWithJSONObject(treeRecipe("Numbers zm2", "NaN"), true),
            "no number" },
        { "nan-hop.zmr", PropertyList::write(treeRecipe("Numbers zmr", "nan"), PropertyList::Format::XML),
            "no number" },
        { "inf-hop.zmr",
            PropertyList::write(treeRecipe("Numbers zmr inf", std::numeric_limits<double>::infinity()),
                PropertyList::Format::XML),
            "no number" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        reports.clear();
        failed.clear();
        const int before = storedRecipeCount();
        importFiles({ writeScratch(c.file, c.bytes) });
        // Text without any number is a weight read as 0, and named.
        const bool named = QByteArray(c.file) == "dash-grain.xml";
        EXPECT_EQ(storedRecipeCount(), named ? before + 1 : before);
        EXPECT_EQ(failed.size(), named ? 0 : 1);
        ASSERT_EQ(reports.size(), 1);
        EXPECT_TRUE(reports[0].contains(c.why)) << reports[0].toStdString();
    }

    // -0 kg is a hop of 0 g, stored as such.
    reports.clear();
    importFiles(
        { writeScratch("zero.xml", beerXml("<BOIL_TIME>60</BOIL_TIME>", grainOf("5"), hopOf("-0", "60"))) });
    const Value zero = storedRecipeTitled("Numbers");
    ASSERT_TRUE(zero.isDictionary());
    EXPECT_EQ(NumberText::toDouble(zero["HopIngredients"][0]["Amount"].toString()), 0.0);
}

// A time too large to hold is no reason to move a hop: a hop time of 1e308 minutes in a 60-minute
// boil boils for the boil's 60 minutes and is named, and so does a hop of 60 minutes in a boil of
// 1e308 (or of 1e-400, which is 0 and leaves the recipe the new recipe's boil), the boil named; a
// mash step of 1e308 minutes is noted as the file gives it. A moisture of "-" is no figure and
// stays none.
TEST_F(FormatsTest, AnAbsurdTimeMovesNoHopAndIsNamed)
{
    const struct {
        const char *file;
        QByteArray bytes;
        const char *named;
    } cases[] = {
        { "hop-time.xml",
            beerXml("<BOIL_TIME>60</BOIL_TIME>", grainOf("5"), hopOf("0.02", "1e308"), "Hop time"),
            "longer than the recipe's boil" },
        { "boil-time.xml",
            beerXml("<BOIL_TIME>1e308</BOIL_TIME>", grainOf("5"), hopOf("0.02", "60"), "Boil time"),
            "BoilDuration" },
        { "tiny-boil.xml",
            beerXml("<BOIL_TIME>1e-400</BOIL_TIME>", grainOf("5"), hopOf("0.02", "60"), "Tiny boil"), "" },
        { "moisture.xml",
            beerXml("<BOIL_TIME>60</BOIL_TIME>", grainOf("5", "<MOISTURE>-</MOISTURE>"), hopOf("0.02", "60"),
                "Moisture"),
            "Moisture" },
        { "mash-step.xml",
            beerXml("<BOIL_TIME>60</BOIL_TIME><MASH><NAME>Single</NAME><VERSION>1</VERSION><MASH_STEPS>"
                    "<MASH_STEP><NAME>Rest</NAME><VERSION>1</VERSION><TYPE>Infusion</TYPE>"
                    "<STEP_TEMP>66</STEP_TEMP><STEP_TIME>1e308</STEP_TIME></MASH_STEP></MASH_STEPS></MASH>",
                grainOf("5"), hopOf("0.02", "60"), "Mash step"),
            "" },
    };
    const char *const titles[] = { "Hop time", "Boil time", "Tiny boil", "Moisture", "Mash step" };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        reports.clear();
        importFiles({ writeScratch(c.file, c.bytes) });
        ASSERT_EQ(reports.size(), 1);
        EXPECT_TRUE(reports[0].contains(c.named)) << reports[0].toStdString();
        const Value stored = storedRecipeTitled(titles[&c - cases]);
        ASSERT_TRUE(stored.isDictionary());
        const Value hop = stored["HopIngredients"][0];
        EXPECT_EQ(hop["When"].toString(), "60 Min From End");
        EXPECT_EQ(NumberText::toDouble(hop["Minutes"].toString()), 60.0);
        EXPECT_EQ(NumberText::toDouble(stored["BoilDuration"].toString()), 60.0);
        // The notes give the step's minutes as the file wrote them, never a number made up for them.
        if (QByteArray(c.file) == "mash-step.xml") {
            EXPECT_TRUE(stored["Notes"].toString().contains("Duration: 1e308 mins"))
                << stored["Notes"].toString().toStdString();
        }
        const Value moisture = stored["FermentableIngredients"][0]["Moisture"];
        EXPECT_TRUE(moisture.isNull() || FigureBounds::admits("Moisture", moisture))
            << moisture.toString().toStdString();
    }
}

// Under keys no field types, a figure that is a number in text ("1e308", 2^63, 4,001 digits) is
// held to the general bound as a number is, in a zm2 or zmr file, its batches, and an earlier
// version's recipes; each is taken out and named. A name or an identity of digits is no figure.
TEST_F(FormatsTest, AbsurdFiguresUnderUntypedKeysAreTakenOutAndNamed)
{
    const QString digits = QStringLiteral("9").repeated(4001);
    const auto recipe = [&digits](const char *title) {
        Value tree = treeRecipe(title, "30");
        tree.set("StyleGuidelinesSource", "9223372036854775808");
        tree.set("ExpectedABV", "1e308");
        Value grain = tree["FermentableIngredients"][0];
        grain.set("IsGrain", "-9223372036854775808");
        grain.set("MustBeMashed", digits);
        grain.set("Ingredient", "1e308");
        Value hop = tree["HopIngredients"][0];
        hop.set("IngredientDeducted", "1e308");
        hop.set("IBUForAddition", "1e16");
        return tree;
    };
    for (const char *file : { "untyped.zm2", "untyped.zmr" }) {
        SCOPED_TRACE(file);
        reports.clear();
        const char *title = QByteArray(file).endsWith("zm2") ? "Untyped zm2" : "Untyped zmr";
        importRecipeFile(file, recipe(title));
        ASSERT_EQ(reports.size(), 1);
        for (const char *key : { "StyleGuidelinesSource", "IsGrain", "MustBeMashed", "IngredientDeducted" })
            EXPECT_TRUE(reports[0].contains(key)) << key << " " << reports[0].toStdString();
        const Value stored = storedRecipeTitled(title);
        ASSERT_TRUE(stored.isDictionary());
        EXPECT_EQ(stored["FermentableIngredients"][0]["Ingredient"].toString(), "1e308");
        for (const Value &record :
            { stored, stored["FermentableIngredients"][0], stored["HopIngredients"][0] })
            for (const auto &[key, value] : record.map())
                EXPECT_TRUE(key == "Ingredient" || FigureBounds::admits(key, value))
                    << key.toStdString() << " " << value.toString().left(40).toStdString();
    }

    const QString earlier = writeScratch("Recipes.plist",
        PropertyList::write(
            Value::dictionary({ { "Recipes", Value::array({ recipe("Untyped earlier").mutableCopy() }) } }),
            PropertyList::Format::XML));
    Value withFigures = PropertyList::read(readFile(earlier));
    withFigures["Recipes"][0].set("ApparentAttenuation", "1e308");
    withFigures["Recipes"][0]["HopIngredients"][0].set("Percentage", "9223372036854775808");
    writeScratch("Recipes.plist", PropertyList::write(withFigures, PropertyList::Format::XML));
    BRWRecipes &recipes = BRWRecipes::sharedInstance();
    recipes.recipeStoreImport().unbundleRecipesFrom(
        earlier, [](float) {}, [] {});
    OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
    ASSERT_NE(recipes.recipeStoreImport().importOp(), nullptr);
    const QStringList named = recipes.recipeStoreImport().importOp()->outOfRangeFigures();
    for (const char *key : { "ApparentAttenuation", "ExpectedABV", "Percentage", "IBUForAddition", "IsGrain",
             "MustBeMashed", "IngredientDeducted", "StyleGuidelinesSource" })
        EXPECT_TRUE(named.contains(key)) << key;
}

// A figure a zm2, zmr or ing file or an earlier version's recipes write with a decimal comma is stored
// as the number it reads as, where the store's reader of its text would stop at the comma (a hop of
// "63,8" g weighed 63 g); one written with words after it is stored as its number too, and named.
TEST_F(FormatsTest, FiguresWithADecimalCommaOrWordsAreStoredAsTheirNumbersInEveryFormat)
{
    const auto recipe = [](const char *title) {
        Value tree = treeRecipe(title, "63,8");
        tree.set("MashEfficiency", "72,5");
        tree["FermentableIngredients"][0].set("Moisture", "4.5 %");
        return tree;
    };
    for (const QString kind : { "zm2", "zmr" }) {
        reports.clear();
        const QString title = "Commas " + kind;
        importRecipeFile("commas." + kind, recipe(qPrintable(title)));
        ASSERT_EQ(reports.size(), 1) << kind.toStdString();
        EXPECT_EQ(reports[0],
            QStringLiteral("Recipe \"%1\": figures were read from texts that hold more than a number: "
                           "Moisture \"4.5 %\" as 4.5")
                .arg(title));
        const Value stored = storedRecipeTitled(title);
        ASSERT_TRUE(stored.isDictionary()) << kind.toStdString();
        EXPECT_EQ(stored["HopIngredients"][0]["Amount"].doubleValue(), 63.8);
        EXPECT_EQ(stored["MashEfficiency"].doubleValue(), 72.5);
        EXPECT_EQ(stored["FermentableIngredients"][0]["Moisture"].toString(), "4.5");
    }

    // An earlier version's recipes, read by the first-run import.
    const auto earlier = importEarlierRecipes(Value::array({ recipe("Commas earlier") }));
    ASSERT_NE(earlier, nullptr);
    EXPECT_EQ(earlier->figuresReadFromText(), QStringList({ "Moisture \"4.5 %\" as 4.5" }));
    const Value stored = storedRecipeTitled("Commas earlier");
    ASSERT_TRUE(stored.isDictionary());
    EXPECT_EQ(stored["HopIngredients"][0]["Amount"].doubleValue(), 63.8);
    EXPECT_EQ(stored["MashEfficiency"].doubleValue(), 72.5);

    reports.clear();
    importFiles({ writeScratch("commas.ing",
        "{\"IngredientType\":\"Fermentable\",\"Ingredients\":[{\"UUID\":\"F-COMMA\",\"Ingredient\":"
        "\"Malt Comma\",\"IsGrain\":\"1\",\"Extract\":\"80,5\",\"Moisture\":\"4.5 %\"}]}") });
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0],
        "The ingredient pack: figures were read from texts that hold more than a number: Moisture \"4.5 "
        "%\" as 4.5");
    const Value malt = BRWFermentables::sharedInstance().itemWithUUID("F-COMMA");
    ASSERT_TRUE(malt.isDictionary());
    EXPECT_EQ(malt["Extract"].doubleValue(), 80.5);
    EXPECT_EQ(malt["Moisture"].doubleValue(), 4.5);
}
