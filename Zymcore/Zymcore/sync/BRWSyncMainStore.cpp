// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWSyncMainStore.h"

#include "platform/NotificationCenter.h"
#include "platform/StoreContext.h"
#include "platform/UndoManager.h"
#include "recipes/BRWRecipeImages.h"
#include "recipes/BRWRecipes.h"
#include "recipes/BRWSyncStaging.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWInventory.h"
#include "store/BRWMashSchedules.h"
#include "store/BRWOrders.h"
#include "store/BRWOtherIngredients.h"
#include "store/BRWProfiles.h"
#include "store/BRWSuppliers.h"
#include "store/BRWWaters.h"
#include "store/BRWYeasts.h"

#include <algorithm>

namespace
{
// Fetched anew at every call, never kept. It may be null, so the methods here that call it
// directly test it first; the others hand it on as it is.
StoreContext *context()
{
    return BRWCoreDataModel::sharedInstance().mainObjectContext();
}
} // namespace

BRWSyncMainStore &BRWSyncMainStore::sharedInstance()
{
    static BRWSyncMainStore store;
    return store;
}

// The position is part of the protocol, not just an order in this program: library k travels under
// the tags 1009 + 4k and 1011 + 4k, so k = 3, the yeasts, goes by 1021 and 1023. Moving a case
// would put the partner's items of one library into another.
BRWCachingModel *BRWSyncMainStore::libraryAt(int k)
{
    switch (k) {
    case 0:
        return &BRWFermentables::sharedInstance();
    case 1:
        return &BRWHops::sharedInstance();
    case 2:
        return &BRWOtherIngredients::sharedInstance();
    case 3:
        return &BRWYeasts::sharedInstance();
    case 4:
        return &BRWProfiles::sharedInstance();
    case 5:
        return &BRWInventory::sharedInstance();
    case 6:
        return &BRWMashSchedules::sharedInstance();
    case 7:
        return &BRWWaters::sharedInstance();
    case 8:
        return &BRWSuppliers::sharedInstance();
    case 9:
        return &BRWOrders::sharedInstance();
    default:
        // Each caller in this class tests for this null, so a position outside 0...9 gives a null
        // date or an empty dictionary, and replaces nothing.
        return nullptr;
    }
}

Value BRWSyncMainStore::libraryDate(int k)
{
    BRWCachingModel *library = libraryAt(k);
    return library ? library->mostRecentDLMUsingContext(context()) : Value();
}

Value BRWSyncMainStore::library(int k)
{
    BRWCachingModel *library = libraryAt(k);
    return library ? library->dictionaryRepresentationUsingContext(context()) : Value::dictionary();
}

void BRWSyncMainStore::replaceLibrary(int k, const Value &library)
{
    if (BRWCachingModel *model = libraryAt(k))
        model->updateWithDictionaryRepresentation(library, context());
}

Value BRWSyncMainStore::recipeIndex()
{
    return BRWRecipes::sharedInstance().syncStaging().recipeIndexUsingContext(context());
}

namespace
{

// The recipes' identities at the start, then the entries of a portion of them at each call.
class RecipeIndexInPortions : public BRWSyncDataStore::RecipeIndexReading
{
public:
    // Gives true while entries are left. With 25 recipes and a count of 10, three calls stop at
    // 10, 20 and 25 and give true, true, false. With no recipes the first call already gives
    // false.
    bool readSome(Value &index, qsizetype count) override
    {
        BRWSyncStaging &staging = BRWRecipes::sharedInstance().syncStaging();
        // A flag and not a test for an empty list: a store without recipes would otherwise be
        // listed again at each call.
        if (!m_listed) {
            // The identities are fixed here for the whole reading; a recipe added between two
            // calls is not in this index.
            m_uuids = staging.recipeUUIDsUsingContext(context());
            m_listed = true;
        }
        // A count of zero or less is taken as 1, so that each call moves on and a loop over
        // readSome ends. The count is cut to what is left before it is added: at 20 of 25 with a
        // count of 10, min(10, 5) gives an end of 25, and a huge count cannot overflow the sum.
        const qsizetype end = m_next + std::min(std::max<qsizetype>(count, 1), m_uuids.size() - m_next);
        for (; m_next < end; ++m_next)
            staging.addToRecipeIndex(index, m_uuids[m_next], context());
        return m_next < m_uuids.size();
    }

private:
    QStringList m_uuids;
    // Position in m_uuids of the first recipe not yet added; everything before it is in the index
    // the caller passed.
    qsizetype m_next = 0;
    bool m_listed = false;
};

} // namespace

// Each call starts a separate reading with its own position, owned by the caller; nothing is read
// from the store until its first readSome.
std::unique_ptr<BRWSyncDataStore::RecipeIndexReading> BRWSyncMainStore::readRecipeIndex()
{
    return std::make_unique<RecipeIndexInPortions>();
}

