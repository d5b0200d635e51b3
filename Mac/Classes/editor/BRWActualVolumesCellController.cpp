// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWActualVolumesCellController.h"

#include "calculations/BRWVolumeValueTransformer.h"
#include "calculations/LocalizedString.h"
#include "editor/BRWEditorFieldText.h"

#include <QLineEdit>

// Points the inherited volume fields at the batch's actuals and takes typed volumes into them.
// Preparation runs the base first, so that this cell's own record and title are the ones that
// stand. An edit is parsed into the storage unit and applied, then the water added is derived
// again before the outcome is acted on.
void BRWActualVolumesCellController::prepareCell()
{
    BRWVolumesCellController::prepareCell();
    setRepresentedObject(batchActuals());
    setTitle(Localized_String(QStringLiteral("Actual Volumes")));
}

void BRWActualVolumesCellController::valueChanged(int tag)
{
    Value actuals = representedObject();
    QLineEdit *sender = field(tag);
    if (!sender || !actuals.isDictionary())
        return;
    const QString key = volumeKeys()[tag];
    const std::optional<QString> stored
        = BRWEditorFieldText::storedNumber(sender->text(), BRWTypedQuantity::kVolume,
            [](const QString &typed) { return BRWVolumeValueTransformer::convertForStorage(Value(typed)); });
    const auto outcome = BRWEditorFieldText::apply(actuals, key, stored, sender);
    // The water added is always pitching minus to-fermenter, whatever was typed into its field.
    deriveWaterAdded(actuals);
    // A refusal redraws the cell from the record and reports nothing; other outcomes are reported.
    if (outcome == BRWEditorFieldText::Outcome::Refused) {
        updateCell();
        return;
    }
    reportChange(key);
}
