// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWProfileInsetViewController.h"

#include "calculations/BRWPercentValueTransformer.h"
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

namespace {

QString L(const char *text)
{
    return Localized_String(QString::fromUtf8(text));
}


void splitSummaries(const std::vector<BRWSummary> &summaries, QStringList &uuids, QStringList &names)
{
    for (const BRWSummary &summary : summaries) {
        uuids.append(summary.uuid());
        names.append(summary.name());
    }
}

} // namespace

BRWProfileInsetViewController::BRWProfileInsetViewController(BRWWindowController *windowController, QWidget *parent)
    : BRWInsetViewController(windowController, parent)
{
    const auto volume = [this](const char *label, const char *key) {
        return addNumberField(
            L(label), QString::fromUtf8(key), [](const Value &v) { return BRWVolumeValueTransformer::convertForDisplay(v); },
            [](const QString &typed) { return BRWVolumeValueTransformer::convertForStorage(Value(typed)); });
    };
    nameTextField = addNameField(L("Name"), QStringLiteral("ProfileName"));
    preboilTextField = volume("Pre-Boil Volume", "PreBoilVolume");
    postBoilTextField = volume("Post-Boil Volume", "PostBoilVolume");
    transferredTextField = volume("Volume to Fermenter", "VolumeToFermenter");
    waterAddedTextField = volume("Water Added", "VolumeWaterAdded");
    pitchingTextField = volume("Volume at Pitching", "VolumeAtPitching");
    finalTextField = volume("Finished Batch Volume", "FinishedBatchVolume");
    mashTunTextField = addNumberField(
        L("Mash Tun Thermal Mass"), QStringLiteral("MTThermalMass"),
        [](const Value &v) { return BRWWeightValueTransformer::convertForDisplay(v); },
        [](const QString &typed) { return BRWWeightValueTransformer::convertForStorage(Value(typed)); });
    ratioTextField = addNumberField(
        L("Water to Grain Ratio"), QStringLiteral("WaterGrainRatio"),
        [](const Value &v) { return BRWWaterGrainValueTransformer::convertForDisplay(v); },
        [](const QString &typed) { return BRWWaterGrainValueTransformer::convertForStorage(Value(typed)); });
    efficiencyTextField = addRangedField(
        L("Efficiency"), QStringLiteral("ExtractEfficiency"),
        [](const Value &v) { return BRWPercentValueTransformer::convertForDisplay(v); }, percentStorage, 0, 100);
    // Whole minutes; a negative entry is refused by the range.
    boilDurationTextField = addRangedField(
        L("Boil Duration"), QStringLiteral("BoilDuration"),
        [](const Value &v) {
            return QStringLiteral("%1 %2").arg(LocalizedNumbers::localizedStringWithDecimalPlaces(v.toString(), 0),
                                               L("mins"));
        },
        wholeMinutesStorage,
        0, std::numeric_limits<double>::infinity());

    recipeTypePopUp = addPopUp(L("Recipe Type"), QStringLiteral("PreferredRecipeType"),
                               {QStringLiteral("Full Mash"), QStringLiteral("Extract"),
                                QStringLiteral("Extract with Steeped Grains"), QStringLiteral("Extract with Mini-mash")});
    spargeMethodPopUp = addChoicePopUp(
        L("Sparge Method"), QStringLiteral("PreferredSpargeMethod"),
        {QStringLiteral("Fly Sparge"), QStringLiteral("Batch Sparge"), QStringLiteral("Brew in a Bag/No Sparge")},
        {L("Fly Sparge"), L("Batch Sparge"), L("Brew in a Bag")});

    mashSchedulePopUp = addChoicePopUp(L("Mash Schedule"), QStringLiteral("PreferredMashSchedule"), {}, {});
    targetWaterPopUp = addChoicePopUp(L("Target Water"), QStringLiteral("PreferredTargetWaterUUID"), {}, {});
    baseWaterPopUp = addChoicePopUp(L("Base Water"), QStringLiteral("PreferredBaseWaterUUID"), {}, {});
    rebuildLibraryPopUps();

    makeDefaultButton = new QPushButton(L("Make Default"), this);
    formLayout()->addRow(QString(), makeDefaultButton);
    connect(makeDefaultButton, &QPushButton::clicked, this, [this] { makeDefault(); });
    setTextViewLabel(QString());
    descriptionTextView()->hide(); // a profile has no description
}

BRWProfileInsetViewController::~BRWProfileInsetViewController()
{
    finaliseEditsOnClose();
    setModelClass(nullptr);
}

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
    rebuildLibraryPopUps();
    BRWInsetViewController::updateUI();
    if (item().isNull())
        return;
    const QString defaultUUID = BRWProfiles::sharedInstance().defaultProfile()["UUID"].toString();
    makeDefaultButton->setVisible(defaultUUID != item()["UUID"].toString());
}

void BRWProfileInsetViewController::makeDefault()
{
    if (item().isNull())
        return;
    UserDefaults::standard().set(QStringLiteral("UUIDForDefaultProfile"), item()["UUID"]);
    UserDefaults::standard().synchronize();
    updateUI();
}
