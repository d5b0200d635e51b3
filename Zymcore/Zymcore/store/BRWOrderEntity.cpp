// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWOrderEntity.h"

#include "calculations/BRWRecordKeys.h"
#include "store/BRWChildRecords.h"
#include "store/BRWEntityFields.h"
#include "store/BRWEntityModel.h"
#include "store/BRWStoreSeams.h"
#include "store/EasyFetching.h"

using namespace BRWEntityFields;

// Converts an order between its stored entity and its dictionary. Reading extends the base
// dictionary with the notes and the item dictionaries; storing sets the order's own fields and
// then hands the item list to the child merge for the "items" relation. A date or supplier
// identity that is missing or of the wrong type is cleared, so a caller has to pass the whole
// record, not just the changed fields.
BRW_REGISTER_ENTITY_CLASS(BRWOrderEntity)

Value BRWOrderEntity::dictionaryRepresentation() const
{
    Value dictionary = BRWEntity::dictionaryRepresentation();
    dictionary.set(BRWRecordKeys::Notes, Value(stringValue(QStringLiteral("notes"))));
    dictionary.set(BRWRecordKeys::OrderItems,
        EasyFetching::dictionaryRepresentationOfEntityArray(children(QStringLiteral("items"))));
    return dictionary;
}

void BRWOrderEntity::updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *context)
{
    BRWStoreSeams::correctForSerialization(dictionary);
    setUuid(uuidOrNew(dictionary[BRWRecordKeys::UUID]));
    setName(text(dictionary[BRWRecordKeys::Name]));
    setDateLastModified(dateOrNow(dictionary[BRWRecordKeys::DateLastModified]));
    for (const QString &key : { BRWRecordKeys::OrderDate, BRWRecordKeys::DeliveryDate }) {
        const Value v = dictionary[key];
        QString attribute = key;
        // The attribute name is the key with its first letter in lower case: "DeliveryDate"
        // becomes "deliveryDate". A key added to this list has to follow that pattern.
        attribute[0] = attribute[0].toLower();
        // BRWOrders::isOrderPending() takes a null delivery date as not yet delivered, so storing
        // a dictionary without that date makes a delivered order pending again.
        setValue(attribute, v.isDate() ? v : Value());
    }
    setValue(QStringLiteral("supplierUuid"),
        dictionary[BRWRecordKeys::SupplierUUID].isString() ? dictionary[BRWRecordKeys::SupplierUUID]
                                                           : Value());
    // Kept when a dictionary does not carry it (a peer that does not know the key).
    if (dictionary.contains(BRWRecordKeys::SupplierName))
        setValue(QStringLiteral("supplierName"),
            dictionary[BRWRecordKeys::SupplierName].isString() ? dictionary[BRWRecordKeys::SupplierName]
                                                               : Value());
    setValue(QStringLiteral("notes"), Value(text(dictionary[BRWRecordKeys::Notes])));
    BRWChildRecords::merge(this,
        { QStringLiteral("items"), QStringLiteral("BRWOrderItemEntity"), QStringLiteral("order"), false },
        dictionary[BRWRecordKeys::OrderItems], context);
}
