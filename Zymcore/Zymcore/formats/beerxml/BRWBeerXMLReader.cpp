// SPDX-License-Identifier: GPL-3.0-or-later
// Reading: every RECIPE of every top-level RECIPES element into a parsed-recipe record each.
#include "formats/beerxml/BRWBeerXML.h"

#include "calculations/BRWBeerCalculations.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"
#include "calculations/TextBounds.h"
#include "formats/beerxml/BRWBeerXMLDocument.h"
#include "formats/beerxml/BRWBeerXMLSalts.h"
#include "formats/beerxml/BRWBeerXMLSource.h"
#include "formats/import/BRWParsedRecipeKeys.h"
#include "platform/NumberText.h"

#include <string_view>

using Doc = BRWBeerXMLDocument;
using Node = BRWBeerXMLDocument::Node;

namespace
{

// A record kind: the children it takes and those it must hold to be kept, and how the import report
// names one of its records.
struct RecordKind {
    const char *list;
    QStringList accepted;
    QStringList required;
    bool hasAmount;
    const char *noun;
};

const RecordKind kFermentables { "FERMENTABLES",
    { "NAME", "TYPE", "AMOUNT", "YIELD", "COLOR", "ORIGIN", "MOISTURE", "ADD_AFTER_BOIL" },
    { "NAME", "TYPE", "AMOUNT", "YIELD", "COLOR" }, true, "fermentable" };
// A hop without USE is still a hop of the recipe: programs that leave the use out mean a boil hop
// for its TIME (the mapping reads it so).
const RecordKind kHops { "HOPS",
    { "NAME", "ORIGIN", "ALPHA", "AMOUNT", "USE", "TIME", "FORM", "TEMPERATURE" },
    { "NAME", "ALPHA", "AMOUNT", "TIME" }, true, "hop" };
// A misc without TYPE is still an ingredient of the recipe: TYPE is taken when given, never required.
const RecordKind kMiscs { "MISCS", { "NAME", "TYPE", "USE", "TIME", "AMOUNT" },
    { "NAME", "AMOUNT", "USE", "TIME" }, true, "misc" };
const RecordKind kMashSteps { "MASH_STEPS", { "NAME", "TYPE", "STEP_TEMP", "STEP_TIME" },
    { "NAME", "TYPE", "STEP_TEMP", "STEP_TIME" }, false, "mash step" };

// Kilograms to grams, litres to millilitres.
QString converted(Node node)
{
    return NumberText::fromDouble(NumberText::toDouble(Doc::textContent(node)) * 1000.0);
}

void copyChild(Value record, Node parent, const char *element, const QString &key)
{
    if (Node node = Doc::child(parent, element))
        record.set(key, Doc::textContent(node));
}

// The records of one list; each record dropped for an element it lacks is named in leftOut.
Value readRecords(Node list, const RecordKind &kind, const QString &boilDuration, QStringList &leftOut)
{
    Value records = Value::array();
    int number = 0;
    for (Node element = Doc::firstChildElement(list); element; element = Doc::nextElement(element)) {
        ++number;
        Value record = Value::dictionary();
        if (kind.hasAmount)
            record.set(QStringLiteral("AMOUNT"), QStringLiteral("0.0"));
        for (Node field = Doc::firstChildElement(element); field; field = Doc::nextElement(field)) {
            const QString name = Doc::name(field);
            if (!kind.accepted.contains(name))
                continue;
            record.set(name, name == QLatin1String("AMOUNT") ? converted(field) : Doc::textContent(field));
        }
        if (&kind == &kHops && record["USE"].toString() == QLatin1String("Mash"))
            record.set(QStringLiteral("TIME"), boilDuration);
        QStringList missing;
        for (const QString &key : kind.required)
            if (!record.contains(key))
                missing << key;
        if (missing.isEmpty()) {
            records.append(record);
            continue;
        }
        const QString name = record["NAME"].toString().trimmed().left(TextBounds::kMaximumNameLength);
        const QString noun = Localized_String(QString::fromLatin1(kind.noun));
        const QString which = name.isEmpty() ? QStringLiteral("%1 %2").arg(noun).arg(number)
                                             : QStringLiteral("%1 \"%2\"").arg(noun, name);
        leftOut << Localized_String(QStringLiteral("%1 was left out: it has no %2"))
                       .arg(which, missing.join(QStringLiteral(", ")));
    }
    return records;
}

// The first ion the recipe's first water lacks, or nothing when it has them all (or no values).
const char *missingIon(Node recipe)
{
    Node water = Doc::child(Doc::child(recipe, "WATERS"), "WATER");
    if (!water || !Doc::hasChildren(water))
        return nullptr;
    for (const char *ion : { "CALCIUM", "SULFATE", "CHLORIDE", "MAGNESIUM", "SODIUM" })
        if (!Doc::child(water, ion))
            return ion;
    return nullptr;
}

int countElements(Node list)
{
    int count = 0;
    for (Node element = Doc::firstChildElement(list); element; element = Doc::nextElement(element))
        ++count;
    return count;
}

// The records the text opens, counted in its bytes before anything is parsed: the parsed tree of
// a file costs some fifteen times its size, so a file of far too many records is refused unparsed.
// Every opening counts, wherever it stands, so the count is never below the one made after parsing.
int recordOpenings(const QByteArray &bytes)
{
    static constexpr std::string_view tags[] = { "FERMENTABLE", "HOP", "MISC", "YEAST", "MASH_STEP" };
    const std::string_view text(bytes.constData(), size_t(bytes.size()));
    int count = 0;
    // One pass from "<" to "<".
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        const std::string_view rest = text.substr(at + 1);
        for (const std::string_view tag : tags) {
            if (rest.substr(0, tag.size()) != tag)
                continue;
            const char c = rest.size() > tag.size() ? rest[tag.size()] : '>';
            if (c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n')
                ++count;
        }
    }
    return count;
}

// Why the parser is not given the text: nesting it would stop in, or more nodes than the bound.
QString shapeProblem(const BRWBeerXMLSource::Shape &shape)
{
    if (shape.depth > BRWBeerXMLSource::kMaximumDepth)
        return Localized_String(QStringLiteral("it is nested too deeply"));
    if (shape.elements + shape.references > BRWBeerXML::kMaximumElementsPerFile)
        return Localized_String(
            QStringLiteral("it holds %1 elements and references, more than the %2 a file may hold"))
            .arg(shape.elements + shape.references)
            .arg(BRWBeerXML::kMaximumElementsPerFile);
    return QString();
}

QString tooManyRecords(int count)
{
    return Localized_String(
        QStringLiteral("it holds %1 ingredient and mash-step records, more than the %2 a file may hold"))
        .arg(count)
        .arg(BRWBeerXML::kMaximumRecordsPerFile);
}

int recordCount(Node recipe)
{
    return countElements(Doc::child(recipe, "FERMENTABLES")) + countElements(Doc::child(recipe, "HOPS"))
        + countElements(Doc::child(recipe, "MISCS")) + countElements(Doc::child(recipe, "YEASTS"))
        + countElements(Doc::child(Doc::child(recipe, "MASH"), "MASH_STEPS"));
}

QString recipeLabel(Node recipe, int number)
{
    const QString name = TextBounds::leftOf(
        Doc::textContent(Doc::child(recipe, "NAME")).trimmed(), TextBounds::kMaximumNameLength);
    // "Recipe 3: …" for the third recipe of the file when it has no name.
    return name.isEmpty() ? QString::number(number) : QStringLiteral("\"%1\"").arg(name);
}

// The percent of the wort its equipment boils off in an hour (EVAP_RATE), or 0 when it states none.
double evaporationRate(Node recipe)
{
    return NumberText::toDouble(Doc::textContent(Doc::child(Doc::child(recipe, "EQUIPMENT"), "EVAP_RATE")));
}

// BeerXML gives a fermentable's COLOR in degrees Lovibond, but programs set to EBC write EBC there
// and say so in the recipe's own colour ("17.7 EBC"). Their EBC is SRM times 1.97, with a malt's
// Lovibond taken as its SRM, so dividing by 1.97 gives the Lovibond back (118.2 EBC, 60 L).
bool statesColourInEBC(Node recipe)
{
    for (const char *element : { "EST_COLOR", "DISPLAY_COLOR", "DISPLAY_EST_COLOR" })
        if (Doc::textContent(Doc::child(recipe, element)).contains(QLatin1String("EBC"), Qt::CaseInsensitive))
            return true;
    return false;
}

// The style as the file names it: its own NAME, and apart from it the CATEGORY and STYLE_GUIDE
// words that help to find it in the right guidelines.
void readStyle(Node recipe, Value record)
{
    Node style = Doc::child(recipe, "STYLE");
    Node name = Doc::child(style, "NAME");
    if (!name) {
        record.set(BRWParsedRecipeKeys::StyleName, QStringLiteral(" No Style Chosen"));
        return;
    }
    record.set(BRWParsedRecipeKeys::StyleName, Doc::textContent(name));
    copyChild(record, style, "CATEGORY", BRWParsedRecipeKeys::StyleCategory);
    copyChild(record, style, "STYLE_GUIDE", BRWParsedRecipeKeys::StyleGuide);
    for (const auto &range : BRWParsedRecipeKeys::kStyleRanges)
        for (const char *element : range)
            copyChild(record, style, element, BRWParsedRecipeKeys::styleRangeKey(element));
}

// One recipe's record, or null with the reason in problem; what the record leaves out of the
// recipe is named in leftOut.
Value readRecipe(Node recipe, QString &problem, QStringList &leftOut)
{
    if (!Doc::firstChildElement(recipe)) {
        problem = Localized_String(QStringLiteral("it is empty"));
        return Value();
    }
    Value record = Value::dictionary();
    Node name = Doc::child(recipe, "NAME");
    Node type = Doc::child(recipe, "TYPE");
    Node batchSize = Doc::child(recipe, "BATCH_SIZE");
    Node boilSize = Doc::child(recipe, "BOIL_SIZE");
    Node yeasts = Doc::child(recipe, "YEASTS");
    Node fermentables = Doc::child(recipe, "FERMENTABLES");
    // BOIL_SIZE is not required: a recipe without one (or with an empty one) gets a pre-boil volume
    // worked out by the mapping, and the report says so.
    const std::pair<Node, const char *> required[] = { { name, "NAME" }, { type, "TYPE" },
        { batchSize, "BATCH_SIZE" }, { yeasts, "YEASTS" }, { fermentables, "FERMENTABLES" } };
    for (const auto &[node, element] : required) {
        if (!node) {
            problem = Localized_String(QStringLiteral("it has no %1 element")).arg(QLatin1String(element));
            return Value();
        }
    }
    if (const char *ion = missingIon(recipe)) {
        problem = Localized_String(QStringLiteral("its WATER has no %1 element")).arg(QLatin1String(ion));
        return Value();
    }

    record.set(BRWRecordKeys::RecipeTitle, Doc::textContent(name));
    copyChild(record, recipe, "ZYMORA_ACID", BRWRecordKeys::Acid);
    record.set(QStringLiteral("TYPE"), Doc::textContent(type));
    copyChild(record, recipe, "EFFICIENCY", BRWRecordKeys::MashEfficiency);
    copyChild(record, recipe, "PRIMARY_TEMP", BRWRecordKeys::FermentationTemperature);
    copyChild(record, recipe, "AGE", "AGE");
    copyChild(record, recipe, "AGE_TEMP", "AGE_TEMP");
    copyChild(record, recipe, "CARBONATION", BRWRecordKeys::CarbonationVolumes);
    // The bitterness the file states for the recipe, which tells how its hops were meant.
    copyChild(record, recipe, "IBU", BRWRecordKeys::IBU);
    copyChild(record, recipe, "FORCED_CARBONATION", "FORCED_CARBONATION");
    const QString volume = converted(batchSize);
    for (const QString &key : { BRWRecordKeys::FinalBatchVolume, BRWRecordKeys::FinalWortVolume,
             BRWRecordKeys::VolumeAtPitching, BRWRecordKeys::VolumeToFermenter })
        record.set(key, volume);
    record.set(BRWRecordKeys::VolumeWaterAdded, QStringLiteral("0.0"));
    if (NumberText::toDouble(Doc::textContent(boilSize)) > 0)
        record.set(BRWRecordKeys::PreBoilWortVolume, converted(boilSize));
    else
        leftOut << Localized_String(boilSize
                ? QStringLiteral("its BOIL_SIZE is empty: the pre-boil volume was worked out from the "
                                 "batch size, the boil time and the evaporation of %1")
                : QStringLiteral("it has no BOIL_SIZE: the pre-boil volume was worked out from the batch "
                                 "size, the boil time and the evaporation of %1"))
                       .arg(evaporationRate(recipe) > 0
                               ? Localized_String(QStringLiteral("the file's equipment"))
                               : Localized_String(QStringLiteral("the default equipment profile")));
    copyChild(record, recipe, "PRIMING_SUGAR_NAME", "PRIMING_SUGAR_NAME");
    QString notes = Doc::textContent(Doc::child(recipe, "NOTES"));
    if (Node taste = Doc::child(recipe, "TASTE_NOTES"))
        notes += QStringLiteral("\n\n") + Doc::textContent(taste);
    record.set(BRWRecordKeys::Notes, notes);

    Value yeastRecords = Value::array();
    for (Node yeast = Doc::firstChildElement(yeasts); yeast; yeast = Doc::nextElement(yeast)) {
        Value entry = Value::dictionary();
        copyChild(entry, yeast, "NAME", BRWParsedRecipeKeys::YeastName);
        copyChild(entry, yeast, "TYPE", BRWParsedRecipeKeys::YeastType);
        copyChild(entry, yeast, "FORM", BRWParsedRecipeKeys::YeastForm);
        copyChild(entry, yeast, "LABORATORY", BRWParsedRecipeKeys::YeastLaboratory);
        copyChild(entry, yeast, "PRODUCT_ID", BRWParsedRecipeKeys::YeastProductID);
        copyChild(entry, yeast, "ATTENUATION", BRWParsedRecipeKeys::YeastAttenuation);
        yeastRecords.append(entry);
        if (Node attenuation = Doc::child(yeast, "ATTENUATION")) {
            const QString text = Doc::textContent(attenuation);
            if (!record.contains(BRWRecordKeys::Attenuation)
                || NumberText::toDouble(record[BRWRecordKeys::Attenuation].toString())
                    > NumberText::toDouble(text))
                record.set(BRWRecordKeys::Attenuation, text);
        }
    }
    record.set(BRWRecordKeys::YeastIngredients, yeastRecords);
    readStyle(recipe, record);
    // A recipe without a boil time of its own is boiled as long as its equipment boils (the
    // mapping decides; see BRWFileImportOperation).
    Node boilTime = Doc::child(recipe, "BOIL_TIME");
    const QString boil = boilTime ? Doc::textContent(boilTime) : QString();
    if (boilTime)
        record.set(BRWRecordKeys::BoilDuration, boil);
    copyChild(record, Doc::child(recipe, "EQUIPMENT"), "BOIL_TIME", BRWParsedRecipeKeys::EquipmentBoilTime);
    if (const double evaporation = evaporationRate(recipe); evaporation > 0)
        record.set(BRWParsedRecipeKeys::EquipmentEvaporation, NumberText::fromDouble(evaporation));

    for (const auto &[element, key] : BRWBeerXMLSalts::kElements)
        copyChild(record, recipe, element, *key);

    Value grist = readRecords(fermentables, kFermentables, boil, leftOut);
    if (statesColourInEBC(recipe)) {
        for (Value malt : grist.items())
            malt.set(QStringLiteral("COLOR"),
                NumberText::fromDouble(
                    BRWBeerCalculations::convertEBCtoSRM(NumberText::toDouble(malt["COLOR"].toString()))));
    }
    record.set(QStringLiteral("FERMENTABLES"), grist);
    record.set(QStringLiteral("HOPS"), readRecords(Doc::child(recipe, "HOPS"), kHops, boil, leftOut));
    record.set(QStringLiteral("MISCS"), readRecords(Doc::child(recipe, "MISCS"), kMiscs, boil, leftOut));
    if (Node mash = Doc::child(recipe, "MASH"))
        record.set(BRWParsedRecipeKeys::MashSteps,
            readRecords(Doc::child(mash, "MASH_STEPS"), kMashSteps, boil, leftOut));
    return record;
}

// BeerXML 2 keeps its recipes in lower-case elements under a "beer_xml" root.
bool isBeerXML2(Node root)
{
    for (Node top = Doc::firstChildElement(root); top; top = Doc::nextElement(top)) {
        const QString name = Doc::name(top);
        if (name.endsWith(QLatin1String("beer_xml"), Qt::CaseInsensitive) || name == QLatin1String("recipes"))
            return true;
    }
    return false;
}

} // namespace

