// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Hostile files built from a few lines each, for the hostile-import tests and benchmarks: pictures
// that draw other files in or cost far more to decode than their size, nesting hidden behind a
// document type, names of megabytes and recipe lists of a quarter million records.
#include "calculations/Safety.h"
#include "recipes/RecipeDictionary.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QString>

namespace HostileFiles
{

inline QByteArray encoded(const QImage &image, const char *format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.setQuality(100);
    writer.write(image);
    return bytes;
}

inline QImage photo()
{
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x + y) * 2));
    return image;
}

// A progressive JPEG whose last scan is repeated until it has the given number of scans more.
inline QByteArray jpegWithRepeatedScan(int repeats)
{
    QByteArray jpeg = encoded(photo(), "jpeg", true);
    const qsizetype lastScan = jpeg.lastIndexOf("\xff\xda");
    const qsizetype end = jpeg.lastIndexOf("\xff\xd9");
    const QByteArray scan = jpeg.mid(lastScan, end - lastScan);
    return jpeg.left(end) + scan.repeated(repeats) + "\xff\xd9";
}

// A progressive JPEG whose frame header claims the given size with full colour resolution in each
// of its three components: what a decoder learns before it allocates.
inline QByteArray progressiveJpegClaiming(int width, int height)
{
    QByteArray jpeg = encoded(photo(), "jpeg", true);
    const qsizetype frame = jpeg.indexOf("\xff\xc2");
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width);
    for (int component = 0; component < 3; ++component)
        jpeg[frame + 11 + 3 * component] = char(0x11);
    return jpeg;
}

// A picture drawn from a file on the disk, by path.
inline QByteArray svgShowing(const QString &path)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "width=\"64\" "
           "height=\"48\"><image xlink:href=\"file://"
        + path.toUtf8() + "\" width=\"64\" height=\"48\"/></svg>";
}

inline QByteArray zm2WithPicture(const QString &title, const QByteArray &picture)
{
    Value recipe = RecipeDictionary::emptyRecipe();
    recipe.set("RecipeTitle", title);
    recipe.set("Images", Value::array({ Value(picture) }));
    return Safety::safeDataWithJSONObject(recipe, true);
}

// An XML recipe list whose document type subset closes the arrays that its body then opens.
inline QByteArray zmrNestedBehindDoctype(int levels)
{
    return "<?xml version=\"1.0\"?><!DOCTYPE plist [" + QByteArray("</array>").repeated(levels)
        + "]><plist version=\"1.0\"><dict><key>Attenuation</key><string>75</string><key>Notes</key><string/>"
          "<key>CaCl2</key><string>0</string><key>Deep</key>"
        + QByteArray("<array>").repeated(levels) + QByteArray("</array>").repeated(levels)
        + "</dict></plist>";
}

inline QByteArray beerXml(int recipes, int fermentables, const QByteArray &name = QByteArray())
{
    const QByteArray fermentable
        = "<FERMENTABLE><NAME>UK Pale Malt</NAME><VERSION>1</VERSION><TYPE>Grain</TYPE>"
          "<AMOUNT>0.1</AMOUNT><YIELD>80</YIELD><COLOR>3</COLOR></FERMENTABLE>";
    QByteArray xml = "<?xml version=\"1.0\"?><RECIPES>";
    for (int i = 0; i < recipes; ++i)
        xml += "<RECIPE><NAME>" + (name.isEmpty() ? "Recipe " + QByteArray::number(i + 1) : name)
            + "</NAME><VERSION>1</VERSION><TYPE>All "
              "Grain</TYPE><BATCH_SIZE>20</BATCH_SIZE><BOIL_SIZE>25</BOIL_SIZE><YEASTS/>"
              "<FERMENTABLES>"
            + fermentable.repeated(fermentables) + "</FERMENTABLES></RECIPE>";
    return xml + "</RECIPES>";
}

// A zm2 recipe whose hop list is the given JSON text.
inline QByteArray zm2WithHops(const QByteArray &hops)
{
    Value recipe = RecipeDictionary::emptyRecipe();
    recipe.set("RecipeTitle", "Hops");
    recipe.set("Hops", "HOPS");
    return Safety::safeDataWithJSONObject(recipe, true).replace("\"HOPS\"", "[" + hops + "]");
}

// Hop entries, each of its own name and identity, joined by commas.
inline QByteArray distinctHops(int count)
{
    QByteArray hops;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            hops += ',';
        const QByteArray n = QByteArray::number(i);
        hops += "{\"UUID\":\"H-" + n + "\",\"Variety\":\"Hop " + n
            + "\",\"Alpha\":\"5.000000\",\"Beta\":\"4.000000\",\"Form\":\"Pellet\",\"Amount\":\"10.000000\"}";
    }
    return hops;
}

// An ingredient pack of that many distinct hops.
inline QByteArray hopPack(int count)
{
    return "{\"IngredientType\":\"Hop\",\"Ingredients\":[" + distinctHops(count) + "]}";
}

