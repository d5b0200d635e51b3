// SPDX-License-Identifier: GPL-3.0-or-later
// The sync exchange's access to recipes, batches, pictures and groups: every operation works in the
// context it is given, opens no undo group and never saves. Picture files written or removed
// during an exchange are staged and reach the disk only after the exchange's successful save.
#include "recipes/BRWRecipes.h"

#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "recipes/BRWGroupEntity.h"
#include "recipes/BRWImageEntity.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeChange.h"
#include "recipes/BRWRecipeDataStoreImportOperation.h"
#include "recipes/BRWRecipeEntity.h"
#include "recipes/BRWRecipeServices.h"
#include "store/BRWCoreDataModel.h"
#include "store/EasyFetching.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <map>
#include <set>

// Turns recipes, batches, groups and pictures into dictionaries for a sync exchange and back into
// entities. The reading methods build an index and single records from the context; the adding
// methods find an entity by UUID or insert one, and the rebuild then links what is there as the
// index says. Entity changes stay in the context, while picture bytes and file removals wait in
// the staging, which the picture methods share. The save notification carries the staging out, and
// the guard in the undo history drops it.
struct BRWRecipes::Staging {
    std::map<QString, std::pair<QByteArray, QByteArray>> writes; // uuid -> (large, thumbnail)
    // An identity stands in writes or in removals, never in both: each staging call erases it from
    // the other one.
    std::set<QString> removals;
    bool guarded = false; // a guard in the undo history drops the staging on rollback
};

BRWRecipes::BRWRecipes()
    : m_staging(std::make_unique<Staging>())
{
    // Runs on each save notification, whoever saved, so applying has to cost nothing when nothing
    // is staged.
    NotificationCenter::defaultCenter().addObserver(this, CoreDataModelDidSaveNotification, nullptr,
        [this](const Notification &) { applyStagedImageFiles(); });
}

BRWRecipes::~BRWRecipes()
{
    if (m_importOp)
        m_importOp->cancel();
    // The observer captured this object, so a save after its end would call into freed memory if
    // it stayed registered.
    NotificationCenter::defaultCenter().removeObserver(this);
}

namespace
{

// A fetch that gives nothing back becomes an empty list, so callers loop without a check and
// cannot tell it from a store without such entities.
std::vector<BRWEntity *> allEntities(StoreContext *context, const char *entityName)
{
    const auto all
        = EasyFetching::findAllObjectsInContext(context, QString::fromLatin1(entityName), nullptr, nullptr);
    return all ? *all : std::vector<BRWEntity *>();
}

Value imageUUIDs(const BRWEntity *owner)
{
    Value uuids = Value::array();
    for (BRWImageEntity *image : owner->children<BRWImageEntity>("images"))
        uuids.append(image->uuid());
    return uuids;
}

// The entry is passed by value, yet the caller sees the new key: this relies on copies of a
// dictionary Value sharing their contents. A null value leaves the key out instead of storing a
// null.
void putIfSet(Value entry, const QString &key, const Value &value)
{
    if (!value.isNull())
        entry.set(key, value);
}

} // namespace

Value BRWRecipes::groupsUsingContext(StoreContext *context)
{
    Value groups = Value::array();
    for (BRWEntity *entity : allEntities(context, "BRWGroupEntity"))
        groups.append(entity->dictionaryRepresentation());
    return Value::dictionary({ { "Groups", groups } });
}

// Makes the groups here match the received ones. With A and B here and B and C received, B is
// updated, C inserted and A deleted; an empty list therefore deletes every group.
void BRWRecipes::updateGroups(const Value &groups, StoreContext *context)
{
    std::set<QString> received;
    for (const Value &record : groups["Groups"].items()) {
        if (!record.isDictionary())
            continue;
        const QString uuid = record["UUID"].toString();
        received.insert(uuid);
        BRWGroupEntity *group = groupEntityWithUUID(uuid, context);
        if (!group)
            group = context->insert<BRWGroupEntity>("BRWGroupEntity");
        group->updateWithDictionaryRepresentation(record, context);
    }
    // This pass also meets the groups just inserted, which stay only because the update has given
    // them the UUID of their record.
    for (BRWEntity *entity : allEntities(context, "BRWGroupEntity"))
        if (!received.count(entity->uuid()))
            context->deleteObject(entity);
}

