// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWOrderItemEntity.h"

#include "store/BRWEntityFields.h"
#include "store/BRWEntityModel.h"
#include "store/BRWStoreSeams.h"

using namespace BRWEntityFields;

BRW_REGISTER_ENTITY_CLASS(BRWOrderItemEntity)

namespace
{

// Taken only when present.
const char *const optionalKeys[][2] = {
    { "IngredientType", "ingredientType" },
    { "Extract", "extract" },
    { "Color", "color" },
    { "Alpha", "alpha" },
    { "Form", "hopForm" },
};

} // namespace

Value BRWOrderItemEntity::dictionaryRepresentation() const
{
    Value dictionary = BRWEntity::dictionaryRepresentation();
    if (const BRWEntity *order = parent(QStringLiteral("order")))
        dictionary.set(QStringLiteral("OrderUUID"), Value(order->uuid()));
    return dictionary;
}

void BRWOrderItemEntity::updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *)
{
    BRWStoreSeams::correctForSerialization(dictionary);
    setUuid(uuidOrNew(dictionary["UUID"]));
    setDateLastModified(dateOrNow(dictionary["DateLastModified"]));
    for (const char *key : { "IngredientUUID", "Status" }) {
        const Value v = dictionary[key];
        QString attribute
            = key == QLatin1String("Status") ? QStringLiteral("status") : QStringLiteral("ingredientUuid");
        setValue(attribute, v.isString() ? v : Value());
    }
    setValue(QStringLiteral("amount"), Value(numberText(dictionary["Amount"])));
    const Value cost = dictionary["Cost"];
    setValue(QStringLiteral("cost"),
        Value(cost.isNumber() ? numberText(cost) : text(cost, QStringLiteral("0.0"))));
    for (const auto &key : optionalKeys) {
        const Value v = dictionary[key[0]];
        if (v.isString())
            setValue(QString::fromLatin1(key[1]), v);
        else if (v.isNumber())
            setValue(QString::fromLatin1(key[1]), numberText(v));
    }
}
