// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWProfileEntity.h"

#include "platform/StoreContext.h"
#include "store/BRWEntityFields.h"
#include "store/BRWEntityModel.h"
#include "store/BRWStoreSeams.h"

using namespace BRWEntityFields;

BRW_REGISTER_ENTITY_CLASS(BRWProfileEntity)

namespace
{

const char *const numberKeys[][2] = {
    { "PreBoilVolume", "preBoilVolume" },
    { "PostBoilVolume", "postBoilVolume" },
    { "VolumeToFermenter", "volumeTransferred" },
    { "VolumeWaterAdded", "waterAdded" },
    { "VolumeAtPitching", "volumeAtPitching" },
    { "FinishedBatchVolume", "finishedVolume" },
    { "MTThermalMass", "mtThermalMass" },
    { "WaterGrainRatio", "waterGrainRatio" },
    { "ExtractEfficiency", "extractEfficiency" },
};

const char *const textKeys[][2] = {
    { "PreferredRecipeType", "recipeType" },
    { "PreferredMashSchedule", "mashScheduleUuid" },
    { "PreferredBaseWaterUUID", "baseWaterUuid" },
    { "PreferredTargetWaterUUID", "targetWaterUuid" },
    { "PreferredSpargeMethod", "spargeMethod" },
};

QString firstWaterUUID(StoreContext *context)
{
    if (!context)
        return QString();
    const StoreSort byName { QStringLiteral("name"), true };
    const auto waters = context->fetch(QStringLiteral("BRWWaterEntity"), nullptr, &byName);
    if (!waters || waters->empty())
        return QString();
    return waters->front()->stringValue(QStringLiteral("uuid"));
}

} // namespace

Value BRWProfileEntity::dictionaryRepresentation() const
{
    Value dictionary = BRWEntity::dictionaryRepresentation();
    for (const char *key : { "PreferredBaseWaterUUID", "PreferredTargetWaterUUID" }) {
        if (!dictionary.contains(QString::fromLatin1(key)))
            dictionary.set(QString::fromLatin1(key), Value(firstWaterUUID(context())));
    }
    return dictionary;
}

void BRWProfileEntity::updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *)
{
    BRWStoreSeams::correctForSerialization(dictionary);
    setValue(QStringLiteral("uuid"), dictionary["UUID"].isString() ? dictionary["UUID"] : Value());
    setName(text(dictionary["ProfileName"]));
    setDateLastModified(dateOrNow(dictionary["DateLastModified"]));
    for (const auto &key : numberKeys)
        setValue(QString::fromLatin1(key[1]), numberText(dictionary[key[0]]));
    setValue(QStringLiteral("boilDuration"), integerText(dictionary["BoilDuration"]));
    for (const auto &key : textKeys) {
        const Value v = dictionary[key[0]];
        setValue(QString::fromLatin1(key[1]), v.isString() ? v : Value());
    }
}
