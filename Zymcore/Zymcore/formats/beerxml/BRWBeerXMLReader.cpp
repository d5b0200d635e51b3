// SPDX-License-Identifier: GPL-3.0-or-later
// Reading: the first RECIPE of a RECIPES document into a parsed-recipe record.
#include "formats/beerxml/BRWBeerXML.h"

#include "formats/beerxml/BRWBeerXMLDocument.h"
#include "platform/NumberText.h"

using Doc = BRWBeerXMLDocument;
using Node = BRWBeerXMLDocument::Node;

namespace {

// A record kind: the children it takes and those it must hold to be kept.
struct RecordKind {
    const char *list;
    QStringList accepted;
    QStringList required;
    bool hasAmount;
};

const RecordKind kFermentables{"FERMENTABLES",
                               {"NAME", "TYPE", "AMOUNT", "YIELD", "COLOR", "ORIGIN", "MOISTURE"},
                               {"NAME", "TYPE", "AMOUNT", "YIELD", "COLOR"},
                               true};
const RecordKind kHops{"HOPS",
                       {"NAME", "ORIGIN", "ALPHA", "AMOUNT", "USE", "TIME", "FORM"},
                       {"NAME", "ALPHA", "AMOUNT", "USE", "TIME"},
                       true};
const RecordKind kMiscs{"MISCS", {"NAME", "TYPE", "USE", "TIME", "AMOUNT"}, {"NAME", "TYPE", "AMOUNT", "USE", "TIME"}, true};
const RecordKind kMashSteps{"MASH_STEPS",
                            {"NAME", "TYPE", "STEP_TEMP", "STEP_TIME"},
                            {"NAME", "TYPE", "STEP_TEMP", "STEP_TIME"},
                            false};

// Kilograms to grams, litres to millilitres.
QString converted(Node node)
{
    return NumberText::fromDouble(NumberText::toDouble(Doc::textContent(node)) * 1000.0);
}

void copyChild(Value record, Node parent, const char *element, const char *key)
{
    if (Node node = Doc::child(parent, element))
        record.set(QString::fromLatin1(key), Doc::textContent(node));
}

Value readRecords(Node list, const RecordKind &kind, const QString &boilDuration)
{
    Value records = Value::array();
    for (Node element = Doc::firstChildElement(list); element; element = Doc::nextElement(element)) {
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
        bool complete = true;
        for (const QString &key : kind.required)
            complete = complete && record.contains(key);
        if (complete)
            records.append(record);
    }
    return records;
}

bool waterIsComplete(Node recipe)
{
    Node water = Doc::child(Doc::child(recipe, "WATERS"), "WATER");
    if (!water || !Doc::hasChildren(water))
        return true;
    for (const char *ion : {"CALCIUM", "SULFATE", "CHLORIDE", "MAGNESIUM", "SODIUM"})
        if (!Doc::child(water, ion))
            return false;
    return true;
}

QString styleName(Node recipe)
{
    Node style = Doc::child(recipe, "STYLE");
    Node name = Doc::child(style, "NAME");
    if (!name)
        return QStringLiteral(" No Style Chosen");
    if (Node category = Doc::child(style, "CATEGORY"))
        return Doc::textContent(category) + QLatin1Char('-') + Doc::textContent(name);
    return Doc::textContent(name);
}

} // namespace

