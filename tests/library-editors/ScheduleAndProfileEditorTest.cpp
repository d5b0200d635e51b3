// SPDX-License-Identifier: GPL-3.0-or-later
#include "LibraryEditorTestSupport.h"

#include "library-editors/BRWMashSchedulesInsetViewController.h"
#include "library-editors/BRWProfileInsetViewController.h"
#include "store/BRWMashSchedules.h"
#include "store/BRWProfiles.h"
#include "store/BRWWaters.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <memory>

namespace
{

// Posts the selection that an editor listens for, in place of a click in a list. The editor must
// already have its model.
void select(const QString &uuid)
{
    NotificationCenter::defaultCenter().post(
        QStringLiteral("ItemSelected"), nullptr, Value::dictionary({ { "UUID", uuid } }));
}

// Imitates typing followed by leaving the field. The flag is set after setText, which clears it,
// and the signal is sent by hand because setText does not emit it.
void type(QLineEdit *field, const QString &text)
{
    field->setText(text);
    field->setModified(true); // as a key press marks it
    emit field->editingFinished();
}

// The steps share one temperature, so tests tell them apart by type and duration.
Value step(const char *type, const char *duration, const char *uuid)
{
    return Value::dictionary(
        { { "StepType", type }, { "Duration", duration }, { "Temperature", "65.000000" }, { "UUID", uuid } });
}

} // namespace

// Gives each test an open editor on a stored schedule of four steps. Tests act on the editor's
// rows and then read the durations or steps from the store to see what was kept.
class ScheduleEditorTest : public LibraryEditorTest
{
protected:
    void SetUp() override
    {
        LibraryEditorTest::SetUp();
        auto &schedules = BRWMashSchedules::sharedInstance();
        // The four durations differ, so a list of them shows which steps remain and in what order.
        schedule = makeItem(schedules,
            { { "ScheduleName", "Step Mash" },
                { "Steps",
                    Value::array({ step("Rest at", "20", "S1"), step("Raise by infusion to", "30", "S2"),
                        step("Rest at", "40", "S3"), step("Raise to and Mash out at", "10", "S4") }) } });
        editor = std::make_unique<BRWMashSchedulesInsetViewController>(nullptr);
        editor->setModelClass(&schedules);
        select(schedule["UUID"].toString());
    }
    // Reads the store, not the editor, so an edit that was never committed does not show up here.
    QStringList storedDurations()
    {
        const Value steps
            = BRWMashSchedules::sharedInstance().itemWithUUID(schedule["UUID"].toString())["Steps"];
        return names(steps, "Duration");
    }
    Value schedule;
    // Held by pointer so that the editor is built in SetUp, after the base fixture is ready, and
    // not together with the test object.
    std::unique_ptr<BRWMashSchedulesInsetViewController> editor;
};

TEST_F(ScheduleEditorTest, FirstStepOffersOnlyARest)
{
    ASSERT_EQ(editor->tableView()->count(), 4);
    EXPECT_EQ(editor->selectedRows(), QList<int> { 0 });
    // Choices depend on the row: the first step can only be a rest, while a later one has five
    // types, without the dough-in step.
    EXPECT_EQ(editor->canonicalSteps(), QStringList { "Rest at" });
    editor->selectRows({ 1 });
    EXPECT_EQ(editor->canonicalSteps().size(), 5);
    EXPECT_FALSE(editor->canonicalSteps().contains(QStringLiteral("Heat to strike and dough in")));
    EXPECT_EQ(editor->stepTypePopUp->currentIndex(), 1); // "Raise by infusion to"
}

TEST_F(ScheduleEditorTest, DurationStoresWholeMinutesAndRefusesNegativesAndNonNumbers)
{
    editor->selectRows({ 1 });
    type(editor->durationTextField, QStringLiteral("75"));
    // Only the second step changes, from 30 to 75.
    EXPECT_EQ(storedDurations(), (QStringList { "20", "75", "40", "10" }));
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Edit Item"));
    // Counted after the accepted edit. The store alone could not tell a refused "75.8" from one
    // cut to 75, since 75 is already there, but a further save would show.
    const int before = saves;
    for (const char *refused : { "-5", "minutes", "", "75.8" }) {
        type(editor->durationTextField, QString::fromUtf8(refused));
        EXPECT_EQ(storedDurations()[1], QStringLiteral("75")) << refused;
        EXPECT_EQ(editor->durationTextField->text(), QStringLiteral("75 mins"))
            << "the stored value is shown again";
    }
    EXPECT_EQ(saves, before);
}

