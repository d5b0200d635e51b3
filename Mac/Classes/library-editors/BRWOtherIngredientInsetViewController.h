// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library-editors/BRWInsetViewController.h"

// The editor of other ingredients (spices, finings, salts): the name and the description.
class BRWOtherIngredientInsetViewController : public BRWInsetViewController
{
    Q_OBJECT
public:
    explicit BRWOtherIngredientInsetViewController(
        BRWWindowController *windowController, QWidget *parent = nullptr);

    QLineEdit *nameField = nullptr;
};
