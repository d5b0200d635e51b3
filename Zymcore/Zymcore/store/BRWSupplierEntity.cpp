// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWSupplierEntity.h"

#include "calculations/BRWRecordKeys.h"
#include "store/BRWEntityFields.h"
#include "store/BRWEntityModel.h"
#include "store/BRWStoreSeams.h"

using namespace BRWEntityFields;

// Fills a stored supplier from its item dictionary. Identity, name and date go through the shared
// field helpers; the four contact texts are copied in a loop.
BRW_REGISTER_ENTITY_CLASS(BRWSupplierEntity)

void BRWSupplierEntity::updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *)
{
    BRWStoreSeams::correctForSerialization(dictionary);
    setUuid(uuidOrNew(dictionary[BRWRecordKeys::UUID]));
    setName(text(dictionary[BRWRecordKeys::Name]));
    setDateLastModified(dateOrNow(dictionary[BRWRecordKeys::DateLastModified]));
    for (const QString &key :
        { BRWRecordKeys::Homepage, BRWRecordKeys::Email, BRWRecordKeys::Location, BRWRecordKeys::Phone }) {
        // The attribute name is the record key in lower case, so a key added here needs an
        // attribute spelled that way.
        const QString attribute = key.toLower();
        const Value v = dictionary[key];
        // Anything but a string is stored as a null Value.
        setValue(attribute, v.isString() ? v : Value());
    }
}
