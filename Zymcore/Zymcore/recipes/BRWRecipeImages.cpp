// SPDX-License-Identifier: GPL-3.0-or-later
// A picture's files outlive its entity for as long as the undo history can bring the entity back:
// removing a picture (or its owner) hands the files to a keeper in the undo history, which deletes
// them only when that history drops the removal.
#include "recipes/BRWRecipeImages.h"

#include "calculations/ImageResizing.h"
#include "platform/UndoManager.h"
#include "recipes/BRWImageEntity.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeChange.h"
#include "recipes/BRWRecipeEntities.h"
#include "recipes/BRWRecipeEntity.h"
#include "recipes/BRWRecipeServices.h"
#include "store/BRWCoreDataModel.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <optional>

namespace
{

// Scales, encodes, stores and removes pictures, keeping two files on disk in step with one entity
// in the store. Adding writes both files before it inserts the entity; removing deletes the entity
// first and leaves the files to a keeper in the undo history. Lookups by owner go through
// orderedImageEntitiesForItemWithUUID, which drops pictures lacking a file, so reading a list can
// also delete entities. File paths come from the two path methods, whose empty result for an unfit
// UUID stops the work that follows.
QImage sizedToLongerSide(const QImage &image, double longest)
{
    const double w = image.width();
    const double h = image.height();
    if (w <= 0 || h <= 0)
        return image;
    // The longer side is cut to the limit and the other follows the ratio: at 600, 1200 x 900 has
    // ratio 1.33 and becomes 600 x 450, while 900 x 1200 has ratio 0.75 and becomes 450 x 600. A
    // square takes the second branch. Pictures within the limit come back as they are, never
    // enlarged.
    const double ratio = w / h;
    if (ratio > 1) {
        if (w > longest)
            return ImageResizing::resizedImageToSize(image, QSizeF(longest, longest / ratio));
        return image;
    }
    if (h > longest)
        return ImageResizing::resizedImageToSize(image, QSizeF(ratio * longest, longest));
    return image;
}

// QSaveFile writes to a temporary file and puts it in place only on commit, so a failed write
// leaves no half picture under the final name.
bool writeAtomically(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// An empty path, a missing file and one that cannot be opened all give empty bytes, which callers
// take as no picture.
QByteArray readFile(const QString &path)
{
    if (path.isEmpty())
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Keeps a picture's files while the undo history can still bring the picture back. It moves
// between the undo and redo stacks with every undo and redo, knowing whether the picture is
// present; when the history drops it while the picture is gone, the files go too.
struct ImageFileKeeper : std::enable_shared_from_this<ImageFileKeeper> {
    QString largePath;
    QString thumbnailPath;
    bool present = false;

    // Both closures hold the keeper through a shared pointer, so it lives as long as the history
    // holds its registration. Take a removed picture, present false: undo flips it to true and
    // registers again, so dropping that entry leaves the files alone; redo flips it back to false,
    // and a drop then deletes them.
    void registerWith(UndoManager *undo)
    {
        auto self = shared_from_this();
        undo->registerUndo(
            [self, undo] {
                self->present = !self->present;
                self->registerWith(undo);
            },
            [self] {
                if (!self->present) {
                    QFile::remove(self->thumbnailPath);
                    QFile::remove(self->largePath);
                }
            });
    }
};

} // namespace

QImage BRWRecipeImages::thumbnailFromImage(const QImage &image)
{
    return sizedToLongerSide(image, 128);
}

QImage BRWRecipeImages::sizedLargeImageFromImage(const QImage &image)
{
    return sizedToLongerSide(image, 600);
}

bool BRWRecipeImages::isCanonicalUUID(const QString &uuid)
{
    static const QRegularExpression canonical(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    // The length test is needed because $ also matches before a final newline: without it, a UUID
    // followed by a newline would pass with 37 characters.
    return uuid.size() == 36 && canonical.match(uuid).hasMatch();
}

QString BRWRecipeImages::pathForLargeImageWithUUID(const QString &imageUUID)
{
    // The text becomes part of a file name, so anything that could hold a slash or dots is refused
    // before a path is built.
    if (!isCanonicalUUID(imageUUID))
        return QString();
    return BRWCoreDataModel::sharedInstance().imagesFolderPath() + QLatin1Char('/') + imageUUID + "-large";
}

QString BRWRecipeImages::pathForThumbnailImageWithUUID(const QString &imageUUID)
{
    if (!isCanonicalUUID(imageUUID))
        return QString();
    return BRWCoreDataModel::sharedInstance().imagesFolderPath() + QLatin1Char('/') + imageUUID
        + "-thumbnail";
}

QByteArray BRWRecipeImages::dataForLargeImageWithUUID(const QString &imageUUID)
{
    return readFile(pathForLargeImageWithUUID(imageUUID));
}

QByteArray BRWRecipeImages::dataForThumbnailImageWithUUID(const QString &imageUUID)
{
    return readFile(pathForThumbnailImageWithUUID(imageUUID));
}

QImage BRWRecipeImages::largeImageWithUUID(const QString &imageUUID)
{
    return ImageResizing::storedPicture(dataForLargeImageWithUUID(imageUUID));
}

QImage BRWRecipeImages::thumbnailImageWithUUID(const QString &imageUUID)
{
    return ImageResizing::storedPicture(dataForThumbnailImageWithUUID(imageUUID));
}

QByteArray BRWRecipeImages::dataFromImage(const QImage &image)
{
    // Empty bytes stand for failure here and below; addImage gives up on them before it writes a
    // file.
    if (image.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // The writer's quality 80 is zlib's fastest level: a photograph's large copy of 600 x 500 pixels
    // is written in about a quarter of the default's time (38 against 163 ms), at about the same
    // size (479 against 516 KB).
    writer.setQuality(80);
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32_Premultiplied))) {
        qWarning() << "Error" << writer.errorString();
        return QByteArray();
    }
    return bytes;
}

void BRWRecipeImages::removeImageFiles(const QString &imageUUID)
{
    const QString thumbnail = pathForThumbnailImageWithUUID(imageUUID);
    const QString large = pathForLargeImageWithUUID(imageUUID);
    if (!thumbnail.isEmpty())
        QFile::remove(thumbnail);
    if (!large.isEmpty())
        QFile::remove(large);
}

int BRWRecipeImages::removeUnreferencedImageFiles()
{
    StoreContext *context = BRWCoreDataModel::sharedInstance().mainObjectContext();
    if (!context)
        return 0;
    const auto images = context->fetch(QStringLiteral("BRWImageEntity"));
    // A failed fetch must end here: with an empty set of names, every picture file in the folder
    // would look unreferenced and be deleted.
    if (!images)
        return 0;
    QSet<QString> named;
    // Both sides are compared in lower case, so a file whose UUID differs from the entity's only
    // in the case of its letters still counts as named.
    for (StoreObject *object : *images)
        named.insert(static_cast<BRWImageEntity *>(object)->uuid().toLower());

    // The pattern only splits the name into 36 characters and a suffix; isCanonicalUUID then
    // judges those characters. Other files in the folder are passed over.
    static const QRegularExpression pictureFile(QStringLiteral("^(.{36})-(large|thumbnail)$"));
    const QDir folder(BRWCoreDataModel::sharedInstance().imagesFolderPath());
    int removed = 0;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = pictureFile.match(name);
        if (!match.hasMatch() || !isCanonicalUUID(match.captured(1))
            || named.contains(match.captured(1).toLower()))
            continue;
        // Files are counted, not pictures: a picture that left both its files behind adds two.
        if (QFile::remove(folder.filePath(name)))
            ++removed;
    }
    return removed;
}

