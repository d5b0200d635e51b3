// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWFermentableEntity.h"
#include "calculations/RecordIdentity.h"

#include "calculations/BRWRecordKeys.h"
#include "store/BRWEntityFields.h"
#include "store/BRWEntityModel.h"
#include "store/BRWStoreSeams.h"

using namespace BRWEntityFields;

// Registers the fermentable class with the entity model and fills its attributes from an item
// dictionary. The update writes all its fields each time, so a key that is missing resets its
// attribute to the reader's default; the two flags are the exception.
BRW_REGISTER_ENTITY_CLASS(BRWFermentableEntity)

Value BRWFermentableEntity::objectToBoolString(const Value &value)
{
    // The namespace must be spelled out: the bare name would find this member first and call
    // itself for ever.
    return BRWEntityFields::objectToBoolString(value);
}

void BRWFermentableEntity::updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *)
{
    // Runs before any value is read, so that the readings below see the repaired dictionary.
    BRWStoreSeams::correctForSerialization(dictionary);
    // A missing extract is stored as zero text, "0.000000", not left as it was.
    setValue(QStringLiteral("extract"), numberText(dictionary[BRWRecordKeys::Extract]));
    setValue(QStringLiteral("moisture"), numberText(dictionary[BRWRecordKeys::Moisture]));
    setValue(QStringLiteral("color"), numberText(dictionary[BRWRecordKeys::Color]));
    // A missing or unreadable flag leaves the stored one as it was.
    const Value isGrain = objectToBoolString(dictionary[BRWRecordKeys::IsGrain]);
    if (!isGrain.isNull())
        setValue(QStringLiteral("isGrain"), isGrain);
    const Value mustBeMashed = objectToBoolString(dictionary[BRWRecordKeys::MustBeMashed]);
    if (!mustBeMashed.isNull())
        setValue(QStringLiteral("mustBeMashed"), mustBeMashed);
    // Stores the identity as it is read, without making a new one when there is none, unlike
    // uuidOrNew.
    setValue(QStringLiteral("uuid"), RecordIdentity::of(dictionary[BRWRecordKeys::UUID]));
    setDateLastModified(dateOrNow(dictionary[BRWRecordKeys::DateLastModified]));
    setValue(QStringLiteral("ingredientDescription"), text(dictionary[BRWRecordKeys::Description]));
    setName(text(dictionary[BRWRecordKeys::Ingredient]));
}
