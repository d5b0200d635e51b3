// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWSyncStaging.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/Safety.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "recipes/BRWGroupEntity.h"
#include "recipes/BRWImageEntity.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeEntities.h"
#include "recipes/BRWRecipeEntity.h"
#include "recipes/BRWRecipeImages.h"
#include "recipes/BRWRecipeServices.h"
#include "store/BRWCoreDataModel.h"
#include "store/EasyFetching.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>

// Gives a sync exchange its reading and writing of recipes, batches, groups and pictures as
// dictionaries. Records are looked up by UUID in the given context and inserted when absent, and
// those equal to what is held are passed over; the rebuild then sets the links from the index, so
// it has to come after the adding. Picture files take another path: they collect in two shared
// sets, one of writes and one of removals. The save notification brings these to disk through the
// images object, and a rollback or undo discards them.
BRWSyncStaging::BRWSyncStaging(BRWRecipeImages &images)
    : m_images(images)
{
    NotificationCenter::defaultCenter().addObserver(this, CoreDataModelDidSaveNotification, nullptr,
        [this](const Notification &) { applyStagedImageFiles(); });
}

BRWSyncStaging::~BRWSyncStaging()
{
    // The callback holds this object's pointer, so it must not outlive the object.
    NotificationCenter::defaultCenter().removeObserver(this);
}

namespace
{

// Gives an empty list when the fetch returns nothing, so the loops over it need no check of their
// own.
std::vector<BRWEntity *> allEntities(StoreContext *context, const char *entityName)
{
    const auto all
        = EasyFetching::findAllObjectsInContext(context, QString::fromLatin1(entityName), nullptr, nullptr);
    return all ? *all : std::vector<BRWEntity *>();
}

// An owner without pictures gives an empty array, not a null, so its Images entry is still set.
Value imageUUIDs(const BRWEntity *owner)
{
    Value uuids = Value::array();
    for (BRWImageEntity *image : owner->children<BRWImageEntity>("images"))
        uuids.append(image->uuid());
    return uuids;
}

// Works on a copy of the Value and relies on copies sharing one dictionary; otherwise the key
// would be lost on return. A null is left out, so a missing key means the entity had no such
// value.
void putIfSet(Value entry, const QString &key, const Value &value)
{
    if (!value.isNull())
        entry.set(key, value);
}

} // namespace

// Has the shape updateGroups() reads: one dictionary with the list of group records under the
// Groups key.
Value BRWSyncStaging::groupsUsingContext(StoreContext *context)
{
    Value groups = Value::array();
    for (BRWEntity *entity : allEntities(context, "BRWGroupEntity"))
        groups.append(entity->dictionaryRepresentation());
    return Value::dictionary({ { BRWRecordKeys::Groups, groups } });
}

// The received list is taken as complete: groups it does not name are deleted, and an empty list
// deletes them all. Entries that are not dictionaries are skipped and keep no group alive.
void BRWSyncStaging::updateGroups(const Value &groups, StoreContext *context)
{
    std::set<QString> received;
    for (const Value &record : groups[BRWRecordKeys::Groups].items()) {
        if (!record.isDictionary())
            continue;
        const QString uuid = record[BRWRecordKeys::UUID].toString();
        // Noted before the comparison below, since a group passed over as unchanged would
        // otherwise be deleted by the last loop.
        received.insert(uuid);
        BRWGroupEntity *group = BRWRecipeEntities::groupWithUUID(uuid, context);
        // A group that comes back as it is here is not written again (a date read back from text may differ
        // in its last digits).
        if (group && Safety::equalAsCoded(group->dictionaryRepresentation(), record))
            continue;
        if (!group)
            group = context->insert<BRWGroupEntity>("BRWGroupEntity");
        group->updateWithDictionaryRepresentation(record, context);
    }
    for (BRWEntity *entity : allEntities(context, "BRWGroupEntity"))
        if (!received.count(entity->uuid()))
            context->deleteObject(entity);
}

