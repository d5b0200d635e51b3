// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWYeastInsetViewController.h"

#include "calculations/BRWPercentValueTransformer.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"

namespace Key = BRWRecordKeys;

// Builds the form for one yeast: a name, an attenuation percentage and two pop-ups with fixed
// choices.
BRWYeastInsetViewController::BRWYeastInsetViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWInsetViewController(windowController, parent)
{
    nameField = addNameField(Localized_String(QStringLiteral("Name")), Key::Name);
    // Only a display converter is given; kPercent governs what may be typed.
    attenuationField = addFigureField(
        Localized_String(QStringLiteral("Attenuation")), Key::Attenuation,
        [](const Value &v) { return BRWPercentValueTransformer::convertForDisplay(v); },
        BRWTypedQuantity::kPercent);
    // These English words are what the record stores, so rewording one would no longer match
    // yeasts already saved with it.
    yeastTypePopUp = addPopUp(Localized_String(QStringLiteral("Yeast Type")), Key::YeastType,
        { QStringLiteral("Liquid"), QStringLiteral("Dry") });
    beerTypePopUp = addPopUp(Localized_String(QStringLiteral("Beer Type")), Key::BeerType,
        { QStringLiteral("Ale"), QStringLiteral("Lager") });
}
