// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/ImageResizing.h"

namespace ImageResizing
{

QImage resizedImageToSize(
    const QImage &image, const QSizeF &size, BRWImageUtils::InterpolationQuality quality)
{
    return BRWImageUtils::createResizedImage(image, size, QTransform(), false, quality);
}

} // namespace ImageResizing
