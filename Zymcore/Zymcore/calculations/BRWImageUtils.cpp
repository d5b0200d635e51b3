// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWImageUtils.h"

#include <QPainter>

#include <cmath>

QImage BRWImageUtils::createResizedImage(const QImage &image, const QSizeF &size, const QTransform &transform,
    bool drawTransposed, InterpolationQuality quality)
{
    if (image.isNull() || !(size.width() > 0) || !(size.height() > 0))
        return QImage();
    const double w = std::ceil(size.width());
    const double h = std::ceil(size.height());
    // Far beyond any picture the program keeps: refuse rather than allocate gigabytes.
    if (w > 32768 || h > 32768)
        return QImage();
    const int width = static_cast<int>(w);
    const int height = static_cast<int>(h);

    // Keep the source's pixel layout where it has an alpha channel; otherwise a plain RGB bitmap.
    const QImage::Format format
        = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage bitmap(width, height, format);
    if (bitmap.isNull())
        return QImage();
    bitmap.fill(Qt::transparent);

    QPainter painter(&bitmap);
    painter.setTransform(transform);
    const bool smooth = quality != InterpolationQuality::None;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.setRenderHint(QPainter::Antialiasing, quality == InterpolationQuality::High);
    const QRectF target = drawTransposed ? QRectF(0, 0, height, width) : QRectF(0, 0, width, height);
    painter.drawImage(target, image);
    painter.end();
    return bitmap;
}