// The flag tells the state after the change being made: true for a picture just added, false for
// one just removed. It must be called while that change's undo group is open, so that the keeper
// is undone and redone together with the entity.
void BRWRecipeImages::keepImageFilesWhileUndoable(const QString &imageUUID, bool present)
{
    if (!isCanonicalUUID(imageUUID))
        return;
    UndoManager *undo = BRWCoreDataModel::sharedInstance().undoManager();
    if (!undo || !undo->isUndoRegistrationEnabled()) {
        // Nothing can bring a removed picture back: its files go now.
        if (!present)
            removeImageFiles(imageUUID);
        return;
    }
    auto keeper = std::make_shared<ImageFileKeeper>();
    keeper->largePath = pathForLargeImageWithUUID(imageUUID);
    keeper->thumbnailPath = pathForThumbnailImageWithUUID(imageUUID);
    // For an added picture this starts true: undoing the addition flips it to false, and the files
    // go once the redo entry is dropped.
    keeper->present = present;
    keeper->registerWith(undo);
}

// A picture with just one of its files, or with a UUID that gives no path, loses its entity, and a
// file that is left goes at once rather than through a keeper.
std::vector<BRWImageEntity *> BRWRecipeImages::processImageEntitiesRemovingMissing(
    const std::vector<BRWImageEntity *> &images)
{
    std::vector<BRWImageEntity *> kept;
    for (BRWImageEntity *image : images) {
        const QString large = pathForLargeImageWithUUID(image->uuid());
        const QString thumbnail = pathForThumbnailImageWithUUID(image->uuid());
        if (!large.isEmpty() && QFile::exists(large) && QFile::exists(thumbnail)) {
            kept.push_back(image);
            continue;
        }
        // A picture never shows with only one of its files.
        removeImageFiles(image->uuid());
        image->context()->deleteObject(image);
    }
    return kept;
}

