// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecipeStoreFixture.h"

#include "recipes/BRWImageEntity.h"
#include "recipes/BRWRecipeEntities.h"
#include "recipes/BRWRecipeImages.h"
#include "store/BRWCoreDataModel.h"

#include <QDir>
#include <QFile>

namespace
{

// Pictures of recipes and batches are stored, listed, removed and cleaned up here against a real
// store and a real folder. Each picture is filled with one colour in memory, reduced to a large
// image and a thumbnail, and stored under its owner's identity as two files, so expected file
// counts are twice the number of pictures. Store and folder are checked separately, because a
// removed picture leaves its owner's list at once while its files stay for as long as the undo
// history could bring it back.
QImage picture(int width, int height, QColor colour = Qt::darkRed)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Both stored sizes come from one 1200 x 800 original, so a stored picture measures 600 x 400 and
// 128 x 86. The result of the store call is passed on, which lets tests expect a refusal as well
// as a success.
bool addPicture(BRWRecipeImages &recipeImages, const QString &owner, QColor colour = Qt::darkRed)
{
    const QImage original = picture(1200, 800, colour);
    return recipeImages.addThumbnailImage(BRWRecipeImages::thumbnailFromImage(original),
        BRWRecipeImages::sizedLargeImageFromImage(original), owner);
}

using RecipeImages = RecipeStoreTest;

} // namespace

TEST(RecipeImageSizes, LongerSideIsLimitedAndSmallPicturesKeptAsTheyAre)
{
    // The longer side is brought down to 600 or 128 and the other follows in proportion. For 300 x
    // 900 the large image is 300 * 600 / 900 = 200 wide, and the thumbnail 300 * 128 / 900 =
    // 42.67, so 43.
    struct Case {
        int w, h;
        QSize large, thumbnail;
    };
    // Fractional sides are rounded up to whole pixels (128 x 85.33 becomes 128 x 86).
    const Case cases[] = {
        { 1200, 800, { 600, 400 }, { 128, 86 } },
        { 300, 900, { 200, 600 }, { 43, 128 } },
        { 1000, 1000, { 600, 600 }, { 128, 128 } },
        { 100, 50, { 100, 50 }, { 100, 50 } },
    };
    for (const Case &c : cases) {
        const QImage original = picture(c.w, c.h);
        EXPECT_EQ(BRWRecipeImages::sizedLargeImageFromImage(original).size(), c.large) << c.w << "x" << c.h;
        EXPECT_EQ(BRWRecipeImages::thumbnailFromImage(original).size(), c.thumbnail) << c.w << "x" << c.h;
    }
    // A null image encodes to no bytes, so an empty result is how a caller notices that there is
    // nothing to write.
    EXPECT_TRUE(BRWRecipeImages::dataFromImage(QImage()).isEmpty());
}

TEST(RecipeImagePaths, OnlyCanonicalIdentitiesNameFiles)
{
    // Hex digits count in either case.
    for (const char *uuid :
        { "C0000000-0000-4000-8000-000000000001", "c0ffee00-0000-4000-8000-00000000abcd" })
        EXPECT_TRUE(BRWRecipeImages::isCanonicalUUID(uuid)) << uuid;
    // Each string breaks the form in its own way: empty, a relative path, a last group of 11
    // digits instead of 12, an underscore for a dash, a G that is no hex digit, and a slash within
    // the right length. Identities become file names, so a separator let through would lead out of
    // the images folder.
    for (const char *uuid : { "", "../../etc/passwd", "C0000000-0000-4000-8000-00000000000",
             "C0000000_0000-4000-8000-000000000001", "C0000000-0000-4000-8000-00000000000G",
             "/C000000-0000-4000-8000-000000000001" })
        EXPECT_FALSE(BRWRecipeImages::isCanonicalUUID(uuid)) << uuid;
}

