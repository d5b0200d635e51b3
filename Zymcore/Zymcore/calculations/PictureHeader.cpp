// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/PictureHeader.h"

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
    // The signature, then the IHDR chunk: length, type, width, height, bit depth.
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
    m_decodingBytes = product(pixels(), bitDepth == 16 ? 8 : 4);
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
