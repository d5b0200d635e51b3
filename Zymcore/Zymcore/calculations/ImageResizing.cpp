// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/ImageResizing.h"

#include "calculations/LocalizedString.h"
#include "calculations/PictureHeader.h"
#include "platform/WorkerThreads.h"

#include <QBuffer>
#include <QImageReader>
#include <QMutex>

#include <memory>

namespace ImageResizing
{

QImage resizedImageToSize(
    const QImage &image, const QSizeF &size, BRWImageUtils::InterpolationQuality quality)
{
    return BRWImageUtils::createResizedImage(image, size, QTransform(), false, quality);
}

} // namespace ImageResizing

namespace
{

QString tooLarge(const PictureHeader &header)
{
    return Localized_String(
        QStringLiteral("it is %1 x %2 pixels, more than the %3 million a picture may have"))
        .arg(header.width())
        .arg(header.height())
        .arg(ImageResizing::kMaximumPicturePixels / 1'000'000);
}

// Why the header alone refuses the picture, or empty.
QString headerProblem(const PictureHeader &header)
{
    if (!header.isValid())
        return Localized_String(QStringLiteral("it is not a picture that can be read"));
    if (header.pixels() > ImageResizing::kMaximumPicturePixels)
        return tooLarge(header);
    if (header.scans() > ImageResizing::kMaximumJpegScans)
        return Localized_String(
            QStringLiteral("it is a JPEG of %1 scans, more than the %2 a picture may have"))
            .arg(header.scans())
            .arg(ImageResizing::kMaximumJpegScans);
    if (header.metadataBytes() > ImageResizing::kMaximumPictureMetadataBytes)
        return Localized_String(
            QStringLiteral("it carries %1 MB of notes and camera data, more than the %2 MB a picture may"))
            .arg(header.metadataBytes() / (1024 * 1024) + (header.metadataBytes() % (1024 * 1024) != 0))
            .arg(ImageResizing::kMaximumPictureMetadataBytes / (1024 * 1024));
    if (header.decodingBytes() > ImageResizing::kMaximumDecodingBytes)
        return Localized_String(
            QStringLiteral("decoding it would take %1 MB, more than the %2 MB a picture may take"))
            .arg(header.decodingBytes() / (1024 * 1024) + (header.decodingBytes() % (1024 * 1024) != 0))
            .arg(ImageResizing::kMaximumDecodingBytes / (1024 * 1024));
    return QString();
}

// Decoding is one picture at a time, and the reader's allocation limit is process-wide.
QMutex &decodingLock()
{
    static QMutex lock;
    return lock;
}

QImage decode(const QByteArray &bytes, const PictureHeader &header, const QSize &scaledSize)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // The format is the one the signature names, and no other plugin is ever asked.
    QImageReader reader(&buffer, header.formatName());
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    if (scaledSize.isValid())
        reader.setScaledSize(scaledSize);
    const QMutexLocker locked(&decodingLock());
    // A header that names a false size is held to the same bound while decoding.
    const int allocationLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(int(ImageResizing::kMaximumDecodingBytes / (1024 * 1024)) + 1);
    const QImage image = reader.canRead() ? reader.read() : QImage();
    QImageReader::setAllocationLimit(allocationLimit);
    return image;
}

} // namespace

QImage ImageResizing::readBoundedPicture(const QByteArray &bytes, QString *problem, qint64 *pixelBudget)
{
    const PictureHeader header(bytes);
    if (const QString refusal = headerProblem(header); !refusal.isEmpty()) {
        if (problem)
            *problem = refusal;
        return QImage();
    }
    const qint64 pixels = header.pixels();
    if (pixelBudget && pixels > *pixelBudget) {
        if (problem)
            *problem = Localized_String(
                QStringLiteral("the file's pictures have more than the %1 million pixels a file may bring"))
                           .arg(kMaximumPicturePixelsPerFile / 1'000'000);
        return QImage();
    }
    if (pixelBudget)
        *pixelBudget -= pixels;
    const QSize size(header.width(), header.height());
    const QSize scaled = size.width() > kReadSide || size.height() > kReadSide
        ? size.scaled(kReadSide, kReadSide, Qt::KeepAspectRatio)
        : QSize();
    const QImage image = decode(bytes, header, scaled);
    if (image.isNull() && problem)
        *problem = Localized_String(QStringLiteral("it is not a picture that can be read"));
    return image;
}

QImage ImageResizing::readBoundedPictureOffMainThread(
    const QByteArray &bytes, QString *problem, qint64 *pixelBudget)
{
    // The read owns what it works on: a quit ends the wait before it, and it ends unwaited for.
    struct Read {
        QImage image;
        QString reason;
        qint64 budget = 0;
    };
    auto read = std::make_shared<Read>();
    read->budget = pixelBudget ? *pixelBudget : 0;
    const bool budgeted = pixelBudget != nullptr;
    // Windows repaint meanwhile; clicks, keys and network events wait for the picture.
    if (!WorkerThreads::runAnsweringEvents(
            [read, bytes, budgeted] {
                read->image = readBoundedPicture(bytes, &read->reason, budgeted ? &read->budget : nullptr);
            },
            QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers)) {
        if (problem)
            *problem = Localized_String(QStringLiteral("the program was quit"));
        return QImage();
    }
    if (pixelBudget)
        *pixelBudget = read->budget;
    if (problem)
        *problem = read->reason;
    return read->image;
}

QImage ImageResizing::storedPicture(const QByteArray &bytes)
{
    const PictureHeader header(bytes);
    if (!headerProblem(header).isEmpty())
        return QImage();
    return decode(bytes, header, QSize());
}
