// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/zmr/BRWZymoraZMRFile.h"

#include "calculations/BRWBeerCalculations.h"
#include "calculations/NSDictionaryExtensions.h"
#include "calculations/NSStringExtensions.h"
#include "calculations/LocalizedString.h"
#include "platform/BinaryPropertyListWriter.h"
#include "platform/NumberText.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "recipes/BRWRecipes.h"
#include "store/BRWProfiles.h"
#include "store/BRWStyles.h"

#include <algorithm>

namespace {

void setIfAbsent(Value dictionary, const QString &key, const Value &value)
{
    if (!dictionary.contains(key) || dictionary[key].isNull())
        dictionary.set(key, value);
}

double number(const Value &dictionary, const char *key)
{
    return dictionary[QString::fromLatin1(key)].doubleValue();
}

// The carbonation volumes a batch's recipe lacks; the style's, once the root has been migrated.
void migrateStyle(Value root)
{
    if (root.contains(QStringLiteral("CarbonationVolumes")))
        return;
    int guidelines = BRWStyles::userPreferredStyleGuidelines();
    if (root.contains(QStringLiteral("StyleGuidelinesSource")))
        guidelines = std::clamp(root[QStringLiteral("StyleGuidelinesSource")].intValue(), 0, 1);
    const Value style =
        BRWStyles::sharedInstance().styleWithNameMostSimilarToString(root["Style"].toString(), guidelines);
    if (!style.isDictionary())
        return;
    root.set(QStringLiteral("StyleUUID"), style["UUID"]);
    root.set(QStringLiteral("StyleGuidelinesSource"), Value(guidelines));
    root.set(QStringLiteral("CarbonationVolumes"), style["CarbonationVolumes"]);
}

void orderBatchDates(Value batch)
{
    const QStringList order{"DateBrewed", "DateRacked", "DatePackaged", "DateReady"};
    for (int i = 1; i < order.size(); ++i) {
        const Value before = batch[order[i - 1]];
        const Value date = batch[order[i]];
        if (before.isDate() && date.isDate() && date.dateValue() < before.dateValue())
            batch.set(order[i], before);
    }
}

} // namespace

Value BRWZymoraZMRFile::parseFileData(const QByteArray &bytes)
{
    return parseFileData(bytes, nullptr);
}

Value BRWZymoraZMRFile::parseFileData(const QByteArray &bytes, QString *problem)
{
    const auto refuse = [problem](const QString &why) {
        if (problem)
            *problem = why;
        return Value();
    };
    QString error;
    Value root = PropertyList::read(bytes, PropertyList::kMaxImportedValues, &error);
    // A list refused for its nesting says so; other damage keeps the general words.
    if (error.contains(QLatin1String("nested too deeply")))
        return refuse(Localized_String(QStringLiteral("it is not a ZMR recipe, or it is damaged: it is nested too deeply")));
    if (!error.isEmpty() || !root.isDictionary())
        return Value();
    if (const QString tooMany = batchCountProblem(root["Batches"].size()); !tooMany.isEmpty())
        return refuse(tooMany);
    root = root.mutableCopy();
    NSDictionaryExtensions::correctForSerialization(root);
    if (!root.contains(QStringLiteral("Attenuation")) || !root.contains(QStringLiteral("Notes"))
        || !root.contains(QStringLiteral("CaCl2")))
        return Value();

    removeAllSpacesInKeysInRecipe(root);
    updateSchedule(root["MashSchedule"]);
    migrateStyle(root);
    const Value carbonation = root["CarbonationVolumes"];
    root.set(QStringLiteral("DateLastModified"), Value::now());
    checkVolumesForRecipe(root);
    BRWRecipes::sharedInstance().ensureRecipeLatestVersion(root);
    BRWBeerCalculations::recalculateBeerRecipe(root);

    // The parent recipe is copied without the batches, which it never needs.
    const Value batches = root["Batches"];
    root.remove(QStringLiteral("Batches"));
    Value parent = root.duplicate();
    if (!batches.isNull())
        root.set(QStringLiteral("Batches"), batches);
    if (!batches.isArray())
        return root;
    // Every batch grows by two recipes: the values are counted as they grow, and the file is
    // refused once they pass what any recipe file is read with.
    qsizetype values = BinaryPropertyListWriter::countValues(parent, PropertyList::kMaxDepth, PropertyList::kMaxImportedValues + 1);
    for (int i = 0; i < batches.size(); ++i) {
        Value batch = batches[i];
        if (!batch.isDictionary())
            continue; // the import refuses the file for it
        Value atCreation = batch["RecipeAtCreation"];
        if (atCreation.isDictionary()) {
            updateSchedule(atCreation["MashSchedule"]);
        } else {
            atCreation = parent.duplicate();
            batch.set(QStringLiteral("RecipeAtCreation"), atCreation);
        }
        setIfAbsent(atCreation, QStringLiteral("YeastAmount"), QStringLiteral("1"));
        if (!carbonation.isNull())
            setIfAbsent(atCreation, QStringLiteral("CarbonationVolumes"), carbonation);
        if (!batch.contains(QStringLiteral("BatchTitle")))
            batch.set(QStringLiteral("BatchTitle"),
                      QStringLiteral("Batch %1 of %2").arg(i + 1).arg(parent["RecipeTitle"].toString()));
        const Value modified = atCreation.duplicate();
        batch.remove(QStringLiteral("RecipeAtCreation"));
        setIfAbsent(batch, QStringLiteral("ModifiedRecipe"), modified);
        setIfAbsent(batch, QStringLiteral("OriginalRecipe"), parent.duplicate());
        checkVolumesForRecipe(batch["ModifiedRecipe"]);
        checkVolumesForRecipe(batch["OriginalRecipe"]);
        createActualsBlockForExistingBatch(batch);
        checkAllKeysExistInBatch(batch, parent);
        if (batch["OriginalRecipe"].isDictionary())
            BRWBeerCalculations::recalculateBeerRecipe(batch["OriginalRecipe"]);
        BRWBeerCalculations::recalculateBatch(batch);
        batch.set(QStringLiteral("DateLastModified"), Value::now());
        values += BinaryPropertyListWriter::countValues(batch, PropertyList::kMaxDepth, PropertyList::kMaxImportedValues + 1);
        if (values > PropertyList::kMaxImportedValues)
            return refuse(Localized_String(QStringLiteral("its batches hold more than %1 values"))
                              .arg(PropertyList::kMaxImportedValues));
    }
    return root;
}

