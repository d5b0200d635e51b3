// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWHopInsetViewController.h"

#include "calculations/BRWPercentValueTransformer.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"

namespace Key = BRWRecordKeys;

BRWHopInsetViewController::BRWHopInsetViewController(BRWWindowController *windowController, QWidget *parent)
    : BRWInsetViewController(windowController, parent)
{
    nameField = addNameField(Localized_String(QStringLiteral("Variety")), Key::Variety);
    alphaField = addFigureField(
        Localized_String(QStringLiteral("Alpha")), Key::Alpha,
        [](const Value &v) { return BRWPercentValueTransformer::convertForDisplay(v); },
        BRWTypedQuantity::kAlpha);
}
