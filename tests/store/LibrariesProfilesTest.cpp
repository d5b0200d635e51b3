// SPDX-License-Identifier: GPL-3.0-or-later
// Equipment profiles: stored number texts, the default profile, the repair of older stored
// values, the transfer of values between a profile and a recipe, and the similarity test.
#include "LibraryTestSupport.h"

#include "store/BRWEntity.h"
#include "store/BRWMashSchedules.h"
#include "store/BRWProfiles.h"
#include "store/BRWWaters.h"

namespace
{

// Checks equipment profiles: how a default is found or made, how stored values are read as texts
// and repaired, and how values pass between a profile and a recipe. Waters and schedules are set
// up first where a profile refers to them, because a profile holds only their UUIDs and unset or
// unknown ones fall back to a water that exists. Some tests write entities straight into the
// context to get values that the library calls would not produce.
class ProfilesTest : public LibraryTest
{
protected:
    BRWProfiles &profiles = BRWProfiles::sharedInstance();

    // Inserts the water directly, without going through the water library and without saving.
    void addWater(const char *uuid, const char *name)
    {
        context->insert<BRWEntity>("BRWWaterEntity")
            ->updateWithDictionaryRepresentation(Value::dictionary({ { "UUID", uuid }, { "Name", name } }));
    }
};

// The other five volumes are equal in any two profiles made here, so only the pre-boil volume or
// the UUID can make a comparison fail.
Value withVolume(const char *uuid, const char *preBoil)
{
    Value p = Value::dictionary({ { "UUID", uuid } });
    for (const char *key : { "PostBoilVolume", "VolumeToFermenter", "VolumeWaterAdded", "VolumeAtPitching",
             "FinishedBatchVolume" })
        p.set(key, "20000");
    p.set("PreBoilVolume", preBoil);
    return p;
}

} // namespace

TEST_F(ProfilesTest, DefaultProfile)
{
    // There is no profile yet, so asking for the default makes one and stores its UUID in the user
    // defaults.
    const Value first = profiles.defaultProfile();
    EXPECT_EQ(first["ProfileName"], Value("New Profile"));
    EXPECT_EQ(first["Version"], Value("2"));
    EXPECT_EQ(first["PreferredBaseWaterUUID"], Value(""));
    EXPECT_EQ(UserDefaults::standard().object("UUIDForDefaultProfile"), first["UUID"]);
    const Value again = profiles.defaultProfile();
    EXPECT_EQ(again["UUID"], first["UUID"]);
    EXPECT_FALSE(again.contains("Version"));
    EXPECT_EQ(again["PreBoilVolume"], Value("24000.000000"));
    EXPECT_EQ(again["BoilDuration"], Value("90"));

    // A default naming a deleted profile falls back to the first in name order.
    Value other = profiles.createItem();
    other.set("ProfileName", "A Kettle");
    profiles.updateItem(other);
    // The stored default now names a profile that is gone, and A Kettle is the one left to fall
    // back to.
    profiles.removeItemWithUUID(first["UUID"].toString());
    EXPECT_EQ(profiles.defaultProfile()["UUID"], other["UUID"]);
    // The fallback is written to the user defaults as well, so the next ask finds it directly.
    EXPECT_EQ(UserDefaults::standard().object("UUIDForDefaultProfile"), other["UUID"]);
}

TEST_F(ProfilesTest, StoredTextsAndRepair)
{
    addWater("W0", " No Water Profile Chosen");
    // Written as an entity to get an incomplete profile: most volumes and both waters are unset.
    auto *entity = context->insert<BRWEntity>("BRWProfileEntity");
    entity->updateWithDictionaryRepresentation(Value::dictionary({ { "UUID", "P1" }, { "ProfileName", "Kit" },
        { "PreBoilVolume", "24000" }, { "BoilDuration", "90.5" }, { "Version", "2" } }));
    Value stored = profiles.itemWithUUID("P1");
    EXPECT_EQ(stored["PreBoilVolume"], Value("24000.000000"));
    EXPECT_EQ(stored["PostBoilVolume"], Value("0.000000"));
    // The boil time is read as whole minutes with the fraction cut off, 90.5 becoming 90, while
    // volumes get six decimals and an unset one reads as zero.
    EXPECT_EQ(stored["BoilDuration"], Value("90"));
    EXPECT_FALSE(stored.contains("Version"));
    // An unset water reads as the first water.
    EXPECT_EQ(stored["PreferredTargetWaterUUID"], Value("W0"));

    // An unset boil time is repaired and stored back once.
    entity->setValue("boilDuration", Value());
    context->save();
    // Clearing the undo actions here means that the Edit Item seen below can only come from the
    // read that repairs the value.
    undo->removeAllActions();
    EXPECT_EQ(profiles.itemWithUUID("P1")["BoilDuration"], Value("0"));
    EXPECT_EQ(undo->undoActionName(), "Edit Item");
    undo->removeAllActions();
    profiles.itemWithUUID("P1");
    // The second read finds the repaired value and writes nothing, so there is nothing to undo.
    EXPECT_FALSE(undo->canUndo());
    EXPECT_TRUE(profiles.itemWithUUID("unknown").isNull());
}

