// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWChildRecords.h"
#include "calculations/RecordIdentity.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/StoreContext.h"
#include "store/BRWEntity.h"
#include "store/BRWStoreSeams.h"
#include "store/EasyFetching.h"

#include <QHash>
#include <QSet>

void BRWChildRecords::merge(
    BRWEntity *parent, const Relation &relation, const Value &childDictionaries, StoreContext *context)
{
    if (!context)
        context = parent->context();
    const std::vector<BRWEntity *> former = parent->children<BRWEntity>(relation.children);
    QHash<QString, BRWEntity *> own;
    for (BRWEntity *child : former)
        if (!child->uuid().isEmpty() && !own.contains(child->uuid()))
            own.insert(child->uuid(), child);

    QSet<BRWEntity *> kept;
    long long index = 0;
    const Value::Array list = childDictionaries.isArray() ? childDictionaries.items() : Value::Array();
    for (Value dictionary : list) {
        if (!dictionary.isDictionary())
            continue;
        QString uuid = RecordIdentity::of(dictionary[BRWRecordKeys::UUID]).toString();
        BRWEntity *child = nullptr;
        if (!uuid.isEmpty()) {
            BRWEntity *match = own.value(uuid);
            if (match && !kept.contains(match))
                child = match;
        }
        if (!child) {
            // A new child keeps its identity only when no other child anywhere holds it.
            const bool taken = uuid.isEmpty() || own.contains(uuid)
                || !EasyFetching::objectsInContext(
                    context, relation.childEntity, QStringLiteral("uuid"), Value(uuid))
                        .empty();
            if (taken) {
                uuid = BRWStoreSeams::newUUID();
                if (!dictionary.isMutable())
                    dictionary = dictionary.mutableCopy();
                dictionary.set(BRWRecordKeys::UUID, Value(uuid));
            }
            child = context->insert<BRWEntity>(relation.childEntity);
            if (!child)
                continue;
        }
        kept.insert(child);
        if (child->parent(relation.parent) != parent)
            child->setRelatedObject(relation.parent, parent);
        if (relation.indexed)
            child->setValue(QStringLiteral("index"), Value(index));
        ++index;
        child->updateWithDictionaryRepresentation(dictionary, context);
    }
    for (BRWEntity *child : former)
        if (!kept.contains(child))
            context->deleteObject(child);
}
