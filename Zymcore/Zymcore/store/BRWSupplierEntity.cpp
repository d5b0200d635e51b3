// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWSupplierEntity.h"

#include "calculations/BRWRecordKeys.h"
#include "store/BRWEntityFields.h"
#include "store/BRWEntityModel.h"
#include "store/BRWStoreSeams.h"

using namespace BRWEntityFields;

BRW_REGISTER_ENTITY_CLASS(BRWSupplierEntity)

void BRWSupplierEntity::updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *)
{
    BRWStoreSeams::correctForSerialization(dictionary);
    setUuid(uuidOrNew(dictionary[BRWRecordKeys::UUID]));
    setName(text(dictionary[BRWRecordKeys::Name]));
    setDateLastModified(dateOrNow(dictionary[BRWRecordKeys::DateLastModified]));
    for (const char *key : { "Homepage", "Email", "Location", "Phone" }) {
        const QString attribute = QString::fromLatin1(key).toLower();
        const Value v = dictionary[key];
        setValue(attribute, v.isString() ? v : Value());
    }
}