// A REC record of zero fields but its title, its fermentable count and its mash-step count; the
// data hold that many records and run on as far as the step count says, unless the counts lie.
inline QByteArray recRecord(quint32 fermentables, quint32 steps, bool countsLie = false)
{
    if (countsLie) {
        QByteArray record = recRecord(0, 0);
        for (int i = 0; i < 4; ++i) {
            record[89 + i] = char((fermentables >> (8 * i)) & 0xff);
            record[1157 + 9068 + i] = char((steps >> (8 * i)) & 0xff);
        }
        return record;
    }
    const auto put32 = [](QByteArray &bytes, qsizetype at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((value >> (8 * i)) & 0xff);
    };
    QByteArray header(1157, '\0');
    header.replace(0, 8, "Repeated");
    put32(header, 89, fermentables);
    QByteArray tail(23936, '\0');
    put32(tail, 9068, steps);
    QByteArray record = header + QByteArray(qsizetype(529) * fermentables, '\0') + tail;
    const qsizetype stepsEnd = 1157 + qsizetype(529) * fermentables + 9080 + qsizetype(292) * steps;
    if (record.size() < stepsEnd)
        record += QByteArray(stepsEnd - record.size(), '\0');
    return record;
}

// One BeerXML recipe whose NOTES hold the given text.
inline QByteArray beerXmlWithNotes(const QByteArray &notes, const QByteArray &name = "Notes")
{
    return "<?xml version=\"1.0\"?><RECIPES><RECIPE><NAME>" + name
        + "</NAME><VERSION>1</VERSION><TYPE>All Grain</TYPE><BATCH_SIZE>20</BATCH_SIZE>"
          "<BOIL_SIZE>25</BOIL_SIZE><YEASTS/><FERMENTABLES/><NOTES>"
        + notes + "</NOTES></RECIPE></RECIPES>";
}

// The text as UTF-16 (little-endian, with its byte order mark).
inline QByteArray utf16(const QByteArray &utf8)
{
    const QString text = QString::fromUtf8(utf8);
    return QByteArray("\xff\xfe", 2)
        + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * qsizetype(2));
}

// The attributes " a0=\"\" a1=\"\" ..." of one tag.
inline QByteArray attributes(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += " a" + QByteArray::number(i) + "=\"\"";
    return text;
}

// The CRC of a PNG chunk's type and data.
inline quint32 pngCrc(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    const auto bigEndian = [](quint32 value) {
        const char bytes[] = { char(value >> 24), char(value >> 16), char(value >> 8), char(value) };
        return QByteArray(bytes, sizeof bytes);
    };
    return bigEndian(quint32(data.size())) + type + data + bigEndian(pngCrc(type + data));
}

// A PNG of that size, bit depth and colour type (0 grey, 2 colour, 4 grey with alpha, 6 colour with
// alpha), interlaced or not, every sample zero: as costly to decode as any picture of its kind, and
// small in a file.
inline QByteArray pngOfZeros(quint32 width, quint32 height, int bitDepth, int colourType, bool interlaced)
{
    const int channels = colourType == 6 ? 4 : colourType == 2 ? 3 : colourType == 4 ? 2 : 1;
    const auto rowBytes = [&](qint64 pixels) { return (pixels * channels * bitDepth + 7) / 8; };
    // The seven passes of Adam7 interlacing: first column and row, and the steps between.
    static constexpr int passes[7][4] = { { 0, 0, 8, 8 }, { 4, 0, 8, 8 }, { 0, 4, 4, 8 }, { 2, 0, 4, 4 },
        { 0, 2, 2, 4 }, { 1, 0, 2, 2 }, { 0, 1, 1, 2 } };
    qint64 raw = 0;
    for (const auto &[x, y, dx, dy] : passes) {
        const qint64 columns = interlaced ? (qint64(width) - x + dx - 1) / dx : width;
        const qint64 rows = interlaced ? (qint64(height) - y + dy - 1) / dy : height;
        if (columns > 0 && rows > 0)
            raw += rows * (1 + rowBytes(columns)); // a filter byte and the row
        if (!interlaced)
            break;
    }
    const char header[] = { char(width >> 24), char(width >> 16), char(width >> 8), char(width),
        char(height >> 24), char(height >> 16), char(height >> 8), char(height), char(bitDepth),
        char(colourType), 0, 0, char(interlaced ? 1 : 0) };
    return QByteArray("\x89PNG\r\n\x1a\n") + pngChunk("IHDR", QByteArray(header, sizeof header))
        + pngChunk("IDAT", qCompress(QByteArray(raw, '\0'), 1).mid(4)) + pngChunk("IEND", QByteArray());
}

// A JPEG carrying that many comment segments of 64 KB before its picture.
inline QByteArray jpegWithComments(int segments)
{
    const QByteArray jpeg = encoded(photo(), "jpeg");
    const QByteArray comment = QByteArray("\xff\xfe\xff\xff", 4) + QByteArray(65533, 'c');
    return jpeg.left(2) + comment.repeated(segments) + jpeg.mid(2);
}

} // namespace HostileFiles