TEST_F(RecipeImages, PicturesComeBackInOrderAndRemovalRenumbers)
{
    const QString owner = storedRecipe("Saison")["UUID"].toString();
    // A different colour for each picture lets one pixel tell later which picture sits at which
    // index.
    for (QColor colour : { Qt::red, Qt::green, Qt::blue })
        ASSERT_TRUE(addPicture(recipeImages, owner, colour));
    EXPECT_EQ(undo().undoActionName(), "Add Image");
    const QStringList uuids = recipeImages.imageUUIDsForItemWithUUID(owner);
    ASSERT_EQ(uuids.size(), 3);
    EXPECT_EQ(imageFiles().size(), 6);
    EXPECT_EQ(recipeImages.largeImageAtIndex(1, owner).pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(recipeImages.largeImageAtIndex(0, owner).size(), QSize(600, 400));
    EXPECT_EQ(recipeImages.thumbnailImageWithUUID(uuids[0]).size(), QSize(128, 86));
    // Index 3 is one past the last picture and gives a null image.
    EXPECT_TRUE(recipeImages.largeImageAtIndex(3, owner).isNull());
    EXPECT_EQ(recipeImages.orderedImageDataForItemWithUUID(owner).size(), 3u);

    // Taking out the middle picture closes the gap: the third one moves from index 2 to index 1,
    // while the identities stay the same.
    EXPECT_TRUE(recipeImages.removeImageWithUUID(uuids[1]));
    EXPECT_EQ(undo().undoActionName(), "Remove Image");
    EXPECT_EQ(recipeImages.imageUUIDsForItemWithUUID(owner), QStringList({ uuids[0], uuids[2] }));
    const auto entities = recipeImages.orderedImageEntitiesForItemWithUUID(owner);
    EXPECT_EQ(entities[0]->index(), 0);
    EXPECT_EQ(entities[1]->index(), 1);

    // Removals that find nothing must not add an undo step. Two pictures are left here, so index 2
    // is already out of range.
    const int undoable = undo().undoCount();
    EXPECT_FALSE(recipeImages.removeImageWithUUID("C0000000-0000-4000-8000-0000000000FF"));
    EXPECT_FALSE(recipeImages.removeImageAtIndex(2, owner));
    EXPECT_EQ(undo().undoCount(), undoable);
}

TEST_F(RecipeImages, UndoingARemovalBringsThePictureBackUntilTheHistoryDropsIt)
{
    const QString owner = storedRecipe("Kölsch")["UUID"].toString();
    ASSERT_TRUE(addPicture(recipeImages, owner));
    // The identity is read before the removal, since the owner's list no longer gives it
    // afterwards.
    const QString uuid = recipeImages.imageUUIDsForItemWithUUID(owner).front();

    EXPECT_TRUE(recipeImages.removeImageAtIndex(0, owner));
    EXPECT_TRUE(recipeImages.imageUUIDsForItemWithUUID(owner).isEmpty());
    EXPECT_TRUE(QFile::exists(recipeImages.pathForLargeImageWithUUID(uuid))); // kept while undoable
    undo().undo();
    EXPECT_EQ(recipeImages.imageUUIDsForItemWithUUID(owner), QStringList({ uuid }));
    EXPECT_FALSE(recipeImages.largeImageWithUUID(uuid).isNull());
    // A redone removal can be undone again, so the files have to survive the redo too.
    undo().redo();
    EXPECT_TRUE(QFile::exists(recipeImages.pathForThumbnailImageWithUUID(uuid)));

    // Once the removal can no longer be undone, its files go.
    undo().removeAllActions();
    EXPECT_FALSE(QFile::exists(recipeImages.pathForLargeImageWithUUID(uuid)));
    EXPECT_FALSE(QFile::exists(recipeImages.pathForThumbnailImageWithUUID(uuid)));
}

TEST_F(RecipeImages, AddingRefusesUnknownOwnersAndFailuresLeaveNothingBehind)
{
    const QString owner = storedRecipe("Gose")["UUID"].toString();
    const int undoable = undo().undoCount();
    EXPECT_FALSE(addPicture(recipeImages, "C0000000-0000-4000-8000-0000000000FF"));
    // One null half refuses the whole picture, although the large image and the owner are good;
    // otherwise a single file without its partner would be left.
    EXPECT_FALSE(recipeImages.addThumbnailImage(QImage(), picture(10, 10), owner));
    EXPECT_TRUE(imageFiles().isEmpty());

    // The images folder cannot be written: no, and no entity.
    const QString folder = imagesFolder();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // A plain file in the folder's place makes every write below that path fail, without depending
    // on file permissions.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(addPicture(recipeImages, owner));
    QFile::remove(folder);
    EXPECT_EQ(undo().undoCount(), undoable);
    EXPECT_TRUE(recipeImages.imageUUIDsForItemWithUUID(owner).isEmpty());
    // Folder and blocker are both gone by now, so this succeeds only if adding a picture creates
    // the folder again.
    EXPECT_TRUE(addPicture(recipeImages, owner));
}

TEST_F(RecipeImages, APictureMissingAFileIsDroppedWhole)
{
    const QString owner = storedRecipe("Dunkel")["UUID"].toString();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(addPicture(recipeImages, owner));
    const QStringList uuids = recipeImages.imageUUIDsForItemWithUUID(owner);
    // Only the thumbnail is deleted. Listing the pictures is what notices the gap: it leaves the
    // damaged picture out and also deletes the large file that remained.
    QFile::remove(recipeImages.pathForThumbnailImageWithUUID(uuids[0]));
    EXPECT_EQ(recipeImages.imageUUIDsForItemWithUUID(owner), QStringList({ uuids[1], uuids[2] }));
    EXPECT_FALSE(QFile::exists(recipeImages.pathForLargeImageWithUUID(uuids[0])));
}

TEST_F(RecipeImages, DeletingARecipeTakesItsBatchesAndPictures)
{
    const QString owner = storedRecipe("Bock")["UUID"].toString();
    const QString batch = batchCreation.addBatchToRecipeWithUUID(owner)["UUID"].toString();
    ASSERT_TRUE(addPicture(recipeImages, owner));
    ASSERT_TRUE(addPicture(recipeImages, batch));
    // Read while the batch still exists, because the picture can only be looked up by its own
    // identity once the recipe is deleted.
    const QString batchPicture = recipeImages.imageUUIDsForItemWithUUID(batch).front();
    recipes.removeRecipeWithUUID(owner);
    EXPECT_TRUE(recipes.batchWithUUID(batch).isNull());
    EXPECT_EQ(BRWRecipeEntities::imageWithUUID(batchPicture), nullptr);
    EXPECT_EQ(imageFiles().size(), 4); // still undoable
    // A single undo brings back the recipe, its batch and the batch's picture together.
    undo().undo();
    EXPECT_EQ(recipeImages.imageUUIDsForItemWithUUID(batch), QStringList({ batchPicture }));
    undo().redo();
    undo().removeAllActions();
    EXPECT_TRUE(imageFiles().isEmpty());
}

TEST_F(RecipeImages, QuittingReleasesTheFilesTheUndoHistoryKept)
{
    // A removed picture, a picture of a deleted batch and an undone addition: nothing can bring
    // them back once the program quits.
    const QString owner = storedRecipe("Porter")["UUID"].toString();
    const QString batch = batchCreation.addBatchToRecipeWithUUID(owner)["UUID"].toString();
    ASSERT_TRUE(addPicture(recipeImages, owner));
    ASSERT_TRUE(addPicture(recipeImages, owner));
    ASSERT_TRUE(addPicture(recipeImages, batch));
    // The second of two pictures; removing index 0 below leaves it as the only one still stored at
    // the end.
    const QString kept = recipeImages.imageUUIDsForItemWithUUID(owner).back();
    EXPECT_TRUE(recipeImages.removeImageAtIndex(0, owner));
    recipes.removeBatchWithUUID(batch);
    ASSERT_TRUE(addPicture(recipeImages, owner));
    undo().undo();
    // Four pictures with two files each: the kept one, the removed one, the deleted batch's and
    // the one whose addition was undone.
    EXPECT_EQ(imageFiles().size(), 8);

    EXPECT_TRUE(BRWCoreDataModel::sharedInstance().saveAndClose());
    EXPECT_EQ(BRWCoreDataModel::sharedInstance().existingMainObjectContext(), nullptr);
    EXPECT_EQ(imageFiles(), QStringList({ kept + "-large", kept + "-thumbnail" }));
}

TEST_F(RecipeImages, FilesThatNoStoredPictureNamesAreRemovedAtLaunch)
{
    const QString owner = storedRecipe("Stout")["UUID"].toString();
    ASSERT_TRUE(addPicture(recipeImages, owner));
    const QString kept = recipeImages.imageUUIDsForItemWithUUID(owner).front();
    const QDir folder(BRWCoreDataModel::sharedInstance().imagesFolderPath());
    const QString orphan = QStringLiteral("C0000000-0000-4000-8000-00000000ABCD");
    // Left by a session that ended before it could release them, and files that are not pictures.
    for (const QString &name : { orphan + "-large", orphan + "-thumbnail", QStringLiteral("notes.txt"),
             QStringLiteral("C0000000-0000-4000-8000-00000000ABC-large"), orphan + "-large.png" }) {
        // The file object goes out of scope on each pass, which closes it and writes its content
        // out before the cleanup runs.
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // Only the orphan's two files match a full identity followed by exactly "-large" or
    // "-thumbnail". The identity ending in ABC is one digit short and the .png name has something
    // after the suffix, so both stay.
    EXPECT_EQ(recipeImages.removeUnreferencedImageFiles(), 2);
    QStringList expected { kept + "-large", kept + "-thumbnail", QStringLiteral("notes.txt"),
        QStringLiteral("C0000000-0000-4000-8000-00000000ABC-large"), orphan + "-large.png" };
    // Both lists are sorted so that the comparison doesn't depend on the order in which the names
    // were written down.
    expected.sort();
    QStringList left = folder.entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, expected);
    EXPECT_FALSE(recipeImages.largeImageWithUUID(kept).isNull());
}
