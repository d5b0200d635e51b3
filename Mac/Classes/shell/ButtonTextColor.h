// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

class QAbstractButton;

// The colour of a button's title, for link-like buttons.
namespace ButtonTextColor
{

QColor textColor(const QAbstractButton *button);
void setTextColor(QAbstractButton *button, const QColor &color);

} // namespace ButtonTextColor