TEST_F(ProfilesTest, Similarity)
{
    // A difference of 48.9 on 24000 still counts as the same profile, while 49 does not.
    EXPECT_TRUE(BRWProfiles::isProfile(withVolume("P", "24000"), withVolume("P", "24048.9")));
    EXPECT_FALSE(BRWProfiles::isProfile(withVolume("P", "24000"), withVolume("P", "24049")));
    // Equal volumes are not enough; the UUIDs have to match too.
    EXPECT_FALSE(BRWProfiles::isProfile(withVolume("P", "24000"), withVolume("Q", "24000")));
    // Two empty dictionaries do not match, although they are equal.
    EXPECT_FALSE(BRWProfiles::isProfile(Value::dictionary(), Value::dictionary()));
}

TEST_F(ProfilesTest, TransferBetweenProfileAndRecipe)
{
    addWater("W0", " No Water Profile Chosen");
    addWater("W1", "Pilsen");
    Value schedule = BRWMashSchedules::sharedInstance().createItem();
    Value profile = BRWProfiles::tempProfile();
    EXPECT_EQ(profile["PreferredMashSchedule"], schedule["UUID"]);
    EXPECT_EQ(profile["PreferredBaseWaterUUID"], Value("W0"));
    // No water has this UUID, so the recipe gets the first water, W0, while the valid W1 is passed
    // on as it is.
    profile.set("PreferredTargetWaterUUID", "gone");
    profile.set("PreferredBaseWaterUUID", "W1");
    // A value missing from the profile is removed from the recipe, so the batch volume of 1 set
    // below must not survive.
    profile.remove("FinishedBatchVolume");

    Value recipe = Value::dictionary({ { "FinalBatchVolume", "1" } });
    BRWProfiles::updateRecipe(recipe, profile);
    EXPECT_EQ(recipe["TargetWaterProfileUsedUUID"], Value("W0"));
    EXPECT_EQ(recipe["BaseWaterProfileUsedUUID"], Value("W1"));
    EXPECT_EQ(recipe["PreBoilWortVolume"], Value("24000"));
    EXPECT_EQ(recipe["MashType"], Value("Full Mash"));
    EXPECT_EQ(recipe["MashEfficiency"], Value("75"));
    // The profile holds only the UUID of the schedule, but the recipe gets the schedule itself.
    EXPECT_EQ(recipe["MashSchedule"]["UUID"], schedule["UUID"]);
    EXPECT_FALSE(recipe.contains("FinalBatchVolume"));
    EXPECT_EQ(recipe["Profile"], profile);
    // The recipe keeps a separate copy of the profile, so a later change to one does not alter the
    // other.
    EXPECT_FALSE(recipe["Profile"].isSameContainer(profile));

    // Back into a profile: the waters only when the recipe names them.
    Value back = BRWProfiles::tempProfile();
    back.set("PreferredTargetWaterUUID", "kept");
    Value noWaters = recipe.mutableCopy();
    // Only the target water is taken out. The profile must keep its own target but still take the
    // base water W1 from the recipe.
    noWaters.remove("TargetWaterProfileUsedUUID");
    noWaters.set("PreBoilWortVolume", "30000");
    BRWProfiles::updateProfile(back, noWaters);
    EXPECT_EQ(back["PreferredTargetWaterUUID"], Value("kept"));
    EXPECT_EQ(back["PreferredBaseWaterUUID"], Value("W1"));
    EXPECT_EQ(back["PreBoilVolume"], Value("30000"));
    // On the way back the schedule dictionary is reduced to its UUID again.
    EXPECT_EQ(back["PreferredMashSchedule"], schedule["UUID"]);
    BRWProfiles::updateProfile(back, recipe);
    EXPECT_EQ(back["PreferredTargetWaterUUID"], Value("W0"));
}
