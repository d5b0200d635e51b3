// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures as files and sync peers bring them (PNG and JPEG only): the header is read before any
// decoder sees the bytes, a picture is read or refused with a reason, and one read is never
// larger than the side pictures are read at. Stored pictures read back through the same header.
#include "calculations/ImageResizing.h"
#include "support/FuzzSupport.h"

#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzSupport::bytes(data, size);
    QString problem;
    qint64 budget = ImageResizing::kMaximumPicturePixelsPerFile;
    const QImage image = ImageResizing::readBoundedPicture(input, &problem, &budget);
    if (image.isNull() == problem.isEmpty())
        FuzzSupport::fail("a picture was neither read nor refused with a reason");
    if (image.width() > ImageResizing::kReadSide || image.height() > ImageResizing::kReadSide)
        FuzzSupport::fail("a picture was read larger than the side pictures are read at");
    if (budget < 0)
        FuzzSupport::fail("a picture went beyond the pixels a file may bring");
    ImageResizing::storedPicture(input);
    return 0;
}
