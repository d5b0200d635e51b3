// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWVolumesCellController.h"

#include "calculations/BRWRecipeView.h"
#include "calculations/BRWVolumeValueTransformer.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "editor/BRWEditorFieldText.h"
#include "platform/NumberText.h"
#include "store/BRWProfiles.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

namespace Key = BRWRecordKeys;

} // namespace

const QStringList &BRWVolumesCellController::volumeKeys()
{
    static const QStringList keys { Key::PreBoilWortVolume, Key::FinalWortVolume, Key::VolumeToFermenter,
        Key::VolumeWaterAdded, Key::VolumeAtPitching, Key::FinalBatchVolume };
    return keys;
}

BRWVolumesCellController::BRWVolumesCellController(BRWWindowController *windowController, QWidget *parent)
    : BRWItemEditorCellController(windowController, parent)
{
    auto *form = new QFormLayout;
    contentLayout()->addLayout(form);
    const char *labels[] { "Pre-Boil Volume", "Post-Boil Volume", "Volume to Fermenter", "Water Added",
        "Volume at Pitching", "Finished Batch Volume" };
    for (int tag = 0; tag < 6; ++tag) {
        auto *field = new QLineEdit(this);
        form->addRow(
            NSStringExtensions::stringByAppendingColon(Localized_String(QString::fromUtf8(labels[tag]))),
            field);
        BRWEditorFieldText::onTyped(field, this, [this, tag] { valueChanged(tag); });
        m_fields.append(field);
    }
}

void BRWVolumesCellController::prepareCell()
{
    BRWItemEditorCellController::prepareCell();
    if (isBatch()) {
        setRepresentedObject(batchRecipe());
        setTitle(Localized_String(QStringLiteral("Target Volumes")));
    } else {
        setTitle(Localized_String(QStringLiteral("Volumes")));
    }
}

void BRWVolumesCellController::updateCell()
{
    BRWItemEditorCellController::updateCell();
    const Value shown = representedObject();
    // The six volumes are read side by side: all in the unit the largest of them is shown in, so
    // that a little water added reads in gallons between gallons, not in quarts.
    double largest = 0;
    for (const QString &key : volumeKeys())
        largest = std::max(largest, NumberText::toDouble(shown[key].toString()));
    const Value reference(NumberText::fromDouble(largest));
    for (int tag = 0; tag < m_fields.size(); ++tag) {
        const QSignalBlocker blocker(m_fields[tag]);
        m_fields[tag]->setText(
            BRWVolumeValueTransformer::convertForDisplay(shown[volumeKeys()[tag]], reference));
    }
}

void BRWVolumesCellController::deriveWaterAdded(Value recipe)
{
    BRWBrewVolumesView volumes(recipe);
    const float added = float(volumes.volumeAtPitching_ml()) - float(volumes.volumeToFermenter_ml());
    volumes.setVolumeWaterAdded_ml(std::max(0.0f, added));
}

void BRWVolumesCellController::valueChanged(int tag)
{
    Value recipe = representedObject();
    QLineEdit *sender = field(tag);
    if (!sender || !recipe.isDictionary())
        return;
    const QString key = volumeKeys()[tag];
    const std::optional<QString> stored
        = BRWEditorFieldText::storedNumber(sender->text(), BRWTypedQuantity::kVolume,
            [](const QString &typed) { return BRWVolumeValueTransformer::convertForStorage(Value(typed)); });
    if (BRWEditorFieldText::apply(recipe, key, stored, sender) != BRWEditorFieldText::Outcome::Changed) {
        updateCell();
        return;
    }
    deriveWaterAdded(recipe);

    BRWRecipeView view(recipe);
    Value profile = view.profile();
    if (!profile.isDictionary()) {
        profile = BRWProfiles::tempProfile();
        view.setProfile(profile);
    }
    BRWProfiles::updateProfile(profile, recipe);
    if (isBatch())
        for (const auto &[from, to] : { std::pair { &Key::SpargeMethod, &Key::PreferredSpargeMethod },
                 std::pair { &Key::WaterGrainRatio, &Key::WaterGrainRatio },
                 std::pair { &Key::MTThermalMass, &Key::MTThermalMass } })
            if (item().contains(*from))
                profile.set(*to, item()[*from]);
    if (!profile[Key::UUID].toString().isEmpty()) {
        profile.set(Key::ProfileName, Value(Localized_String(QStringLiteral("Specific to this recipe"))));
        profile.set(Key::UUID, Value(QString()));
    }
    reportChange(key);
}
