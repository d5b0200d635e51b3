// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/zmr/BRWZymoraZMRFile.h"

#include "calculations/BRWBatchView.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BatchRecalculation.h"
#include "calculations/FigureBounds.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSDictionaryExtensions.h"
#include "calculations/NSStringExtensions.h"
#include "calculations/RecipeRecalculation.h"
#include "calculations/TextBounds.h"
#include "platform/BinaryPropertyListWriter.h"
#include "platform/NumberText.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "recipes/RecipeDictionary.h"
#include "store/BRWProfiles.h"
#include "store/BRWStyles.h"

#include <QHash>

#include <algorithm>

namespace
{

void setIfAbsent(Value dictionary, const QString &key, const Value &value)
{
    if (!dictionary.contains(key) || dictionary[key].isNull())
        dictionary.set(key, value);
}

double number(const Value &dictionary, const QString &key)
{
    return dictionary[key].doubleValue();
}

// The carbonation volumes a batch's recipe lacks; the style's, once the root has been migrated.
void migrateStyle(Value root)
{
    if (root.contains(BRWRecordKeys::CarbonationVolumes))
        return;
    int guidelines = BRWStyles::userPreferredStyleGuidelines();
    if (root.contains(BRWRecordKeys::StyleGuidelinesSource))
        guidelines = std::clamp(root[BRWRecordKeys::StyleGuidelinesSource].intValue(), 0, 1);
    const Value style = BRWStyles::sharedInstance().styleWithNameMostSimilarToString(
        root[BRWRecordKeys::Style].toString(), guidelines);
    if (!style.isDictionary())
        return;
    root.set(BRWRecordKeys::StyleUUID, style[BRWRecordKeys::UUID]);
    root.set(BRWRecordKeys::StyleGuidelinesSource, Value(guidelines));
    root.set(BRWRecordKeys::CarbonationVolumes, style[BRWRecordKeys::CarbonationVolumes]);
}

// A batch's dates, in the order of the brew.
const QStringList &batchDates()
{
    static const QStringList keys { BRWRecordKeys::DateBrewed, BRWRecordKeys::DateRacked,
        BRWRecordKeys::DatePackaged, BRWRecordKeys::DateReady };
    return keys;
}

// The recipe's figures a batch's actuals start from.
const QStringList &recipeFiguresOfActuals()
{
    static const QStringList keys { BRWRecordKeys::PreBoilWortVolume, BRWRecordKeys::FinalWortVolume,
        BRWRecordKeys::VolumeToFermenter, BRWRecordKeys::VolumeWaterAdded, BRWRecordKeys::VolumeAtPitching,
        BRWRecordKeys::FinalBatchVolume, BRWRecordKeys::FermentationTemperature };
    return keys;
}

// The readings and gravities of a batch that measured none ("1.000"), and the temperatures they
// are taken at ("15.0").
const QStringList &unmeasuredGravities()
{
    static const QStringList keys { BRWRecordKeys::PreBoilHydroReading, BRWRecordKeys::OGHydroReading,
        BRWRecordKeys::FGHydroReading, BRWRecordKeys::PreBoilGrav, BRWRecordKeys::OG, BRWRecordKeys::FG };
    return keys;
}

const QStringList &unmeasuredTemperatures()
{
    static const QStringList keys { BRWRecordKeys::PreBoilTemp, BRWRecordKeys::OGTemp, BRWRecordKeys::FGTemp,
        BRWRecordKeys::HydrometerCalibratedAt };
    return keys;
}

// Makes the dates non-decreasing; the keys of those moved are added to moved.
void orderBatchDates(Value batch, QStringList *moved)
{
    const QStringList &order = batchDates();
    for (int i = 1; i < order.size(); ++i) {
        const Value before = batch[order[i - 1]];
        const Value date = batch[order[i]];
        if (before.isDate() && date.isDate() && date.dateValue() < before.dateValue()) {
            batch.set(order[i], before);
            if (moved)
                *moved << order[i];
        }
    }
}

// The dates of a batch as the report names them.
QString dateNames(const QStringList &keys)
{
    static const QHash<QString, const char *> names { { BRWRecordKeys::DateBrewed, "brew date" },
        { BRWRecordKeys::DateRacked, "racked date" }, { BRWRecordKeys::DatePackaged, "packaged date" },
        { BRWRecordKeys::DateReady, "ready date" } };
    QStringList words;
    for (const QString &key : keys)
        words << Localized_String(QString::fromLatin1(names.value(key)));
    return words.join(QStringLiteral(", "));
}

} // namespace

