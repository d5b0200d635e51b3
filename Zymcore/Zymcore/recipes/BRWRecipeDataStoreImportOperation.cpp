// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWRecipeDataStoreImportOperation.h"

#include "calculations/BRWBatchView.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"
#include "platform/UndoManager.h"
#include "recipes/BRWGroupEntity.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeEntity.h"
#include "recipes/BRWRecipeProfileRule.h"
#include "recipes/BRWRecipeServices.h"
#include "recipes/RecipeDictionary.h"
#include "store/BRWCoreDataModel.h"
#include "store/EasyFetching.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

namespace
{

StoreContext *context()
{
    return BRWCoreDataModel::sharedInstance().mainObjectContext();
}

// The first stored entity of the kind with that identity, or null.
BRWEntity *firstWithUUID(const char *entityName, const QString &uuid)
{
    if (uuid.isEmpty())
        return nullptr;
    const auto found
        = EasyFetching::objectsInContext(context(), QString::fromLatin1(entityName), "uuid", Value(uuid));
    return found.empty() ? nullptr : found.front();
}

// An entry without a usable identity gets a new one, so that it cannot replace another.
void ensureIdentity(Value dictionary)
{
    if (!dictionary[BRWRecordKeys::UUID].isString() || dictionary[BRWRecordKeys::UUID].toString().isEmpty())
        dictionary.set(BRWRecordKeys::UUID, recipeServices().uuid());
}

} // namespace

BRWRecipeDataStoreImportOperation::BRWRecipeDataStoreImportOperation(const Value &recipeStore)
    : m_store(recipeStore.isDictionary() ? recipeStore : Value::dictionary())
{
    setName(QStringLiteral("Recipe store import"));
}

void BRWRecipeDataStoreImportOperation::main()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(
            app, [this] { main(); }, Qt::BlockingQueuedConnection);
        return;
    }
    m_started = true;
    m_executing = true;
    StoreContext *store = context();
    if (store) {
        const Value recipes = m_store[BRWRecordKeys::Recipes];
        if (!recipes.isNull() && !recipes.isArray())
            ++m_skipped;
        const int count = recipes.size();
        for (int i = 0; i < count && !isCancelled(); ++i) {
            const Value recipe = recipes[i];
            if (recipe.isDictionary())
                importRecipe(recipe);
            else
                ++m_skipped;
            m_percentDone = float(i + 1) / float(count);
            if (m_progressHandler)
                m_progressHandler(m_percentDone);
            // Let the progress display draw before the next recipe.
            if (app)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        const Value groups = m_store[BRWRecordKeys::Groups];
        if (!groups.isNull() && !groups.isArray())
            ++m_skipped;
        for (const Value &group : groups.items()) {
            if (group.isDictionary())
                importGroup(group);
            else
                ++m_skipped;
        }
        BRWCoreDataModel::sharedInstance().save();
        if (UndoManager *undo = BRWCoreDataModel::sharedInstance().undoManager())
            undo->removeAllActions();
    }
    if (m_skipped > 0)
        qWarning() << "Recipe store import skipped" << m_skipped << "unreadable entries";
    m_executing = false;
    m_finished = true;
    if (m_completionHandler)
        m_completionHandler();
    BRWCoreDataModel::sharedInstance().postReloadNotification();
}

void BRWRecipeDataStoreImportOperation::importRecipe(Value recipe)
{
    const QString title = BRWRecipeView(recipe).title();
    const Value batches
        = recipe[BRWRecordKeys::Batches].isArray() ? recipe[BRWRecordKeys::Batches] : Value::array();
    if (recipe.contains(BRWRecordKeys::Batches) && !recipe[BRWRecordKeys::Batches].isArray())
        ++m_skipped;
    recipe.remove(BRWRecordKeys::Batches);
    ensureIdentity(recipe);

    // A stored recipe of the same identity takes the store's dictionary but keeps its entity, so
    // the batches brewed from it, its pictures and its groups stay with it.
    auto *entity = dynamic_cast<BRWRecipeEntity *>(
        firstWithUUID("BRWRecipeEntity", recipe[BRWRecordKeys::UUID].toString()));
    const bool isNew = !entity;
    if (!entity)
        entity = context()->insert<BRWRecipeEntity>("BRWRecipeEntity");
    RecipeDictionary::ensureRecipeLatestVersion(recipe);
    checkProfileForRecipeOrBatch(recipe, false);
    entity->updateWithDictionaryRepresentation(recipe);
    // A recipe that cannot be archived would be listed but could never be opened: the entity
    // has not kept it.
    if (isNew && entity->isDeleted()) {
        leaveOut(title, Localized_String(QStringLiteral("it cannot be stored")));
        return;
    }

    for (const Value &batch : batches.items()) {
        if (!batch.isDictionary()) {
            ++m_skipped;
            continue;
        }
        ensureIdentity(batch);
        // Likewise a stored batch keeps its pictures; it moves under this recipe.
        auto *batchEntity = dynamic_cast<BRWRecipeBatchEntity *>(
            firstWithUUID("BRWRecipeBatchEntity", batch[BRWRecordKeys::UUID].toString()));
        if (!batchEntity)
            batchEntity = context()->insert<BRWRecipeBatchEntity>("BRWRecipeBatchEntity");
        else if (BRWRecipeEntity *former = batchEntity->recipe(); former && former != entity)
            former->removeBatchesObject(batchEntity);
        RecipeDictionary::ensureBatchLatestVersion(batch);
        checkProfileForRecipeOrBatch(batch, true);
        batchEntity->updateWithDictionaryRepresentation(batch);
        if (batchEntity->isDeleted()) {
            leaveOut(BRWBatchView(batch).title(), Localized_String(QStringLiteral("it cannot be stored")));
            continue;
        }
        if (batchEntity->recipe() != entity)
            entity->addBatchesObject(batchEntity);
    }
}

void BRWRecipeDataStoreImportOperation::leaveOut(const QString &title, const QString &reason)
{
    m_leftOut << QStringLiteral("\u201c%1\u201d: %2").arg(title, reason);
}

void BRWRecipeDataStoreImportOperation::importGroup(const Value &group)
{
    ensureIdentity(group);
    if (BRWEntity *former = firstWithUUID("BRWGroupEntity", group[BRWRecordKeys::UUID].toString()))
        context()->deleteObject(former);
    auto *entity = context()->insert<BRWGroupEntity>("BRWGroupEntity");
    entity->updateWithDictionaryRepresentation(group, context());
}

void BRWRecipeDataStoreImportOperation::checkProfileForRecipeOrBatch(Value dictionary, bool isBatch)
{
    BRWRecipeProfileRule::checkProfileForRecipeOrBatch(dictionary, isBatch);
}