std::vector<BRWImageEntity *> BRWRecipeImages::orderedImageEntitiesForItemWithUUID(const QString &itemUUID)
{
    // The UUID may belong to a recipe or a batch; the recipe is tried first. An unknown owner
    // gives an empty list.
    BRWArchivedEntity *owner = BRWRecipeEntities::recipeWithUUID(itemUUID);
    if (!owner)
        owner = BRWRecipeEntities::batchWithUUID(itemUUID);
    if (!owner)
        return {};
    std::vector<BRWImageEntity *> images
        = processImageEntitiesRemovingMissing(owner->children<BRWImageEntity>("images"));
    // The stable sort leaves pictures with equal indexes in the order the owner gave them.
    std::stable_sort(images.begin(), images.end(),
        [](BRWImageEntity *a, BRWImageEntity *b) { return a->index() < b->index(); });
    return images;
}

std::vector<QByteArray> BRWRecipeImages::orderedImageDataForItemWithUUID(const QString &itemUUID)
{
    std::vector<QByteArray> data;
    for (BRWImageEntity *image : orderedImageEntitiesForItemWithUUID(itemUUID)) {
        QByteArray bytes = dataForLargeImageWithUUID(image->uuid());
        // A large file that cannot be read is left out, so positions here need not match those of
        // imageUUIDsForItemWithUUID.
        if (!bytes.isEmpty())
            data.push_back(std::move(bytes));
    }
    return data;
}

QStringList BRWRecipeImages::imageUUIDsForItemWithUUID(const QString &itemUUID)
{
    QStringList uuids;
    for (BRWImageEntity *image : orderedImageEntitiesForItemWithUUID(itemUUID))
        uuids << image->uuid();
    return uuids;
}

QImage BRWRecipeImages::largeImageAtIndex(int index, const QString &itemUUID)
{
    const std::vector<BRWImageEntity *> images = orderedImageEntitiesForItemWithUUID(itemUUID);
    // The index counts only pictures with both files, since incomplete ones were dropped by the
    // lookup. Testing for a negative index first keeps it from turning into a huge size_t.
    if (index < 0 || size_t(index) >= images.size())
        return QImage();
    return largeImageWithUUID(images[size_t(index)]->uuid());
}

bool BRWRecipeImages::addThumbnailImage(const QImage &thumbnail, const QImage &large, const QString &itemUUID)
{
    return addImage(thumbnail, large, itemUUID, true);
}

bool BRWRecipeImages::addImportedImage(const QImage &thumbnail, const QImage &large, const QString &itemUUID)
{
    return addImage(thumbnail, large, itemUUID, false);
}