Value BRWZymoraZMRFile::parseFileData(const QByteArray &bytes)
{
    return parseFileData(bytes, nullptr);
}

Value BRWZymoraZMRFile::parseFileData(const QByteArray &bytes, QString *problem)
{
    return parseFileData(bytes, problem, nullptr);
}

Value BRWZymoraZMRFile::parseFileData(const QByteArray &bytes, QString *problem, QStringList *notices)
{
    const auto refuse = [problem](const QString &why) {
        if (problem)
            *problem = why;
        return Value();
    };
    QString error;
    Value root = PropertyList::read(bytes, &error);
    // A list refused for its nesting, its attributes or its values says so; other damage keeps the
    // general words.
    if (error.contains(QLatin1String("nested too deeply")))
        return refuse(Localized_String(
            QStringLiteral("it is not a ZMR recipe, or it is damaged: it is nested too deeply")));
    if (error == ValueBounds::tooManyValues() || error.contains(QLatin1String("attributes")))
        return refuse(
            Localized_String(QStringLiteral("it is not a ZMR recipe, or it is damaged: %1")).arg(error));
    if (!error.isEmpty() || !root.isDictionary())
        return Value();
    if (const QString tooMany = batchCountProblem(root[BRWRecordKeys::Batches].size()); !tooMany.isEmpty())
        return refuse(tooMany);
    root = root.mutableCopy();
    NSDictionaryExtensions::correctForSerialization(root);
    if (!root.contains(BRWRecordKeys::Attenuation) || !root.contains(BRWRecordKeys::Notes)
        || !root.contains(BRWRecordKeys::CaCl2))
        return Value();

    removeAllSpacesInKeysInRecipe(root);
    // Its figures, the batches' among them, are bounded before anything is worked out from them.
    if (const QString refused = FigureBounds::refusal(root); !refused.isEmpty())
        return refuse(refused);
    QStringList readFrom;
    const QStringList outOfRange
        = FigureBounds::leaveOutOfRange(root, RecipeDictionary::emptyRecipe(), &readFrom);
    const QString owner = Localized_String(QStringLiteral("Recipe \"%1\""))
                              .arg(TextBounds::name(BRWRecipeView(root).title()));
    if (notices && !outOfRange.isEmpty())
        *notices << FigureBounds::report(owner, outOfRange);
    if (notices && !readFrom.isEmpty())
        *notices << FigureBounds::readReport(owner, readFrom);
    updateSchedule(root[BRWRecordKeys::MashSchedule]);
    migrateStyle(root);
    const Value carbonation = root[BRWRecordKeys::CarbonationVolumes];
    root.set(BRWRecordKeys::DateLastModified, Value::now());
    checkVolumesForRecipe(root);
    RecipeDictionary::ensureRecipeLatestVersion(root);
    RecipeRecalculation::recalculateBeerRecipe(root);

    // The parent recipe is copied without the batches, which it never needs.
    const Value batches = root[BRWRecordKeys::Batches];
    root.remove(BRWRecordKeys::Batches);
    // The batches are completed against the recipe as it will be stored: a key the file lacks is
    // a new recipe's.
    const Value parent = recipeAsStored(root);
    if (!batches.isNull())
        root.set(BRWRecordKeys::Batches, batches);
    if (!batches.isArray())
        return root;
    // Every batch grows by two recipes: the values are counted as they grow, and the file is
    // refused once they pass what any recipe file is read with.
    qsizetype values = BinaryPropertyListWriter::countValues(
        parent, PropertyList::kMaxDepth, ValueBounds::kMaximumValues + 1);
    for (int i = 0; i < batches.size(); ++i) {
        Value batch = batches[i];
        if (!batch.isDictionary())
            continue; // the import refuses the file for it
        const QStringList said = completeBatch(batch, i, parent, carbonation);
        if (notices)
            *notices << said;
        values += BinaryPropertyListWriter::countValues(
            batch, PropertyList::kMaxDepth, ValueBounds::kMaximumValues + 1);
        if (values > ValueBounds::kMaximumValues)
            return refuse(Localized_String(QStringLiteral("its batches hold more than %1 values"))
                              .arg(ValueBounds::kMaximumValues));
    }
    return root;
}

