// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library-editors/BRWInsetViewController.h"

// The fermentable editor: name, malt colour (shown in the user's colour unit, stored in degrees
// Lovibond), extract and moisture percentages and the grain / must-be-mashed flags.
class BRWFermentableInsetViewController : public BRWInsetViewController
{
    Q_OBJECT
public:
    explicit BRWFermentableInsetViewController(
        BRWWindowController *windowController, QWidget *parent = nullptr);

    QLineEdit *nameField = nullptr;
    QLineEdit *colorField = nullptr;
    QLineEdit *extractField = nullptr;
    QLineEdit *moistureField = nullptr;
    QCheckBox *isGrainCheckbox = nullptr;
    QCheckBox *mustBeMashedCheckbox = nullptr;
};
