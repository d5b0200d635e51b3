// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ButtonTextColor.h"

#include <QAbstractButton>

namespace ButtonTextColor
{

void setTextColor(QAbstractButton *button, const QColor &color)
{
    if (!button)
        return;
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::WindowText, color);
    button->setPalette(palette);
}

} // namespace ButtonTextColor