BRWBeerXML::Reading BRWBeerXML::readFileData(const QByteArray &bytes, const std::function<bool()> &goesOn)
{
    Reading reading;
    if (bytes.size() > kMaximumFileSize) {
        reading.problems << Localized_String(QStringLiteral("the file is larger than %1 MB"))
                                .arg(kMaximumFileSize / (1024 * 1024));
        return reading;
    }
    if (const int openings = recordOpenings(bytes); openings > kMaximumRecordsPerFile) {
        reading.problems << tooManyRecords(openings);
        return reading;
    }
    // The shape is counted in the text as the parser gets it: in the file's own bytes when they
    // show it, else (UTF-16, UTF-32) once the text is made ready, its records counted there too.
    const bool countedRaw = BRWBeerXMLSource::isAsciiCompatible(bytes);
    if (countedRaw) {
        if (const QString problem = shapeProblem(BRWBeerXMLSource::shapeOf(bytes)); !problem.isEmpty()) {
            reading.problems << problem;
            return reading;
        }
    }
    const BRWBeerXMLSource::Prepared prepared = BRWBeerXMLSource::prepare(bytes);
    if (!prepared.problem.isEmpty()) {
        reading.problems << Localized_String(prepared.problem);
        return reading;
    }
    if (!countedRaw) {
        if (const int openings = recordOpenings(prepared.bytes); openings > kMaximumRecordsPerFile) {
            reading.problems << tooManyRecords(openings);
            return reading;
        }
        if (const QString problem = shapeProblem(BRWBeerXMLSource::shapeOf(prepared.bytes));
            !problem.isEmpty()) {
            reading.problems << problem;
            return reading;
        }
    }
    const BRWBeerXMLDocument document(prepared, goesOn);
    if (document.stopped())
        return {};
    if (document.refersToExternalEntities())
        reading.notices << Localized_String(
            QStringLiteral("the file refers to external entities, which are not read"));
    Node root = document.rootElement();
    if (!document.isValid() || !root || !Doc::firstChildElement(root)) {
        reading.problems << Localized_String(document.endsEarly()
                ? QStringLiteral("the file ends early")
                : QStringLiteral("it is not an XML document"));
        return reading;
    }
    // The file's own top-level elements are the wrapper's children; a program's export may put
    // EQUIPMENTS, HOPS and the like beside one or more RECIPES.
    std::vector<Node> recipes;
    bool anyRecipes = false;
    for (Node top = Doc::siblingWithName(Doc::firstChildElement(root), "RECIPES"); top;
         top = Doc::siblingWithName(Doc::nextElement(top), "RECIPES")) {
        anyRecipes = true;
        for (Node recipe = Doc::child(top, "RECIPE"); recipe;
             recipe = Doc::siblingWithName(Doc::nextElement(recipe), "RECIPE"))
            recipes.push_back(recipe);
    }
    if (!anyRecipes) {
        reading.problems << Localized_String(isBeerXML2(root)
                ? QStringLiteral("it is a BeerXML 2 file, which is not read (only BeerXML 1 is)")
                : document.endsEarly() ? QStringLiteral("the file ends early")
                                       : QStringLiteral("it holds no RECIPES element"));
        return reading;
    }
    if (recipes.empty()) {
        reading.problems << Localized_String(document.endsEarly()
                ? QStringLiteral("the file ends early")
                : QStringLiteral("its RECIPES element holds no RECIPE"));
        return reading;
    }
    if (recipes.size() > size_t(kMaximumRecipesPerFile)) {
        reading.problems << Localized_String(
            QStringLiteral("it holds %1 recipes, more than the %2 a file may hold"))
                                .arg(recipes.size())
                                .arg(kMaximumRecipesPerFile);
        return reading;
    }
    int inFile = 0;
    for (Node recipe : recipes)
        inFile += recordCount(recipe);
    if (inFile > kMaximumRecordsPerFile) {
        reading.problems << tooManyRecords(inFile);
        return reading;
    }
    int number = 0;
    for (Node recipe : recipes) {
        if (goesOn && !goesOn())
            return {};
        ++number;
        const int records = recordCount(recipe);
        QString problem;
        QStringList leftOut;
        Value record;
        if (records > kMaximumRecordsPerRecipe)
            problem = Localized_String(
                QStringLiteral(
                    "it holds %1 ingredient and mash-step records, more than the %2 a recipe may hold"))
                          .arg(records)
                          .arg(kMaximumRecordsPerRecipe);
        else
            record = readRecipe(recipe, problem, leftOut);
        // The recipe the file stops in is missing whatever came after the cut, even where what
        // came before it reads as a recipe: it is never stored as if it were whole.
        if (recipe == recipes.back()
            && (document.endsInsideRecipe() || (!record.isDictionary() && document.endsEarly()))) {
            record = Value();
            problem = Localized_String(QStringLiteral("the file ends early"));
        }
        if (record.isDictionary()) {
            reading.recipes.append(record);
            for (const QString &each : leftOut)
                reading.notices << Localized_String(QStringLiteral("Recipe %1: %2"))
                                       .arg(recipeLabel(recipe, number), each);
        } else
            reading.problems << Localized_String(QStringLiteral("Recipe %1: %2"))
                                    .arg(recipeLabel(recipe, number), problem);
    }
    return reading;
}

Value BRWBeerXML::parseFileData(const QByteArray &bytes)
{
    const Reading reading = readFileData(bytes);
    return reading.recipes.isEmpty() ? Value() : reading.recipes[0];
}