// Maps each recipe's UUID to its identity, name, date, picture UUIDs and batches. Only identities
// of pictures are listed, never their bytes, and the Images and Batches lists are present even
// when empty.
Value BRWRecipes::recipeIndexUsingContext(StoreContext *context)
{
    Value index = Value::dictionary();
    for (BRWEntity *entity : allEntities(context, "BRWRecipeEntity")) {
        auto *recipe = dynamic_cast<BRWRecipeEntity *>(entity);
        if (!recipe)
            continue;
        Value entry = Value::dictionary();
        putIfSet(entry, "UUID", recipe->value("uuid"));
        putIfSet(entry, "Name", recipe->value("name"));
        putIfSet(entry, "DateLastModified", recipe->dateLastModified());
        entry.set("Images", imageUUIDs(recipe));
        Value batches = Value::array();
        for (BRWRecipeBatchEntity *batch : recipe->batches()) {
            Value batchEntry = Value::dictionary();
            putIfSet(batchEntry, "UUID", batch->value("uuid"));
            putIfSet(batchEntry, "Name", batch->value("name"));
            putIfSet(batchEntry, "DateLastModified", batch->dateLastModified());
            batchEntry.set("Images", imageUUIDs(batch));
            batches.append(batchEntry);
        }
        entry.set("Batches", batches);
        index.set(recipe->uuid(), entry);
    }
    return index;
}

// Restores the links between objects that already exist. An identity not found in the context is
// skipped, so recipes, batches and pictures have to be added before this runs; recipes the index
// does not name keep their links.
void BRWRecipes::rebuildObjectGraphWithRecipeIndex(const Value &index, StoreContext *context)
{
    for (const auto &[key, entry] : index.map()) {
        BRWRecipeEntity *recipe = recipeEntityWithUUID(entry["UUID"].toString(), context);
        if (!recipe)
            continue;
        std::vector<BRWRecipeBatchEntity *> batches;
        for (const Value &batchEntry : entry["Batches"].items()) {
            BRWRecipeBatchEntity *batch = batchEntityWithUUID(batchEntry["UUID"].toString(), context);
            if (!batch)
                continue;
            batches.push_back(batch);
            std::vector<BRWImageEntity *> images;
            for (const Value &imageUUID : batchEntry["Images"].items())
                if (BRWImageEntity *image = imageEntityWithUUID(imageUUID.toString(), context))
                    images.push_back(image);
            // Pictures are compared as pointers, which relies on the context giving one object for
            // one picture.
            for (BRWImageEntity *image : batch->children<BRWImageEntity>("images"))
                if (std::find(images.begin(), images.end(), image) == images.end())
                    batch->removeRelatedObject("images", image);
            for (BRWImageEntity *image : images)
                image->setRelatedObject("recipeBatch", batch);
        }
        // With B1 and B2 in the index and B2 and B3 on the recipe, B3 is taken off here, B1 is
        // attached below, and B2 is not touched because its recipe is already this one.
        for (BRWRecipeBatchEntity *batch : recipe->batches())
            if (std::find(batches.begin(), batches.end(), batch) == batches.end())
                recipe->removeBatchesObject(batch);
        for (BRWRecipeBatchEntity *batch : batches)
            if (batch->recipe() != recipe)
                batch->setRelatedObject("recipe", recipe);

        std::vector<BRWImageEntity *> images;
        for (const Value &imageUUID : entry["Images"].items())
            if (BRWImageEntity *image = imageEntityWithUUID(imageUUID.toString(), context))
                images.push_back(image);
        for (BRWImageEntity *image : recipe->children<BRWImageEntity>("images"))
            if (std::find(images.begin(), images.end(), image) == images.end())
                recipe->removeRelatedObject("images", image);
        for (BRWImageEntity *image : images)
            image->setRelatedObject("recipe", recipe);
    }
}

// An unknown UUID gives a null Value, which a caller can tell from a recipe's dictionary.
Value BRWRecipes::dictionaryRepresentationOfRecipeForUUID(const QString &recipeUUID, StoreContext *context)
{
    BRWRecipeEntity *recipe = recipeEntityWithUUID(recipeUUID, context);
    return recipe ? recipe->dictionaryRepresentation() : Value();
}

Value BRWRecipes::dictionaryRepresentationOfBatchForUUID(const QString &batchUUID, StoreContext *context)
{
    BRWRecipeBatchEntity *batch = batchEntityWithUUID(batchUUID, context);
    return batch ? batch->dictionaryRepresentation() : Value();
}

void BRWRecipes::addRecipe(const Value &recipe, StoreContext *context)
{
    if (!recipe.isDictionary())
        return;
    // The correction comes before the lookup and the update, so both read the record after it.
    recipeServices().correctForSerialization(recipe);
    BRWRecipeEntity *entity = recipeEntityWithUUID(recipe["UUID"].toString(), context);
    if (!entity)
        entity = context->insert<BRWRecipeEntity>("BRWRecipeEntity");
    entity->updateWithDictionaryRepresentation(recipe, context);
}

