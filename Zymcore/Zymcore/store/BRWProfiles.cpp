// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWProfiles.h"

#include "platform/UserDefaults.h"
#include "store/BRWEntity.h"
#include "store/BRWEntityFields.h"
#include "store/BRWMashSchedules.h"
#include "store/BRWStoreSeams.h"
#include "store/BRWWaters.h"
#include "store/EasyFetching.h"

namespace
{

const QString defaultProfileKey = QStringLiteral("UUIDForDefaultProfile");

const char *const volumeKeys[] = { "PreBoilVolume", "PostBoilVolume", "VolumeToFermenter", "VolumeWaterAdded",
    "VolumeAtPitching", "FinishedBatchVolume" };

// Sets or removes the key, as a fresh copy of the value.
void copyValue(Value &to, const QString &toKey, const Value &from, const QString &fromKey)
{
    const Value v = from[fromKey];
    if (v.isNull())
        to.remove(toKey);
    else
        to.set(toKey, v.isContainer() ? v.mutableCopy() : v);
}

QString firstUUID(const Value &items)
{
    return items.isEmpty() ? QString("") : items[0][QStringLiteral("UUID")].toString();
}

bool containsUUID(const Value &items, const QString &uuid)
{
    for (const Value &item : items.items())
        if (item[QStringLiteral("UUID")].isString() && item[QStringLiteral("UUID")].toString() == uuid)
            return true;
    return false;
}

} // namespace

BRWProfiles &BRWProfiles::sharedInstance()
{
    static BRWProfiles *instance = new BRWProfiles();
    return *instance;
}

BRWProfiles::BRWProfiles()
{
    setNameKeyInRecords(QStringLiteral("ProfileName"));
}

void BRWProfiles::writeNewProfileValues(Value &item)
{
    item.set(
        QStringLiteral("ProfileName"), Value(BRWStoreSeams::localizedString(QStringLiteral("New Profile"))));
    const std::pair<const char *, const char *> values[] = {
        { "PreBoilVolume", "24000" },
        { "PostBoilVolume", "22000" },
        { "VolumeToFermenter", "20000" },
        { "VolumeWaterAdded", "0" },
        { "VolumeAtPitching", "20000" },
        { "FinishedBatchVolume", "19000" },
        { "PreferredRecipeType", "Full Mash" },
        { "PreferredSpargeMethod", "Fly Sparge" },
        { "MTThermalMass", "1000" },
        { "WaterGrainRatio", "2" },
        { "ExtractEfficiency", "75" },
        { "BoilDuration", "90" },
        { "Version", "2" },
    };
    for (const auto &[key, value] : values)
        item.set(QString::fromLatin1(key), Value(QString::fromLatin1(value)));
    const QString water = firstUUID(BRWWaters::sharedInstance().allItems());
    item.set(QStringLiteral("PreferredBaseWaterUUID"), Value(water));
    item.set(QStringLiteral("PreferredTargetWaterUUID"), Value(water));
    item.set(QStringLiteral("PreferredMashSchedule"),
        Value(firstUUID(BRWMashSchedules::sharedInstance().allItems())));
}

void BRWProfiles::prepareNewItem(Value &item)
{
    writeNewProfileValues(item);
}

Value BRWProfiles::tempProfile()
{
    Value profile = Value::dictionary();
    profile.set(QStringLiteral("UUID"), Value(BRWStoreSeams::newUUID()));
    profile.set(QStringLiteral("DateLastModified"), Value::now());
    writeNewProfileValues(profile);
    return profile;
}

Value BRWProfiles::itemWithUUID(const QString &uuid)
{
    Value item = BRWCachingModel::itemWithUUID(uuid);
    if (item.isNull())
        return item;
    bool changed = false;
    if (!item[QStringLiteral("BoilDuration")].isString()) {
        item.set(QStringLiteral("BoilDuration"),
            Value(BRWEntityFields::integerText(item[QStringLiteral("BoilDuration")])));
        changed = true;
    }
    if (!item[QStringLiteral("ExtractEfficiency")].isString()) {
        item.set(QStringLiteral("ExtractEfficiency"),
            Value(BRWEntityFields::numberText(item[QStringLiteral("ExtractEfficiency")])));
        changed = true;
    }
    if (changed)
        updateItem(item);
    return item;
}

Value BRWProfiles::defaultProfile()
{
    const Value chosen = UserDefaults::standard().object(defaultProfileKey);
    if (chosen.isString()) {
        const auto found = EasyFetching::objectsMatchingKey(entityClass(), QStringLiteral("uuid"), chosen);
        if (!found.empty())
            return found.front()->dictionaryRepresentation();
    }
    const auto all = EasyFetching::findAllObjectsSortedOnKey(entityClass(), QStringLiteral("name"));
    if (all.empty()) {
        const Value created = createItem();
        UserDefaults::standard().set(defaultProfileKey, created[QStringLiteral("UUID")]);
        return created;
    }
    UserDefaults::standard().set(defaultProfileKey, Value(all.front()->uuid()));
    return all.front()->dictionaryRepresentation();
}