Value BRWBeerXML::parseFileData(const QByteArray &bytes)
{
    const BRWBeerXMLDocument document(bytes);
    if (!document.isValid())
        return Value();
    Node root = Doc::siblingWithName(document.rootElement(), "RECIPES");
    if (!root || root != document.rootElement())
        return Value();
    Node recipe = Doc::child(root, "RECIPE");
    if (!recipe || !Doc::firstChildElement(recipe))
        return Value();

    Value record = Value::dictionary();
    Node name = Doc::child(recipe, "NAME");
    Node type = Doc::child(recipe, "TYPE");
    Node batchSize = Doc::child(recipe, "BATCH_SIZE");
    Node boilSize = Doc::child(recipe, "BOIL_SIZE");
    Node yeasts = Doc::child(recipe, "YEASTS");
    Node fermentables = Doc::child(recipe, "FERMENTABLES");
    if (!name || !type || !batchSize || !boilSize || !yeasts || !fermentables || !waterIsComplete(recipe))
        return Value();

    record.set(QStringLiteral("RecipeTitle"), Doc::textContent(name));
    copyChild(record, recipe, "ZYMORA_ACID", "Acid");
    record.set(QStringLiteral("TYPE"), Doc::textContent(type));
    copyChild(record, recipe, "EFFICIENCY", "MashEfficiency");
    copyChild(record, recipe, "PRIMARY_TEMP", "FermentationTemperature");
    copyChild(record, recipe, "AGE", "AGE");
    copyChild(record, recipe, "FORCED_CARBONATION", "FORCED_CARBONATION");
    const QString volume = converted(batchSize);
    for (const char *key : {"FinalBatchVolume", "FinalWortVolume", "VolumeAtPitching", "VolumeToFermenter"})
        record.set(QString::fromLatin1(key), volume);
    record.set(QStringLiteral("VolumeWaterAdded"), QStringLiteral("0.0"));
    record.set(QStringLiteral("PreBoilWortVolume"), converted(boilSize));
    copyChild(record, recipe, "PRIMING_SUGAR_NAME", "PRIMING_SUGAR_NAME");
    QString notes = Doc::textContent(Doc::child(recipe, "NOTES"));
    if (Node taste = Doc::child(recipe, "TASTE_NOTES"))
        notes += QStringLiteral("\n\n") + Doc::textContent(taste);
    record.set(QStringLiteral("Notes"), notes);

    Value yeastRecords = Value::array();
    for (Node yeast = Doc::firstChildElement(yeasts); yeast; yeast = Doc::nextElement(yeast)) {
        Value entry = Value::dictionary();
        copyChild(entry, yeast, "NAME", "YEAST NAME");
        copyChild(entry, yeast, "TYPE", "YEAST TYPE");
        copyChild(entry, yeast, "FORM", "YEAST FORM");
        yeastRecords.append(entry);
        if (Node attenuation = Doc::child(yeast, "ATTENUATION")) {
            const QString text = Doc::textContent(attenuation);
            if (!record.contains(QStringLiteral("Attenuation"))
                || NumberText::toDouble(record["Attenuation"].toString()) > NumberText::toDouble(text))
                record.set(QStringLiteral("Attenuation"), text);
        }
    }
    record.set(QStringLiteral("YeastIngredients"), yeastRecords);
    record.set(QStringLiteral("STYLENAME"), styleName(recipe));
    Node boilTime = Doc::child(recipe, "BOIL_TIME");
    const QString boil = boilTime ? Doc::textContent(boilTime) : QStringLiteral("60");
    record.set(QStringLiteral("BoilDuration"), boil);

    const std::pair<const char *, const char *> salts[] = {{"ZYMORA_CACO3", "CaCO3"}, {"ZYMORA_CACL2", "CaCl2"},
                                                           {"ZYMORA_CASO4", "CaSO4"}, {"ZYMORA_MGSO4", "MgSO4"},
                                                           {"ZYMORA_NACL", "NaCl"},   {"ZYMORA_NAHCO3", "NaHCO3"}};
    for (const auto &[element, key] : salts)
        copyChild(record, recipe, element, key);

    record.set(QStringLiteral("FERMENTABLES"), readRecords(fermentables, kFermentables, boil));
    record.set(QStringLiteral("HOPS"), readRecords(Doc::child(recipe, "HOPS"), kHops, boil));
    record.set(QStringLiteral("MISCS"), readRecords(Doc::child(recipe, "MISCS"), kMiscs, boil));
    if (Node mash = Doc::child(recipe, "MASH"))
        record.set(QStringLiteral("MASHSTEPS"), readRecords(Doc::child(mash, "MASH_STEPS"), kMashSteps, boil));
    return record;
}