namespace
{

// Builds one recipe's entry for both the whole index and addToRecipeIndex(), so the two cannot
// differ in form.
Value recipeIndexEntry(BRWRecipeEntity *recipe)
{
    Value entry = Value::dictionary();
    putIfSet(entry, BRWRecordKeys::UUID, recipe->value("uuid"));
    putIfSet(entry, BRWRecordKeys::Name, recipe->value("name"));
    putIfSet(entry, BRWRecordKeys::DateLastModified, recipe->dateLastModified());
    entry.set(BRWRecordKeys::Images, imageUUIDs(recipe));
    Value batches = Value::array();
    for (BRWRecipeBatchEntity *batch : recipe->batches()) {
        Value batchEntry = Value::dictionary();
        putIfSet(batchEntry, BRWRecordKeys::UUID, batch->value("uuid"));
        putIfSet(batchEntry, BRWRecordKeys::Name, batch->value("name"));
        putIfSet(batchEntry, BRWRecordKeys::DateLastModified, batch->dateLastModified());
        batchEntry.set(BRWRecordKeys::Images, imageUUIDs(batch));
        batches.append(batchEntry);
    }
    entry.set(BRWRecordKeys::Batches, batches);
    return entry;
}

} // namespace

// The entries are keyed by UUID, so a recipe met later takes the place of an earlier one with the
// same identity.
Value BRWSyncStaging::recipeIndexUsingContext(StoreContext *context)
{
    Value index = Value::dictionary();
    for (BRWEntity *entity : allEntities(context, "BRWRecipeEntity"))
        if (auto *recipe = dynamic_cast<BRWRecipeEntity *>(entity))
            index.set(recipe->uuid(), recipeIndexEntry(recipe));
    return index;
}

// Unlike the index, this keeps repeats: two recipes sharing an identity give two items here and
// one entry there.
QStringList BRWSyncStaging::recipeUUIDsUsingContext(StoreContext *context)
{
    QStringList uuids;
    for (BRWEntity *entity : allEntities(context, "BRWRecipeEntity"))
        if (auto *recipe = dynamic_cast<BRWRecipeEntity *>(entity))
            uuids << recipe->uuid();
    return uuids;
}

// Refreshes or adds the entry of one recipe without reading the others. A UUID with no recipe
// leaves the index as it was, including an entry already there.
void BRWSyncStaging::addToRecipeIndex(Value &index, const QString &recipeUUID, StoreContext *context)
{
    // Of recipes that share an identity the index lists one, as a whole reading does.
    const auto recipes = EasyFetching::objectsInContext(
        context, QStringLiteral("BRWRecipeEntity"), QStringLiteral("uuid"), Value(recipeUUID));
    // The last one is taken because in a whole reading the last one set under a key is the one
    // that stays.
    if (!recipes.empty())
        if (auto *recipe = dynamic_cast<BRWRecipeEntity *>(recipes.back()))
            index.set(recipeUUID, recipeIndexEntry(recipe));
}

// Changes links only, creating no entity: whatever the context does not hold is skipped, and a
// recipe missing from the index is left alone.
void BRWSyncStaging::rebuildObjectGraphWithRecipeIndex(const Value &index, StoreContext *context)
{
    for (const auto &[key, entry] : index.map()) {
        BRWRecipeEntity *recipe
            = BRWRecipeEntities::recipeWithUUID(entry[BRWRecordKeys::UUID].toString(), context);
        if (!recipe)
            continue;
        std::vector<BRWRecipeBatchEntity *> batches;
        for (const Value &batchEntry : entry[BRWRecordKeys::Batches].items()) {
            BRWRecipeBatchEntity *batch
                = BRWRecipeEntities::batchWithUUID(batchEntry[BRWRecordKeys::UUID].toString(), context);
            if (!batch)
                continue;
            // Collected in this pass and compared below, so a batch whose entry was skipped is not
            // attached.
            batches.push_back(batch);
            std::vector<BRWImageEntity *> images;
            for (const Value &imageUUID : batchEntry[BRWRecordKeys::Images].items())
                if (BRWImageEntity *image = BRWRecipeEntities::imageWithUUID(imageUUID.toString(), context))
                    images.push_back(image);
            // Takes off the pictures the index no longer lists for this batch before the listed
            // ones are linked. The comparison is by pointer and relies on one object for each
            // picture in the context.
            for (BRWImageEntity *image : batch->children<BRWImageEntity>("images"))
                if (std::find(images.begin(), images.end(), image) == images.end())
                    batch->removeRelatedObject("images", image);
            for (BRWImageEntity *image : images)
                image->setRelatedObject("recipeBatch", batch);
        }
        // If the index lists B1 and B2 and the recipe holds B2 and B3, B3 is removed here and B1
        // attached in the next loop.
        for (BRWRecipeBatchEntity *batch : recipe->batches())
            if (std::find(batches.begin(), batches.end(), batch) == batches.end())
                recipe->removeBatchesObject(batch);
        for (BRWRecipeBatchEntity *batch : batches)
            if (batch->recipe() != recipe)
                batch->setRelatedObject("recipe", recipe);

        // The recipe's own pictures are handled apart from those of its batches, through the
        // "recipe" link instead of "recipeBatch".
        std::vector<BRWImageEntity *> images;
        for (const Value &imageUUID : entry[BRWRecordKeys::Images].items())
            if (BRWImageEntity *image = BRWRecipeEntities::imageWithUUID(imageUUID.toString(), context))
                images.push_back(image);
        for (BRWImageEntity *image : recipe->children<BRWImageEntity>("images"))
            if (std::find(images.begin(), images.end(), image) == images.end())
                recipe->removeRelatedObject("images", image);
        for (BRWImageEntity *image : images)
            image->setRelatedObject("recipe", recipe);
    }
}

