// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/beerxml/BeerXMLRecipeReader.h"

#include "calculations/BRWBeerCalculations.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"
#include "calculations/TextBounds.h"
#include "formats/beerxml/BRWBeerXMLSalts.h"
#include "formats/import/BRWParsedRecipeKeys.h"
#include "platform/NumberText.h"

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

} // namespace

int BeerXMLRecipeReader::recordCount(Node recipe)
{
    return countElements(Doc::child(recipe, "FERMENTABLES")) + countElements(Doc::child(recipe, "HOPS"))
        + countElements(Doc::child(recipe, "MISCS")) + countElements(Doc::child(recipe, "YEASTS"))
        + countElements(Doc::child(Doc::child(recipe, "MASH"), "MASH_STEPS"));
}

Value BeerXMLRecipeReader::read(Node recipe, QString &problem, QStringList &leftOut)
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
