// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWOtherIngredientInsetViewController.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"

namespace Key = BRWRecordKeys;

// Sets up the form for one ingredient by adding a name field under the Ingredient key; everything
// else is left to the base editor.
BRWOtherIngredientInsetViewController::BRWOtherIngredientInsetViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWInsetViewController(windowController, parent)
{
    nameField = addNameField(Localized_String(QStringLiteral("Name")), Key::Ingredient);
}
