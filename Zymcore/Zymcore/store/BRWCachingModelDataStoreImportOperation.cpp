// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWCachingModelDataStoreImportOperation.h"
#include "calculations/RecordIdentity.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/StoreContext.h"
#include "platform/UndoManager.h"
#include "platform/WorkerThreads.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWEntity.h"
#include "store/BRWStoreSeams.h"
#include "store/EasyFetching.h"

#include <QCoreApplication>
#include <QThread>

BRWCachingModelDataStoreImportOperation::BRWCachingModelDataStoreImportOperation(
    const Value &dictionary, const QString &entityClass)
    : m_storeToImport(dictionary)
    , m_entityClass(entityClass)
{
}

void BRWCachingModelDataStoreImportOperation::main()
{
    WorkerThreads::handBackAndWait([this] { run(); });
}

void BRWCachingModelDataStoreImportOperation::run()
{
    if (m_started)
        return;
    m_started = true;
    m_executing = true;
    BRWCoreDataModel &model = BRWCoreDataModel::sharedInstance();
    if (StoreContext *context = model.mainObjectContext()) {
        for (const QString &key : m_storeToImport.keys()) {
            const Value value = m_storeToImport[key];
            if (!value.isDictionary())
                continue;
            Value copy = value.mutableCopy();
            const Value uuid = RecordIdentity::of(copy[BRWRecordKeys::UUID]);
            BRWEntity *entity = nullptr;
            if (uuid.isNull()) {
                // Items without identity would all land on one entity; each gets its own.
                copy.set(BRWRecordKeys::UUID, Value(BRWStoreSeams::newUUID()));
            } else {
                const auto found
                    = EasyFetching::objectsInContext(context, m_entityClass, QStringLiteral("uuid"), uuid);
                if (!found.empty())
                    entity = found.front();
            }
            if (!entity)
                entity = dynamic_cast<BRWEntity *>(context->insertObject(m_entityClass));
            copy.set(BRWRecordKeys::DateLastModified, Value::now());
            entity->updateWithDictionaryRepresentation(copy, context);
            ++m_imported;
        }
        model.save();
        if (UndoManager *undo = context->undoManager())
            undo->removeAllActions();
    }
    m_executing = false;
    m_finished = true;
    for (const auto &observer : m_finishedObservers)
        observer();
}
