// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// What the header of a picture says about the work of decoding it, read from the bytes alone and
// before any decoder sees them. Pictures are photos and screenshots: only PNG and JPEG are taken,
// recognised by their signature, never by a name or by asking the installed image plugins (some
// formats, SVG among them, can name other files on the disk and would bring their pixels in).
// For a JPEG the markers are walked to count its scans and to tell whether its decoder must keep
// every coefficient of the whole picture (progressive or multi-scan files do, at two bytes per
// coefficient); for a PNG its bit depth, colour type, transparency and interlacing tell whether it
// is read a few rows at a time or decoded whole and then scaled, at up to 17 bytes a pixel.
class PictureHeader
{
public:
    enum class Format { None, Png, Jpeg };

    explicit PictureHeader(const QByteArray &bytes);

    Format format() const { return m_format; }
    // The format name Qt's image reader knows it by: "png" or "jpeg"; empty for any other.
    QByteArray formatName() const;
    bool isValid() const { return m_format != Format::None && m_width > 0 && m_height > 0; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    qint64 pixels() const { return qint64(m_width) * m_height; }
    // A JPEG's scans (one for a plain baseline file); zero for a PNG.
    int scans() const { return m_scans; }
    // The bytes of a JPEG's comment and application segments (notes, camera data, colour
    // profiles), which its decoder reads and keeps beside the picture.
    qint64 metadataBytes() const { return m_metadataBytes; }
    // The bytes reading the picture holds at its peak, read as ImageResizing reads it (scaled down
    // to its read side when larger), scaling included.
    qint64 decodingBytes() const { return m_decodingBytes; }

private:
    void readPng(const QByteArray &bytes);
    void readJpeg(const QByteArray &bytes);

    Format m_format = Format::None;
    int m_width = 0;
    int m_height = 0;
    int m_scans = 0;
    qint64 m_decodingBytes = 0;
    qint64 m_metadataBytes = 0;
};
