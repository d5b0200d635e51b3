// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's search index: the searched texts of recipes and of batches (through the recipe
// as brewed), words in any order and case, an index that follows saves and undo, and the texts
// kept beside the store for the next run.
#include "RecipeStoreFixture.h"

#include "platform/StoreContext.h"
#include "platform/StoreDigest.h"
#include "platform/WorkerThreads.h"
#include "recipes/BRWRecipeEntities.h"
#include "recipes/BRWRecipeEntity.h"
#include "recipes/BRWRecipeSearchIndex.h"
#include "recipes/BRWRecipeSearchTextsAhead.h"
#include "recipes/BRWRecipeSearchTextsFile.h"
#include "store/BRWCoreDataModel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <memory>

#include <vector>

namespace
{

using RecipeSearchIndex = RecipeStoreTest;

QStringList words(const char *term)
{
    return BRWRecipeSearchIndex::wordsOfTerm(QString::fromUtf8(term));
}

} // namespace

TEST_F(RecipeSearchIndex, RecipesAndBatchesAreFoundByTheirTexts)
{
    Value recipe = storedRecipe("Harvest Pale");
    recipe.set("Notes", "Dry hopped with Cascade");
    recipe.set(
        "HopIngredients", Value::array({ Value::dictionary({ { "Variety", "East Kent Goldings" } }) }));
    recipes.updateRecipe(recipe);
    const QString uuid = recipe["UUID"].toString();
    const QString batch = batchCreation.addBatchToRecipeWithUUID(uuid)["UUID"].toString();

    // Built from nothing, in the background, then kept by the saves.
    BRWRecipeSearchIndex &index = BRWRecipeSearchIndex::sharedInstance();
    index.invalidate();
    index.buildNow();
    ASSERT_TRUE(index.isComplete());
    const struct {
        const char *term;
        bool found;
    } cases[] = {
        { "harvest cascade", true },
        { "GOLDINGS kent", true },
        { "Bräu", false },
        { "harvest porter", false },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(index.matches(uuid, QString(), words(c.term), false), c.found) << c.term;
        EXPECT_EQ(index.matches(batch, QString(), words(c.term), true), c.found) << "batch " << c.term;
    }
    EXPECT_FALSE(index.matches(batch, QString(), words("harvest"), false)) << "a batch is not a recipe";
    EXPECT_FALSE(index.matches(QStringLiteral("unknown"), QString(), words("harvest"), false));

    // A change is found after its save, and the undo of it after the undo.
    recipe.set("Notes", "Brewed with Bräu yeast");
    recipes.updateRecipe(recipe);
    EXPECT_TRUE(index.matches(uuid, QString(), words("bräu"), false));
    EXPECT_FALSE(index.matches(uuid, QString(), words("cascade"), false));
    undo().undo();
    EXPECT_TRUE(index.matches(uuid, QString(), words("cascade"), false));
    recipes.removeRecipeWithUUID(uuid);
    EXPECT_FALSE(index.matches(uuid, QString(), words("harvest"), false));
    EXPECT_FALSE(index.matches(batch, QString(), words("harvest"), true));
}