QString BRWZymoraZMRFile::batchCountProblem(qsizetype batches)
{
    if (batches <= kMaximumBatches)
        return QString();
    return Localized_String(QStringLiteral("it holds %1 batches, more than the %2 a recipe file may hold"))
        .arg(batches)
        .arg(kMaximumBatches);
}

void BRWZymoraZMRFile::removeAllSpacesInKeysInRecipe(Value recipe)
{
    if (recipe.isDictionary())
        NSDictionaryExtensions::removeSpacesInKeys(recipe);
}

void BRWZymoraZMRFile::updateSchedule(Value schedule)
{
    if (!schedule.isDictionary())
        return;
    const int version = schedule.contains(QStringLiteral("Version")) ? schedule["Version"].intValue() : 1;
    if (version < 3) {
        NSDictionaryExtensions::removeSpacesInKeysOfObject(schedule);
        setIfAbsent(schedule, QStringLiteral("DateLastModified"), Value::now());
        Value steps = schedule["Steps"];
        if (version < 2 && steps.isArray() && !steps.isEmpty())
            steps.removeAt(0);
    }
    schedule.set(QStringLiteral("Version"), QStringLiteral("3"));
}

void BRWZymoraZMRFile::checkVolumesForRecipe(Value recipe)
{
    if (!recipe.isDictionary())
        return;
    setIfAbsent(recipe, QStringLiteral("VolumeAtPitching"), recipe["FinalBatchVolume"]);
    const bool wortLarger = number(recipe, "FinalWortVolume") > number(recipe, "FinalBatchVolume");
    setIfAbsent(recipe, QStringLiteral("VolumeToFermenter"),
                wortLarger ? recipe["FinalBatchVolume"] : recipe["FinalWortVolume"]);
    setIfAbsent(recipe, QStringLiteral("VolumeWaterAdded"),
                NumberText::fromDouble(std::max(0.0, number(recipe, "VolumeAtPitching") - number(recipe, "VolumeToFermenter"))));
}

