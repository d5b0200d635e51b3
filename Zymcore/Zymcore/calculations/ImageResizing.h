// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculations/BRWImageUtils.h"

#include <QImage>
#include <QSizeF>

// Scaling a picture to an exact size (the caller keeps the aspect ratio), for the recipe and batch
// image copies, and reading a picture within the bound every picture is held to.
namespace ImageResizing
{

// The most pixels a picture may have to be read at all, whether added in the editor or read from a
// recipe file: 120 million (a 12,000 x 9,000 scan fits). A larger picture is refused from its
// header alone, before anything is decoded. Pictures are read scaled down to kReadSide where the
// format can decode at a smaller size (JPEG); other formats are decoded whole, one picture at a
// time, and held only until they are scaled to their stored copies.
constexpr qint64 kMaximumPicturePixels = 120'000'000;
// The longer side a large picture is read at: twice the longer side of the large copy kept of it.
constexpr int kReadSide = 1200;
// The most pictures one file brings, its recipe and batches together: a recipe carries a few, and a
// file this program writes one recipe's. Each costs its stored copies, encoded and written, and an
// entry in the store, however small it is: a 5.4 MB file of 52,100 one-pixel pictures, a hundred on
// each of 520 batches, took eleven minutes and 400 MB.
constexpr int kMaximumPicturesPerFile = 100;
// The most pixels all the pictures of one recipe file may have together: decoding time follows the
// pixels, not the file's size (a picture of 1.2 million pixels takes some 16 ms to decode and 20 ms to
// store, so a hundred of them took 4.7 s). 48 million keep a file's pictures to a second and a half
// and admit a hundred of the largest pictures this program writes (600 x 600, 0.36 million).
constexpr qint64 kMaximumPicturePixelsPerFile = 48'000'000;

// The most scans a JPEG may have: encoders write one (baseline) or about ten (progressive); each
// scan costs a pass over the whole picture, so a file repeating one refinement scan thousands of
// times would cost hours of decoding within the size of a file.
constexpr int kMaximumJpegScans = 64;
// The most memory a picture's decoder may hold at once: 200 MB. A progressive JPEG keeps two bytes
// for every coefficient of every colour component until its last scan, and a PNG is decoded whole
// at four (or, for sixteen-bit colour, eight) bytes a pixel; what the header says the decoder will
// hold is counted, not only pixels.
constexpr qint64 kMaximumDecodingBytes = 200LL * 1024 * 1024;

// The most bytes a JPEG's comment and application segments may hold together: a camera's data,
// its thumbnail and a colour profile take some hundreds of kilobytes; a file of a thousand
// segments of notes would be read and kept whole beside the picture.
constexpr qint64 kMaximumPictureMetadataBytes = 4LL * 1024 * 1024;

// Decodes a PNG or JPEG picture within kMaximumPicturePixels, kMaximumJpegScans and
// kMaximumDecodingBytes, scaled down to kReadSide when larger; a null image and the reason (too
// large, too many scans, not a picture that can be read) otherwise. Any other format is refused
// before a decoder sees it, whatever image plugins are installed. With a budget, a picture of more
// pixels than it has left is refused as well, and what is read is taken from it. Safe on any
// thread; one picture is decoded at a time.
QImage readBoundedPicture(const QByteArray &bytes, QString *problem, qint64 *pixelBudget = nullptr);
// The same, decoded on a worker thread (WorkerThreads::runAnsweringEvents) while the calling main
// thread keeps painting its windows (user input waits until the picture is read); a quit met
// meanwhile leaves the picture out, its problem "the program was quit".
QImage readBoundedPictureOffMainThread(
    const QByteArray &bytes, QString *problem, qint64 *pixelBudget = nullptr);
// A stored copy of a picture (PNG, or JPEG as a peer may have sent it), decoded whole: the copies
// are small. Any other content gives a null image.
QImage storedPicture(const QByteArray &bytes);

// A new image of exactly the given size (fractions rounded up); a null image when none can be made.
QImage resizedImageToSize(const QImage &image, const QSizeF &size,
    BRWImageUtils::InterpolationQuality quality = BRWImageUtils::InterpolationQuality::High);

} // namespace ImageResizing
