// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWStyleEntity.h"

#include "calculations/BRWRecordKeys.h"
#include "store/BRWEntityFields.h"
#include "store/BRWEntityModel.h"
#include "store/BRWStoreSeams.h"

using namespace BRWEntityFields;

// Fills a stored style set from its dictionary, repairing that in place before identity, name and
// date are read from it. Style records inside the dictionary are not turned into entities here.
BRW_REGISTER_ENTITY_CLASS(BRWStyleEntity)

void BRWStyleEntity::updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *)
{
    BRWStoreSeams::correctForSerialization(dictionary);
    setUuid(uuidOrNew(dictionary[BRWRecordKeys::UUID]));
    setName(text(dictionary[BRWRecordKeys::Name]));
    setDateLastModified(dateOrNow(dictionary[BRWRecordKeys::DateLastModified]));
}
