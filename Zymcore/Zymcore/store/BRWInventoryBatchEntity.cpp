// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWInventoryBatchEntity.h"
#include "calculations/RecordIdentity.h"

#include "calculations/BRWRecordKeys.h"
#include "store/BRWEntityFields.h"
#include "store/BRWEntityModel.h"
#include "store/BRWStoreSeams.h"

using namespace BRWEntityFields;

// Converts one lot between its stored attributes and its record dictionary. Reading starts from
// the base class's dictionary and adds the lot's name under BatchName. Storing takes cost and name
// from the dictionary on each call, but changes the identity, the text attributes and the two
// dates only when a usable value is present.
BRW_REGISTER_ENTITY_CLASS(BRWInventoryBatchEntity)

namespace
{

// A record key and the stored attribute that keeps it.
struct KeyAndAttribute {
    // A reference, so setting up the table copies no key string.
    const QString &key;
    const char *attribute;
};

const KeyAndAttribute textAttributes[] = {
    { BRWRecordKeys::IngredientType, "ingredientType" },
    { BRWRecordKeys::AmountInStock, "amountInStock" },
    { BRWRecordKeys::Extract, "extract" },
    { BRWRecordKeys::Color, "color" },
    { BRWRecordKeys::Alpha, "alpha" },
    { BRWRecordKeys::Form, "hopForm" },
};

} // namespace

Value BRWInventoryBatchEntity::dictionaryRepresentation() const
{
    Value dictionary = BRWEntity::dictionaryRepresentation();
    dictionary.set(BRWRecordKeys::BatchName, Value(name()));
    return dictionary;
}

void BRWInventoryBatchEntity::updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *)
{
    BRWStoreSeams::correctForSerialization(dictionary);
    // A numeric cost is turned into text first; otherwise the text is taken, with "0.0" as the
    // fallback.
    const Value cost = dictionary[BRWRecordKeys::Cost];
    setValue(QStringLiteral("cost"),
        Value(cost.isNumber() ? numberText(cost) : text(cost, QStringLiteral("0.0"))));
    setName(text(dictionary[BRWRecordKeys::BatchName]));
    if (const Value uuid = RecordIdentity::of(dictionary[BRWRecordKeys::UUID]); !uuid.isNull())
        setUuid(uuid.toString());
    // Numbers are stored as text too. A key that is missing or of another type leaves the stored
    // attribute as it was, so a partial dictionary does not clear it.
    for (const auto &key : textAttributes) {
        const Value v = dictionary[key.key];
        if (v.isString())
            setValue(QString::fromLatin1(key.attribute), v);
        else if (v.isNumber())
            setValue(QString::fromLatin1(key.attribute), numberText(v));
    }
    // Without a date the stored one stays, so a date cannot be cleared through this method.
    if (dictionary[BRWRecordKeys::DeliveredOn].isDate())
        setValue(QStringLiteral("deliveredOn"), dictionary[BRWRecordKeys::DeliveredOn]);
    if (dictionary[BRWRecordKeys::ExpiresOn].isDate())
        setValue(QStringLiteral("expiresOn"), dictionary[BRWRecordKeys::ExpiresOn]);
}
