// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <set>

class BRWImageEntity;
class BRWRecipeImages;
class StoreContext;

// The sync exchange's access to recipes, batches, pictures and groups. Every operation works in
// the context it is given, opens no undo group and never saves: the exchange's changes wait in
// that context until the sync service saves or rolls it back. Picture files wait likewise: this
// role owns the files written and removed during an exchange, applies them after the store's next
// successful save and drops them when the context is rolled back.
class BRWSyncStaging
{
public:
    explicit BRWSyncStaging(BRWRecipeImages &images);
    ~BRWSyncStaging();
    BRWSyncStaging(const BRWSyncStaging &) = delete;
    BRWSyncStaging &operator=(const BRWSyncStaging &) = delete;

    Value groupsUsingContext(StoreContext *context);
    void updateGroups(const Value &groups, StoreContext *context);
    Value recipeIndexUsingContext(StoreContext *context);
    // The same a portion at a time: the identities of the recipes, then the entry of each (none
    // for a recipe no longer there).
    QStringList recipeUUIDsUsingContext(StoreContext *context);
    void addToRecipeIndex(Value &index, const QString &recipeUUID, StoreContext *context);
    void rebuildObjectGraphWithRecipeIndex(const Value &index, StoreContext *context);
    Value dictionaryRepresentationOfRecipeForUUID(const QString &recipeUUID, StoreContext *context);
    Value dictionaryRepresentationOfBatchForUUID(const QString &batchUUID, StoreContext *context);
    void addRecipe(const Value &recipe, StoreContext *context);
    void addBatch(const Value &batch, StoreContext *context);
    void removeRecipe(const QString &recipeUUID, StoreContext *context);
    void removeBatch(const QString &batchUUID, StoreContext *context);
    void addThumbnailImageData(const QByteArray &thumbnail, const QByteArray &large, const QString &imageUUID,
        StoreContext *context);
    void removeImageUUID(const QString &imageUUID, StoreContext *context);
    // The sync service may also settle the staged files explicitly.
    void applyStagedImageFiles();
    void discardStagedImageFiles();
    // Only the tests call this: they check an ended exchange leaves no picture staged.
    int stagedImageFileCount() const;

private:
    void deleteImageEntity(BRWImageEntity *image);
    void stageImageFileRemoval(const QString &imageUUID);
    void guardStaging();

    BRWRecipeImages &m_images;
    std::map<QString, std::pair<QByteArray, QByteArray>> m_writes; // uuid -> (large, thumbnail)
    std::set<QString> m_removals;
    bool m_guarded = false; // a guard in the undo history drops the staging on rollback
};
