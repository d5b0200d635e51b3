// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/PictureHeader.h"

#include "calculations/ImageResizing.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace
{

quint32 bigEndian(const QByteArray &bytes, qsizetype at, int width)
{
    quint32 value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// A PNG header may name any size up to 2^31 - 1 a side: the bytes of so many pixels are held at
// the largest number rather than overflowing, as such a picture is refused whatever they come to.
qint64 product(qint64 a, qint64 b)
{
    qint64 result = 0;
    return __builtin_mul_overflow(a, b, &result) ? std::numeric_limits<qint64>::max() : result;
}

qint64 blocks(qint64 samples, int factor, int maxFactor)
{
    // Samples of a component, in 8 x 8 blocks, rounded up as the decoder rounds them.
    const qint64 componentSamples = (samples * factor + maxFactor - 1) / maxFactor;
    const qint64 inBlocks = (componentSamples + 7) / 8;
    return (inBlocks + factor - 1) / factor * factor;
}

// Every other PNG is decoded whole before it is scaled, and the scaling works on a copy of it
// with its alpha premultiplied, of four or eight bytes a pixel, unless the decoded picture is opaque
// colour already. What Qt's reader (Qt 6.4, libpng 1.6) then holds at its peak, per pixel of the
// whole picture, measured on pictures of 5000 x 5000 of each kind read scaled to 1200, and rounded
// up: 16-bit colour with alpha 16.6 bytes (decoded at 8, copied at 8), 16-bit grey 12.1 (2 and 8, and
// the conversion's own), 16-bit colour 8.6 (8), 8-bit colour with alpha 8.3 (4 and 4), 8-bit colour
// 4.3 (4), grey and palette pictures of 1 to 8 bits 6.1 (1 and 4, and the conversion's own).
// Interlacing changes none of these once the picture is decoded whole; it only keeps an 8-bit
// colour picture from being read a row at a time.
int pngBytesPerPixel(int bitDepth, int colourType, bool alpha)
{
    const bool colour = colourType == 2 || colourType == 6;
    if (bitDepth == 16)
        return alpha ? 17 : colour ? 9 : 13;
    if (alpha)
        return 9;
    return colour ? 5 : 7;
}

// The rows of 4 bytes a pixel a picture read a row at a time holds at once.
constexpr qint64 kPngRowsHeld = 16;

// Whether a tRNS chunk before the picture data gives a grey, colour or palette picture
// transparency, which makes the reader decode it with alpha. The chunks are walked by their
// lengths: a few, each a handful of bytes.
bool hasPngTransparency(const QByteArray &bytes)
{
    qsizetype at = 8;
    while (at + 8 <= bytes.size()) {
        const qint64 length = bigEndian(bytes, at, 4);
        const QByteArray type = bytes.mid(at + 4, 4);
        if (type == "tRNS")
            return true;
        if (type == "IDAT" || type == "IEND")
            return false;
        at += 12 + length;
    }
    return false;
}

} // namespace

PictureHeader::PictureHeader(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        readPng(bytes);
    else if (bytes.startsWith("\xff\xd8\xff"))
        readJpeg(bytes);
}

QByteArray PictureHeader::formatName() const
{
    switch (m_format) {
    case Format::Png:
        return QByteArrayLiteral("png");
    case Format::Jpeg:
        return QByteArrayLiteral("jpeg");
    case Format::None:
        break;
    }
    return QByteArray();
}

void PictureHeader::readPng(const QByteArray &bytes)
{
    // The signature, then the IHDR chunk: length, type, width, height, bit depth, colour type,
    // compression, filter and interlace method.
    if (bytes.size() < 33 || bytes.mid(12, 4) != "IHDR")
        return;
    const quint32 width = bigEndian(bytes, 16, 4);
    const quint32 height = bigEndian(bytes, 20, 4);
    if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff)
        return;
    m_format = Format::Png;
    m_width = int(width);
    m_height = int(height);
    const int bitDepth = quint8(bytes.at(24));
    const int colourType = quint8(bytes.at(25));
    const bool interlaced = quint8(bytes.at(28)) != 0;
    const bool alpha = colourType == 4 || colourType == 6 || hasPngTransparency(bytes);
    // A picture of 8-bit colour without transparency, not interlaced, is read a few rows at a time
    // into the picture it is scaled to (or, no larger than that, whole).
    if (bitDepth == 8 && colourType == 2 && !alpha && !interlaced) {
        const qint64 read = qint64(ImageResizing::kReadSide) * ImageResizing::kReadSide;
        m_decodingBytes = product(width, kPngRowsHeld * 4) + std::min(pixels(), read) * 4;
        return;
    }
    m_decodingBytes = product(pixels(), pngBytesPerPixel(bitDepth, colourType, alpha));
}

void PictureHeader::readJpeg(const QByteArray &bytes)
{
    struct Component {
        int h = 1;
        int v = 1;
    };
    std::vector<Component> components;
    bool progressive = false;
    bool frameSeen = false;
    int scans = 0;
    qsizetype at = 2;
    const qsizetype size = bytes.size();
    while (at + 1 < size) {
        if (quint8(bytes.at(at)) != 0xff) {
            ++at;
            continue;
        }
        const int marker = quint8(bytes.at(at + 1));
        if (marker == 0xff) {
            ++at; // fill byte
            continue;
        }
        at += 2;
        if (marker == 0xd9)
            break; // end of image
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x00)
            continue; // markers without a length
        if (at + 2 > size)
            break;
        const qsizetype length = qsizetype(bigEndian(bytes, at, 2));
        if (length < 2 || at + length > size)
            break;
        if ((marker >= 0xe0 && marker <= 0xef) || marker == 0xfe)
            m_metadataBytes += length;
        const bool frame
            = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            // One frame per picture: a second one is not a picture decoders agree on.
            if (frameSeen || length < 8)
                return;
            frameSeen = true;
            progressive = marker == 0xc2 || marker == 0xc6 || marker == 0xca || marker == 0xce;
            m_height = int(bigEndian(bytes, at + 3, 2));
            m_width = int(bigEndian(bytes, at + 5, 2));
            const int count = quint8(bytes.at(at + 7));
            if (count < 1 || length < 8 + 3 * count)
                return;
            for (int i = 0; i < count; ++i) {
                const int sampling = quint8(bytes.at(at + 8 + 3 * i + 1));
                components.push_back({ std::max(1, sampling >> 4), std::max(1, sampling & 15) });
            }
        }
        at += length;
        if (marker != 0xda)
            continue;
        ++scans;
        // The entropy-coded data of the scan runs to the next marker that is neither a stuffed
        // 0xff nor a restart marker.
        while (at + 1 < size) {
            if (quint8(bytes.at(at)) == 0xff) {
                const int next = quint8(bytes.at(at + 1));
                if (next != 0x00 && !(next >= 0xd0 && next <= 0xd7) && next != 0xff)
                    break;
            }
            ++at;
        }
    }
    if (!frameSeen || m_width <= 0 || m_height <= 0 || scans == 0)
        return;
    m_format = Format::Jpeg;
    m_scans = scans;
    // A single baseline scan is decoded a band of rows at a time; any other file keeps the whole
    // picture's coefficients until its last scan.
    if (progressive || scans > 1) {
        int maxH = 1;
        int maxV = 1;
        for (const Component &c : components) {
            maxH = std::max(maxH, c.h);
            maxV = std::max(maxV, c.v);
        }
        // Sides of 16 bits and at most 255 components keep this far within range.
        for (const Component &c : components)
            m_decodingBytes += blocks(m_width, c.h, maxH) * blocks(m_height, c.v, maxV) * 64 * 2;
    }
}