Value BRWSyncMainStore::recipe(const QString &uuid)
{
    return BRWRecipes::sharedInstance().syncStaging().dictionaryRepresentationOfRecipeForUUID(
        uuid, context());
}

Value BRWSyncMainStore::batch(const QString &uuid)
{
    return BRWRecipes::sharedInstance().syncStaging().dictionaryRepresentationOfBatchForUUID(uuid, context());
}

QByteArray BRWSyncMainStore::thumbnailData(const QString &uuid)
{
    return BRWRecipes::sharedInstance().recipeImages().dataForThumbnailImageWithUUID(uuid);
}

QByteArray BRWSyncMainStore::largeImageData(const QString &uuid)
{
    return BRWRecipes::sharedInstance().recipeImages().dataForLargeImageWithUUID(uuid);
}

void BRWSyncMainStore::addRecipe(const Value &recipe)
{
    BRWRecipes::sharedInstance().syncStaging().addRecipe(recipe, context());
}

void BRWSyncMainStore::addBatch(const Value &batch)
{
    BRWRecipes::sharedInstance().syncStaging().addBatch(batch, context());
}

void BRWSyncMainStore::addImage(const QByteArray &thumbnail, const QByteArray &large, const QString &uuid)
{
    BRWRecipes::sharedInstance().syncStaging().addThumbnailImageData(thumbnail, large, uuid, context());
}

void BRWSyncMainStore::removeRecipe(const QString &uuid)
{
    BRWRecipes::sharedInstance().syncStaging().removeRecipe(uuid, context());
}

void BRWSyncMainStore::removeBatch(const QString &uuid)
{
    BRWRecipes::sharedInstance().syncStaging().removeBatch(uuid, context());
}

void BRWSyncMainStore::removeImage(const QString &uuid)
{
    BRWRecipes::sharedInstance().syncStaging().removeImageUUID(uuid, context());
}

Value BRWSyncMainStore::groups()
{
    return BRWRecipes::sharedInstance().syncStaging().groupsUsingContext(context());
}

void BRWSyncMainStore::updateGroups(const Value &groups)
{
    BRWRecipes::sharedInstance().syncStaging().updateGroups(groups, context());
}

void BRWSyncMainStore::rebuildObjectGraph(const Value &recipeIndex)
{
    BRWRecipes::sharedInstance().syncStaging().rebuildObjectGraphWithRecipeIndex(recipeIndex, context());
}

bool BRWSyncMainStore::passesSanityTest()
{
    // Counted, not listed: the test asks only whether there is any, of thousands perhaps.
    StoreContext *main = context();
    // Both kinds must be there: a store with fermentables but no recipe fails, as does one without
    // a main context. The null test has to stay ahead of the count, which goes through the
    // pointer.
    return !BRWFermentables::sharedInstance().summariesforAllItems().empty() && main
        && main->count(QStringLiteral("BRWRecipeEntity")) > 0;
}

bool BRWSyncMainStore::hasChanges()
{
    StoreContext *main = context();
    return main && main->hasChanges();
}

namespace
{
// After a sync's save: every list and editor reads again, and the undo history, which would
// describe the state before the exchange, goes.
void afterSave(const void *sender)
{
    // The caller's sender goes out as the notification's own, so that an observer can tell whose
    // save this was.
    NotificationCenter::defaultCenter().post(CoreDataModelReloadNowNotification, sender);
    if (UndoManager *undo = BRWCoreDataModel::sharedInstance().undoManager())
        undo->removeAllActions();
}
} // namespace

// On failure nothing is announced and the undo history stays; the context is left as it is, for
// the caller to roll back.
bool BRWSyncMainStore::save(const void *sender)
{
    // A failed save is reported by the store itself; the exchange then rolls back.
    if (!BRWCoreDataModel::sharedInstance().save())
        return false;
    afterSave(sender);
    return true;
}

// The callback runs for both outcomes and must not be empty, since it is called without a test.
// After a good save the reload notice and the clearing of the undo history come first, so whoever
// the callback tells finds them done. The sender pointer is held until then and must still be
// valid for the notification's observers.
void BRWSyncMainStore::saveAside(const void *sender, std::function<void(bool saved)> saved)
{
    BRWCoreDataModel::sharedInstance().saveAside([sender, saved = std::move(saved)](bool done) {
        if (done)
            afterSave(sender);
        saved(done);
    });
}

void BRWSyncMainStore::finishSaveAside()
{
    BRWCoreDataModel::sharedInstance().finishSaveAside();
}

void BRWSyncMainStore::rollback()
{
    if (StoreContext *main = context())
        main->rollback();
}
