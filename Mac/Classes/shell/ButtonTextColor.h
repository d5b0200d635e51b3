// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

class QAbstractButton;

// The colour of a button's title, for link-like buttons.
namespace ButtonTextColor
{

void setTextColor(QAbstractButton *button, const QColor &color);

} // namespace ButtonTextColor
