// SPDX-License-Identifier: GPL-3.0-or-later
// The mash schedule library: new schedules, steps added, merged by identity and re-numbered,
// duplicates with their own steps, the placeholder lists and the step-type short names.
#include "LibraryTestSupport.h"

#include "store/BRWEntity.h"
#include "store/BRWMashSchedules.h"
#include "store/EasyFetching.h"

namespace
{

// Checks how mash schedules and their ordered steps are stored, merged and copied. step() builds a
// step dictionary, without a UUID when given null, and scheduleWithSteps() stores a schedule
// holding such steps and reads it back. The tests then edit the Steps list and call updateItem(),
// which matches steps by UUID, numbers them in list order and deletes those left out. stepUUIDs()
// shows the resulting order, and stepEntities() shows whether steps were left over.
Value step(const char *uuid, const char *type, const char *temperature)
{
    Value s
        = Value::dictionary({ { "StepType", type }, { "Temperature", temperature }, { "Duration", "10" } });
    if (uuid)
        s.set("UUID", uuid);
    return s;
}

// Counts the steps of all schedules together, so one that no longer belongs to any schedule is
// still noticed.
int stepEntities()
{
    return int(EasyFetching::findAllObjects("BRWMashStepEntity").size());
}

// Keeps the order of the list, so comparing the result checks the numbering of the steps as well
// as their identity.
QStringList stepUUIDs(const Value &schedule)
{
    QStringList list;
    for (const Value &s : schedule["Steps"].items())
        list << s["UUID"].toString();
    return list;
}

class MashSchedulesTest : public LibraryTest
{
protected:
    BRWMashSchedules &schedules = BRWMashSchedules::sharedInstance();

    // The returned schedule comes from the store, so its steps are in stored order and carry their
    // stored identities.
    Value scheduleWithSteps(const char *name, std::initializer_list<Value> steps)
    {
        Value schedule = schedules.createItem();
        schedule.set("ScheduleName", name);
        schedule.set("Steps", Value::array(steps));
        schedules.updateItem(schedule);
        return schedules.itemWithUUID(schedule["UUID"].toString());
    }
};

} // namespace

TEST_F(MashSchedulesTest, NewScheduleAndAddedStep)
{
    const Value created = schedules.createItem();
    EXPECT_EQ(created["Version"], Value("3"));
    EXPECT_EQ(created["Steps"], Value::array());
    const Value stored = schedules.itemWithUUID(created["UUID"].toString());
    // As with other library items, Version is part of the newly made dictionary but not of the one
    // read back.
    EXPECT_FALSE(stored.contains("Version"));
    EXPECT_EQ(stored["ScheduleName"], Value("New Schedule"));

    const Value three = scheduleWithSteps("Three",
        { step("S1", "Heat to strike and dough in", "50.000000"), step("S2", "Rest at", "63.000000"),
            step("S3", "Rest at", "72.000000") });
    const Value added = schedules.addNewStepToMashScheduleWithUUID(three["UUID"].toString());
    EXPECT_EQ(added["StepType"], Value("Rest at"));
    // A new step starts at 60 degrees whatever the steps before it are; here the last one is at
    // 72.
    EXPECT_EQ(added["Temperature"], Value("60.000000"));
    EXPECT_EQ(added["Duration"], Value("0.000000"));
    const Value after = schedules.itemWithUUID(three["UUID"].toString());
    ASSERT_EQ(after["Steps"].size(), 4);
    // The step is added at the end, at index 3 after the three existing ones.
    EXPECT_EQ(after["Steps"][3]["UUID"], added["UUID"]);
    EXPECT_EQ(undo->undoActionName(), "Add Step");
    // Adding the step is one undo action, so a single undo leaves the schedule with its three
    // steps.
    undo->undo();
    EXPECT_EQ(schedules.itemWithUUID(three["UUID"].toString())["Steps"].size(), 3);
    EXPECT_TRUE(schedules.addNewStepToMashScheduleWithUUID("unknown").isNull());
}

TEST_F(MashSchedulesTest, StepsMergedByIdentity)
{
    Value schedule = scheduleWithSteps("Merge",
        { step("S1", "Heat to strike and dough in", "50.000000"), step("S2", "Rest at", "63.000000"),
            step("S3", "Rest at", "72.000000") });
    EXPECT_EQ(stepEntities(), 3);
    // Two of the three, reversed: re-numbered in the new order, the third deleted.
    schedule.set("Steps", Value::array({ schedule["Steps"][2], schedule["Steps"][0] }));
    schedules.updateItem(schedule);
    const Value reordered = schedules.itemWithUUID(schedule["UUID"].toString());
    EXPECT_EQ(stepUUIDs(reordered), QStringList({ "S3", "S1" }));
    EXPECT_EQ(stepEntities(), 2);

    // A step without identity gets one in place, and the stored step has it.
    Value fresh = step(nullptr, "Rest at", "66.000000");
    Value withFresh = reordered.mutableCopy();
    // The list holds the same dictionary as fresh, not a copy, so the identity given during the
    // update can be read from fresh afterwards.
    withFresh["Steps"].append(fresh);
    schedules.updateItem(withFresh);
    // 36 characters are a UUID in text form without braces: 32 digits and 4 hyphens.
    ASSERT_EQ(fresh["UUID"].toString().size(), 36);
    EXPECT_EQ(
        stepUUIDs(schedules.itemWithUUID(schedule["UUID"].toString())).last(), fresh["UUID"].toString());

    // An empty list leaves no steps and no step entities of this schedule.
    Value empty = schedules.itemWithUUID(schedule["UUID"].toString());
    empty.set("Steps", Value::array());
    schedules.updateItem(empty);
    EXPECT_TRUE(schedules.itemWithUUID(schedule["UUID"].toString())["Steps"].isEmpty());
    EXPECT_EQ(stepEntities(), 0);
}

