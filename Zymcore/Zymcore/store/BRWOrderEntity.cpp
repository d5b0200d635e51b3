// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWOrderEntity.h"

#include "store/BRWChildRecords.h"
#include "store/BRWEntityFields.h"
#include "store/BRWEntityModel.h"
#include "store/BRWStoreSeams.h"
#include "store/EasyFetching.h"

using namespace BRWEntityFields;

BRW_REGISTER_ENTITY_CLASS(BRWOrderEntity)

Value BRWOrderEntity::dictionaryRepresentation() const
{
    Value dictionary = BRWEntity::dictionaryRepresentation();
    dictionary.set(QStringLiteral("Notes"), Value(stringValue(QStringLiteral("notes"))));
    dictionary.set(QStringLiteral("OrderItems"),
        EasyFetching::dictionaryRepresentationOfEntityArray(children(QStringLiteral("items"))));
    return dictionary;
}

void BRWOrderEntity::updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *context)
{
    BRWStoreSeams::correctForSerialization(dictionary);
    setUuid(uuidOrNew(dictionary["UUID"]));
    setName(text(dictionary["Name"]));
    setDateLastModified(dateOrNow(dictionary["DateLastModified"]));
    for (const char *key : { "OrderDate", "DeliveryDate" }) {
        const Value v = dictionary[key];
        QString attribute = QString::fromLatin1(key);
        attribute[0] = attribute[0].toLower();
        setValue(attribute, v.isDate() ? v : Value());
    }
    setValue(QStringLiteral("supplierUuid"),
        dictionary["SupplierUUID"].isString() ? dictionary["SupplierUUID"] : Value());
    // Kept when a dictionary does not carry it (a peer that does not know the key).
    if (dictionary.contains(QStringLiteral("SupplierName")))
        setValue(QStringLiteral("supplierName"),
            dictionary["SupplierName"].isString() ? dictionary["SupplierName"] : Value());
    setValue(QStringLiteral("notes"), Value(text(dictionary["Notes"])));
    BRWChildRecords::merge(this,
        { QStringLiteral("items"), QStringLiteral("BRWOrderItemEntity"), QStringLiteral("order"), false },
        dictionary["OrderItems"], context);
}
