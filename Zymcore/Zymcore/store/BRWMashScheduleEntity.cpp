// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWMashScheduleEntity.h"

#include "calculations/BRWRecordKeys.h"
#include "store/BRWChildRecords.h"
#include "store/BRWEntityFields.h"
#include "store/BRWEntityModel.h"
#include "store/BRWStoreSeams.h"
#include "store/EasyFetching.h"

using namespace BRWEntityFields;

// Stores a mash schedule's name, identity and modification date, and hands its step list to the
// shared child merge. Reading adds the steps to the base class's dictionary.
BRW_REGISTER_ENTITY_CLASS(BRWMashScheduleEntity)

Value BRWMashScheduleEntity::dictionaryRepresentation() const
{
    Value dictionary = BRWEntity::dictionaryRepresentation();
    // The order comes from each step's index, which BRWMashSchedules sets when it adds a step, not
    // from the order of the children.
    dictionary.set(BRWRecordKeys::Steps,
        EasyFetching::dictionaryRepresentationsSortedOnIndexKeyFromSet(children(QStringLiteral("steps"))));
    return dictionary;
}

void BRWMashScheduleEntity::updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *context)
{
    BRWStoreSeams::correctForSerialization(dictionary);
    setUuid(uuidOrNew(dictionary[BRWRecordKeys::UUID]));
    setDateLastModified(dateOrNow(dictionary[BRWRecordKeys::DateLastModified]));
    // The name is kept under ScheduleName in records but in the common name attribute here, on
    // which BRWMashSchedules sorts.
    setName(text(dictionary[BRWRecordKeys::ScheduleName]));
    BRWChildRecords::merge(this,
        { QStringLiteral("steps"), QStringLiteral("BRWMashStepEntity"), QStringLiteral("schedule"), true },
        dictionary[BRWRecordKeys::Steps], context);
}
