// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of a batch in the images cell: sizes stored, bad files refused with nothing left behind,
// removal undone with its files still there.
#include "EditorFixture.h"

#include "editor/BRWImagesCellController.h"
#include "editor/BRWItemEditorDetailViewController.h"
#include "platform/ReadablePaths.h"
#include "platform/UndoManager.h"
#include "recipes/BRWRecipeImages.h"
#include "recipes/BRWRecipes.h"
#include "store/BRWCoreDataModel.h"
#include "support/HostileFiles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QListWidget>
#include <QTemporaryDir>

namespace
{

// Drives the images cell of an editor opened on the fixture's batch and compares three views of
// the result: the cell's items, the identifiers the store lists for the batch, and the files on
// disk. Pictures are generated into a temporary folder, handed to addImageFromFile by path, and
// judged by the message returned, where an empty string means the picture was added. The editor is
// built after the base SetUp has made the batch, and is destroyed before the base TearDown resets
// the store.
class ImagesCell : public EditorFixture
{
protected:
    // Bound when the test object is constructed, which is before SetUp runs, so the tests depend
    // on the store's reset keeping this same object.
    BRWRecipeImages &images = BRWRecipes::sharedInstance().recipeImages();

    void SetUp() override
    {
        EditorFixture::SetUp();
        editor = std::make_unique<BRWItemEditorDetailViewController>(nullptr);
        editor->setUuid(batchUUID);
        cell = editor->findChild<BRWImagesCellController *>();
        ASSERT_NE(cell, nullptr);
    }
    void TearDown() override
    {
        // Observations end first, then the editor goes, and the base class resets the store last,
        // so that no editor is left watching data that is being reset.
        editor->removeObservations();
        editor.reset();
        EditorFixture::TearDown();
    }
    QString photo(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkYellow);
        // The size is part of the name, so pictures of different sizes can exist side by side;
        // asking twice for one size writes the same file again.
        const QString path = folder.filePath(QStringLiteral("photo-%1x%2.png").arg(width).arg(height));
        image.save(path);
        return path;
    }
    QStringList imageFiles() const
    {
        QStringList files;
        // Two paths for each picture the store lists at the moment of the call, so a removed
        // picture no longer contributes its paths.
        for (const QString &uuid : images.imageUUIDsForItemWithUUID(batchUUID))
            files << images.pathForLargeImageWithUUID(uuid) << images.pathForThumbnailImageWithUUID(uuid);
        return files;
    }

    QTemporaryDir folder;
    std::unique_ptr<BRWItemEditorDetailViewController> editor;
    BRWImagesCellController *cell = nullptr;
};

TEST_F(ImagesCell, APhotographIsStoredAtBothSizes)
{
    EXPECT_EQ(cell->addImageFromFile(photo(1200, 900)), QString());
    ASSERT_EQ(cell->items().size(), 1);
    // Both sizes keep the 4:3 shape: 1200 x 900 halves to 600 x 450, and at a width of 128 the
    // height is 900 x 128 / 1200 = 96.
    EXPECT_EQ(images.largeImageWithUUID(cell->items()[0]).size(), QSize(600, 450));
    EXPECT_EQ(images.thumbnailImageWithUUID(cell->items()[0]).size(), QSize(128, 96));
    // A small picture is not enlarged.
    EXPECT_EQ(cell->addImageFromFile(photo(100, 50)), QString());
    ASSERT_EQ(cell->items().size(), 2);
    EXPECT_EQ(images.largeImageWithUUID(cell->items()[1]).size(), QSize(100, 50));
}

TEST_F(ImagesCell, ALargePictureIsReadScaledDownAndOneBeyondTheBoundIsRefusedSayingIt)
{
    // The decoder's own allocation limit, lowered, stands for a picture of 12,000 x 9,000 pixels
    // (432 MB decoded) against Qt's usual 256 MB.
    const int limit = QImageReader::allocationLimit();
    // The limit is in megabytes. Decoded whole at four bytes a pixel, 2400 x 1800 takes about 16.5
    // MB and would fail under 8, while 600 x 450 needs about 1 MB.
    QImageReader::setAllocationLimit(8);
    EXPECT_EQ(cell->addImageFromFile(photo(2400, 1800)), QString());
    // Adding a picture must not get round the limit by raising it and leaving it raised.
    EXPECT_EQ(QImageReader::allocationLimit(), 8);
    // The limit is static, shared by the whole process, so it is put back for the tests that
    // follow.
    QImageReader::setAllocationLimit(limit);
    ASSERT_EQ(cell->items().size(), 1);
    EXPECT_EQ(images.largeImageWithUUID(cell->items()[0]).size(), QSize(600, 450));

    // 20,000 x 7,000 is 140 megapixels: refused from its header, the bound said.
    QImage wide(20000, 7000, QImage::Format_Mono);
    // At one bit a pixel this image takes 20,000 x 7,000 / 8 = 17.5 MB, so the test can build what
    // the cell has to refuse.
    wide.fill(0);
    const QString path = folder.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(wide.save(path));
    const QString refusal = cell->addImageFromFile(path);
    EXPECT_TRUE(refusal.contains(QStringLiteral("more than the 120 million"))) << refusal.toStdString();
    EXPECT_EQ(cell->items().size(), 1);
}

