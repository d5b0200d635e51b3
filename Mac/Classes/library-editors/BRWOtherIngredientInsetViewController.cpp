// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWOtherIngredientInsetViewController.h"

#include "calculations/LocalizedString.h"

BRWOtherIngredientInsetViewController::BRWOtherIngredientInsetViewController(BRWWindowController *windowController,
                                                                             QWidget *parent)
    : BRWInsetViewController(windowController, parent)
{
    nameField = addNameField(Localized_String(QStringLiteral("Name")), QStringLiteral("Ingredient"));
}
