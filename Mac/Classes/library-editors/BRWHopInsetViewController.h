// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library-editors/BRWInsetViewController.h"

// The hop variety editor: name and alpha acid (0 to 30 %).
class BRWHopInsetViewController : public BRWInsetViewController
{
    Q_OBJECT
public:
    explicit BRWHopInsetViewController(BRWWindowController *windowController, QWidget *parent = nullptr);

    QLineEdit *nameField = nullptr;
    QLineEdit *alphaField = nullptr;
};
