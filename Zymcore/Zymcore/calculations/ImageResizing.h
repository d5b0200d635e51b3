// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculations/BRWImageUtils.h"

#include <QImage>
#include <QSizeF>

// Scaling a picture to an exact size (the caller keeps the aspect ratio), for the recipe and batch
// image copies.
namespace ImageResizing
{

// A new image of exactly the given size (fractions rounded up); a null image when none can be made.
QImage resizedImageToSize(const QImage &image, const QSizeF &size,
    BRWImageUtils::InterpolationQuality quality = BRWImageUtils::InterpolationQuality::High);

} // namespace ImageResizing
