// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWFermentableInsetViewController.h"

#include "calculations/BRWMaltColorValueTransformer.h"
#include "calculations/BRWPercentValueTransformer.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"

namespace Key = BRWRecordKeys;

BRWFermentableInsetViewController::BRWFermentableInsetViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWInsetViewController(windowController, parent)
{
    const auto percent = [](const Value &v) { return BRWPercentValueTransformer::convertForDisplay(v); };
    nameField = addNameField(Localized_String(QStringLiteral("Name")), Key::Ingredient);
    colorField = addNumberField(
        Localized_String(QStringLiteral("Color")), Key::Color,
        [](const Value &v) { return BRWMaltColorValueTransformer::convertForDisplay(v); },
        [](const QString &typed) { return BRWMaltColorValueTransformer::convertForStorage(Value(typed)); },
        BRWTypedQuantity::kColor);
    extractField = addFigureField(
        Localized_String(QStringLiteral("Extract")), Key::Extract, percent, BRWTypedQuantity::kPercent);
    moistureField = addFigureField(
        Localized_String(QStringLiteral("Moisture")), Key::Moisture, percent, BRWTypedQuantity::kPercent);
    isGrainCheckbox = addCheckBox(Localized_String(QStringLiteral("Is Grain")), Key::IsGrain);
    mustBeMashedCheckbox = addCheckBox(Localized_String(QStringLiteral("Must Be Mashed")), Key::MustBeMashed);
}
