// SPDX-License-Identifier: GPL-3.0-or-later
// The small text, collection, colour and image helpers.
#include "calculations/ColorExtensions.h"
#include "calculations/ImageResizing.h"
#include "calculations/NSArrayExtensions.h"
#include "calculations/NSDictionaryExtensions.h"
#include "calculations/NSStringExtensions.h"
#include "calculations/PictureHeader.h"

#include <QRegularExpression>
#include <QtEndian>

#include <limits>

#include <gtest/gtest.h>

using namespace NSStringExtensions;

TEST(StringHelpers, UuidIsANewUpperCaseIdentityOf36Characters)
{
    const QString a = uuid();
    const QString b = uuid();
    EXPECT_NE(a, b);
    const QRegularExpression shape(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"));
    for (const QString &id : { a, b }) {
        EXPECT_EQ(id.size(), 36);
        EXPECT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
    }
}

TEST(StringHelpers, FlagsReadAsYesAbove0Point2)
{
    const std::pair<const char *, bool> cases[] = { { "1", true }, { "0", false }, { "", false },
        { "0.2", false }, { "YES", false }, { "0.5", true }, { " 1.000000", true }, { "-1", false } };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(boolFromString(QString::fromLatin1(text)), expected) << text;
}

TEST(StringHelpers, SearchAndTrailingPlus)
{
    EXPECT_TRUE(containsSubstring(QStringLiteral("Pale Ale"), QStringLiteral("ale")));
    EXPECT_FALSE(containsSubstring(QStringLiteral("Pale Ale"), QString()));
    EXPECT_FALSE(containsSubstring(QStringLiteral("Pale Ale"), QStringLiteral("")));
    EXPECT_EQ(stringWithLastCharacterRemoved(QStringLiteral("")), QStringLiteral(""));
    EXPECT_EQ(stringWithTrailingPlusSignRemovedIfPresent(QStringLiteral("1.060+")), QStringLiteral("1.060"));
    EXPECT_EQ(stringWithTrailingPlusSignRemovedIfPresent(QStringLiteral("1.060")), QStringLiteral("1.060"));
    EXPECT_EQ(stringByAppendingColon(QStringLiteral("Step")), QStringLiteral("Step:"));
}

TEST(StringHelpers, LetterPairSimilarity)
{
    const struct {
        const char *a;
        const char *b;
        double expected;
    } cases[] = {
        { "Pale Malt", "pale malt", 1.0 },
        { "Pale Malt", "Pale Malt 2-Row", 2.0 * 6 / (6 + 10) },
        { "AB", "AB AB AB AB AB", 2.0 * 1 / (1 + 5) },
        { "", "", 0.0 },
        { "A", "A", 0.0 },
        { "France", "French", 2.0 * 2 / (5 + 5) },
        { "Cascade", "", 0.0 },
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(similarityWithString(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.expected)
            << c.a << " / " << c.b;
}

TEST(StringHelpers, HtmlAndXmlText)
{
    EXPECT_EQ(encodeForXML(QStringLiteral("a<b & 'c'")), QStringLiteral("a&lt;b &amp; &apos;c&apos;"));
    EXPECT_EQ(encodeForXML(QStringLiteral("\"x\">")), QStringLiteral("&quot;x&quot;&gt;"));
    EXPECT_EQ(stringFormattedForHTML(QStringLiteral("a\nb")), QStringLiteral("a&nbsp;<br>b"));
    QString xml;
    indentXMLBy(xml, 2);
    EXPECT_EQ(xml, QStringLiteral("\n\t\t"));
    xml.clear();
    indentXMLBy(xml, -1);
    EXPECT_EQ(xml, QStringLiteral("\n"));
    xml.clear();
    xmlAppendKey(xml, QStringLiteral("NAME"), QStringLiteral("A&B"), 1);
    EXPECT_EQ(xml, QStringLiteral("\n\t<NAME>A&amp;B</NAME>"));
    EXPECT_EQ(md5HexHash(QStringLiteral("abc")), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
}

TEST(CollectionHelpers, DeepCopyKeepsKindsAndSharesNothing)
{
    Value frozenList = Value::array(false);
    frozenList.append(1);
    Value record
        = Value::dictionary({ { "Hops", Value::array({ Value::dictionary({ { "Name", "Saaz" } }) }) },
            { "Frozen", frozenList } });
    Value copy = NSDictionaryExtensions::duplicate(record);
    EXPECT_EQ(copy, record);
    EXPECT_TRUE(copy.isMutable());
    EXPECT_TRUE(copy["Hops"].isArray() && copy["Hops"].isMutable());
    EXPECT_FALSE(copy["Frozen"].isMutable());
    copy["Hops"].append(2);
    copy["Hops"][0].set("Name", "Hallertau");
    EXPECT_EQ(record["Hops"].size(), 1);
    EXPECT_EQ(record["Hops"][0]["Name"], Value("Saaz"));
    Value listCopy = NSArrayExtensions::duplicate(record["Hops"]);
    EXPECT_FALSE(listCopy.isSameContainer(record["Hops"]));
}

TEST(CollectionHelpers, IndexOfObjectWithUUID)
{
    const Value list = Value::array({ "text", Value::dictionary({ { "Name", "x" } }),
        Value::dictionary({ { "UUID", "B" } }), Value::dictionary({ { "UUID", "B" } }) });
    EXPECT_EQ(NSArrayExtensions::indexOfObjectWithUUID(list, QStringLiteral("B")), 2);
    EXPECT_EQ(
        NSArrayExtensions::indexOfObjectWithUUID(list, QStringLiteral("C")), NSArrayExtensions::kNotFound);
    EXPECT_EQ(NSArrayExtensions::indexOfObjectWithUUID(Value::array(), QStringLiteral("")),
        NSArrayExtensions::kNotFound);
    struct Row {
        QString id;
        QString uuid() const { return id; }
    };
    const QList<Row> rows { { QStringLiteral("A") }, { QStringLiteral("B") } };
    EXPECT_EQ(NSArrayExtensions::indexOfObjectWithUUID(rows, QStringLiteral("B")), 1);
}

TEST(ColorHelpers, HexText)
{
    using namespace ColorExtensions;
    EXPECT_EQ(hexForColorComponent(1.0), QStringLiteral("ff"));
    EXPECT_EQ(hexForColorComponent(0.0), QStringLiteral("00"));
    EXPECT_EQ(hexForColorComponent(0.5), QStringLiteral("7f"));
    EXPECT_EQ(hexForColorComponent(-0.3), QStringLiteral("00"));
    EXPECT_EQ(hexForColorComponent(1.7), QStringLiteral("ff"));
    EXPECT_EQ(hexRepresentation(QColor::fromRgbF(1.0f, 0.5f, 0.0f)), QStringLiteral("ff7f00"));
    EXPECT_EQ(hexRepresentation(QColor::fromHsv(0, 255, 255)), QStringLiteral("ff0000"));
}

TEST(ImageHelpers, ScalesToTheRequestedSizeRoundingUp)
{
    QImage source(1000, 500, QImage::Format_RGB32);
    source.fill(Qt::red);
    const QImage scaled = ImageResizing::resizedImageToSize(source, QSizeF(600, 300));
    EXPECT_EQ(scaled.size(), QSize(600, 300));
    EXPECT_EQ(scaled.pixelColor(300, 150), QColor(Qt::red));
    EXPECT_EQ(ImageResizing::resizedImageToSize(source, QSizeF(127.5, 64)).width(), 128);
    EXPECT_TRUE(ImageResizing::resizedImageToSize(QImage(), QSizeF(10, 10)).isNull());
    EXPECT_TRUE(ImageResizing::resizedImageToSize(source, QSizeF(0, 10)).isNull());
}

// What a PNG header says reading it holds: a picture of 8-bit colour without transparency, not
// interlaced, is read a few rows at a time (16 rows of 4 bytes a pixel, and the picture scaled to at
// most 1200 x 1200 at 4 bytes a pixel); every other one is decoded whole and then scaled, at the
// bytes a pixel its depth, colour type and transparency take (PictureHeader.cpp), for any size a
// header may name (2^31 - 1 a side), the largest held at the largest number.
TEST(ImageHelpers, PngHeaderFiguresHoldForEverySize)
{
    enum : char { Grey = 0, Colour = 2, Palette = 3, ColourAlpha = 6 };
    const auto png = [](quint32 width, quint32 height, char bitDepth, char colourType = Grey,
                         bool interlaced = false, bool transparency = false) {
        QByteArray bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        bytes += QByteArray(8, '\0');
        qToBigEndian(width, bytes.data() + 16);
        qToBigEndian(height, bytes.data() + 20);
        const char fields[] = { bitDepth, colourType, 0, 0, char(interlaced ? 1 : 0) };
        bytes += QByteArray(fields, sizeof fields) + QByteArray(4, '\0');
        if (transparency)
            bytes += QByteArray("\0\0\0\x06tRNS", 8) + QByteArray(10, '\0');
        return bytes + QByteArray("\0\0\0\0IDAT", 8) + QByteArray(4, '\0');
    };
    constexpr qint64 kLargest = std::numeric_limits<qint64>::max();
    const struct {
        QByteArray header;
        qint64 decodingBytes;
    } cases[] = {
        // 5,000 pixels at 7 bytes; at 13 bytes for 16-bit grey.
        { png(100, 50, 8), 35'000 },
        { png(100, 50, 16), 65'000 },
        // Rows: 100 x 16 x 4 = 6,400 bytes; the whole picture at 4 bytes a pixel: 20,000.
        { png(100, 50, 8, Colour), 26'400 },
        // 25,000,000 pixels: 16-bit colour with alpha, interlaced or not, at 17 bytes.
        { png(5000, 5000, 16, ColourAlpha, true), 425'000'000 },
        { png(5000, 5000, 16, ColourAlpha), 425'000'000 },
        { png(5000, 5000, 16, Colour, true), 225'000'000 },
        { png(5000, 5000, 8, ColourAlpha), 225'000'000 },
        { png(5000, 5000, 8, Colour, true), 125'000'000 },
        // Rows: 5,000 x 64 = 320,000; scaled: 1,440,000 x 4 = 5,760,000.
        { png(5000, 5000, 8, Colour), 6'080'000 },
        { png(5000, 5000, 8, Colour, false, true), 225'000'000 },
        { png(5000, 5000, 8, Palette), 175'000'000 },
        { png(2'147'483'647, 1, 16), 27'917'287'411 },
        // 4,611,686,014,132,420,609 pixels: 7 or 13 bytes each are more than a 64-bit number holds.
        { png(2'147'483'647, 2'147'483'647, 8), kLargest },
        { png(2'147'483'647, 2'147'483'647, 16), kLargest },
    };
    for (const auto &c : cases) {
        const PictureHeader header(c.header);
        EXPECT_TRUE(header.isValid()) << header.width() << " x " << header.height();
        EXPECT_EQ(header.decodingBytes(), c.decodingBytes)
            << header.width() << " x " << header.height() << " " << int(c.header.at(24))
            << " bits, colour type " << int(c.header.at(25));
    }
    QString problem;
    EXPECT_TRUE(ImageResizing::readBoundedPicture(png(2'147'483'647, 2'147'483'647, 16), &problem).isNull());
    EXPECT_EQ(problem, "it is 2147483647 x 2147483647 pixels, more than the 120 million a picture may have");
}
