// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWMashScheduleEntity.h"

#include "store/BRWChildRecords.h"
#include "store/BRWEntityFields.h"
#include "store/BRWEntityModel.h"
#include "store/BRWStoreSeams.h"
#include "store/EasyFetching.h"

using namespace BRWEntityFields;

BRW_REGISTER_ENTITY_CLASS(BRWMashScheduleEntity)

Value BRWMashScheduleEntity::dictionaryRepresentation() const
{
    Value dictionary = BRWEntity::dictionaryRepresentation();
    dictionary.set(QStringLiteral("Steps"),
        EasyFetching::dictionaryRepresentationsSortedOnIndexKeyFromSet(children(QStringLiteral("steps"))));
    return dictionary;
}

void BRWMashScheduleEntity::updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *context)
{
    BRWStoreSeams::correctForSerialization(dictionary);
    setUuid(uuidOrNew(dictionary["UUID"]));
    setDateLastModified(dateOrNow(dictionary["DateLastModified"]));
    setName(text(dictionary["ScheduleName"]));
    BRWChildRecords::merge(this,
        { QStringLiteral("steps"), QStringLiteral("BRWMashStepEntity"), QStringLiteral("schedule"), true },
        dictionary["Steps"], context);
}
