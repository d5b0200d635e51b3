// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWHopEntity.h"
#include "calculations/RecordIdentity.h"

#include "calculations/BRWRecordKeys.h"
#include "store/BRWEntityFields.h"
#include "store/BRWEntityModel.h"
#include "store/BRWStoreSeams.h"

using namespace BRWEntityFields;

// Registers the hop class with the entity model and fills its attributes from an item dictionary,
// repairing the dictionary first. All five attributes are written at each update, so a missing key
// resets its attribute: no alpha gives "0.000000", no date gives now.
BRW_REGISTER_ENTITY_CLASS(BRWHopEntity)

void BRWHopEntity::updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *)
{
    BRWStoreSeams::correctForSerialization(dictionary);
    setValue(QStringLiteral("alpha"), numberText(dictionary[BRWRecordKeys::Alpha]));
    // The identity is stored as read; no new one is made here.
    setValue(QStringLiteral("uuid"), RecordIdentity::of(dictionary[BRWRecordKeys::UUID]));
    setDateLastModified(dateOrNow(dictionary[BRWRecordKeys::DateLastModified]));
    setValue(QStringLiteral("ingredientDescription"), text(dictionary[BRWRecordKeys::Description]));
    setName(text(dictionary[BRWRecordKeys::Variety]));
}