QStringList BRWZymoraZMRFile::completeBatch(
    Value batch, int index, const Value &parent, const Value &carbonation)
{
    Value atCreation = batch[BRWRecordKeys::RecipeAtCreation];
    if (atCreation.isDictionary()) {
        updateSchedule(atCreation[BRWRecordKeys::MashSchedule]);
    } else {
        atCreation = parent.duplicate();
        batch.set(BRWRecordKeys::RecipeAtCreation, atCreation);
    }
    setIfAbsent(atCreation, BRWRecordKeys::YeastAmount, QStringLiteral("1"));
    if (!carbonation.isNull())
        setIfAbsent(atCreation, BRWRecordKeys::CarbonationVolumes, carbonation);
    if (!batch.contains(BRWRecordKeys::BatchTitle))
        batch.set(BRWRecordKeys::BatchTitle,
            QStringLiteral("Batch %1 of %2").arg(index + 1).arg(BRWRecipeView(parent).title()));
    const Value modified = atCreation.duplicate();
    batch.remove(BRWRecordKeys::RecipeAtCreation);
    // A recipe as brewed that the file gives in part is the recipe's for the rest; its equipment
    // profile is the batch's own (the import's profile rule).
    const Value brewed = batch[BRWRecordKeys::ModifiedRecipe];
    if (brewed.isDictionary()) {
        Value whole = parent.duplicate();
        whole.remove(BRWRecordKeys::Profile);
        for (const auto &[key, value] : brewed.map())
            whole.set(key, value.isContainer() ? value.duplicate() : value);
        batch.set(BRWRecordKeys::ModifiedRecipe, whole);
    }
    setIfAbsent(batch, BRWRecordKeys::ModifiedRecipe, modified);
    setIfAbsent(batch, BRWRecordKeys::OriginalRecipe, parent.duplicate());
    checkVolumesForRecipe(batch[BRWRecordKeys::ModifiedRecipe]);
    checkVolumesForRecipe(batch[BRWRecordKeys::OriginalRecipe]);
    createActualsBlockForExistingBatch(batch);
    QStringList supplied;
    for (const QString &key : batchDates())
        if (!batch[key].isDate())
            supplied << key;
    QStringList moved;
    checkAllKeysExistInBatch(batch, parent, &moved);
    if (batch[BRWRecordKeys::OriginalRecipe].isDictionary())
        RecipeRecalculation::recalculateBeerRecipe(batch[BRWRecordKeys::OriginalRecipe]);
    BatchRecalculation::recalculateBatch(batch);
    batch.set(BRWRecordKeys::DateLastModified, Value::now());

    QStringList said;
    const QString title = Localized_String(QStringLiteral("Batch \"%1\" of \"%2\""))
                              .arg(TextBounds::name(BRWBatchView(batch).title()),
                                  TextBounds::name(BRWRecipeView(parent).title()));
    if (!supplied.isEmpty())
        said << Localized_String(QStringLiteral("%1: the file gives no %2: today's date was supplied"))
                    .arg(title, dateNames(supplied));
    if (!moved.isEmpty())
        said << Localized_String(
            QStringLiteral("%1: the %2 came before the date ahead of it and was moved to it"))
                    .arg(title, dateNames(moved));
    return said;
}

