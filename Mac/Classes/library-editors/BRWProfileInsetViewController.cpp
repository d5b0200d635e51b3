// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWProfileInsetViewController.h"

#include "calculations/BRWPercentValueTransformer.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/BRWVolumeValueTransformer.h"
#include "calculations/BRWWaterGrainValueTransformer.h"
#include "calculations/BRWWeightValueTransformer.h"
#include "calculations/LocalizedNumbers.h"
#include "calculations/LocalizedString.h"
#include "platform/NumberText.h"
#include "platform/UserDefaults.h"
#include "store/BRWMashSchedules.h"
#include "store/BRWProfiles.h"
#include "store/BRWWaters.h"

#include <QFormLayout>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>
#include <limits>
#include <optional>

namespace Key = BRWRecordKeys;

namespace
{

// Builds the form that edits one equipment profile, tying each row to a record key and, for
// numbers, to converters between stored and shown values. The constructor lays out the rows; each
// updateUI then refills the schedule and water pop-ups from their stores before the base class
// shows the item. Those choices travel as parallel lists of UUIDs and names. makeDefault writes to
// the user defaults, not to the profile, and calls updateUI again so that the button's visibility
// follows.
QString L(const char *text)
{
    return Localized_String(QString::fromUtf8(text));
}

// Appends to both lists in step, so uuids[i] and names[i] belong to the same summary; filtering or
// sorting only one of them would put names on the wrong UUIDs. Nothing is cleared first, so the
// caller passes empty lists.
void splitSummaries(const std::vector<BRWSummary> &summaries, QStringList &uuids, QStringList &names)
{
    for (const BRWSummary &summary : summaries) {
        uuids.append(summary.uuid());
        names.append(summary.name());
    }
}

} // namespace

BRWProfileInsetViewController::BRWProfileInsetViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWInsetViewController(windowController, parent)
{
    // The six volume rows share this helper, so they convert and are limited alike. Display
    // receives the stored value, while storage receives the typed text wrapped in a Value.
    const auto volume = [this](const char *label, const QString &key) {
        return addNumberField(
            L(label), key, [](const Value &v) { return BRWVolumeValueTransformer::convertForDisplay(v); },
            [](const QString &typed) { return BRWVolumeValueTransformer::convertForStorage(Value(typed)); },
            BRWTypedQuantity::kVolume);
    };
    nameTextField = addNameField(L("Name"), Key::ProfileName);
    preboilTextField = volume("Pre-Boil Volume", Key::PreBoilVolume);
    postBoilTextField = volume("Post-Boil Volume", Key::PostBoilVolume);
    transferredTextField = volume("Volume to Fermenter", Key::VolumeToFermenter);
    waterAddedTextField = volume("Water Added", Key::VolumeWaterAdded);
    pitchingTextField = volume("Volume at Pitching", Key::VolumeAtPitching);
    finalTextField = volume("Finished Batch Volume", Key::FinishedBatchVolume);
    mashTunTextField = addNumberField(
        L("Mash Tun Thermal Mass"), Key::MTThermalMass,
        [](const Value &v) { return BRWWeightValueTransformer::convertForDisplay(v); },
        [](const QString &typed) { return BRWWeightValueTransformer::convertForStorage(Value(typed)); },
        BRWTypedQuantity::kWeight);
    ratioTextField = addNumberField(
        L("Water to Grain Ratio"), Key::WaterGrainRatio,
        [](const Value &v) { return BRWWaterGrainValueTransformer::convertForDisplay(v); },
        [](const QString &typed) { return BRWWaterGrainValueTransformer::convertForStorage(Value(typed)); },
        BRWTypedQuantity::kMashThickness);
    // No storage converter here: kPercent is handed over in place of the storage function and
    // range that addNumberField takes.
    efficiencyTextField = addFigureField(
        L("Efficiency"), Key::ExtractEfficiency,
        [](const Value &v) { return BRWPercentValueTransformer::convertForDisplay(v); },
        BRWTypedQuantity::kPercent);
    // Whole minutes; a negative entry is refused by the range.
    boilDurationTextField = addNumberField(
        L("Boil Duration"), Key::BoilDuration,
        [](const Value &v) {
            // Rounds for display only: a stored "60.4" shows as "60 mins" in English.
            return QStringLiteral("%1 %2").arg(
                LocalizedNumbers::localizedStringWithDecimalPlaces(v.toString(), 0), L("mins"));
        },
        wholeMinutesStorage, BRWTypedQuantity::kMinutes.range);

    recipeTypePopUp = addPopUp(L("Recipe Type"), Key::PreferredRecipeType,
        { QStringLiteral("Full Mash"), QStringLiteral("Extract"),
            QStringLiteral("Extract with Steeped Grains"), QStringLiteral("Extract with Mini-mash") });
    // Stored and shown words differ in the third entry ("Brew in a Bag/No Sparge" is shown as
    // "Brew in a Bag"), so this pop-up takes two lists matched by position. A new entry must go
    // into both at the same place.
    spargeMethodPopUp = addChoicePopUp(L("Sparge Method"), Key::PreferredSpargeMethod,
        { QStringLiteral("Fly Sparge"), QStringLiteral("Batch Sparge"),
            QStringLiteral("Brew in a Bag/No Sparge") },
        { L("Fly Sparge"), L("Batch Sparge"), L("Brew in a Bag") });

    mashSchedulePopUp = addChoicePopUp(L("Mash Schedule"), Key::PreferredMashSchedule, {}, {});
    targetWaterPopUp = addChoicePopUp(L("Target Water"), Key::PreferredTargetWaterUUID, {}, {});
    baseWaterPopUp = addChoicePopUp(L("Base Water"), Key::PreferredBaseWaterUUID, {}, {});
    // Has to follow the creation of the three pop-ups above, which start empty: it fills them
    // through their member pointers, and those are null until then.
    rebuildLibraryPopUps();

    makeDefaultButton = new QPushButton(L("Make Default"), this);
    formLayout()->addRow(QString(), makeDefaultButton);
    connect(makeDefaultButton, &QPushButton::clicked, this, [this] { makeDefault(); });
    setTextViewLabel(QString());
    descriptionTextView()->hide(); // a profile has no description
}

