// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWSupplierInsetViewController.h"

#include "calculations/LocalizedString.h"

BRWSupplierInsetViewController::BRWSupplierInsetViewController(BRWWindowController *windowController, QWidget *parent)
    : BRWInsetViewController(windowController, parent)
{
    setTextViewKey(QStringLiteral("Location"));
    setTextViewLabel(Localized_String(QStringLiteral("Location")));
    nameTextField = addNameField(Localized_String(QStringLiteral("Name")), QStringLiteral("Name"));
    emailTextField = addTextField(Localized_String(QStringLiteral("Email")), QStringLiteral("Email"));
    homepageTextField = addTextField(Localized_String(QStringLiteral("Homepage")), QStringLiteral("Homepage"));
    phoneTextField = addTextField(Localized_String(QStringLiteral("Phone")), QStringLiteral("Phone"));
}

// The pending edits are committed here, once; the base then finds nothing left to commit.
BRWSupplierInsetViewController::~BRWSupplierInsetViewController()
{
    finaliseEditsOnClose();
    setModelClass(nullptr);
}
