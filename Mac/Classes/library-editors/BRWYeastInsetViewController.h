// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library-editors/BRWInsetViewController.h"

// The yeast editor: name, attenuation, and the yeast and beer type pop-ups, which show localized
// words but store the English ones ("Liquid"/"Dry", "Ale"/"Lager").
class BRWYeastInsetViewController : public BRWInsetViewController
{
    Q_OBJECT
public:
    explicit BRWYeastInsetViewController(BRWWindowController *windowController, QWidget *parent = nullptr);

    QLineEdit *nameField = nullptr;
    QLineEdit *attenuationField = nullptr;
    QComboBox *yeastTypePopUp = nullptr;
    QComboBox *beerTypePopUp = nullptr;
};
