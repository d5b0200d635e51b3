// SPDX-License-Identifier: GPL-3.0-or-later
// Files made to cost far more than their size, or to reach outside themselves, each built here
// from a few lines: every one is refused, or read within its bounds, and the import report names
// what was left out and why. Their time and memory are measured in bench/hostile.cpp.
#include "FormatsFixture.h"
#include "support/HostileFiles.h"

#include "calculations/TextBounds.h"
#include "formats/beerxml/BRWBeerXML.h"
#include "recipes/BRWRecipes.h"

using namespace HostileFiles;

namespace
{

class HostileImportTest : public FormatsTest
{
};

} // namespace

TEST_F(HostileImportTest, EachFileIsRefusedOrReadWithinItsBoundAndNamed)
{
    const QString secret = writeScratch("secret.png", encoded(photo(), "png"));
    const QByteArray longName(9'500'000, 'N');
    const struct {
        const char *file;
        QByteArray bytes;
        int recipesStored;
        const char *report;
    } cases[] = {
        // Pictures: only PNG and JPEG, never a format that can draw another file in.
        { "svg-picture.zm2", zm2WithPicture("SVG", svgShowing(secret)), 1,
            "picture 1 was left out: it is not a picture that can be read" },
        { "gif-picture.zm2", zm2WithPicture("GIF", encoded(photo(), "gif")), 1,
            "picture 1 was left out: it is not a picture that can be read" },
        { "scans.zm2", zm2WithPicture("Scans", jpegWithRepeatedScan(3000)), 1,
            "scans, more than the 64 a picture may have" },
        // 3 components x 1,363 x 1,363 blocks x 64 coefficients x 2 bytes = 713,383,296 bytes: 681 MB.
        { "progressive.zm2", zm2WithPicture("Progressive", progressiveJpegClaiming(10'900, 10'900)), 1,
            "decoding it would take 681 MB, more than the 200 MB a picture may take" },
        { "doctype-nesting.zmr", zmrNestedBehindDoctype(200'000), 0, "it is nested too deeply" },
        { "long-name.xml", beerXml(1, 1, longName), 1, "texts too long were cut (names to 300 characters" },
        // 1,000 recipes of 225 fermentables: 225,000 records.
        { "many-records.xml", beerXml(1000, 225), 0,
            "it holds 225000 ingredient and mash-step records, more than the 40000 a file may hold" },
        { "largest.xml", beerXml(1000, BRWBeerXML::kMaximumRecordsPerFile / 1000), 1000, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        succeeded.clear();
        failed.clear();
        reports.clear();
        const int before = storedRecipeCount();
        importFiles({ writeScratch(c.file, c.bytes) });
        EXPECT_EQ(storedRecipeCount(), before + c.recipesStored);
        EXPECT_EQ(failed.size(), c.recipesStored == 0 ? 1 : 0);
        ASSERT_EQ(reports.size(), 1);
        EXPECT_TRUE(reports[0].contains(QString::fromLatin1(c.report))) << reports[0].left(400).toStdString();
    }
    // No picture reached the image files, and the long name was cut.
    for (const char *title : { "SVG", "GIF", "Scans", "Progressive" }) {
        const Value stored = storedRecipeTitled(title);
        ASSERT_TRUE(stored.isDictionary()) << title;
        EXPECT_TRUE(
            BRWRecipes::sharedInstance().orderedImageDataForItemWithUUID(stored["UUID"].toString()).empty())
            << title;
    }
    EXPECT_TRUE(storedRecipeTitled(QString(TextBounds::kMaximumNameLength, u'N')).isDictionary());
}