Value BRWZymoraZMRFile::recipeAsStored(const Value &file)
{
    Value recipe = RecipeDictionary::emptyRecipe();
    for (const auto &[key, value] : file.map())
        if (key != BRWRecordKeys::Batches && key != BRWRecordKeys::Images)
            recipe.set(key, value.isContainer() ? value.duplicate() : value);
    RecipeRecalculation::recalculateBeerRecipe(recipe);
    return recipe;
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
    const int version
        = schedule.contains(BRWRecordKeys::Version) ? schedule[BRWRecordKeys::Version].intValue() : 1;
    if (version < 3) {
        NSDictionaryExtensions::removeSpacesInKeysOfObject(schedule);
        setIfAbsent(schedule, BRWRecordKeys::DateLastModified, Value::now());
        Value steps = schedule[BRWRecordKeys::Steps];
        if (version < 2 && steps.isArray() && !steps.isEmpty())
            steps.removeAt(0);
    }
    schedule.set(BRWRecordKeys::Version, QStringLiteral("3"));
}

void BRWZymoraZMRFile::checkVolumesForRecipe(Value recipe)
{
    if (!recipe.isDictionary())
        return;
    setIfAbsent(recipe, BRWRecordKeys::VolumeAtPitching, recipe[BRWRecordKeys::FinalBatchVolume]);
    const bool wortLarger
        = number(recipe, BRWRecordKeys::FinalWortVolume) > number(recipe, BRWRecordKeys::FinalBatchVolume);
    setIfAbsent(recipe, BRWRecordKeys::VolumeToFermenter,
        wortLarger ? recipe[BRWRecordKeys::FinalBatchVolume] : recipe[BRWRecordKeys::FinalWortVolume]);
    setIfAbsent(recipe, BRWRecordKeys::VolumeWaterAdded,
        NumberText::fromDouble(std::max(0.0,
            number(recipe, BRWRecordKeys::VolumeAtPitching)
                - number(recipe, BRWRecordKeys::VolumeToFermenter))));
}

void BRWZymoraZMRFile::createActualsBlockForExistingBatch(Value batch)
{
    if (!batch.isDictionary() || batch.contains(BRWRecordKeys::Actuals))
        return;
    const Value recipe = batch[BRWRecordKeys::ModifiedRecipe].duplicate();
    Value actuals = Value::dictionary();
    for (const QString &key : recipeFiguresOfActuals())
        if (recipe.contains(key))
            actuals.set(key, recipe[key]);
    const auto copy = [&](const QString &from, const QString &to) {
        if (batch.contains(from))
            actuals.set(to, batch[from]);
    };
    if (batch.contains(BRWRecordKeys::PreBoilHydroReading)) {
        for (const QString &key : { BRWRecordKeys::PreBoilHydroReading, BRWRecordKeys::OGHydroReading,
                 BRWRecordKeys::FGHydroReading, BRWRecordKeys::PreBoilTemp, BRWRecordKeys::OGTemp,
                 BRWRecordKeys::FGTemp, BRWRecordKeys::HydrometerCalibratedAt })
            copy(key, key);
        copy(BRWRecordKeys::MeasuredOG, BRWRecordKeys::OG);
        copy(BRWRecordKeys::MeasuredFG, BRWRecordKeys::FG);
    } else {
        for (const QString &key : unmeasuredGravities())
            actuals.set(key, QStringLiteral("1.000"));
        for (const QString &key : unmeasuredTemperatures())
            actuals.set(key, QStringLiteral("15.0"));
    }
    for (const QString &key : { BRWRecordKeys::ApparentAttenuation, BRWRecordKeys::RealAttenuation })
        actuals.set(key, batch.contains(key) ? batch[key] : Value(QStringLiteral("0.0")));
    actuals.set(BRWRecordKeys::ActualMashEfficiency, QStringLiteral("0.0"));
    const bool abv = batch.contains(BRWRecordKeys::ABV);
    actuals.set(BRWRecordKeys::ABV, abv ? batch[BRWRecordKeys::ABV] : Value(QStringLiteral("0.0")));
    actuals.set(BRWRecordKeys::ABW, abv ? batch[BRWRecordKeys::ABW] : Value(QStringLiteral("0.0")));
    actuals.set(BRWRecordKeys::Color, recipe[BRWRecordKeys::ExpectedColor]);
    actuals.set(BRWRecordKeys::IBU, recipe[BRWRecordKeys::ExpectedIBU]);
    for (const QString &key : { BRWRecordKeys::PreBoilHydroReading, BRWRecordKeys::OGHydroReading,
             BRWRecordKeys::FGHydroReading, BRWRecordKeys::MeasuredOG, BRWRecordKeys::MeasuredFG,
             BRWRecordKeys::PreBoilTemp, BRWRecordKeys::OGTemp, BRWRecordKeys::FGTemp,
             BRWRecordKeys::HydrometerCalibratedAt, BRWRecordKeys::ApparentAttenuation,
             BRWRecordKeys::RealAttenuation, BRWRecordKeys::ExpectedColor, BRWRecordKeys::ExpectedIBU })
        batch.remove(key);
    batch.set(BRWRecordKeys::Actuals, actuals);
}

