// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWProfileEntity.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/RecordIdentity.h"
#include "platform/StoreContext.h"
#include "store/BRWEntityFields.h"
#include "store/BRWEntityModel.h"
#include "store/BRWStoreSeams.h"

using namespace BRWEntityFields;

// Converts an equipment profile between its stored entity and its dictionary. Storing is driven by
// two tables that pair record keys with attributes: figures are turned into text, while choices
// and references are kept as text or cleared. Reading takes the base dictionary and fills in a
// missing base or target water from the stored waters.
BRW_REGISTER_ENTITY_CLASS(BRWProfileEntity)

namespace
{

// A record key and the stored attribute that keeps it.
struct KeyAndAttribute {
    const QString &key;
    const char *attribute;
};

// The pairs are spelled out because some attributes are named differently from their keys, such as
// "volumeTransferred" for VolumeToFermenter. Each of them is written on every update, so a figure
// missing from the dictionary does not keep its old value.
const KeyAndAttribute numberKeys[] = {
    { BRWRecordKeys::PreBoilVolume, "preBoilVolume" },
    { BRWRecordKeys::PostBoilVolume, "postBoilVolume" },
    { BRWRecordKeys::VolumeToFermenter, "volumeTransferred" },
    { BRWRecordKeys::VolumeWaterAdded, "waterAdded" },
    { BRWRecordKeys::VolumeAtPitching, "volumeAtPitching" },
    { BRWRecordKeys::FinishedBatchVolume, "finishedVolume" },
    { BRWRecordKeys::MTThermalMass, "mtThermalMass" },
    { BRWRecordKeys::WaterGrainRatio, "waterGrainRatio" },
    { BRWRecordKeys::ExtractEfficiency, "extractEfficiency" },
};

const KeyAndAttribute textKeys[] = {
    { BRWRecordKeys::PreferredRecipeType, "recipeType" },
    { BRWRecordKeys::PreferredMashSchedule, "mashScheduleUuid" },
    { BRWRecordKeys::PreferredBaseWaterUUID, "baseWaterUuid" },
    { BRWRecordKeys::PreferredTargetWaterUUID, "targetWaterUuid" },
    { BRWRecordKeys::PreferredSpargeMethod, "spargeMethod" },
};

// No context, a fetch without a result and a store without waters all give a null string.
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
    for (const QString &key :
        { BRWRecordKeys::PreferredBaseWaterUUID, BRWRecordKeys::PreferredTargetWaterUUID }) {
        // Only a missing key is filled in, so the identity of a water deleted since is passed on
        // as it is. The entity itself is not changed: the substitute can differ on the next read
        // if another water comes first by name, until the dictionary is stored back.
        if (!dictionary.contains(key))
            dictionary.set(key, Value(firstWaterUUID(context())));
    }
    return dictionary;
}

void BRWProfileEntity::updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *)
{
    BRWStoreSeams::correctForSerialization(dictionary);
    setValue(QStringLiteral("uuid"), RecordIdentity::of(dictionary[BRWRecordKeys::UUID]));
    setName(text(dictionary[BRWRecordKeys::ProfileName]));
    setDateLastModified(dateOrNow(dictionary[BRWRecordKeys::DateLastModified]));
    for (const auto &key : numberKeys)
        setValue(QString::fromLatin1(key.attribute), numberText(dictionary[key.key]));
    setValue(QStringLiteral("boilDuration"), integerText(dictionary[BRWRecordKeys::BoilDuration]));
    for (const auto &key : textKeys) {
        const Value v = dictionary[key.key];
        setValue(QString::fromLatin1(key.attribute), v.isString() ? v : Value());
    }
}