void BRWRecipes::addBatch(const Value &batch, StoreContext *context)
{
    if (!batch.isDictionary())
        return;
    recipeServices().correctForSerialization(batch);
    BRWRecipeBatchEntity *entity = batchEntityWithUUID(batch["UUID"].toString(), context);
    if (!entity)
        entity = context->insert<BRWRecipeBatchEntity>("BRWRecipeBatchEntity");
    entity->updateWithDictionaryRepresentation(batch, context);
}

void BRWRecipes::removeRecipe(const QString &recipeUUID, StoreContext *context)
{
    if (BRWRecipeEntity *recipe = recipeEntityWithUUID(recipeUUID, context))
        deleteRecipeEntity(recipe, true);
}

void BRWRecipes::removeBatch(const QString &batchUUID, StoreContext *context)
{
    if (BRWRecipeBatchEntity *batch = batchEntityWithUUID(batchUUID, context))
        deleteBatchEntity(batch, true);
}

// Creates or refreshes the picture's entity at once but only stages its two files; the date
// becomes the time of this call, not one from the peer.
void BRWRecipes::addThumbnailImageData(
    const QByteArray &thumbnail, const QByteArray &large, const QString &imageUUID, StoreContext *context)
{
    // A peer's identity names files on this disk: only canonical UUID text is taken.
    if (!isCanonicalUUID(imageUUID))
        return;
    BRWImageEntity *image = imageEntityWithUUID(imageUUID, context);
    if (!image)
        image = context->insert<BRWImageEntity>("BRWImageEntity");
    image->setUuid(imageUUID);
    image->setDateLastModified(Value::now());
    // Writes are applied before removals, so a removal left over from earlier in the exchange
    // would delete the files just written.
    m_staging->removals.erase(imageUUID);
    m_staging->writes[imageUUID] = { large, thumbnail };
    guardStaging();
}

void BRWRecipes::removeImageUUID(const QString &imageUUID, StoreContext *context)
{
    if (!isCanonicalUUID(imageUUID))
        return;
    if (BRWImageEntity *image = imageEntityWithUUID(imageUUID, context))
        deleteImageEntity(image, true);
}

void BRWRecipes::stageImageFileRemoval(const QString &imageUUID)
{
    if (!isCanonicalUUID(imageUUID))
        return;
    // Drops a picture staged earlier in the same exchange, so that it is not written only to be
    // removed, nor counted twice.
    m_staging->writes.erase(imageUUID);
    m_staging->removals.insert(imageUUID);
    guardStaging();
}

// Registers one undo action for the whole staging, however many pictures follow, since that action
// clears everything. While undo registration is off nothing is registered and the flag stays
// false, so the next staging call tries again.
void BRWRecipes::guardStaging()
{
    if (m_staging->guarded)
        return;
    UndoManager *undo = BRWCoreDataModel::sharedInstance().undoManager();
    if (!undo || !undo->isUndoRegistrationEnabled())
        return;
    // Rolling the context back empties the undo history, and undoing the exchange performs this:
    // either way the staged files have lost their changes and are dropped.
    m_staging->guarded = true;
    undo->registerUndo([this] { discardStagedImageFiles(); }, [this] { discardStagedImageFiles(); });
}

void BRWRecipes::applyStagedImageFiles()
{
    if (m_staging->writes.empty() && m_staging->removals.empty())
        return;
    const QString folder = BRWCoreDataModel::sharedInstance().imagesFolderPath();
    QDir().mkpath(folder);
    for (const auto &[uuid, files] : m_staging->writes) {
        for (const auto &[path, data] : { std::pair { pathForLargeImageWithUUID(uuid), files.first },
                 std::pair { pathForThumbnailImageWithUUID(uuid), files.second } }) {
            // QSaveFile writes to a temporary file and replaces the target only on commit, so a
            // short write leaves the earlier picture as it was.
            QSaveFile file(path);
            if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size())
                file.commit();
            else
                file.cancelWriting();
        }
    }
    for (const QString &uuid : m_staging->removals)
        removeImageFiles(uuid);
    m_staging->writes.clear();
    m_staging->removals.clear();
    // Lets the next exchange register a guard of its own.
    m_staging->guarded = false;
}

void BRWRecipes::discardStagedImageFiles()
{
    m_staging->writes.clear();
    m_staging->removals.clear();
    m_staging->guarded = false;
}

// Counts identities, not files: one staged picture counts as 1 though it has a large file and a
// thumbnail.
int BRWRecipes::stagedImageFileCount() const
{
    return int(m_staging->writes.size() + m_staging->removals.size());
}