namespace
{

// What each term finds among the recipes, as a search from a cold index finds it.
QStringList foundByColdIndex(const QStringList &uuids, const std::vector<const char *> &terms)
{
    BRWRecipeSearchIndex &index = BRWRecipeSearchIndex::sharedInstance();
    index.invalidate();
    index.buildNow();
    WorkerThreads::waitForWrites(); // the texts kept for the next run
    QStringList found;
    for (const char *term : terms) {
        QStringList of;
        for (int n = 0; n < uuids.size(); ++n)
            if (index.matches(uuids[n], QString(), words(term), false))
                of << QString::number(n);
        found << QStringLiteral("%1: %2").arg(QString::fromUtf8(term), of.join(QLatin1Char(',')));
    }
    return found;
}

QString keptPath()
{
    return BRWRecipeSearchTextsFile::pathBeside(BRWCoreDataModel::sharedInstance().storePath());
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The texts kept beside the store find what the archives find, names (as the listing holds them)
// and case included, and a recipe is found by its new name only once renamed.
TEST_F(RecipeSearchIndex, KeptTextsFindWhatTheArchivesFind)
{
    Value pale = storedRecipe("Harvest Pale");
    pale.set("Notes", "Dry hopped with Cascade");
    pale.set("HopIngredients", Value::array({ Value::dictionary({ { "Variety", "East Kent Goldings" } }) }));
    recipes.updateRecipe(pale);
    Value dunkel = storedRecipe(QStringLiteral("ÉCLAIR Dunkel"));
    dunkel.set("YeastIngredients", Value::array({ Value::dictionary({ { "Name", "Bräu Lager" } }) }));
    recipes.updateRecipe(dunkel);
    Value plain = storedRecipe("Plain");
    const QStringList uuids { pale["UUID"].toString(), dunkel["UUID"].toString(), plain["UUID"].toString() };
    const std::vector<const char *> terms { "harvest cascade", "GOLDINGS kent", "éclair", "bräu dunkel",
        "plain", "a", "porter" };
    const QStringList expected { "harvest cascade: 0", "GOLDINGS kent: 0", "éclair: 1", "bräu dunkel: 1",
        "plain: 2", "a: 0,1,2", "porter: " };

    QFile::remove(keptPath());
    EXPECT_EQ(foundByColdIndex(uuids, terms), expected); // every archive decoded
    const QByteArray written = fileBytes(keptPath());
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(foundByColdIndex(uuids, terms), expected); // every recipe's texts kept
    EXPECT_EQ(fileBytes(keptPath()), written) << "a file that holds every recipe stands";

    plain.set("RecipeTitle", "Renamed Porter");
    recipes.updateRecipe(plain);
    EXPECT_EQ(foundByColdIndex(uuids, { "plain", "renamed porter" }),
        QStringList({ "plain: ", "renamed porter: 2" }));
}

// The texts kept for an archive are what a later run searches, without decoding it; a file that
// is not whole, of other style lists or not one at all is read as missing, and made anew.
TEST_F(RecipeSearchIndex, KeptTextsStandForTheArchiveTheyCameFrom)
{
    Value pale = storedRecipe("Harvest Pale");
    pale.set("Notes", "Dry hopped with Cascade");
    recipes.updateRecipe(pale);
    const QStringList uuids { pale["UUID"].toString() };
    StoreContext *context = BRWCoreDataModel::sharedInstance().mainObjectContext();
    const QByteArray archive
        = BRWRecipeEntities::recipeWithUUID(uuids[0], context)->value(QStringLiteral("data")).toData();
    const QByteArray stamp = BRWRecipeSearchTextsFile::styleStamp();
    const auto keptOnly = [&](const QByteArray &keptStamp) {
        return BRWRecipeSearchTextsFile::write(keptPath(), keptStamp,
            { { StoreDigest::of(archive), { BRWRecipeSearchTextsFile::NameAndRest, "kept only" } } });
    };
    ASSERT_TRUE(keptOnly(stamp));
    EXPECT_EQ(foundByColdIndex(uuids, { "kept only", "harvest pale", "cascade" }),
        QStringList({ "kept only: 0", "harvest pale: 0", "cascade: " }));

    ASSERT_TRUE(keptOnly(stamp));
    const QByteArray whole = fileBytes(keptPath());
    const struct {
        const char *damage;
        QByteArray bytes;
    } files[] = {
        { "short by a byte", whole.chopped(1) },
        { "a byte more", whole + "x" },
        { "another magic", "ZYMSRCH2" + whole.mid(8) },
        { "more entries than it holds", whole.left(32) + QByteArray("\xff\xff\xff\x0f", 4) + whole.mid(36) },
        { "not one at all", QByteArray(40, 'z') },
        { "empty", QByteArray() },
    };
    for (const auto &file : files) {
        QFile out(keptPath());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(file.bytes);
        out.close();
        EXPECT_EQ(
            foundByColdIndex(uuids, { "kept only", "cascade" }), QStringList({ "kept only: ", "cascade: 0" }))
            << file.damage;
        BRWRecipeSearchTextsFile remade;
        EXPECT_TRUE(remade.read(keptPath(), stamp)) << file.damage;
        EXPECT_EQ(remade.size(), 1) << file.damage;
    }
    ASSERT_TRUE(keptOnly(QByteArray(StoreDigest::Size, '\0')));
    EXPECT_EQ(
        foundByColdIndex(uuids, { "kept only", "cascade" }), QStringList({ "kept only: ", "cascade: 0" }))
        << "other style lists";
}

// The texts kept ahead, as once an import has ended, are all that a following search needs: it
// decodes no archive, and so leaves the file as it found it. A run told to stop (a quit) writes
// nothing, and one whose file lacks fewer recipes than asked leaves them to the search.
TEST_F(RecipeSearchIndex, TextsKeptAheadLeaveTheSearchNothingToDecode)
{
    Value pale = storedRecipe("Harvest Pale");
    pale.set("Notes", "Dry hopped with Cascade");
    recipes.updateRecipe(pale);
    Value dunkel = storedRecipe(QStringLiteral("ÉCLAIR Dunkel"));
    dunkel.set("YeastIngredients", Value::array({ Value::dictionary({ { "Name", "Bräu Lager" } }) }));
    recipes.updateRecipe(dunkel);
    const QStringList uuids { pale["UUID"].toString(), dunkel["UUID"].toString() };
    QFile::remove(keptPath());
    const std::unique_ptr<StoreContext> reader = BRWCoreDataModel::sharedInstance().newReadOnlyContext();
    ASSERT_TRUE(reader);

    const std::atomic<bool> stopped { true };
    EXPECT_FALSE(BRWRecipeSearchIndex::keepTextsAhead(*reader, 1, stopped));
    const std::atomic<bool> going { false };
    EXPECT_FALSE(BRWRecipeSearchIndex::keepTextsAhead(*reader, 3, going)) << "two lacking of three asked";
    WorkerThreads::waitForWrites();
    EXPECT_FALSE(QFile::exists(keptPath()));

    EXPECT_TRUE(BRWRecipeSearchIndex::keepTextsAhead(*reader, 2, going));
    WorkerThreads::waitForWrites();
    // A file written again is a new one, of this moment.
    const QDateTime longAgo = QDateTime::fromSecsSinceEpoch(1000000000);
    {
        QFile file(keptPath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(foundByColdIndex(uuids, { "harvest cascade", "bräu dunkel", "a", "porter" }),
        QStringList({ "harvest cascade: 0", "bräu dunkel: 1", "a: 0,1", "porter: " }));
    EXPECT_EQ(QFileInfo(keptPath()).lastModified(), longAgo) << "the search decoded an archive";
    EXPECT_FALSE(BRWRecipeSearchIndex::keepTextsAhead(*reader, 1, going)) << "none lacking";

    // Started and stopped at once, as at a quit: the stop returns once the run has ended.
    QFile::remove(keptPath());
    BRWRecipeSearchTextsAhead::startNow(1);
    BRWRecipeSearchTextsAhead::stop();
    WorkerThreads::waitForStartedJobs();
    WorkerThreads::waitForWrites();
    EXPECT_EQ(foundByColdIndex(uuids, { "harvest cascade" }), QStringList({ "harvest cascade: 0" }));
}

// The file as written an entry at a time is laid out byte for byte as read, its count of entries
// written last; a writer left uncommitted, or given a digest that is not one, leaves the file as
// it was and nothing beside it, and one given a stamp that is not one removes it.
TEST_F(RecipeSearchIndex, AFileWrittenAnEntryAtATimeIsReplacedOnlyWhole)
{
    using File = BRWRecipeSearchTextsFile;
    const QString path = keptPath();
    const QByteArray stamp(StoreDigest::Size, 's');
    const QByteArray a(StoreDigest::Size, 'a'), b(StoreDigest::Size, 'b');
    // "ZYMSRCH1", the stamp, 2 entries; a: form 2, 3 bytes "abc"; b: form 0, no bytes.
    const QByteArray expected = "ZYMSRCH1" + stamp + QByteArray("\x02\0\0\0", 4) + a
        + QByteArray("\x02\x03\0\0\0abc", 8) + b + QByteArray("\0\0\0\0\0", 5);
    const QByteArray old
        = "ZYMSRCH1" + stamp + QByteArray("\x01\0\0\0", 4) + a + QByteArray("\x01\0\0\0\0", 5);
    const struct {
        const char *how;
        QByteArray stamp;
        QByteArray secondDigest;
        bool commit;
        QByteArray after; // null: no file
    } cases[] = {
        { "committed", stamp, b, true, expected },
        { "left uncommitted", stamp, b, false, old },
        { "a digest that is not one", stamp, "short", true, old },
        { "a stamp that is not one", "short", b, true, QByteArray() },
    };
    for (const auto &c : cases) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(old);
        out.close();
        {
            File::Writer writer(path, c.stamp);
            writer.append(a, File::NameAndRest, "abc");
            writer.append(c.secondDigest, File::NoRecipe, {});
            EXPECT_EQ(c.commit && writer.commit(), c.after == expected) << c.how;
        }
        EXPECT_EQ(QFile::exists(path), !c.after.isNull()) << c.how;
        EXPECT_EQ(fileBytes(path), c.after) << c.how;
        EXPECT_EQ(QFileInfo(path).dir().entryList(QDir::Files).filter(QFileInfo(path).fileName()),
            QStringList(c.after.isNull() ? QStringList() : QStringList { QFileInfo(path).fileName() }))
            << c.how << ": nothing left beside it";
    }
    // The whole file at once is the same bytes, and what it says is read back.
    ASSERT_TRUE(
        File::write(path, stamp, { { a, { File::NameAndRest, "abc" } }, { b, { File::NoRecipe, {} } } }));
    EXPECT_EQ(fileBytes(path), expected);
    File read;
    ASSERT_TRUE(read.read(path, stamp));
    ASSERT_TRUE(read.find(a) && read.find(b));
    EXPECT_EQ(read.find(a)->form, File::NameAndRest);
    EXPECT_EQ(read.find(a)->rest, QByteArrayView("abc"));
    EXPECT_EQ(read.find(b)->form, File::NoRecipe);
    EXPECT_EQ(File::claimedEntries(path, stamp), 2);
}

// Kept ahead over more recipes than it decodes at a time, the file holds each recipe's texts once,
// and carries over what the file it replaces kept of a recipe without decoding it again; a run told
// to stop leaves that file as it was.
TEST_F(RecipeSearchIndex, TextsKeptAheadAPortionAtATimeHoldEveryRecipe)
{
    using File = BRWRecipeSearchTextsFile;
    StoreContext *context = BRWCoreDataModel::sharedInstance().mainObjectContext();
    const Value blank = recipes.createRecipe();
    constexpr int Many = 2200; // more than a portion of the run (2,048)
    for (int n = 0; n < Many; ++n) {
        Value recipe = blank.mutableCopy();
        recipe.set("UUID", QStringLiteral("E1000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
        recipe.set("RecipeTitle", QStringLiteral("Kept %1").arg(n));
        recipe.set("Notes", QStringLiteral("Note %1").arg(n, 4, 10, QLatin1Char('0')));
        context->insert<BRWRecipeEntity>(QStringLiteral("BRWRecipeEntity"))
            ->updateWithDictionaryRepresentation(recipe);
    }
    ASSERT_TRUE(BRWCoreDataModel::sharedInstance().save());
    const auto archiveOf = [&](int n) {
        return BRWRecipeEntities::recipeWithUUID(
            QStringLiteral("E1000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')), context)
            ->value(QStringLiteral("data"))
            .toData();
    };
    // A file of one recipe's texts, and not what its archive gives.
    const QByteArray stamp = File::styleStamp();
    ASSERT_TRUE(File::write(
        keptPath(), stamp, { { StoreDigest::of(archiveOf(7)), { File::NameAndRest, "kept only" } } }));
    const QByteArray old = fileBytes(keptPath());
    const std::unique_ptr<StoreContext> reader = BRWCoreDataModel::sharedInstance().newReadOnlyContext();
    ASSERT_TRUE(reader);

    const std::atomic<bool> stopped { true };
    EXPECT_FALSE(BRWRecipeSearchIndex::keepTextsAhead(*reader, 1, stopped));
    EXPECT_EQ(fileBytes(keptPath()), old) << "stopped";

    const std::atomic<bool> going { false };
    ASSERT_TRUE(BRWRecipeSearchIndex::keepTextsAhead(*reader, 1, going));
    File kept;
    ASSERT_TRUE(kept.read(keptPath(), stamp));
    EXPECT_EQ(kept.size(), Many + 1);
    EXPECT_EQ(File::claimedEntries(keptPath(), stamp), Many + 1) << "each archive once";
    for (int n = 0; n < Many; ++n) {
        const File::Found *found = kept.find(StoreDigest::of(archiveOf(n)));
        ASSERT_TRUE(found) << n;
        ASSERT_EQ(found->form, File::NameAndRest) << n;
        const QByteArray note
            = n == 7 ? "kept only" : QStringLiteral("note %1").arg(n, 4, 10, QLatin1Char('0')).toUtf8();
        EXPECT_TRUE(found->rest.toByteArray().split('\n').contains(note)) << n;
    }
}

// A search index build over more recipes than a thread packs at a time writes the file with each
// recipe's texts once, as found, and carries over what the file it replaces kept of a recipe (even
// texts after a name alone, as another writer may leave them), but not of an archive no longer
// stored.
TEST_F(RecipeSearchIndex, TextsKeptByABuildHoldEveryRecipeOnce)
{
    using File = BRWRecipeSearchTextsFile;
    StoreContext *context = BRWCoreDataModel::sharedInstance().mainObjectContext();
    const Value blank = recipes.createRecipe();
    constexpr int Many = 1100; // more than a thread packs at a time (1,024)
    const auto uuidOf
        = [](int n) { return QStringLiteral("B1000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')); };
    QStringList uuids;
    for (int n = 0; n < Many; ++n) {
        Value recipe = blank.mutableCopy();
        recipe.set("UUID", uuidOf(n));
        recipe.set("RecipeTitle", QStringLiteral("Built %1").arg(n));
        recipe.set("Notes", QStringLiteral("Note %1").arg(n, 4, 10, QLatin1Char('0')));
        context->insert<BRWRecipeEntity>(QStringLiteral("BRWRecipeEntity"))
            ->updateWithDictionaryRepresentation(recipe);
        uuids << uuidOf(n);
    }
    ASSERT_TRUE(BRWCoreDataModel::sharedInstance().save());
    const auto digestOf = [&](int n) {
        return StoreDigest::of(
            BRWRecipeEntities::recipeWithUUID(uuidOf(n), context)->value(QStringLiteral("data")).toData());
    };
    const QByteArray stamp = File::styleStamp();
    ASSERT_TRUE(File::write(keptPath(), stamp,
        { { digestOf(7), { File::NameAndRest, "kept only" } }, { digestOf(9), { File::NameAlone, "odd" } },
            { QByteArray(StoreDigest::Size, 'x'), { File::NameAndRest, "gone" } } }));

    EXPECT_EQ(foundByColdIndex(uuids, { "kept only", "note 1099", "note 0009", "note 0500", "odd" }),
        QStringList({ "kept only: 7", "note 1099: 1099", "note 0009: ", "note 0500: 500", "odd: " }));
    File kept;
    ASSERT_TRUE(kept.read(keptPath(), stamp));
    EXPECT_EQ(File::claimedEntries(keptPath(), stamp), kept.size()) << "each archive once";
    EXPECT_EQ(kept.size(), Many + 1) << "and the blank recipe made first";
    EXPECT_FALSE(kept.find(QByteArray(StoreDigest::Size, 'x'))) << "gone";
    for (int n = 0; n < Many; ++n) {
        const File::Found *found = kept.find(digestOf(n));
        ASSERT_TRUE(found) << n;
        if (n == 9) {
            EXPECT_EQ(found->form, File::NameAlone);
            EXPECT_EQ(found->rest, QByteArrayView("odd"));
            continue;
        }
        ASSERT_EQ(found->form, File::NameAndRest) << n;
        const QByteArray note
            = n == 7 ? "kept only" : QStringLiteral("note %1").arg(n, 4, 10, QLatin1Char('0')).toUtf8();
        EXPECT_TRUE(found->rest.toByteArray().split('\n').contains(note)) << n;
        EXPECT_FALSE(found->rest.toByteArray().contains("built")) << n << ": the name is not kept";
    }
}
