// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library-editors/BRWInventoryInsetViewController.h"

// The fermentable inventory editor: the lot editor plus the lot's own colour and extract (the
// analysis of that purchase).
class BRWInventoryFermentablesInsetViewController : public BRWInventoryInsetViewController
{
    Q_OBJECT
public:
    explicit BRWInventoryFermentablesInsetViewController(
        BRWWindowController *windowController, QWidget *parent = nullptr);
    ~BRWInventoryFermentablesInsetViewController() override;
    void updateUI() override;
    bool handleEdits(QObject *sender) override;

    QLineEdit *colorTextField = nullptr;
    QLineEdit *extractTextField = nullptr;
};