BRWProfileInsetViewController::~BRWProfileInsetViewController()
{
    // Commits while this object is still a whole profile editor and its model class is still set;
    // the base destructor runs only after this body.
    finaliseEditsOnClose();
    setModelClass(nullptr);
}

// Reads both stores afresh. The two water pop-ups get the same lists, so a water can be chosen as
// target, as base or as both.
void BRWProfileInsetViewController::rebuildLibraryPopUps()
{
    m_mashSchedules = BRWMashSchedules::sharedInstance().summariesforAllItems();
    m_waters = BRWWaters::sharedInstance().summariesforAllItems();
    QStringList scheduleUUIDs, scheduleNames, waterUUIDs, waterNames;
    splitSummaries(m_mashSchedules, scheduleUUIDs, scheduleNames);
    splitSummaries(m_waters, waterUUIDs, waterNames);
    setChoices(mashSchedulePopUp, scheduleUUIDs, scheduleNames);
    setChoices(targetWaterPopUp, waterUUIDs, waterNames);
    setChoices(baseWaterPopUp, waterUUIDs, waterNames);
}

void BRWProfileInsetViewController::updateUI()
{
    // Before the base update, so that the choices are current when the base shows the profile's
    // preferred schedule and waters in them.
    rebuildLibraryPopUps();
    BRWInsetViewController::updateUI();
    if (item().isNull())
        return;
    const QString defaultUUID = BRWProfiles::sharedInstance().defaultProfile()[Key::UUID].toString();
    // Offered only where it would change something: with "A" as the default, showing "B" reveals
    // the button and showing "A" hides it.
    makeDefaultButton->setVisible(defaultUUID != item()[Key::UUID].toString());
}

void BRWProfileInsetViewController::makeDefault()
{
    if (item().isNull())
        return;
    // The new default is set before updateUI, which compares the shown profile with the current
    // default to decide whether the button stays.
    UserDefaults::standard().set(QStringLiteral("UUIDForDefaultProfile"), item()[Key::UUID]);
    UserDefaults::standard().synchronize();
    updateUI();
}
