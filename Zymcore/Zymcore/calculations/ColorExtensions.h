// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>

// Colours as the HTML pages write them: six lower-case hexadecimal digits.
namespace ColorExtensions
{

// rrggbb of the colour's red, green and blue components (colours in another colour model are
// taken in RGB first).
QString hexRepresentation(const QColor &color);
// Two lower-case digits of floor(k x 255), clamped to "00" and "ff".
QString hexForColorComponent(double component);

} // namespace ColorExtensions
