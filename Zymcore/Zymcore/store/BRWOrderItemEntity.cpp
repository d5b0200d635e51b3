// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWOrderItemEntity.h"

#include "calculations/BRWRecordKeys.h"
#include "store/BRWEntityFields.h"
#include "store/BRWEntityModel.h"
#include "store/BRWStoreSeams.h"

using namespace BRWEntityFields;

// Converts one order line between its stored entity and its dictionary. Storing treats the fields
// in two groups: identity, date, ingredient, status, amount and cost are written on each call,
// with null or a default for a missing one, while those in optionalKeys keep their stored value
// when the dictionary lacks them. Numbers are stored as text. The order's identity is added when
// reading but not taken when storing, because the link is the "order" relation.
BRW_REGISTER_ENTITY_CLASS(BRWOrderItemEntity)

namespace
{

// A record key and the stored attribute that keeps it.
struct KeyAndAttribute {
    // Refers to the shared key object, so building the table does not read the key's text.
    const QString &key;
    const char *attribute;
};

// Taken only when present.
const KeyAndAttribute optionalKeys[] = {
    { BRWRecordKeys::IngredientType, "ingredientType" },
    { BRWRecordKeys::Extract, "extract" },
    { BRWRecordKeys::Color, "color" },
    { BRWRecordKeys::Alpha, "alpha" },
    { BRWRecordKeys::Form, "hopForm" },
};

} // namespace

Value BRWOrderItemEntity::dictionaryRepresentation() const
{
    Value dictionary = BRWEntity::dictionaryRepresentation();
    // An item that belongs to no order has no "OrderUUID" key.
    if (const BRWEntity *order = parent(QStringLiteral("order")))
        dictionary.set(QStringLiteral("OrderUUID"), Value(order->uuid()));
    return dictionary;
}

void BRWOrderItemEntity::updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *)
{
    BRWStoreSeams::correctForSerialization(dictionary);
    setUuid(uuidOrNew(dictionary[BRWRecordKeys::UUID]));
    setDateLastModified(dateOrNow(dictionary[BRWRecordKeys::DateLastModified]));
    for (const QString &key : { BRWRecordKeys::IngredientUUID, BRWRecordKeys::Status }) {
        const Value v = dictionary[key];
        // Spelled out because lowering the first letter of "IngredientUUID" would give
        // "ingredientUUID", which is not the attribute's name.
        QString attribute
            = key == QLatin1String("Status") ? QStringLiteral("status") : QStringLiteral("ingredientUuid");
        setValue(attribute, v.isString() ? v : Value());
    }
    setValue(QStringLiteral("amount"), Value(numberText(dictionary[BRWRecordKeys::Amount])));
    const Value cost = dictionary[BRWRecordKeys::Cost];
    // Either way the cost is stored as text; a missing one becomes "0.0".
    setValue(QStringLiteral("cost"),
        Value(cost.isNumber() ? numberText(cost) : text(cost, QStringLiteral("0.0"))));
    for (const auto &key : optionalKeys) {
        const Value v = dictionary[key.key];
        if (v.isString())
            setValue(QString::fromLatin1(key.attribute), v);
        else if (v.isNumber())
            setValue(QString::fromLatin1(key.attribute), numberText(v));
    }
}
