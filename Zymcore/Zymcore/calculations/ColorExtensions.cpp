// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/ColorExtensions.h"

#include <cmath>

namespace ColorExtensions
{

QString hexRepresentation(const QColor &color)
{
    const QColor rgb
        = color.spec() == QColor::Rgb || color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
    return hexForColorComponent(rgb.redF()) + hexForColorComponent(rgb.greenF())
        + hexForColorComponent(rgb.blueF());
}

QString hexForColorComponent(double component)
{
    static const char digits[] = "0123456789abcdef";
    const double scaled = std::floor(component * 255.0);
    if (!(scaled > 0)) // also NaN
        return QStringLiteral("00");
    if (scaled >= 255)
        return QStringLiteral("ff");
    const int v = static_cast<int>(scaled);
    return QString(QLatin1Char(digits[v / 16])) + QLatin1Char(digits[v % 16]);
}

} // namespace ColorExtensions