Value BRWZymoraZMRFile::checkAllKeysExistInBatch(Value batch, const Value &parent, QStringList *movedDates)
{
    setIfAbsent(batch, BRWRecordKeys::UUID, NSStringExtensions::uuid());
    setIfAbsent(batch, BRWRecordKeys::SpargeMethod,
        UserDefaults::standard().object(BRWRecordKeys::PreferredSpargeMethod));
    // A date that is no date (an empty text) is as good as none.
    for (const QString &key : batchDates())
        if (!batch[key].isDate())
            batch.set(key, Value::now());
    orderBatchDates(batch, movedDates);

    Value actuals = batch[BRWRecordKeys::Actuals];
    if (!actuals.isDictionary()) {
        actuals = Value::dictionary();
        batch.set(BRWRecordKeys::Actuals, actuals);
    }
    for (const QString &key : recipeFiguresOfActuals())
        if (parent.contains(key))
            setIfAbsent(actuals, key, parent[key]);
    // A gravity the file gives without the reading it comes from is that reading (taken at the
    // hydrometer's own temperature), so the batch's recalculation keeps it.
    for (const auto &[reading, gravity] :
        { std::pair { BRWRecordKeys::PreBoilHydroReading, BRWRecordKeys::PreBoilGrav },
            std::pair { BRWRecordKeys::OGHydroReading, BRWRecordKeys::OG },
            std::pair { BRWRecordKeys::FGHydroReading, BRWRecordKeys::FG } })
        if (actuals[gravity].isString() && !actuals.contains(reading))
            actuals.set(reading, actuals[gravity]);
    for (const QString &key : unmeasuredGravities())
        setIfAbsent(actuals, key, QStringLiteral("1.000"));
    for (const QString &key : { BRWRecordKeys::ApparentAttenuation, BRWRecordKeys::RealAttenuation,
             BRWRecordKeys::ActualMashEfficiency, BRWRecordKeys::ABV, BRWRecordKeys::ABW,
             BRWRecordKeys::Color, BRWRecordKeys::IBU })
        setIfAbsent(actuals, key, QStringLiteral("0.0"));
    for (const QString &key : unmeasuredTemperatures())
        setIfAbsent(actuals, key, QStringLiteral("15.0"));
    for (const QString &key : { BRWRecordKeys::BatchNotes, BRWRecordKeys::BoilNotes,
             BRWRecordKeys::FermentationNotes, BRWRecordKeys::PackagingNotes })
        setIfAbsent(batch, key, QString());
    const Value profile = BRWProfiles::sharedInstance().defaultProfile();
    setIfAbsent(batch, BRWRecordKeys::WaterGrainRatio, profile[BRWRecordKeys::WaterGrainRatio]);
    setIfAbsent(batch, BRWRecordKeys::MTThermalMass, profile[BRWRecordKeys::MTThermalMass]);
    setIfAbsent(batch, BRWRecordKeys::RoomTemperature, QStringLiteral("15.0"));
    setIfAbsent(batch, BRWRecordKeys::AdjustedInventory, QStringLiteral("0"));
    BatchRecalculation::recalculateBatch(batch);
    return batch;
}
