// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWStyleCategoryEntity.h"

#include "calculations/BRWRecordKeys.h"
#include "store/BRWEntityFields.h"
#include "store/BRWEntityModel.h"
#include "store/BRWStoreSeams.h"

using namespace BRWEntityFields;

// Fills a stored style record from its dictionary: identity, name and date are set first through
// helpers of their own, then the entity's attribute list drives the copying of the rest.
BRW_REGISTER_ENTITY_CLASS(BRWStyleCategoryEntity)

void BRWStyleCategoryEntity::updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *)
{
    // Comes first, so that every read below sees the repaired values.
    BRWStoreSeams::correctForSerialization(dictionary);
    setUuid(uuidOrNew(dictionary[BRWRecordKeys::UUID]));
    setName(text(dictionary[BRWRecordKeys::Name]));
    setDateLastModified(dateOrNow(dictionary[BRWRecordKeys::DateLastModified]));
    // Every other record key is stored as it is given (text; anything else leaves it unset).
    for (const StoreAttribute &attribute : entity().attributes) {
        // The three set above are skipped; copied again, a record without a UUID would lose its
        // new identity.
        if (attribute.dictionaryKey.isEmpty() || attribute.name == QLatin1String("uuid")
            || attribute.name == QLatin1String("name") || attribute.name == QLatin1String("dateLastModified"))
            continue;
        const Value v = dictionary[attribute.dictionaryKey];
        // The text "5" is kept, while a number 5 or a missing key clears the attribute.
        setValue(attribute.name, v.isString() ? v : Value());
    }
}
