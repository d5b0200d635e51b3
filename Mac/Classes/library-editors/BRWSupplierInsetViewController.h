// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library-editors/BRWInsetViewController.h"

// The supplier editor: name, e-mail, homepage and telephone stored exactly as typed, and the
// location or address in the text view. Orders name their supplier by its "UUID".
class BRWSupplierInsetViewController : public BRWInsetViewController
{
    Q_OBJECT
public:
    explicit BRWSupplierInsetViewController(BRWWindowController *windowController, QWidget *parent = nullptr);
    ~BRWSupplierInsetViewController() override;

    QLineEdit *nameTextField = nullptr;
    QLineEdit *emailTextField = nullptr;
    QLineEdit *homepageTextField = nullptr;
    QLineEdit *phoneTextField = nullptr;
};
