// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWStyleEntity.h"

#include "store/BRWEntityFields.h"
#include "store/BRWEntityModel.h"
#include "store/BRWStoreSeams.h"

using namespace BRWEntityFields;

BRW_REGISTER_ENTITY_CLASS(BRWStyleEntity)

void BRWStyleEntity::updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *)
{
    BRWStoreSeams::correctForSerialization(dictionary);
    setUuid(uuidOrNew(dictionary["UUID"]));
    setName(text(dictionary["Name"]));
    setDateLastModified(dateOrNow(dictionary["DateLastModified"]));
}