void BRWProfiles::updateRecipe(Value &recipe, const Value &profile)
{
    recipe.set(QStringLiteral("Profile"), profile.duplicate().mutableCopy());
    const char *const pairs[][2] = {
        { "PreBoilWortVolume", "PreBoilVolume" },
        { "FinalWortVolume", "PostBoilVolume" },
        { "VolumeToFermenter", "VolumeToFermenter" },
        { "VolumeWaterAdded", "VolumeWaterAdded" },
        { "VolumeAtPitching", "VolumeAtPitching" },
        { "FinalBatchVolume", "FinishedBatchVolume" },
        { "MashType", "PreferredRecipeType" },
    };
    for (const auto &pair : pairs)
        copyValue(recipe, QString::fromLatin1(pair[0]), profile, QString::fromLatin1(pair[1]));

    BRWMashSchedules &schedules = BRWMashSchedules::sharedInstance();
    Value schedule = schedules.itemWithUUID(profile[QStringLiteral("PreferredMashSchedule")].toString());
    if (schedule.isNull())
        schedule = schedules.noChosenSchedule();
    if (schedule.isNull())
        recipe.remove(QStringLiteral("MashSchedule"));
    else
        recipe.set(QStringLiteral("MashSchedule"), schedule.mutableCopy());

    // A water that is gone falls back to the first one (the placeholder); with no waters at all
    // the profile's identities are kept as they are.
    const Value waters = BRWWaters::sharedInstance().allItems();
    const char *const waterPairs[][2] = { { "TargetWaterProfileUsedUUID", "PreferredTargetWaterUUID" },
        { "BaseWaterProfileUsedUUID", "PreferredBaseWaterUUID" } };
    for (const auto &pair : waterPairs) {
        QString uuid = profile[pair[1]].toString();
        if (!waters.isEmpty() && !containsUUID(waters, uuid))
            uuid = firstUUID(waters);
        recipe.set(QString::fromLatin1(pair[0]), Value(uuid));
    }

    copyValue(recipe, QStringLiteral("MashEfficiency"), profile, QStringLiteral("ExtractEfficiency"));
    copyValue(recipe, QStringLiteral("BoilDuration"), profile, QStringLiteral("BoilDuration"));
}

void BRWProfiles::updateProfile(Value &profile, const Value &recipe)
{
    const Value copy = recipe.duplicate();
    const char *const pairs[][2] = {
        { "PreBoilVolume", "PreBoilWortVolume" },
        { "PostBoilVolume", "FinalWortVolume" },
        { "VolumeToFermenter", "VolumeToFermenter" },
        { "VolumeWaterAdded", "VolumeWaterAdded" },
        { "VolumeAtPitching", "VolumeAtPitching" },
        { "FinishedBatchVolume", "FinalBatchVolume" },
        { "PreferredRecipeType", "MashType" },
    };
    for (const auto &pair : pairs)
        copyValue(profile, QString::fromLatin1(pair[0]), copy, QString::fromLatin1(pair[1]));
    if (copy.contains(QStringLiteral("BaseWaterProfileUsedUUID")))
        copyValue(profile, QStringLiteral("PreferredBaseWaterUUID"), copy,
            QStringLiteral("BaseWaterProfileUsedUUID"));
    if (copy.contains(QStringLiteral("TargetWaterProfileUsedUUID")))
        copyValue(profile, QStringLiteral("PreferredTargetWaterUUID"), copy,
            QStringLiteral("TargetWaterProfileUsedUUID"));
    copyValue(profile, QStringLiteral("PreferredMashSchedule"), copy[QStringLiteral("MashSchedule")],
        QStringLiteral("UUID"));
    copyValue(profile, QStringLiteral("BoilDuration"), copy, QStringLiteral("BoilDuration"));
    copyValue(profile, QStringLiteral("ExtractEfficiency"), copy, QStringLiteral("MashEfficiency"));
}

bool BRWProfiles::volumeSimilarForKey(const QString &key, const Value &profile, const Value &other)
{
    const float a = BRWEntityFields::floatOf(profile[key]);
    const float b = BRWEntityFields::floatOf(other[key]);
    return b > a - 49 && a + 49 > b;
}

bool BRWProfiles::isProfile(const Value &profile, const Value &other)
{
    const Value a = profile[QStringLiteral("UUID")];
    const Value b = other[QStringLiteral("UUID")];
    if (!a.isString() || !b.isString() || a.toString() != b.toString())
        return false;
    for (const char *key : volumeKeys)
        if (!volumeSimilarForKey(QString::fromLatin1(key), profile, other))
            return false;
    return true;
}
