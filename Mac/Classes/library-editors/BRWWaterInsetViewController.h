// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library-editors/BRWInsetViewController.h"

// The water profile editor: the name, six ion concentrations in parts per million (no upper
// limit, no unit default) and the notes, which the text view shows.
class BRWWaterInsetViewController : public BRWInsetViewController
{
    Q_OBJECT
public:
    explicit BRWWaterInsetViewController(BRWWindowController *windowController, QWidget *parent = nullptr);

    QLineEdit *nameField = nullptr;
    QLineEdit *calciumField = nullptr;
    QLineEdit *bicarbonateField = nullptr;
    QLineEdit *sulfateField = nullptr;
    QLineEdit *chlorideField = nullptr;
    QLineEdit *magnesiumField = nullptr;
    QLineEdit *sodiumField = nullptr;
};