bool BRWRecipeImages::addImage(
    const QImage &thumbnail, const QImage &large, const QString &itemUUID, bool ownChange)
{
    StoreContext *context = BRWRecipeChange::mainContext();
    if (!context)
        return false;
    BRWArchivedEntity *owner = BRWRecipeEntities::recipeWithUUID(itemUUID);
    if (!owner)
        owner = BRWRecipeEntities::batchWithUUID(itemUUID);
    if (!owner)
        return false;
    // Both pictures are encoded before either is written, so an encoding failure leaves no file on
    // disk.
    const QByteArray largeData = dataFromImage(large);
    const QByteArray thumbnailData = dataFromImage(thumbnail);
    if (largeData.isEmpty() || thumbnailData.isEmpty())
        return false;

    const QString uuid = recipeServices().uuid();
    const QString largePath = pathForLargeImageWithUUID(uuid);
    const QString thumbnailPath = pathForThumbnailImageWithUUID(uuid);
    // One test serves both paths, as both are built from the same UUID.
    if (largePath.isEmpty())
        return false;
    QDir().mkpath(BRWCoreDataModel::sharedInstance().imagesFolderPath());
    if (!writeAtomically(largePath, largeData))
        return false;
    // Without its thumbnail the large file would be an orphan, so it is taken away again.
    if (!writeAtomically(thumbnailPath, thumbnailData)) {
        QFile::remove(largePath);
        return false;
    }

    // The change opens only after the files are written, so a failure above leaves no undo step.
    // It lasts until the method returns and so takes in the entity, the dates and the keeper. For
    // an import it stays empty, and the caller's own step takes its place.
    std::optional<BRWRecipeChange> change;
    if (ownChange)
        change.emplace("Add Image");
    auto *image = context->insert<BRWImageEntity>("BRWImageEntity");
    image->setUuid(uuid);
    image->setDateLastModified(Value::now());
    owner->addImagesObject(image);
    owner->setDateLastModified(Value::now());
    keepImageFilesWhileUndoable(uuid, true);
    return true;
}

void BRWRecipeImages::removeImageEntity(BRWImageEntity *image)
{
    if (!image)
        return;
    // A picture hangs on either a recipe or a batch, so the second relation is tried when the
    // first is empty.
    BRWArchivedEntity *owner = image->parent<BRWArchivedEntity>("recipe");
    if (!owner)
        owner = image->parent<BRWArchivedEntity>("recipeBatch");
    if (owner) {
        owner->removeImagesObject(image);
        owner->setDateLastModified(Value::now());
    }
    deleteImageEntity(image);
}

void BRWRecipeImages::deleteImageEntity(BRWImageEntity *image)
{
    // The UUID is copied first because the entity should not be read once it has been deleted, and
    // the keeper still needs it to find the files.
    const QString uuid = image->uuid();
    image->context()->deleteObject(image);
    keepImageFilesWhileUndoable(uuid, false);
}

void BRWRecipeImages::deleteRecipeEntity(BRWRecipeEntity *recipe)
{
    // The callback sends each picture entity handed to it through deleteImageEntity, so that
    // undoing the deletion finds the files still there.
    BRWRecipeEntities::deleteRecipe(recipe, [this](BRWImageEntity *image) { deleteImageEntity(image); });
}

void BRWRecipeImages::deleteBatchEntity(BRWRecipeBatchEntity *batch)
{
    BRWRecipeEntities::deleteBatch(batch, [this](BRWImageEntity *image) { deleteImageEntity(image); });
}

bool BRWRecipeImages::removeImageWithUUID(const QString &imageUUID)
{
    BRWImageEntity *image = BRWRecipeEntities::imageWithUUID(imageUUID);
    // Looking the picture up before opening the change means an unknown UUID adds no undo step.
    if (!image)
        return false;
    BRWRecipeChange change("Remove Image");
    removeImageEntity(image);
    return true;
}

bool BRWRecipeImages::removeImageAtIndex(int index, const QString &itemUUID)
{
    const std::vector<BRWImageEntity *> images = orderedImageEntitiesForItemWithUUID(itemUUID);
    if (index < 0 || size_t(index) >= images.size())
        return false;
    BRWRecipeChange change("Remove Image");
    removeImageEntity(images[size_t(index)]);
    return true;
}
