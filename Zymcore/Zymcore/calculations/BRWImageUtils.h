// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSizeF>
#include <QTransform>

// Image scaling for recipe and batch pictures (the large and thumbnail copies): draws a picture
// into a new bitmap of a given size. Works on QImage only, so it runs headless and off the main
// thread.
class BRWImageUtils
{
public:
    BRWImageUtils() = delete;

    enum class InterpolationQuality { None, Low, Default, High };

    // A new image of the given size (a fractional width or height is rounded up), the source drawn
    // into it through the transform, or into the transposed rectangle when asked. A null image
    // when the source is null or the size is empty.
    static QImage createResizedImage(const QImage &image, const QSizeF &size, const QTransform &transform,
        bool drawTransposed, InterpolationQuality quality);
};