TEST_F(ImagesCell, BadFilesAreRefusedWithAMessageAndLeaveNothing)
{
    // Only the folder of this path is used, so the identifier need not belong to a picture.
    const QString dataFolder
        = QFileInfo(images.pathForLargeImageWithUUID(QStringLiteral("00000000-0000-0000-0000-000000000000")))
              .absolutePath();
    const int filesBefore = QDir(dataFolder).entryList(QDir::Files).size();
    QFile text(folder.filePath(QStringLiteral("notes.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not a picture");
    text.close();
    QFile huge(folder.filePath(QStringLiteral("huge.png")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // resize gives the file a length of 209,715,200 bytes without the test holding that much in
    // memory.
    ASSERT_TRUE(huge.resize(200LL * 1024 * 1024));
    huge.close();
    // A picture that draws a file of the disk in, and a JPEG of 3,000 scans more than it needs.
    const QString local = folder.filePath(QStringLiteral("local.png"));
    ASSERT_TRUE(HostileFiles::photo().save(local));
    const struct {
        const char *name;
        QByteArray bytes;
        const char *refusal;
    } hostile[] = {
        { "drawing.svg", HostileFiles::svgShowing(local), "it is not a picture that can be read" },
        { "scans.jpg", HostileFiles::jpegWithRepeatedScan(3000),
            "scans, more than the 64 a picture may have" },
    };
    for (const auto &h : hostile) {
        QFile file(folder.filePath(QString::fromLatin1(h.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(h.bytes);
        file.close();
        const QString refusal = cell->addImageFromFile(file.fileName());
        EXPECT_TRUE(refusal.contains(QString::fromLatin1(h.refusal))) << refusal.toStdString();
    }
    // A file whose name is not UTF-8 is named by its bytes, not by the link that reached it.
    const QByteArray nativeFolder = QFile::encodeName(folder.path());
    // The byte 0xFF never occurs in UTF-8, so the name is passed as raw bytes and not as a
    // QString.
    TestSupport::makeNativeEntries(nativeFolder, { "Notes\xff.png" });
    const QString named
        = cell->addImageFromFile(ReadablePaths::forNativePath(nativeFolder + "/Notes\xff.png"));
    TestSupport::removeNativeEntries(nativeFolder, { "Notes\xff.png" });
    EXPECT_TRUE(named.contains(QStringLiteral("\u201cNotes\\xFF.png\u201d was not added")))
        << named.toStdString();
    for (const QString &path :
        { text.fileName(), huge.fileName(), folder.filePath(QStringLiteral("missing.png")) }) {
        SCOPED_TRACE(path.toStdString());
        // For these three a message of some kind is enough; its wording is left open.
        EXPECT_FALSE(cell->addImageFromFile(path).isEmpty());
    }
    EXPECT_TRUE(cell->items().isEmpty());
    EXPECT_TRUE(images.imageUUIDsForItemWithUUID(batchUUID).isEmpty());
    // Counting the folder's files also catches a file written before the refusal and listed by
    // neither the cell nor the store.
    EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files).size(), filesBefore);
}

TEST_F(ImagesCell, ARemovedPictureKeepsItsFilesUntilItCanNoLongerBeUndone)
{
    ASSERT_EQ(cell->addImageFromFile(photo(800, 600)), QString());
    ASSERT_EQ(cell->addImageFromFile(photo(640, 480)), QString());
    const QStringList before = cell->items();
    // Collected before the removal, since afterwards the store would not list the removed
    // picture's files.
    const QStringList files = imageFiles();
    // removeImage works on the selection; with the first picture selected, the second must remain.
    cell->collectionView()->item(0)->setSelected(true);
    cell->removeImage();
    EXPECT_EQ(cell->items(), QStringList { before[1] });
    for (const QString &file : files)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    BRWCoreDataModel::sharedInstance().undoManager()->undo();
    // Deferred work runs before the checks, so a deletion still waiting would show up as a missing
    // picture.
    drainEvents();
    EXPECT_EQ(images.imageUUIDsForItemWithUUID(batchUUID), before);
    EXPECT_FALSE(images.largeImageWithUUID(before[0]).isNull());
}

} // namespace