// Returns a null Value when the context has no such recipe.
Value BRWSyncStaging::dictionaryRepresentationOfRecipeForUUID(
    const QString &recipeUUID, StoreContext *context)
{
    BRWRecipeEntity *recipe = BRWRecipeEntities::recipeWithUUID(recipeUUID, context);
    return recipe ? recipe->dictionaryRepresentation() : Value();
}

Value BRWSyncStaging::dictionaryRepresentationOfBatchForUUID(const QString &batchUUID, StoreContext *context)
{
    BRWRecipeBatchEntity *batch = BRWRecipeEntities::batchWithUUID(batchUUID, context);
    return batch ? batch->dictionaryRepresentation() : Value();
}

void BRWSyncStaging::addRecipe(const Value &recipe, StoreContext *context)
{
    if (!recipe.isDictionary())
        return;
    // Runs before the comparison, so that the record is compared and stored in its corrected form.
    recipeServices().correctForSerialization(recipe);
    BRWRecipeEntity *entity
        = BRWRecipeEntities::recipeWithUUID(recipe[BRWRecordKeys::UUID].toString(), context);
    if (entity && Safety::equalAsCoded(entity->dictionaryRepresentation(), recipe))
        return; // as it is here: not written again
    if (!entity)
        entity = context->insert<BRWRecipeEntity>("BRWRecipeEntity");
    entity->updateWithDictionaryRepresentation(recipe, context);
}

void BRWSyncStaging::addBatch(const Value &batch, StoreContext *context)
{
    if (!batch.isDictionary())
        return;
    recipeServices().correctForSerialization(batch);
    BRWRecipeBatchEntity *entity
        = BRWRecipeEntities::batchWithUUID(batch[BRWRecordKeys::UUID].toString(), context);
    if (entity && Safety::equalAsCoded(entity->dictionaryRepresentation(), batch))
        return; // as it is here: not written again
    if (!entity)
        entity = context->insert<BRWRecipeBatchEntity>("BRWRecipeBatchEntity");
    entity->updateWithDictionaryRepresentation(batch, context);
}

void BRWSyncStaging::removeRecipe(const QString &recipeUUID, StoreContext *context)
{
    // Pictures deleted along with the recipe go through deleteImageEntity(), so their files stay
    // on disk until the save. An unknown UUID does nothing.
    if (BRWRecipeEntity *recipe = BRWRecipeEntities::recipeWithUUID(recipeUUID, context))
        BRWRecipeEntities::deleteRecipe(recipe, [this](BRWImageEntity *image) { deleteImageEntity(image); });
}

void BRWSyncStaging::removeBatch(const QString &batchUUID, StoreContext *context)
{
    if (BRWRecipeBatchEntity *batch = BRWRecipeEntities::batchWithUUID(batchUUID, context))
        BRWRecipeEntities::deleteBatch(batch, [this](BRWImageEntity *image) { deleteImageEntity(image); });
}

