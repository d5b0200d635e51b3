// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library-editors/BRWInventoryInsetViewController.h"

// The hop inventory editor: the lot editor plus the lot's alpha acid (0 to 30 %) and its form,
// "Whole" or "Pellets" (shown localized, stored in English).
class BRWInventoryHopsInsetViewController : public BRWInventoryInsetViewController
{
    Q_OBJECT
public:
    explicit BRWInventoryHopsInsetViewController(
        BRWWindowController *windowController, QWidget *parent = nullptr);
    ~BRWInventoryHopsInsetViewController() override;
    void updateUI() override;
    bool handleEdits(QObject *sender) override;

    QLineEdit *alphaTextField = nullptr;
    QComboBox *formPopUp = nullptr;
};
