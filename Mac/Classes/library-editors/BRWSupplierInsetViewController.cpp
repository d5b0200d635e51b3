// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWSupplierInsetViewController.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"

namespace Key = BRWRecordKeys;

// Builds the form for one supplier, four single-line text rows plus the location in the larger
// text view, and commits pending edits when it is destroyed.
BRWSupplierInsetViewController::BRWSupplierInsetViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWInsetViewController(windowController, parent)
{
    // The key decides which entry of the record the text view edits, so it and the label below
    // change together.
    setTextViewKey(Key::Location);
    setTextViewLabel(Localized_String(QStringLiteral("Location")));
    nameTextField = addNameField(Localized_String(QStringLiteral("Name")), Key::Name);
    emailTextField = addTextField(Localized_String(QStringLiteral("Email")), Key::Email);
    homepageTextField = addTextField(Localized_String(QStringLiteral("Homepage")), Key::Homepage);
    phoneTextField = addTextField(Localized_String(QStringLiteral("Phone")), Key::Phone);
}

// The pending edits are committed here, once; the base then finds nothing left to commit.
BRWSupplierInsetViewController::~BRWSupplierInsetViewController()
{
    // Comes before the model class is cleared, so the edits are committed while it is still set.
    finaliseEditsOnClose();
    setModelClass(nullptr);
}
