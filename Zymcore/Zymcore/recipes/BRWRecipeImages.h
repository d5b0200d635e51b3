// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

class BRWImageEntity;
class BRWRecipeBatchEntity;
class BRWRecipeEntity;

// The pictures of recipes and batches: two PNG files per picture ("<uuid>-large", longer side at
// most 600, and "<uuid>-thumbnail", at most 128) in the store's "Images" folder, and one image
// entity that ties the picture to its owner and gives it its place in the list. This role owns
// the picture files and their lifetime: a picture removed by an edit keeps its files for as long
// as the undo history can bring it back. It caches nothing.
class BRWRecipeImages
{
public:
    static QImage thumbnailFromImage(const QImage &image);
    static QImage sizedLargeImageFromImage(const QImage &image);
    // Only canonical UUID text (36 characters: hexadecimal digits and hyphens in 8-4-4-4-12
    // groups) names a file; anything else gives an empty path and touches nothing.
    static bool isCanonicalUUID(const QString &uuid);
    static QByteArray dataFromImage(const QImage &image);

    QString pathForLargeImageWithUUID(const QString &imageUUID);
    QString pathForThumbnailImageWithUUID(const QString &imageUUID);
    QByteArray dataForLargeImageWithUUID(const QString &imageUUID);
    QByteArray dataForThumbnailImageWithUUID(const QString &imageUUID);
    QImage largeImageWithUUID(const QString &imageUUID);
    QImage thumbnailImageWithUUID(const QString &imageUUID);
    std::vector<BRWImageEntity *> orderedImageEntitiesForItemWithUUID(const QString &itemUUID);
    std::vector<QByteArray> orderedImageDataForItemWithUUID(const QString &itemUUID);
    QStringList imageUUIDsForItemWithUUID(const QString &itemUUID);
    QImage largeImageAtIndex(int index, const QString &itemUUID);
    // No, and nothing left behind, when the owner is unknown or a picture cannot be encoded or
    // written.
    bool addThumbnailImage(const QImage &thumbnail, const QImage &large, const QString &itemUUID);
    // The same inside an import's own undoable step, which saves the store once for all its
    // pictures: a picture then costs its encoding and its files, not a save of the whole store.
    bool addImportedImage(const QImage &thumbnail, const QImage &large, const QString &itemUUID);
    // Only the tests call this so far: no window, import or exchange uses it yet.
    bool removeImageAtIndex(int index, const QString &itemUUID);
    bool removeImageWithUUID(const QString &imageUUID);
    // Removes the picture files in the images folder that no stored picture names: files left by
    // a session that ended before its changes were saved or its undo history was dropped. Only
    // "<uuid>-large" and "<uuid>-thumbnail" files with a canonical UUID are touched. Returns how
    // many files went; nothing is touched when the store cannot be read.
    int removeUnreferencedImageFiles();

    // Deletes a recipe with its batches and pictures, or a batch, for an edit: the picture files
    // follow the undo history.
    void deleteRecipeEntity(BRWRecipeEntity *recipe);
    void deleteBatchEntity(BRWRecipeBatchEntity *batch);
    // Removes a picture's two files now (a missing file is no error).
    void removeImageFiles(const QString &imageUUID);

private:
    bool addImage(const QImage &thumbnail, const QImage &large, const QString &itemUUID, bool ownChange);
    // The pictures whose files are there, in order; the others are removed.
    std::vector<BRWImageEntity *> processImageEntitiesRemovingMissing(
        const std::vector<BRWImageEntity *> &images);
    void removeImageEntity(BRWImageEntity *image);
    // Deletes one picture for an edit: its files follow the undo history.
    void deleteImageEntity(BRWImageEntity *image);
    // Keeps a picture's files for as long as the undo history can bring the picture back.
    void keepImageFilesWhileUndoable(const QString &imageUUID, bool present);
};