// Temperatures keep their sign within what a brewer can mean; looking at a step stores nothing.
TEST_F(ScheduleEditorTest, TemperaturesKeepTheirSignWithinAPlausibleRange)
{
    // In Celsius the typed and stored numbers agree, so the cases need no conversion.
    UserDefaults::standard().set(QStringLiteral("TemperatureUnit"), Value(2)); // Celsius
    editor->selectRows({ 2 });
    struct Case {
        const char *typed;
        const char *stored;
    };
    // The cases build on each other: 67 replaces -5, and then "500" and "warm" are refused, so 67
    // has to remain.
    const Case cases[]
        = { { "-5", "-5.000000" }, { "67", "67.000000" }, { "500", "67.000000" }, { "warm", "67.000000" } };
    for (const Case &c : cases) {
        type(editor->temperatureTextField, QString::fromUtf8(c.typed));
        const Value steps
            = BRWMashSchedules::sharedInstance().itemWithUUID(schedule["UUID"].toString())["Steps"];
        EXPECT_EQ(steps[2]["Temperature"].toString(), QString::fromUtf8(c.stored)) << c.typed;
    }
    const int before = saves;
    const int steps = undo->undoCount();
    // Leaving a step commits its fields. As nothing was typed, neither that nor the final commit
    // may save or add an undo step.
    editor->selectRows({ 0 });
    editor->selectRows({ 3 });
    editor->finaliseEdits();
    EXPECT_EQ(saves, before);
    EXPECT_EQ(undo->undoCount(), steps);
}

TEST_F(ScheduleEditorTest, AddAndRemoveStepsKeepASelection)
{
    // Segment 0 adds a step and segment 1 removes the selected ones. The new step goes to the end,
    // as row 4, and is selected.
    editor->segmentedControlClicked(0);
    ASSERT_EQ(editor->tableView()->count(), 5);
    EXPECT_EQ(editor->selectedRows(), QList<int> { 4 });
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Add Step"));
    EXPECT_EQ(editor->item()["Steps"][4]["StepType"].toString(), QStringLiteral("Rest at"));

    editor->selectRows({ 4 });
    editor->segmentedControlClicked(1); // the last of five
    // Row 4 no longer exists after the removal, so the selection moves back to the new last row.
    EXPECT_EQ(editor->selectedRows(), QList<int> { 3 });
    EXPECT_EQ(storedDurations().size(), 4);
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Remove Step"));

    editor->selectRows({ 1 });
    editor->segmentedControlClicked(1); // the second: the one after it is selected
    // The index stays the same but now means the former third step, with duration 40.
    EXPECT_EQ(editor->selectedRows(), QList<int> { 1 });
    EXPECT_EQ(storedDurations(), (QStringList { "20", "40", "10" }));

    editor->selectRows({ 0, 1, 2 });
    editor->segmentedControlClicked(1);
    EXPECT_TRUE(editor->selectedRows().isEmpty());
    EXPECT_TRUE(storedDurations().isEmpty());
    undo->undo();
    // Has the editor read the restored schedule again. Nothing was selected before, so it starts
    // at the first row.
    BRWCoreDataModel::sharedInstance().postReloadNotification();
    EXPECT_EQ(storedDurations(), (QStringList { "20", "40", "10" }));
    EXPECT_EQ(editor->selectedRows(), QList<int> { 0 });
}

// Only a rest can come first: the step that moves to the front becomes one with the removal itself,
// as one "Remove Step".
TEST_F(ScheduleEditorTest, RemovingTheFirstStepMakesTheNextARest)
{
    editor->selectRows({ 0 });
    const int steps0 = undo->undoCount();
    editor->segmentedControlClicked(1);
    // The new first step was "Raise by infusion to". Changing its type belongs to the removal, so
    // one undo step covers both.
    EXPECT_EQ(undo->undoCount(), steps0 + 1);
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Remove Step"));
    const Value steps = BRWMashSchedules::sharedInstance().itemWithUUID(schedule["UUID"].toString())["Steps"];
    EXPECT_EQ(steps[0]["StepType"].toString(), QStringLiteral("Rest at"));
}

class ProfileEditorTest : public LibraryEditorTest
{
};

