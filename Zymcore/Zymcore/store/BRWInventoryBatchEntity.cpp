// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWInventoryBatchEntity.h"

#include "store/BRWEntityFields.h"
#include "store/BRWEntityModel.h"
#include "store/BRWStoreSeams.h"

using namespace BRWEntityFields;

BRW_REGISTER_ENTITY_CLASS(BRWInventoryBatchEntity)

namespace
{

const char *const textAttributes[][2] = {
    { "IngredientType", "ingredientType" },
    { "AmountInStock", "amountInStock" },
    { "Extract", "extract" },
    { "Color", "color" },
    { "Alpha", "alpha" },
    { "Form", "hopForm" },
};

} // namespace

Value BRWInventoryBatchEntity::dictionaryRepresentation() const
{
    Value dictionary = BRWEntity::dictionaryRepresentation();
    dictionary.set(QStringLiteral("BatchName"), Value(name()));
    return dictionary;
}

void BRWInventoryBatchEntity::updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *)
{
    BRWStoreSeams::correctForSerialization(dictionary);
    const Value cost = dictionary["Cost"];
    setValue(QStringLiteral("cost"),
        Value(cost.isNumber() ? numberText(cost) : text(cost, QStringLiteral("0.0"))));
    setName(text(dictionary["BatchName"]));
    if (dictionary["UUID"].isString())
        setUuid(dictionary["UUID"].toString());
    for (const auto &key : textAttributes) {
        const Value v = dictionary[key[0]];
        if (v.isString())
            setValue(QString::fromLatin1(key[1]), v);
        else if (v.isNumber())
            setValue(QString::fromLatin1(key[1]), numberText(v));
    }
    if (dictionary["DeliveredOn"].isDate())
        setValue(QStringLiteral("deliveredOn"), dictionary["DeliveredOn"]);
    if (dictionary["ExpiresOn"].isDate())
        setValue(QStringLiteral("expiresOn"), dictionary["ExpiresOn"]);
}
