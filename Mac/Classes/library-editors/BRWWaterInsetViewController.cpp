// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWWaterInsetViewController.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/BRWTypedQuantity.h"
#include "calculations/LocalizedNumbers.h"
#include "calculations/LocalizedString.h"

#include <limits>

namespace Key = BRWRecordKeys;

// Builds the form for one water: the name, six ion rows that share one formatter and one typed
// quantity, and the notes in the text view.
BRWWaterInsetViewController::BRWWaterInsetViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWInsetViewController(windowController, parent)
{
    setTextViewKey(Key::Notes);
    setTextViewLabel(Localized_String(QStringLiteral("Notes")));
    // Ions in parts per million, one decimal, whatever the unit defaults say.
    const auto ppm = [](const Value &v) {
        // Only the shown text is rounded: a stored "52.34" shows as "52.3 ppm" in English.
        return QStringLiteral("%1 %2").arg(
            LocalizedNumbers::localizedStringWithDecimalPlaces(v.toString(), 1),
            Localized_String(QStringLiteral("ppm")));
    };
    // Captures by reference, so it must not outlive the constructor; it is only called directly,
    // in the rows below.
    const auto ion = [&](const char *label, const QString &key) {
        return addFigureField(Localized_String(QString::fromUtf8(label)), key, ppm, BRWTypedQuantity::kIon);
    };
    nameField = addNameField(Localized_String(QStringLiteral("Name")), Key::Name);
    calciumField = ion("Calcium", Key::Calcium);
    // The label says bicarbonate but the value is stored under the Carbonate key; another key
    // would lose sight of the values already stored.
    bicarbonateField = ion("Bicarbonate", Key::Carbonate);
    sulfateField = ion("Sulfate", Key::Sulfate);
    chlorideField = ion("Chloride", Key::Chloride);
    magnesiumField = ion("Magnesium", Key::Magnesium);
    sodiumField = ion("Sodium", Key::Sodium);
}
