// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWProfiles.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/UserDefaults.h"
#include "store/BRWEntity.h"
#include "store/BRWEntityFields.h"
#include "store/BRWMashSchedules.h"
#include "store/BRWStoreSeams.h"
#include "store/BRWWaters.h"
#include "store/EasyFetching.h"

namespace
{

// A key of one record and the key of another that holds the same figure.
struct KeyPair {
    // In the pair tables below, the first key is the one written and the second the one read.
    const QString &first;
    const QString &second;
};

// Names the setting that remembers the default profile's identity. defaultProfile() replaces it
// when it no longer leads to a stored profile.
const QString defaultProfileKey = QStringLiteral("UUIDForDefaultProfile");

// The volumes that isProfile() compares. They are held as pointers because an array of references
// is not possible.
const QString *const volumeKeys[] = { &BRWRecordKeys::PreBoilVolume, &BRWRecordKeys::PostBoilVolume,
    &BRWRecordKeys::VolumeToFermenter, &BRWRecordKeys::VolumeWaterAdded, &BRWRecordKeys::VolumeAtPitching,
    &BRWRecordKeys::FinishedBatchVolume };

// Sets or removes the key, as a fresh copy of the value.
void copyValue(Value &to, const QString &toKey, const Value &from, const QString &fromKey)
{
    const Value v = from[fromKey];
    // Removing the key keeps an old figure of the target from standing among the newly copied
    // ones.
    if (v.isNull())
        to.remove(toKey);
    else
        to.set(toKey, v.isContainer() ? v.mutableCopy() : v);
}

QString firstUUID(const Value &items)
{
    return items.isEmpty() ? QString("") : items[0][BRWRecordKeys::UUID].toString();
}

bool containsUUID(const Value &items, const QString &uuid)
{
    // The check for text keeps a record without an identity from matching an empty uuid.
    for (const Value &item : items.items())
        if (item[BRWRecordKeys::UUID].isString() && item[BRWRecordKeys::UUID].toString() == uuid)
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
    setNameKeyInRecords(BRWRecordKeys::ProfileName);
}

// Shared by prepareNewItem() and tempProfile(), so that both start from the same values. Identity
// and date are not set here.
void BRWProfiles::writeNewProfileValues(Value &item)
{
    item.set(
        BRWRecordKeys::ProfileName, Value(BRWStoreSeams::localizedString(QStringLiteral("New Profile"))));
    // Volumes are millilitres written as text. They fit together as a batch: 24000 before the
    // boil, 22000 after it, 20000 into the fermenter with no water added, hence 20000 at pitching,
    // and 19000 finished.
    const std::pair<const QString &, const char *> values[] = {
        { BRWRecordKeys::PreBoilVolume, "24000" },
        { BRWRecordKeys::PostBoilVolume, "22000" },
        { BRWRecordKeys::VolumeToFermenter, "20000" },
        { BRWRecordKeys::VolumeWaterAdded, "0" },
        { BRWRecordKeys::VolumeAtPitching, "20000" },
        { BRWRecordKeys::FinishedBatchVolume, "19000" },
        { BRWRecordKeys::PreferredRecipeType, "Full Mash" },
        { BRWRecordKeys::PreferredSpargeMethod, "Fly Sparge" },
        { BRWRecordKeys::MTThermalMass, "1000" },
        { BRWRecordKeys::WaterGrainRatio, "2" },
        { BRWRecordKeys::ExtractEfficiency, "75" },
        { BRWRecordKeys::BoilDuration, "90" },
        { BRWRecordKeys::Version, "2" },
    };
    for (const auto &[key, value] : values)
        item.set(key, Value(QString::fromLatin1(value)));
    // The first entry of each library is its placeholder, so a new profile starts with no water or
    // schedule chosen. An empty library gives an empty identity.
    const QString water = firstUUID(BRWWaters::sharedInstance().allItems());
    item.set(BRWRecordKeys::PreferredBaseWaterUUID, Value(water));
    item.set(BRWRecordKeys::PreferredTargetWaterUUID, Value(water));
    item.set(BRWRecordKeys::PreferredMashSchedule,
        Value(firstUUID(BRWMashSchedules::sharedInstance().allItems())));
}

void BRWProfiles::prepareNewItem(Value &item)
{
    writeNewProfileValues(item);
}

// Sets identity and date itself, as writeNewProfileValues() leaves them out. The profile is only
// returned, not stored.
Value BRWProfiles::tempProfile()
{
    Value profile = Value::dictionary();
    profile.set(BRWRecordKeys::UUID, Value(BRWStoreSeams::newUUID()));
    profile.set(BRWRecordKeys::DateLastModified, Value::now());
    writeNewProfileValues(profile);
    return profile;
}

// Guarantees the caller text for boil time and efficiency, converting a number or a missing value.
// A converted profile is stored again, so this look-up can change the library.
Value BRWProfiles::itemWithUUID(const QString &uuid)
{
    // The base class has to be named: an unqualified call would come back to this method without
    // end.
    Value item = BRWCachingModel::itemWithUUID(uuid);
    if (item.isNull())
        return item;
    bool changed = false;
    if (!item[BRWRecordKeys::BoilDuration].isString()) {
        item.set(BRWRecordKeys::BoilDuration,
            Value(BRWEntityFields::integerText(item[BRWRecordKeys::BoilDuration])));
        changed = true;
    }
    if (!item[BRWRecordKeys::ExtractEfficiency].isString()) {
        item.set(BRWRecordKeys::ExtractEfficiency,
            Value(BRWEntityFields::numberText(item[BRWRecordKeys::ExtractEfficiency])));
        changed = true;
    }
    if (changed)
        updateItem(item);
    return item;
}

// Tries the remembered profile, then the first by name, then creates one. The last two choices are
// remembered, so a profile added later that sorts earlier does not take over as the default.
Value BRWProfiles::defaultProfile()
{
    const Value chosen = UserDefaults::standard().object(defaultProfileKey);
    if (chosen.isString()) {
        // A remembered profile that has since been deleted is not found, and the search goes on
        // below.
        const auto found = EasyFetching::objectsMatchingKey(entityClass(), QStringLiteral("uuid"), chosen);
        if (!found.empty())
            return found.front()->dictionaryRepresentation();
    }
    const auto all = EasyFetching::findAllObjectsSortedOnKey(entityClass(), QStringLiteral("name"));
    if (all.empty()) {
        const Value created = createItem();
        UserDefaults::standard().set(defaultProfileKey, created[BRWRecordKeys::UUID]);
        return created;
    }
    UserDefaults::standard().set(defaultProfileKey, Value(all.front()->uuid()));
    return all.front()->dictionaryRepresentation();
}

// Embeds the profile in the recipe and also spreads its values over the recipe's own fields,
// replacing what was there. updateProfile() is the way back.
void BRWProfiles::updateRecipe(Value &recipe, const Value &profile)
{
    // A deep copy, so later edits to the profile do not reach the recipe, nor the other way round.
    recipe.set(BRWRecordKeys::Profile, profile.duplicate().mutableCopy());
    // A value the profile lacks is removed from the recipe, not left as it was.
    const KeyPair pairs[] = {
        { BRWRecordKeys::PreBoilWortVolume, BRWRecordKeys::PreBoilVolume },
        { BRWRecordKeys::FinalWortVolume, BRWRecordKeys::PostBoilVolume },
        { BRWRecordKeys::VolumeToFermenter, BRWRecordKeys::VolumeToFermenter },
        { BRWRecordKeys::VolumeWaterAdded, BRWRecordKeys::VolumeWaterAdded },
        { BRWRecordKeys::VolumeAtPitching, BRWRecordKeys::VolumeAtPitching },
        { BRWRecordKeys::FinalBatchVolume, BRWRecordKeys::FinishedBatchVolume },
        { BRWRecordKeys::MashType, BRWRecordKeys::PreferredRecipeType },
    };
    for (const auto &pair : pairs)
        copyValue(recipe, pair.first, profile, pair.second);

    BRWMashSchedules &schedules = BRWMashSchedules::sharedInstance();
    // An unset or unknown schedule falls back to the placeholder; if the library has none either,
    // the recipe loses its schedule.
    Value schedule = schedules.itemWithUUID(profile[BRWRecordKeys::PreferredMashSchedule].toString());
    if (schedule.isNull())
        schedule = schedules.noChosenSchedule();
    if (schedule.isNull())
        recipe.remove(BRWRecordKeys::MashSchedule);
    else
        recipe.set(BRWRecordKeys::MashSchedule, schedule.mutableCopy());

    // A water that is gone falls back to the first one (the placeholder); with no waters at all
    // the profile's identities are kept as they are.
    const Value waters = BRWWaters::sharedInstance().allItems();
    const KeyPair waterPairs[]
        = { { BRWRecordKeys::TargetWaterProfileUsedUUID, BRWRecordKeys::PreferredTargetWaterUUID },
              { BRWRecordKeys::BaseWaterProfileUsedUUID, BRWRecordKeys::PreferredBaseWaterUUID } };
    // With waters A and B stored and a profile naming C, the recipe gets A.
    for (const auto &pair : waterPairs) {
        QString uuid = profile[pair.second].toString();
        if (!waters.isEmpty() && !containsUUID(waters, uuid))
            uuid = firstUUID(waters);
        recipe.set(pair.first, Value(uuid));
    }

    copyValue(recipe, BRWRecordKeys::MashEfficiency, profile, BRWRecordKeys::ExtractEfficiency);
    copyValue(recipe, BRWRecordKeys::BoilDuration, profile, BRWRecordKeys::BoilDuration);
}

// Carries a recipe's values back into the profile. Name, identity, thermal mass and water to grain
// ratio are not touched. A volume, recipe type, boil time or efficiency missing from the recipe is
// removed from the profile.
void BRWProfiles::updateProfile(Value &profile, const Value &recipe)
{
    const Value copy = recipe.duplicate();
    const KeyPair pairs[] = {
        { BRWRecordKeys::PreBoilVolume, BRWRecordKeys::PreBoilWortVolume },
        { BRWRecordKeys::PostBoilVolume, BRWRecordKeys::FinalWortVolume },
        { BRWRecordKeys::VolumeToFermenter, BRWRecordKeys::VolumeToFermenter },
        { BRWRecordKeys::VolumeWaterAdded, BRWRecordKeys::VolumeWaterAdded },
        { BRWRecordKeys::VolumeAtPitching, BRWRecordKeys::VolumeAtPitching },
        { BRWRecordKeys::FinishedBatchVolume, BRWRecordKeys::FinalBatchVolume },
        { BRWRecordKeys::PreferredRecipeType, BRWRecordKeys::MashType },
    };
    for (const auto &pair : pairs)
        copyValue(profile, pair.first, copy, pair.second);
    // Without this test copyValue() would remove the preferred water whenever the recipe names
    // none.
    if (copy.contains(BRWRecordKeys::BaseWaterProfileUsedUUID))
        copyValue(
            profile, BRWRecordKeys::PreferredBaseWaterUUID, copy, BRWRecordKeys::BaseWaterProfileUsedUUID);
    if (copy.contains(BRWRecordKeys::TargetWaterProfileUsedUUID))
        copyValue(profile, BRWRecordKeys::PreferredTargetWaterUUID, copy,
            BRWRecordKeys::TargetWaterProfileUsedUUID);
    // The recipe holds a whole schedule, whereas the profile keeps only its identity.
    copyValue(profile, BRWRecordKeys::PreferredMashSchedule, copy[BRWRecordKeys::MashSchedule],
        BRWRecordKeys::UUID);
    copyValue(profile, BRWRecordKeys::BoilDuration, copy, BRWRecordKeys::BoilDuration);
    copyValue(profile, BRWRecordKeys::ExtractEfficiency, copy, BRWRecordKeys::MashEfficiency);
}

bool BRWProfiles::volumeSimilarForKey(const QString &key, const Value &profile, const Value &other)
{
    const float a = BRWEntityFields::floatOf(profile[key]);
    const float b = BRWEntityFields::floatOf(other[key]);
    // True when the two differ by less than 49 either way: 20000 is similar to 20048 but not to
    // 20049.
    return b > a - 49 && a + 49 > b;
}

// Two profiles count as the same when both have the same identity as text and none of the volumes
// differs too much. Other fields are not compared, so a changed name, efficiency or water still
// answers true.
bool BRWProfiles::isProfile(const Value &profile, const Value &other)
{
    const Value a = profile[BRWRecordKeys::UUID];
    const Value b = other[BRWRecordKeys::UUID];
    if (!a.isString() || !b.isString() || a.toString() != b.toString())
        return false;
    for (const QString *key : volumeKeys)
        if (!volumeSimilarForKey(*key, profile, other))
            return false;
    return true;
}