TEST_F(ProfileEditorTest, BoilEfficiencySpargeAndDefault)
{
    auto &profiles = BRWProfiles::sharedInstance();
    const Value first = makeItem(profiles,
        { { "ProfileName", "Kettle" }, { "BoilDuration", "60" }, { "ExtractEfficiency", "70.000000" } });
    const Value second = makeItem(
        profiles, { { "ProfileName", "BIAB" }, { "PreferredSpargeMethod", "Brew in a Bag/No Sparge" } });
    auto editor = std::make_unique<BRWProfileInsetViewController>(nullptr);
    editor->setModelClass(&profiles);
    select(first["UUID"].toString());

    struct Case {
        QLineEdit *field;
        const char *typed;
        const char *key;
        const char *stored;
    };
    // Run in order on one profile, each starting from what the last left. "75.8" is refused and 60
    // stays, 101 is over the limit, and both ends of the range, 0 and 100, are accepted.
    const Case cases[] = {
        { editor->boilDurationTextField, "75.8", "BoilDuration", "60" }, // minutes are whole
        { editor->boilDurationTextField, "75", "BoilDuration", "75" },
        { editor->efficiencyTextField, "101", "ExtractEfficiency", "70.000000" },
        { editor->efficiencyTextField, "100", "ExtractEfficiency", "100.000000" },
        { editor->efficiencyTextField, "0", "ExtractEfficiency", "0.000000" },
    };
    for (const Case &c : cases) {
        type(c.field, QString::fromUtf8(c.typed));
        EXPECT_EQ(
            profiles.itemWithUUID(first["UUID"].toString())[c.key].toString(), QString::fromUtf8(c.stored))
            << c.typed;
    }
    editor->spargeMethodPopUp->setCurrentIndex(2);
    // Setting the index from code does not emit activated, which Qt keeps for a user's choice, so
    // it is sent by hand.
    emit editor->spargeMethodPopUp->activated(2);
    EXPECT_EQ(profiles.itemWithUUID(first["UUID"].toString())["PreferredSpargeMethod"].toString(),
        QStringLiteral("Brew in a Bag/No Sparge"));

    editor->makeDefault();
    EXPECT_EQ(
        UserDefaults::standard().string(QStringLiteral("UUIDForDefaultProfile")), first["UUID"].toString());
    // The editor is never shown, so isVisible would be false in either case. isHidden tells
    // whether the button itself was hidden, as it is for the default profile only.
    EXPECT_TRUE(editor->makeDefaultButton->isHidden());
    select(second["UUID"].toString());
    EXPECT_FALSE(editor->makeDefaultButton->isHidden());
    EXPECT_EQ(editor->spargeMethodPopUp->currentIndex(), 2);
}

// The water and schedule pop-ups are built again when the profile is shown again, so that a water
// that arrived later (sync, import) is offered and a reference to it is kept.
TEST_F(ProfileEditorTest, LibraryPopUpsFollowItemsThatArriveLater)
{
    auto &profiles = BRWProfiles::sharedInstance();
    auto &waters = BRWWaters::sharedInstance();
    makeItem(waters, { { "Name", "A Placeholder" } });
    const Value profile = makeItem(profiles, { { "ProfileName", "Kettle" } });
    auto editor = std::make_unique<BRWProfileInsetViewController>(nullptr);
    editor->setModelClass(&profiles);
    select(profile["UUID"].toString());
    // Created after the editor built its pop-ups, so the list on screen lacks Burton until the
    // reload.
    const Value burton = makeItem(waters, { { "Name", "Burton" } });
    Value stored = profiles.itemWithUUID(profile["UUID"].toString());
    stored.set(QStringLiteral("PreferredBaseWaterUUID"), burton["UUID"]);
    // Written straight to the store, past the editor, as a sync would do it.
    profiles.updateItem(stored);
    editor->popUpWillOpen(); // a full commit before the reload: the stale list writes nothing
    EXPECT_EQ(profiles.itemWithUUID(profile["UUID"].toString())["PreferredBaseWaterUUID"], burton["UUID"]);
    BRWCoreDataModel::sharedInstance().postReloadNotification();
    EXPECT_EQ(editor->baseWaterPopUp->currentText(), QStringLiteral("Burton"));
    // Commits again with the rebuilt list, where Burton is now the current entry, and the
    // reference must come through unchanged.
    editor->finaliseEdits();
    EXPECT_EQ(profiles.itemWithUUID(profile["UUID"].toString())["PreferredBaseWaterUUID"], burton["UUID"]);
}
