// SPDX-License-Identifier: GPL-3.0-or-later
// Files made to cost far more than their size, or to reach outside themselves, each built here
// from a few lines: every one is refused, or read within its bounds, and the import report names
// what was left out and why. Each stays within its budget of work (blocks of memory asked for) and of
// memory above the program's own, both counted, never timed: a busy machine changes neither.
// bench/hostile.cpp measures the same files in detail, seconds included.
#include "AllocationCount.h"
#include "FormatsFixture.h"
#include "support/HostileFiles.h"

#include "calculations/Safety.h"
#include "calculations/TextBounds.h"
#include "formats/BRWFileImportExportManager.h"
#include "formats/beerxml/BRWBeerXML.h"
#include "formats/ing/BRWIngFile.h"
#include "formats/rec/BRWRecFile.h"
#include "formats/rec/BRWRecLayout.h"
#include "platform/AlertService.h"
#include "platform/NotificationCenter.h"
#include "platform/OperationQueue.h"
#include "platform/PropertyList.h"
#include "platform/ReadablePaths.h"
#include "platform/StoreContext.h"
#include "platform/StoreDatabase.h"
#include "platform/StoreObject.h"
#include "platform/ValueBounds.h"
#include "recipes/BRWRecipeDataStoreImportOperation.h"
#include "recipes/BRWRecipeImages.h"
#include "recipes/BRWRecipes.h"
#include "recipes/RecipeDictionary.h"
#include "recipes/RecipeStoreImport.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWHops.h"
#include "sync/SyncVocabulary.h"

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>

#include <bit>
#include <functional>
#include <limits>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

using namespace HostileFiles;

