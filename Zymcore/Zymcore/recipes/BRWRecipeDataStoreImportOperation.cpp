// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWRecipeDataStoreImportOperation.h"

#include "calculations/BRWBatchView.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/FigureBounds.h"
#include "calculations/LocalizedString.h"
#include "calculations/TextBounds.h"
#include "platform/PropertyListRecords.h"
#include "platform/UndoManager.h"
#include "platform/ValueBounds.h"
#include "platform/WorkerThreads.h"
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

#include <algorithm>
#include <vector>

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

BRWRecipeDataStoreImportOperation::BRWRecipeDataStoreImportOperation(const QString &path, qint64 recipes)
    : m_store(Value::dictionary())
    , m_path(path)
    , m_recipesInFile(recipes)
{
    setName(QStringLiteral("Recipe store import"));
}

void BRWRecipeDataStoreImportOperation::recipeDone(qint64 done, qint64 count)
{
    m_percentDone = count > 0 ? float(std::min(done, count)) / float(count) : 1.0f;
    if (m_progressHandler)
        m_progressHandler(m_percentDone);
    // Let the progress display draw before the next recipe.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

void BRWRecipeDataStoreImportOperation::importFromFile()
{
    PropertyListRecords records(m_path);
    PropertyListRecords::Record record;
    // The groups name recipes, so they are stored after them; they are kept meanwhile within
    // what one file may make.
    std::vector<Value> groups;
    qint64 groupValuesLeft = ValueBounds::kMaximumValues;
    qint64 done = 0;
    // What a recipe's figure that is no number within its range is left at: a new recipe's.
    Value defaults;
    while (!isCancelled() && records.next(record)) {
        if (record.list == BRWRecordKeys::Groups) {
            groupValuesLeft -= records.valuesOfLast();
            if (record.ofContainer && record.key.isEmpty() && record.value.isDictionary()
                && groupValuesLeft >= 0)
                groups.push_back(std::move(record.value));
            else
                ++m_skipped;
            continue;
        }
        if (record.list != BRWRecordKeys::Recipes)
            continue;
        if (record.ofContainer && record.key.isEmpty() && record.value.isDictionary()) {
            recipeServices().correctForSerialization(record.value);
            for (const QString &key : TextBounds::cutLongTexts(record.value))
                if (!m_cut.contains(key))
                    m_cut << key;
            if (defaults.isNull())
                defaults = RecipeDictionary::emptyRecipe();
            QStringList readFrom;
            for (const QString &key : FigureBounds::leaveOutOfRange(record.value, defaults, &readFrom))
                if (!m_outOfRange.contains(key))
                    m_outOfRange << key;
            for (const QString &figure : readFrom)
                if (!m_readFrom.contains(figure))
                    m_readFrom << figure;
            importRecipe(record.value);
        } else {
            ++m_skipped;
        }
        record.value = Value();
        recipeDone(++done, m_recipesInFile);
        if (done % SavePortion == 0)
            BRWCoreDataModel::sharedInstance().save();
    }
    m_readError = records.error();
    for (const Value &group : groups) {
        recipeServices().correctForSerialization(group);
        TextBounds::cutLongTexts(group);
        importGroup(group);
    }
}

void BRWRecipeDataStoreImportOperation::main()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        WorkerThreads::handBackAndWait([this] { main(); });
        return;
    }
    m_executing = true;
    StoreContext *store = context();
    UndoManager *undo = BRWCoreDataModel::sharedInstance().undoManager();
    // Nothing of the import can be undone: no undo is kept of it.
    if (store && undo)
        undo->disableUndoRegistration();
    if (store && !m_path.isEmpty()) {
        importFromFile();
    } else if (store) {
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
            recipeDone(i + 1, count);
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
    }
    if (store) {
        BRWCoreDataModel::sharedInstance().save();
        if (undo) {
            undo->enableUndoRegistration();
            undo->removeAllActions();
        }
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
    ++m_imported;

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
    ++m_imported;
}

void BRWRecipeDataStoreImportOperation::checkProfileForRecipeOrBatch(Value dictionary, bool isBatch)
{
    BRWRecipeProfileRule::checkProfileForRecipeOrBatch(dictionary, isBatch);
}
