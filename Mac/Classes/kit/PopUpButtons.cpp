// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/PopUpButtons.h"

#include <QComboBox>

namespace PopUpButtons
{

QComboBox *make(QWidget *parent)
{
    auto *popUp = new QComboBox(parent);
    popUp->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return popUp;
}

} // namespace PopUpButtons
