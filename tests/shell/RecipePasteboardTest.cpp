// SPDX-License-Identifier: GPL-3.0-or-later
// The recipe drag's data: what the browser writes reads back, and a drop from anywhere else is
// taken only when it is strictly an array of UUID texts.
#include "shell/RecipePasteboard.h"
#include "platform/KeyedArchiver.h"
#include "shell/BRWRecipesOutlineView.h"

#include <gtest/gtest.h>

#include <QMimeData>

#include <memory>

namespace
{

const QString A = QStringLiteral("0A1B2C3D-0000-4000-8000-000000000001");
const QString B = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000002");

} // namespace

TEST(RecipePasteboard, WrittenUUIDsReadBackInOrderUnderTheOneType)
{
    std::unique_ptr<QMimeData> data(RecipePasteboard::mimeData({ A, B }));
    EXPECT_EQ(data->formats(), QStringList { QStringLiteral("BRWRecipePasteboard") });
    const auto read = RecipePasteboard::uuidsFromData(data->data(QStringLiteral("BRWRecipePasteboard")));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, (QStringList { A, B }));
    // Only batches dragged: an empty list, which changes nothing where it lands.
    const auto empty = RecipePasteboard::uuidsFromData(RecipePasteboard::archivedData({}));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
}

TEST(RecipePasteboard, AnythingButAnArrayOfUUIDTextsIsRefused)
{
    KeyedArchiver::Object foreign;
    foreign.className = QStringLiteral("BRWSneakyObject");
    foreign.fields.set("UUID", A);
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        { "no archive", QByteArray("not an archive at all") },
        { "empty bytes", QByteArray() },
        { "a dictionary root", KeyedArchiver::archivedData(Value::dictionary({ { "UUID", A } })) },
        { "a text root", KeyedArchiver::archivedData(Value(A)) },
        { "a number in the array", KeyedArchiver::archivedData(Value::array({ Value(A), Value(42) })) },
        { "a dictionary in the array",
            KeyedArchiver::archivedData(Value::array({ Value::dictionary({ { "UUID", A } }) })) },
        { "a nested array", KeyedArchiver::archivedData(Value::array({ Value::array({ Value(A) }) })) },
        { "a date in the array", KeyedArchiver::archivedData(Value::array({ Value::now() })) },
        { "a text that is no UUID",
            KeyedArchiver::archivedData(Value::array({ Value(QStringLiteral("../../etc")) })) },
        { "a UUID with a tail",
            KeyedArchiver::archivedData(Value::array({ Value(A + QStringLiteral("X")) })) },
        { "an object of another class", KeyedArchiver::archivedData(foreign) },
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(RecipePasteboard::uuidsFromData(c.bytes, &error).has_value()) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
}

TEST(RecipesOutlineView, TheDragImageCountsRecipesOnABadgeFromTwoOn)
{
    // The badge is centred 48 points from the left and 48 from the bottom of the 64-point image:
    // in the image's top-down rows that is (48, 16).
    const struct {
        int count;
        bool badge;
    } cases[] = { { 0, false }, { 1, false }, { 2, true }, { 15, true } };
    for (const auto &c : cases) {
        const QImage image = BRWRecipesOutlineView::dragImageForCount(c.count);
        EXPECT_EQ(image.size(), QSize(64, 64));
        const QColor centre = image.pixelColor(48, 16);
        // A badge shows red at its left end (the count's white text sits in the middle).
        const QColor end = image.pixelColor(48 - 9, 16);
        EXPECT_EQ(end.red() > 200 && end.green() < 60 && end.alpha() == 255, c.badge) << c.count;
        if (!c.badge) {
            EXPECT_EQ(centre.alpha(), 0) << c.count;
        }
    }
    EXPECT_EQ(BRWRecipesOutlineView::sizeOfBadgeForNumber(2), QSize(22, 14));
    const QSize wide = BRWRecipesOutlineView::sizeOfBadgeForNumber(123456);
    EXPECT_GT(wide.width(), 22);
    EXPECT_EQ(wide.height(), 14);
}