void BRWZymoraZMRFile::createActualsBlockForExistingBatch(Value batch)
{
    if (!batch.isDictionary() || batch.contains(QStringLiteral("Actuals")))
        return;
    const Value recipe = batch["ModifiedRecipe"].duplicate();
    Value actuals = Value::dictionary();
    for (const char *key : {"FermentationTemperature", "PreBoilWortVolume", "FinalWortVolume", "VolumeToFermenter",
                            "VolumeWaterAdded", "VolumeAtPitching", "FinalBatchVolume"})
        if (recipe.contains(QString::fromLatin1(key)))
            actuals.set(QString::fromLatin1(key), recipe[QString::fromLatin1(key)]);
    const auto copy = [&](const char *from, const char *to) {
        if (batch.contains(QString::fromLatin1(from)))
            actuals.set(QString::fromLatin1(to), batch[QString::fromLatin1(from)]);
    };
    if (batch.contains(QStringLiteral("PreBoilHydroReading"))) {
        for (const char *key : {"PreBoilHydroReading", "OGHydroReading", "FGHydroReading", "PreBoilTemp", "OGTemp",
                                "FGTemp", "HydrometerCalibratedAt"})
            copy(key, key);
        copy("MeasuredOG", "OG");
        copy("MeasuredFG", "FG");
    } else {
        for (const char *key : {"PreBoilHydroReading", "OGHydroReading", "FGHydroReading", "PreBoilGrav", "OG", "FG"})
            actuals.set(QString::fromLatin1(key), QStringLiteral("1.000"));
        for (const char *key : {"PreBoilTemp", "OGTemp", "FGTemp", "HydrometerCalibratedAt"})
            actuals.set(QString::fromLatin1(key), QStringLiteral("15.0"));
    }
    for (const char *key : {"ApparentAttenuation", "RealAttenuation"})
        actuals.set(QString::fromLatin1(key), batch.contains(QString::fromLatin1(key)) ? batch[QString::fromLatin1(key)]
                                                                                       : Value(QStringLiteral("0.0")));
    actuals.set(QStringLiteral("ActualMashEfficiency"), QStringLiteral("0.0"));
    const bool abv = batch.contains(QStringLiteral("ABV"));
    actuals.set(QStringLiteral("ABV"), abv ? batch["ABV"] : Value(QStringLiteral("0.0")));
    actuals.set(QStringLiteral("ABW"), abv ? batch["ABW"] : Value(QStringLiteral("0.0")));
    actuals.set(QStringLiteral("Color"), recipe["ExpectedColor"]);
    actuals.set(QStringLiteral("IBU"), recipe["ExpectedIBU"]);
    for (const char *key : {"PreBoilHydroReading", "OGHydroReading", "FGHydroReading", "MeasuredOG", "MeasuredFG",
                            "PreBoilTemp", "OGTemp", "FGTemp", "HydrometerCalibratedAt", "ApparentAttenuation",
                            "RealAttenuation", "ExpectedColor", "ExpectedIBU"})
        batch.remove(QString::fromLatin1(key));
    batch.set(QStringLiteral("Actuals"), actuals);
}

Value BRWZymoraZMRFile::checkAllKeysExistInBatch(Value batch, const Value &parent)
{
    setIfAbsent(batch, QStringLiteral("UUID"), NSStringExtensions::uuid());
    setIfAbsent(batch, QStringLiteral("SpargeMethod"), UserDefaults::standard().object(QStringLiteral("PreferredSpargeMethod")));
    for (const char *key : {"DateBrewed", "DateRacked", "DatePackaged", "DateReady"})
        setIfAbsent(batch, QString::fromLatin1(key), Value::now());
    orderBatchDates(batch);

    Value actuals = batch["Actuals"];
    if (!actuals.isDictionary()) {
        actuals = Value::dictionary();
        batch.set(QStringLiteral("Actuals"), actuals);
    }
    for (const char *key : {"PreBoilWortVolume", "FinalWortVolume", "VolumeToFermenter", "VolumeWaterAdded",
                            "VolumeAtPitching", "FinalBatchVolume", "FermentationTemperature"})
        if (parent.contains(QString::fromLatin1(key)))
            setIfAbsent(actuals, QString::fromLatin1(key), parent[QString::fromLatin1(key)]);
    for (const char *key : {"PreBoilHydroReading", "OGHydroReading", "FGHydroReading", "PreBoilGrav", "OG", "FG"})
        setIfAbsent(actuals, QString::fromLatin1(key), QStringLiteral("1.000"));
    for (const char *key : {"ApparentAttenuation", "RealAttenuation", "ActualMashEfficiency", "ABV", "ABW", "Color", "IBU"})
        setIfAbsent(actuals, QString::fromLatin1(key), QStringLiteral("0.0"));
    for (const char *key : {"PreBoilTemp", "OGTemp", "FGTemp", "HydrometerCalibratedAt"})
        setIfAbsent(actuals, QString::fromLatin1(key), QStringLiteral("15.0"));
    for (const char *key : {"BatchNotes", "BoilNotes", "FermentationNotes", "PackagingNotes"})
        setIfAbsent(batch, QString::fromLatin1(key), QString());
    const Value profile = BRWProfiles::sharedInstance().defaultProfile();
    setIfAbsent(batch, QStringLiteral("WaterGrainRatio"), profile["WaterGrainRatio"]);
    setIfAbsent(batch, QStringLiteral("MTThermalMass"), profile["MTThermalMass"]);
    setIfAbsent(batch, QStringLiteral("RoomTemperature"), QStringLiteral("15.0"));
    setIfAbsent(batch, QStringLiteral("AdjustedInventory"), QStringLiteral("0"));
    BRWBeerCalculations::recalculateBatch(batch);
    return batch;
}