namespace
{

class HostileImportTest : public FormatsTest
{
};

// What one piece of work cost: the blocks of memory the whole program asked for, on every thread,
// and how far its resident memory rose above where it stood before.
struct Cost {
    std::uint64_t blocks = 0;
    qint64 peakGrowthMB = 0;
};

qint64 statusKB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

Cost costOf(const std::function<void()> &work)
{
    // Writing 5 there sets the peak back to the present size.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const qint64 before = statusKB("VmRSS:");
    const std::uint64_t start = AllocationCount::blocks();
    work();
    return { AllocationCount::blocks() - start, (statusKB("VmHWM:") - before) / 1024 };
}

// The budgets hold in the optimised build; the sanitizer build runs many times larger, with an
// allocator of its own whose blocks are not counted.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kBudgetsHold = false;
#else
constexpr bool kBudgetsHold = true;
#endif
// Each file's work is counted in the blocks that importing a tenth of the largest list the caps
// admit (100 recipes of 40 ingredients) asks for, counted here in the same build: the same files
// ask for the same blocks however busy the machine is. The whole largest list, whose recipes cost
// alike, takes ten tenths (9.99), so work that grows faster than the recipes fails; the other files
// take at most 1.6 (the 52,000 pictures of "dots.zm2"), those refused at their bounds a hundredth,
// where a bound that failed to hold would cost tens of tenths and more.
constexpr double kWorkBudgetInTenths = 20;
constexpr qint64 kMemoryBudgetMB = 300;

// U+1F37A, a character of two UTF-16 units.
constexpr const char *kBeer = "\xf0\x9f\x8d\xba";

QByteArray sourceFile(const char *path)
{
    QFile file(QStringLiteral(ZYMORA_TEST_SOURCE_DIR "/") + QLatin1String(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(HostileImportTest, EachFileIsRefusedOrReadWithinItsBoundAndNamed)
{
    // The tenth (see kWorkBudgetInTenths): the second of two, the first having made ready what
    // any first import makes once.
    const QString tenthPath
        = writeScratch("tenth.xml", beerXml(100, BRWBeerXML::kMaximumRecordsPerFile / 1000));
    costOf([&] { importFiles({ tenthPath }); });
    const double tenth = double(costOf([&] { importFiles({ tenthPath }); }).blocks);
    QFile::remove(tenthPath);
    const QString secret = writeScratch("secret.png", encoded(photo(), "png"));
    const QByteArray longName(9'500'000, 'N');
    const QString tooManyValues = ValueBounds::tooManyValues();
    const QString tagBound = "one of its elements carries more than the 64 attributes an element may carry";
    // 520 batches of 100 one-pixel pictures each: 52,000 pictures in 5.7 MB.
    const auto dots = [] {
        QImage dot(1, 1, QImage::Format_RGB32);
        dot.fill(Qt::darkYellow);
        Value recipe = RecipeDictionary::emptyRecipe();
        recipe.set("RecipeTitle", "Dots");
        Value pictures = Value::array();
        for (int i = 0; i < 100; ++i)
            pictures.append(Value(encoded(dot, "png")));
        Value batches = Value::array();
        for (int i = 0; i < 520; ++i)
            batches.append(Value::dictionary(
                { { "BatchTitle", Value(QStringLiteral("Batch %1").arg(i + 1)) }, { "Images", pictures } }));
        recipe.set("Batches", batches);
        return Safety::safeDataWithJSONObject(recipe, true);
    };
    // 100 pictures of 1,200 x 1,000 pixels, 120 million in all.
    const auto photos = [] {
        QImage photo(1200, 1000, QImage::Format_RGB32);
        photo.fill(Qt::darkYellow);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "PNG");
        Value recipe = RecipeDictionary::emptyRecipe();
        recipe.set("RecipeTitle", "Photos");
        Value pictures = Value::array();
        for (int i = 0; i < 100; ++i)
            pictures.append(Value(png));
        recipe.set("Images", pictures);
        return Safety::safeDataWithJSONObject(recipe, true);
    };
    const struct {
        const char *file;
        std::function<QByteArray()> bytes;
        int recipesStored;
        QString report;
        bool installsPack = false;
    } cases[] = {
        // Pictures: only PNG and JPEG, never a format that can draw another file in.
        { "svg-picture.zm2", [&] { return zm2WithPicture("SVG", svgShowing(secret)); }, 1,
            "picture 1 was left out: it is not a picture that can be read" },
        { "gif-picture.zm2", [] { return zm2WithPicture("GIF", encoded(photo(), "gif")); }, 1,
            "picture 1 was left out: it is not a picture that can be read" },
        { "scans.zm2", [] { return zm2WithPicture("Scans", jpegWithRepeatedScan(3000)); }, 1,
            "scans, more than the 64 a picture may have" },
        // 3 components x 1,363 x 1,363 blocks x 64 coefficients x 2 bytes = 713,383,296 bytes: 681 MB.
        { "progressive.zm2",
            [] { return zm2WithPicture("Progressive", progressiveJpegClaiming(10'900, 10'900)); }, 1,
            "decoding it would take 681 MB, more than the 200 MB a picture may take" },
        // 200 x 65,537 bytes = 13,107,400 bytes of comments: 13 MB. 960 of them make a file of 85 MB,
        // more than a JSON file may weigh.
        { "comments.zm2", [] { return zm2WithPicture("Comments", jpegWithComments(200)); }, 1,
            "picture 1 was left out: it carries 13 MB of notes and camera data, more than the 4 MB" },
        { "many-comments.zm2", [] { return zm2WithPicture("Many Comments", jpegWithComments(960)); }, 0,
            "it is larger than 64 MB" },
        { "doctype-nesting.zmr", [] { return zmrNestedBehindDoctype(200'000); }, 0,
            "it is nested too deeply" },
        { "long-name.xml", [&] { return beerXml(1, 1, longName); }, 1,
            "texts too long were cut (names to 300 characters" },
        // 1,000 recipes of 225 fermentables: 225,000 records.
        { "many-records.xml", [] { return beerXml(1000, 225); }, 0,
            "it holds 225000 ingredient and mash-step records, more than the 40000 a file may hold" },
        // A thousand recipes, each mapped, matched, recalculated and stored.
        { "largest.xml", [] { return beerXml(1000, BRWBeerXML::kMaximumRecordsPerFile / 1000); }, 1000, "" },
        // The same 64,000 records in UTF-16, whose bytes hide every tag from a count of ASCII text.
        { "utf16-records.xml", [] { return utf16(beerXml(1000, 64)); }, 0,
            "it holds 64000 ingredient and mash-step records, more than the 40000 a file may hold" },
        // 7.7 million empty elements in one recipe's notes: 30.8 MB, under the 32 MB a file may be.
        { "empty-elements.xml", [] { return beerXmlWithNotes(QByteArray("<a/>").repeated(7'700'000)); }, 0,
            "it holds 7700010 elements and references, more than the 500000 a file may hold" },
        { "references.xml", [] { return beerXmlWithNotes(QByteArray("&#38;").repeated(4'000'000)); }, 0,
            "it holds 4000010 elements and references, more than the 500000 a file may hold" },
        { "nested-elements.xml",
            [] {
                return beerXmlWithNotes(
                    QByteArray("<a>").repeated(1'000'000) + QByteArray("</a>").repeated(1'000'000));
            },
            0, "it is nested too deeply" },
        // 200,000 fermentable records of 529 bytes (106 MB), and a step count of 300,000 with the
        // 88 MB of data it asks for: larger than the 1,157 + 2,000 x 635 + 23,936 = 1,295,093 bytes
        // (1,264 KB) of the largest record. Counts that say as much in a small file are refused too.
        { "repeated-records.rec", [] { return recRecord(200'000, 0); }, 0,
            "it is larger than the 1264 KB a REC record may take" },
        { "step-count.rec", [] { return recRecord(1, 300'000); }, 0,
            "it is larger than the 1264 KB a REC record may take" },
        { "claimed-records.rec", [] { return recRecord(200'000, 0, true); }, 0,
            "it holds 200000 ingredient records, more than the 2000 a recipe may hold" },
        { "claimed-steps.rec", [] { return recRecord(0, 300'000, true); }, 0,
            "it counts 300000 mash steps, more than the 50 its step block holds" },
        // 1,000,000 empty hops in 4 MB, and 200,000 distinct ones in 49 MB.
        { "empty-hops.zm2", [] { return zm2WithHops(QByteArray("{},").repeated(999'999) + "{}"); }, 0,
            tooManyValues },
        { "distinct-hops.zm2", [] { return zm2WithHops(distinctHops(200'000)); }, 0, tooManyValues },
        { "hops.ing", [] { return hopPack(200'000); }, 0, tooManyValues },
        { "many-hops.ing", [] { return hopPack(6000); }, 0,
            "only the first 5000 of its 6000 ingredients were installed", true },
        // A name of 301 characters whose 300th and 301st take two units each: the cut keeps 300
        // characters, never half of one.
        { "pair.xml", [] { return beerXml(1, 1, QByteArray(299, 'P') + QByteArray(kBeer).repeated(2)); }, 1,
            "texts too long were cut" },
        // 300 characters of two units each are 300 characters: nothing is cut.
        { "emoji.xml", [] { return beerXml(1, 1, QByteArray(kBeer).repeated(300)); }, 1, "" },
        // A 978-byte binary list whose arrays share their children, expanding to millions of values.
        { "shared-children.zmr",
            [] { return sourceFile("fuzz/corpus/property_list_binary/shared-children"); }, 0, tooManyValues },
        // Attributes, counted before anything is parsed: 60,000 empty ones on one tag (594 KB), 1,563
        // tags of 64 (100,032), 100 brought into a tag by the file's own entity, and the same 60,000
        // on a property list's tag.
        { "attributes.xml",
            [] { return beerXmlWithNotes("N").replace("<NOTES>", "<NOTES" + attributes(60'000) + ">"); }, 0,
            tagBound },
        { "many-attributes.xml",
            [] { return beerXmlWithNotes(("<a" + attributes(64) + "/>").repeated(1563)); }, 0,
            "it carries more than the 100000 attributes a file may carry" },
        { "entity-attributes.xml",
            [] {
                return beerXmlWithNotes("N")
                    .replace("<NOTES>", "<NOTES &many;>")
                    .replace("?>", "?><!DOCTYPE RECIPES [<!ENTITY many '" + attributes(100) + "'>]>");
            },
            0, tagBound },
        { "attributes.zmr",
            [] {
                return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict" + attributes(60'000)
                    + "><key>Attenuation</key><string>75</string><key>Notes</key><string/><key>CaCl2</key>"
                      "<string>0</string></dict></plist>";
            },
            0, "it is not a ZMR recipe, or it is damaged: " + tagBound },
        // 20,000 attributes declared with defaults for each of 100 fermentables, which the parser
        // would check against each other at every fermentable: the reader gives it no declarations.
        { "attribute-defaults.xml",
            [] {
                QByteArray declarations = "<!DOCTYPE RECIPES [<!ATTLIST FERMENTABLE";
                for (int i = 0; i < 20'000; ++i)
                    declarations += " a" + QByteArray::number(i) + " CDATA \"x\"";
                return beerXml(1, 100).replace("?>", "?>" + declarations + ">]>");
            },
            1, "" },
        // Pictures: at most 100 in a file, however small, and each within the decoding bound its
        // depth, colour type and interlacing set. 5,000 x 5,000 pixels of 16-bit colour with alpha,
        // interlaced: 25,000,000 x 17 bytes = 425,000,000 bytes, 406 MB, beside 60 million characters
        // of notes. 3,400 x 3,400 of the same, not interlaced: 11,560,000 x 17 = 196,520,000 bytes,
        // 188 MB, within the bound, decoded.
        { "dots.zm2", dots, 1,
            "Batch \"Batch 2\" of \"Dots\": picture 1 and every picture after it were left out: a file "
            "brings "
            "at most 100 pictures" },
        // 40 x 1.2 million pixels fill the 48 million a file may bring.
        { "photos.zm2", photos, 1,
            "picture 41 was left out: the file's pictures have more than the 48 million pixels a file may "
            "bring" },
        { "deep-picture.zm2",
            [] {
                Value recipe = RecipeDictionary::emptyRecipe();
                recipe.set("RecipeTitle", "Deep Picture");
                recipe.set("Notes", QString(60'000'000, u'n'));
                recipe.set("Images", Value::array({ Value(pngOfZeros(5000, 5000, 16, 6, true)) }));
                return Safety::safeDataWithJSONObject(recipe, true);
            },
            1,
            "picture 1 was left out: decoding it would take 406 MB, more than the 200 MB a picture may "
            "take" },
        { "wide-colour.zm2",
            [] { return zm2WithPicture("Wide Colour", pngOfZeros(3400, 3400, 16, 6, false)); }, 1, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        succeeded.clear();
        failed.clear();
        reports.clear();
        const int before = storedRecipeCount();
        const QString path = writeScratch(c.file, c.bytes());
        const Cost cost = costOf([&] { importFiles({ path }); });
        EXPECT_EQ(storedRecipeCount(), before + c.recipesStored);
        EXPECT_EQ(failed.size(), c.recipesStored == 0 && !c.installsPack ? 1 : 0);
        ASSERT_EQ(reports.size(), 1);
        EXPECT_TRUE(reports[0].contains(c.report)) << reports[0].left(400).toStdString();
        if (kBudgetsHold) {
            if (AllocationCount::counted()) {
                EXPECT_LE(double(cost.blocks), kWorkBudgetInTenths * tenth);
            }
            EXPECT_LE(cost.peakGrowthMB, kMemoryBudgetMB);
        }
        QFile::remove(path);
    }
    // No picture reached the image files, and the long name was cut.
    for (const char *title : { "SVG", "GIF", "Scans", "Progressive", "Comments" }) {
        const Value stored = storedRecipeTitled(title);
        ASSERT_TRUE(stored.isDictionary()) << title;
        EXPECT_TRUE(BRWRecipes::sharedInstance()
                        .recipeImages()
                        .orderedImageDataForItemWithUUID(stored["UUID"].toString())
                        .empty())
            << title;
    }
    // The dots brought their first hundred pictures, all of the first batch; the deep picture was
    // left out and the wide one stored.
    BRWRecipeImages &images = BRWRecipes::sharedInstance().recipeImages();
    const auto picturesOf
        = [&images](const QString &uuid) { return int(images.orderedImageDataForItemWithUUID(uuid).size()); };
    const Value dotsRecipe = storedRecipeTitled("Dots");
    ASSERT_TRUE(dotsRecipe.isDictionary());
    const auto batches
        = BRWRecipes::sharedInstance().batchSummariesForRecipeWithUUID(dotsRecipe["UUID"].toString());
    ASSERT_TRUE(batches.has_value());
    ASSERT_EQ(batches->size(), 520u);
    int dotsStored = 0;
    for (const BRWSummary &batch : *batches)
        dotsStored += picturesOf(batch.uuid());
    EXPECT_EQ(dotsStored, 100);
    EXPECT_EQ(picturesOf(storedRecipeTitled("Deep Picture")["UUID"].toString()), 0);
    EXPECT_EQ(picturesOf(storedRecipeTitled("Wide Colour")["UUID"].toString()), 1);
    EXPECT_TRUE(storedRecipeTitled(QString(TextBounds::kMaximumNameLength, u'N')).isDictionary());
    const QString beer = QString::fromUtf8(kBeer);
    EXPECT_TRUE(storedRecipeTitled(QString(TextBounds::kMaximumNameLength - 1, u'P') + beer).isDictionary());
    EXPECT_TRUE(storedRecipeTitled(beer.repeated(TextBounds::kMaximumNameLength)).isDictionary());
    EXPECT_EQ(BRWHops::sharedInstance().itemWithUUID("H-4999")["Variety"].toString(), "Hop 4999");
    EXPECT_TRUE(BRWHops::sharedInstance().itemWithUUID("H-5000").isNull());
}

TEST_F(HostileImportTest, NoRecipeIsStoredWithoutItsData)
{
    const auto rowsWithoutData = [] {
        BRWCoreDataModel::sharedInstance().save();
        StoreDatabase &file = BRWCoreDataModel::sharedInstance().mainObjectContext()->database();
        int rows = 0;
        for (const char *entity : { "BRWRecipeEntity", "BRWRecipeBatchEntity" }) {
            StoreDatabase::Statement *count = file.statement(
                QStringLiteral("SELECT count(*) FROM \"%1\" WHERE \"data\" IS NULL").arg(entity));
            if (count && count->next())
                rows += int(count->integer(0));
            if (count)
                count->reset();
        }
        return rows;
    };
    // 60,000 empty hops are 60,000 values of the file, within what a file may make, but their
    // archive takes eight for each: the recipe is left out before anything is stored.
    importFiles({ writeScratch("empty-hops.zm2", zm2WithHops(QByteArray("{},").repeated(59'999) + "{}")) });
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(failed.size(), 1);
    EXPECT_TRUE(
        reports[0].contains("Recipe \"Hops\" was left out: it holds more values than a stored recipe may"))
        << reports[0].toStdString();
    EXPECT_EQ(storedRecipeCount(), 0);
    EXPECT_EQ(rowsWithoutData(), 0);

    // A row an earlier version left without its data is named each time the store opens.
    StoreObject *row
        = BRWCoreDataModel::sharedInstance().mainObjectContext()->insertObject("BRWRecipeEntity");
    row->setValue("uuid", "A0000000-0000-4000-8000-000000000001");
    row->setValue("name", "Name Only");
    ASSERT_TRUE(BRWCoreDataModel::sharedInstance().save());
    AlertService::clearRecorded();
    BRWCoreDataModel::sharedInstance().resetForTesting();
    ASSERT_NE(BRWCoreDataModel::sharedInstance().mainObjectContext(), nullptr);
    const QList<AlertService::Alert> alerts = AlertService::recorded();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].title, "Recipes Without Data");
    EXPECT_TRUE(alerts[0].message.contains("1 recipes and batches were stored without their data"))
        << alerts[0].message.toStdString();
    EXPECT_TRUE(alerts[0].message.contains(QStringLiteral("\u201cName Only\u201d")));
}

// Quit that comes as a pack's first portion is saved, or as the first of three pictures of an
// import is stored (its progress posted), stops the work before its next portion: what was stored
// stays, and the rest is named in the report.
TEST_F(HostileImportTest, APacksInstallAndAnImportsPicturesAnswerQuitBetweenTheirPortions)
{
    Value recipe = RecipeDictionary::emptyRecipe();
    recipe.set("RecipeTitle", "Pictures");
    const Value picture(encoded(photo(), "png"));
    recipe.set("Images", Value::array({ picture, picture, picture }));
    const struct {
        const char *file;
        QByteArray bytes;
        QString quitAt; // the notification that comes as the first portion is stored
        QString report;
        std::function<void()> kept;
    } cases[] = {
        { "hops.ing", hopPack(BRWIngFile::kMaximumItemsPerPack), CoreDataModelDidSaveNotification,
            QStringLiteral("the install was stopped after %1 of its %2 ingredients")
                .arg(BRWIngFile::kItemsPerPortion)
                .arg(BRWIngFile::kMaximumItemsPerPack),
            [] {
                EXPECT_FALSE(BRWHops::sharedInstance().itemWithUUID("H-0").isNull());
                EXPECT_TRUE(BRWHops::sharedInstance()
                                .itemWithUUID(QStringLiteral("H-%1").arg(BRWIngFile::kItemsPerPortion))
                                .isNull());
            } },
        { "pictures.zm2", Safety::safeDataWithJSONObject(recipe, true),
            BRWImportOperationProgressNotification,
            "Recipe \"Pictures\": the pictures from picture 2 on were left out: the program was quit",
            [this] {
                const Value stored = storedRecipeTitled("Pictures");
                ASSERT_TRUE(stored.isDictionary());
                EXPECT_EQ(BRWRecipes::sharedInstance()
                              .recipeImages()
                              .orderedImageDataForItemWithUUID(stored["UUID"].toString())
                              .size(),
                    1);
            } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        reports.clear();
        failed.clear();
        const QString path = writeScratch(c.file, c.bytes);
        bool quitting = false;
        NotificationCenter::defaultCenter().addObserver(
            &quitting, c.quitAt, nullptr, [&quitting](const Notification &n) {
                if (n.name == BRWImportOperationProgressNotification
                    && n.userInfo[BRWImportOperationPictureCountKey].intValue() == 0)
                    return;
                if (!std::exchange(quitting, true))
                    QCoreApplication::quit();
            });
        QTimer::singleShot(0, qApp, [&path] {
            BRWFileImportExportManager::sharedInstance().importFilesAtURLS({ QUrl::fromLocalFile(path) });
        });
        QCoreApplication::exec();
        NotificationCenter::defaultCenter().removeObserver(&quitting);
        OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
        EXPECT_TRUE(quitting);
        ASSERT_EQ(reports.size(), 1);
        EXPECT_EQ(failed.size(), 0);
        EXPECT_TRUE(reports[0].contains(c.report)) << reports[0].toStdString();
        c.kept();
    }
}

// Quit that comes while a file is read stops its import between two portions: nothing of the file
// is stored, no report is posted, and the file is named as not imported. The quit is asked for as
// the import starts, so the import itself must answer it: the largest list the caps admit, and
// 200,000 hops in 23 MB, whose reading, before any parse, takes much of a second on a busy machine.
TEST_F(HostileImportTest, AFilesImportAnswersQuitAndStoresNothingOfIt)
{
    const struct {
        const char *file;
        QByteArray bytes;
    } cases[] = {
        { "largest.xml", beerXml(1000, BRWBeerXML::kMaximumRecordsPerFile / 1000) },
        { "distinct-hops.zm2", zm2WithHops(distinctHops(200'000)) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        reports.clear();
        failed.clear();
        const QString path = writeScratch(c.file, c.bytes);
        OperationQueue::mainQueue().setBeforeEachStart(
            [] { QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); }); });
        QTimer::singleShot(0, qApp, [&path] {
            BRWFileImportExportManager::sharedInstance().importFilesAtURLS({ QUrl::fromLocalFile(path) });
        });
        QCoreApplication::exec();
        OperationQueue::mainQueue().setBeforeEachStart({});
        OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
        EXPECT_EQ(storedRecipeCount(), 0);
        EXPECT_TRUE(reports.isEmpty()) << reports.join(' ').toStdString();
        EXPECT_TRUE(failed.isEmpty());
        EXPECT_EQ(BRWFileImportExportManager::sharedInstance().stopWaitingImports(), QStringList { path });
        QFile::remove(path);
    }
}

// The largest list the caps admit is read in portions, its parse among them: the reader asks
// whether to go on before each (the import answers Quit and SIGTERM there), and stops wherever it
// is told to, holding nothing. 5.9 MB parsed 512 KB at a time is 12 portions, then 1,000 recipes.
TEST_F(HostileImportTest, TheLargestListIsReadInPortionsThatMayEachStopIt)
{
    const QByteArray bytes = beerXml(1000, BRWBeerXML::kMaximumRecordsPerFile / 1000);
    int asked = 0;
    const BRWBeerXML::Reading whole = BRWBeerXML::readFileData(bytes, [&asked] {
        ++asked;
        return true;
    });
    EXPECT_EQ(whole.recipes.size(), 1000);
    EXPECT_GE(asked, 12 + 1000);
    const struct {
        const char *where;
        int stopAt;
    } cases[] = {
        { "the parse's first portion", 1 },
        { "the parse's sixth portion", 6 },
        { "the first recipe", 14 },
        { "the last recipe", asked },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        int calls = 0;
        const BRWBeerXML::Reading stopped
            = BRWBeerXML::readFileData(bytes, [&calls, &c] { return ++calls < c.stopAt; });
        EXPECT_EQ(calls, c.stopAt);
        EXPECT_TRUE(stopped.recipes.isEmpty());
        EXPECT_TRUE(stopped.problems.isEmpty());
    }
}

// Files whose names are no UTF-8 (Latin-1 "M\xe4rzen", a lone 0xFF): each is reached through a link of
// a readable name, whether its path comes as the system gives it (the command line) or as a file
// panel shows it, with U+FFFD for the byte; the recipe is stored and a failure is named readably.
TEST_F(HostileImportTest, AFileWhoseNameIsNotTextIsImportedAndNamedReadably)
{
    // The scratch folder's own clean-up goes by text and cannot reach these names.
    QList<QByteArray> made;
    const auto removeMade = qScopeGuard([&made] {
        for (const QByteArray &path : made)
            ::unlink(path.constData());
    });
    const auto writeNative = [this, &made](const QByteArray &name, const QByteArray &bytes) {
        const QByteArray path = QFile::encodeName(scratch()) + '/' + name;
        made.append(path);
        const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE(file, 0);
        EXPECT_EQ(::write(file, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(file);
        return path;
    };
    const QByteArray good = writeNative("M\xe4rzen.xml", beerXml(1, 1, "Lager"));
    const QByteArray bad = writeNative("Broken \xff.xml", "<RECIPES><RECIPE>");
    const QString shown = QFile::decodeName(bad);
    ASSERT_TRUE(shown.endsWith(QStringLiteral("Broken \uFFFD.xml")));
    ASSERT_FALSE(QFileInfo::exists(shown));

    const QString fromCommandLine = ReadablePaths::forNativePath(good);
    const QString fromPanel = ReadablePaths::forChosenPath(shown);
    EXPECT_EQ(QFileInfo(fromCommandLine).fileName(), "M_rzen.xml");
    EXPECT_EQ(QFileInfo(fromPanel).fileName(), "Broken _.xml");
    importFiles({ fromCommandLine, fromPanel });
    EXPECT_EQ(storedRecipeCount(), 1);
    EXPECT_TRUE(storedRecipeTitled("Lager").isDictionary());
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(QFileInfo(QUrl(failed[0]).toLocalFile()).fileName(), "Broken _.xml");
    EXPECT_FALSE(reports.join(' ').contains("could not be read")) << reports.join(' ').toStdString();
}

// Figures that are no numbers ("NaN", "-inf"), or too large to hold (1e308), or past what a field
// takes, come in through every reader of outside records: each is left at its default and named.
// The recipe is the worked grain bill of the recalculation's tests: 5,000 g of grain of 80 %
// extract at the test kit's 75 % efficiency are 3,000 g of extract in 23,000 ml, so OG = 1 +
// 3,000 x 386.5 / 23,000 / 1,000 = 1.050413, and a yeast of 75 % leaves ABV 5.054788 %; the boil
// is the kit's 60 minutes and the steep a new recipe's 0, as the same file without those figures
// gives.
TEST_F(HostileImportTest, FiguresThatAreNoNumbersWithinTheirRangesAreLeftAtTheirDefaultsAndNamed)
{
    const auto hostileRecipe = [](const char *title) {
        return Value::dictionary({ { "RecipeTitle", title }, { "Attenuation", "0.0" }, { "Notes", "" },
            { "CaCl2", "0.0" }, { "BoilDuration", 1e308 }, { "SteepDuration", "NaN" },
            { "MashEfficiency", "-inf" }, { "PreBoilWortVolume", "27000" }, { "FinalWortVolume", "23000" },
            { "VolumeToFermenter", "23000" }, { "VolumeAtPitching", "23000" },
            { "FinalBatchVolume", "22000" }, { "WortFermentability", "Medium" },
            { "FermentableIngredients",
                Value::array({ Value::dictionary(
                    { { "Ingredient", "Pale Malt" }, { "Amount", "5000" }, { "Extract", "80" },
                        { "Color", "3" }, { "IsGrain", "1" }, { "When", "In Mash/Steeped" } }) }) },
            { "HopIngredients", Value::array() }, { "OtherIngredients", Value::array() },
            { "YeastIngredients",
                Value::array({ Value::dictionary(
                    { { "Name", "Ale Yeast" }, { "Attenuation", "75" }, { "Amount", "1" } }) }) } });
    };
    const auto workedOut = [](const char *title) {
        const Value stored = storedRecipeTitled(title);
        ASSERT_TRUE(stored.isDictionary());
        EXPECT_NEAR(stored["ExpectedOriginalGravity"].doubleValue(), 1.050413, 2e-6);
        EXPECT_NEAR(stored["ExpectedABV"].doubleValue(), 5.054788, 1e-3);
        EXPECT_EQ(stored["MashEfficiency"].doubleValue(), 75);
        EXPECT_EQ(stored["BoilDuration"].doubleValue(), 60);
        EXPECT_EQ(stored["SteepDuration"].doubleValue(), 0);
    };
    // A REC record of one grain whose colour and the recipe's efficiency are no numbers.
    const auto hostileRec = [&hostileRecipe] {
        QByteArray rec = BRWRecFile::dataForRecipe(hostileRecipe("Figures rec"));
        const auto putFloat = [&rec](qsizetype at, float value) {
            const quint32 bits = std::bit_cast<quint32>(value);
            for (int i = 0; i < 4; ++i)
                rec[at + i] = char((bits >> (8 * i)) & 0xff);
        };
        putFloat(BRWRecLayout::kHeaderSize + BRWRecLayout::Fermentable::color.offset,
            -std::numeric_limits<float>::infinity());
        putFloat(BRWRecLayout::Header::efficiency.offset, std::numeric_limits<float>::quiet_NaN());
        return rec;
    };
    const QByteArray xml
        = "<?xml version=\"1.0\"?><RECIPES><RECIPE><NAME>Figures xml</NAME><VERSION>1</VERSION>"
          "<TYPE>All Grain</TYPE><BATCH_SIZE>23</BATCH_SIZE><BOIL_SIZE>27</BOIL_SIZE>"
          "<BOIL_TIME>60</BOIL_TIME><EFFICIENCY>-inf</EFFICIENCY><YEASTS/><FERMENTABLES>"
          "<FERMENTABLE><NAME>UK Pale Malt</NAME><VERSION>1</VERSION><TYPE>Grain</TYPE>"
          "<AMOUNT>5</AMOUNT><YIELD>80</YIELD><COLOR>NaN</COLOR></FERMENTABLE></FERMENTABLES>"
          "<HOPS><HOP><NAME>Cascade</NAME><VERSION>1</VERSION><ALPHA>1e308</ALPHA>"
          "<AMOUNT>0.02</AMOUNT><USE>Boil</USE><TIME>60</TIME></HOP></HOPS></RECIPE></RECIPES>";
    const struct {
        const char *file;
        QByteArray bytes;
        QStringList named;
        std::function<void()> kept;
    } cases[] = {
        { "figures.zm2", Safety::safeDataWithJSONObject(hostileRecipe("Figures zm2"), true),
            { "BoilDuration", "MashEfficiency", "SteepDuration" }, [&] { workedOut("Figures zm2"); } },
        { "figures.zmr", PropertyList::write(hostileRecipe("Figures zmr"), PropertyList::Format::XML),
            { "BoilDuration", "MashEfficiency", "SteepDuration" }, [&] { workedOut("Figures zmr"); } },
        { "figures.xml", xml, { "Alpha", "Color", "MashEfficiency" },
            [] {
                const Value stored = storedRecipeTitled("Figures xml");
                ASSERT_TRUE(stored.isDictionary());
                EXPECT_EQ(stored["MashEfficiency"].doubleValue(), 75);
                EXPECT_EQ(stored["BoilDuration"].doubleValue(), 60);
                EXPECT_FALSE(stored["FermentableIngredients"][0].contains("Color"));
                EXPECT_FALSE(stored["HopIngredients"][0].contains("Alpha"));
            } },
        { "figures.rec", hostileRec(), { "Color", "MashEfficiency" },
            [] {
                const Value stored = storedRecipeTitled("Figures rec");
                ASSERT_TRUE(stored.isDictionary());
                EXPECT_EQ(stored["MashEfficiency"].doubleValue(), 75);
                EXPECT_FALSE(stored["FermentableIngredients"][0].contains("Color"));
            } },
        { "figures.ing",
            "{\"IngredientType\":\"Hop\",\"Ingredients\":[{\"UUID\":\"H-NaN\",\"Variety\":\"Hop NaN\","
            "\"Alpha\":\"NaN\",\"Amount\":1e308,\"Form\":\"Pellet\"}]}",
            { "Alpha", "Amount" },
            [] {
                const Value hop = BRWHops::sharedInstance().itemWithUUID("H-NaN");
                ASSERT_TRUE(hop.isDictionary());
                EXPECT_EQ(hop["Variety"].toString(), "Hop NaN");
                EXPECT_EQ(hop["Alpha"].toString(), "0.000000"); // a new hop's
                EXPECT_FALSE(hop.contains("Amount"));
            } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        reports.clear();
        failed.clear();
        importFiles({ writeScratch(c.file, c.bytes) });
        EXPECT_TRUE(failed.isEmpty());
        ASSERT_EQ(reports.size(), 1);
        EXPECT_TRUE(reports[0].contains(
            "figures that are no numbers within their ranges were left at their defaults: "))
            << reports[0].toStdString();
        for (const QString &key : c.named)
            EXPECT_TRUE(reports[0].contains(key)) << key.toStdString();
        c.kept();
    }

    // An earlier version's recipes, read by the first-run import.
    const auto earlier = importEarlierRecipes(Value::array({ hostileRecipe("Figures earlier") }));
    ASSERT_NE(earlier, nullptr);
    EXPECT_EQ(
        earlier->outOfRangeFigures(), QStringList({ "BoilDuration", "MashEfficiency", "SteepDuration" }));
    const Value stored = storedRecipeTitled("Figures earlier");
    ASSERT_TRUE(stored.isDictionary());
    EXPECT_EQ(stored["MashEfficiency"].doubleValue(), 75);
    EXPECT_EQ(stored["BoilDuration"].doubleValue(), 60);
    EXPECT_EQ(stored["SteepDuration"].doubleValue(), 0);

    // A sync peer's payload: what it sends that is no figure within its range is as if never sent.
    const Value payload = SyncVocabulary::dictionaryFromData(Safety::safeDataWithJSONObject(
        Value::dictionary({ { "Recipe", hostileRecipe("Figures peer") } }), false));
    ASSERT_TRUE(payload.isDictionary());
    for (const char *key : { "BoilDuration", "MashEfficiency", "SteepDuration" })
        EXPECT_FALSE(payload["Recipe"].contains(key)) << key;
    EXPECT_EQ(payload["Recipe"]["FermentableIngredients"][0]["Amount"].toString(), "5000");
}

// A name from a file or a peer keeps no control character (a NUL, a line break) and no
// bidirectional override or isolate, which would make it read otherwise than it stands and reach
// into the text after it; a tab or a line break between words becomes a space.
TEST_F(HostileImportTest, NamesFromFilesAndPeersKeepNoControlOrBidirectionalCharacters)
{
    const auto recipeTitled = [](const QString &title) {
        Value recipe = RecipeDictionary::emptyRecipe();
        recipe.set("RecipeTitle", title);
        recipe.set("HopIngredients",
            Value::array({ Value::dictionary(
                { { "Variety", QStringLiteral("Cas\u202Ecade") }, { "Amount", "10" } }) }));
        // A figure left out and a batch whose dates are supplied make the report name the recipe
        // and the batch: by the names as stored.
        recipe.set("BoilDuration", "NaN");
        recipe.set("Batches",
            Value::array({ Value::dictionary({ { "BatchTitle", QStringLiteral("First\u202E") } }) }));
        return recipe;
    };
    // A property list's XML cannot carry a NUL.
    const Value stout = recipeTitled(
        QStringLiteral("Stout") + QChar(0) + QStringLiteral("\u202Etxt.exe\u2066\tNo\n1\u2069"));
    const Value porter = recipeTitled(QStringLiteral("Porter\u202Etxt.exe\u2066\tNo\n2\u2069"));
    const struct {
        const char *file;
        QByteArray bytes;
        QString shown;
    } cases[] = {
        { "names.zm2", Safety::safeDataWithJSONObject(stout, true), "Stouttxt.exe No 1" },
        { "names.zmr", PropertyList::write(porter, PropertyList::Format::XML), "Portertxt.exe No 2" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        reports.clear();
        importFiles({ writeScratch(c.file, c.bytes) });
        ASSERT_EQ(reports.size(), 1);
        EXPECT_TRUE(reports[0].contains(QStringLiteral("Recipe \"%1\"").arg(c.shown)))
            << reports[0].toStdString();
        EXPECT_TRUE(reports[0].contains(QStringLiteral("Batch \"First\" of \"%1\"").arg(c.shown)))
            << reports[0].toStdString();
        EXPECT_FALSE(reports[0].contains(QChar(0x202E)));
        const Value stored = storedRecipeTitled(c.shown);
        ASSERT_TRUE(stored.isDictionary());
        EXPECT_EQ(stored["HopIngredients"][0]["Variety"].toString(), "Cascade");
    }

    const Value payload = SyncVocabulary::dictionaryFromData(
        Safety::safeDataWithJSONObject(Value::dictionary({ { "Recipe", stout } }), false));
    EXPECT_EQ(payload["Recipe"]["RecipeTitle"].toString(), "Stouttxt.exe No 1");
    EXPECT_EQ(payload["Recipe"]["HopIngredients"][0]["Variety"].toString(), "Cascade");
}