void BRWSyncStaging::addThumbnailImageData(
    const QByteArray &thumbnail, const QByteArray &large, const QString &imageUUID, StoreContext *context)
{
    // A peer's identity names files on this disk: only canonical UUID text is taken.
    if (!BRWRecipeImages::isCanonicalUUID(imageUUID))
        return;
    BRWImageEntity *image = BRWRecipeEntities::imageWithUUID(imageUUID, context);
    if (!image)
        image = context->insert<BRWImageEntity>("BRWImageEntity");
    image->setUuid(imageUUID);
    image->setDateLastModified(Value::now());
    // The two sets are applied writes first, so an older removal of the same identity would delete
    // the new files right after they are written.
    m_removals.erase(imageUUID);
    // A picture sent twice before the save keeps only its last bytes.
    m_writes[imageUUID] = { large, thumbnail };
    guardStaging();
}

void BRWSyncStaging::removeImageUUID(const QString &imageUUID, StoreContext *context)
{
    if (!BRWRecipeImages::isCanonicalUUID(imageUUID))
        return;
    if (BRWImageEntity *image = BRWRecipeEntities::imageWithUUID(imageUUID, context))
        deleteImageEntity(image);
}

void BRWSyncStaging::deleteImageEntity(BRWImageEntity *image)
{
    // Read before the deletion, as the image should not be asked for it afterwards and the staging
    // needs it.
    const QString uuid = image->uuid();
    image->context()->deleteObject(image);
    stageImageFileRemoval(uuid);
}

void BRWSyncStaging::stageImageFileRemoval(const QString &imageUUID)
{
    if (!BRWRecipeImages::isCanonicalUUID(imageUUID))
        return;
    // A picture added and then removed before the save leaves only the removal: the count is 1,
    // and its bytes are never written.
    m_writes.erase(imageUUID);
    m_removals.insert(imageUUID);
    guardStaging();
}

// One registered action covers all that is staged, because it clears both sets. When undo is
// absent or switched off the flag stays false, so a later staging call can still register the
// guard.
void BRWSyncStaging::guardStaging()
{
    if (m_guarded)
        return;
    UndoManager *undo = BRWCoreDataModel::sharedInstance().undoManager();
    if (!undo || !undo->isUndoRegistrationEnabled())
        return;
    // Rolling the context back empties the undo history, and undoing the exchange performs this:
    // either way the staged files have lost their changes and are dropped.
    m_guarded = true;
    undo->registerUndo([this] { discardStagedImageFiles(); }, [this] { discardStagedImageFiles(); });
}

void BRWSyncStaging::applyStagedImageFiles()
{
    // The notification comes with every save, most of which may have no pictures staged, so the
    // folder is not touched then.
    if (m_writes.empty() && m_removals.empty())
        return;
    const QString folder = BRWCoreDataModel::sharedInstance().imagesFolderPath();
    QDir().mkpath(folder);
    for (const auto &[uuid, files] : m_writes) {
        for (const auto &[path, data] : { std::pair { m_images.pathForLargeImageWithUUID(uuid), files.first },
                 std::pair { m_images.pathForThumbnailImageWithUUID(uuid), files.second } }) {
            QSaveFile file(path);
            // Nothing replaces the target before commit(), so a failed or short write keeps the
            // picture that was there.
            if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size())
                file.commit();
            else
                file.cancelWriting();
        }
    }
    for (const QString &uuid : m_removals)
        m_images.removeImageFiles(uuid);
    // Emptied after one pass, so the next save does not write or remove the same files again.
    m_writes.clear();
    m_removals.clear();
    m_guarded = false;
}

// Touches memory only: nothing staged has reached the disk yet, so no file has to be restored.
void BRWSyncStaging::discardStagedImageFiles()
{
    m_writes.clear();
    m_removals.clear();
    m_guarded = false;
}

// Two pictures to write and one to remove give 3, although the writes alone make four files.
int BRWSyncStaging::stagedImageFileCount() const
{
    return int(m_writes.size() + m_removals.size());
}