TEST_F(MashSchedulesTest, AStepOfAnotherScheduleIsNeverTakenAway)
{
    const Value first = scheduleWithSteps(
        "First", { step("S1", "Rest at", "63.000000"), step("S2", "Rest at", "72.000000") });
    Value second = scheduleWithSteps("Second", { step("T1", "Rest at", "65.000000") });
    // The second schedule is handed a copy of one of the first schedule's steps.
    Value copied = first["Steps"][0].mutableCopy();
    // The changed temperature would give it away if the update wrote into the first schedule's
    // step: that one must still read 63.
    copied.set("Temperature", "68.000000");
    second["Steps"].append(copied);
    second["Steps"].append(copied.mutableCopy()); // listed twice, too
    schedules.updateItem(second);

    const Value firstAfter = schedules.itemWithUUID(first["UUID"].toString());
    EXPECT_EQ(stepUUIDs(firstAfter), QStringList({ "S1", "S2" }));
    EXPECT_EQ(firstAfter["Steps"][0]["Temperature"], Value("63.000000"));
    const QStringList secondSteps = stepUUIDs(schedules.itemWithUUID(second["UUID"].toString()));
    ASSERT_EQ(secondSteps.size(), 3);
    EXPECT_EQ(secondSteps[0], "T1");
    EXPECT_NE(secondSteps[1], "S1");
    EXPECT_NE(secondSteps[2], "S1");
    // The two entries came with the same UUID, so each needs a new one of its own, not one shared
    // between them.
    EXPECT_NE(secondSteps[1], secondSteps[2]);
    // The caller's dictionary carries the new identity.
    EXPECT_EQ(copied["UUID"].toString(), secondSteps[1]);
    // Two steps in the first schedule and three in the second.
    EXPECT_EQ(stepEntities(), 5);
}

TEST_F(MashSchedulesTest, DuplicateCopiesTheSteps)
{
    const Value source = scheduleWithSteps("Decoction",
        { step("S1", "Heat to strike and dough in", "50.000000"),
            step("S2", "Pull decoction, boil, add back raising mash to", "63.000000") });
    const Value copy = schedules.duplicateItemWithUUID(source["UUID"].toString());
    // The copy is recognised by the suffix added to the name of its source.
    EXPECT_EQ(copy["ScheduleName"], Value("Decoction-copy"));
    EXPECT_NE(copy["UUID"], source["UUID"]);
    Value stored = schedules.itemWithUUID(copy["UUID"].toString());
    ASSERT_EQ(stored["Steps"].size(), 2);
    // The copied steps have new identities. With the old ones they would clash with the steps of
    // the source.
    EXPECT_NE(stored["Steps"][0]["UUID"], Value("S1"));
    // Editing a step of the copy shows that the two schedules share no step entity, since the
    // source must keep its 50 degrees.
    stored["Steps"][0].set("Temperature", "55.000000");
    schedules.updateItem(stored);
    EXPECT_EQ(
        schedules.itemWithUUID(source["UUID"].toString())["Steps"][0]["Temperature"], Value("50.000000"));
    EXPECT_TRUE(schedules.duplicateItemWithUUID("unknown").isNull());
}

TEST_F(MashSchedulesTest, PlaceholderAndStepTypes)
{
    // With an empty library there is no placeholder to find, and asking for it does not create
    // one.
    EXPECT_TRUE(schedules.noChosenSchedule().isNull());
    EXPECT_TRUE(schedules.allItemsWithoutNoChosenScheduleOption().isEmpty());
    // The placeholder is an ordinary stored schedule known by this exact name, leading space
    // included, and the filtered lists leave it out.
    scheduleWithSteps(" No Schedule Chosen", {});
    EXPECT_TRUE(schedules.allItemsWithoutNoChosenScheduleOption().isEmpty());
    scheduleWithSteps("Single Infusion", { step("S1", "Heat to strike and dough in", "66.000000") });
    EXPECT_EQ(schedules.noChosenSchedule()["ScheduleName"], Value(" No Schedule Chosen"));
    // Two schedules are stored now, but only the real one is listed.
    EXPECT_EQ(schedules.allItemsWithoutNoChosenScheduleOption().size(), 1);
    EXPECT_EQ(schedules.summariesforAllItemsWithoutNoChosenScheduleOption().size(), 1u);

    EXPECT_EQ(BRWMashSchedules::abbreviateStepType("Pull decoction, boil, add back raising mash to"),
        "Decoct raise mash to");
    // A text without a short form comes back unchanged, and the same holds for the reverse lookup
    // below.
    EXPECT_EQ(BRWMashSchedules::abbreviateStepType("Boil it"), "Boil it");
    EXPECT_EQ(BRWMashSchedules::unabbreviateStepType("Raise and mash out at"), "Raise to and Mash out at");
    EXPECT_EQ(BRWMashSchedules::unabbreviateStepType("rest at"), "rest at");
}
