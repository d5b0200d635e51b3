// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWInventoryEntity.h"
#include "calculations/RecordIdentity.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/NumberText.h"
#include "platform/StoreContext.h"
#include "store/BRWChildRecords.h"
#include "store/BRWEntityFields.h"
#include "store/BRWEntityModel.h"
#include "store/BRWStoreSeams.h"
#include "store/EasyFetching.h"

#include <cmath>

using namespace BRWEntityFields;

// Maps an inventory item and its lots to and from a record dictionary. On the way out the name is
// looked up in the library that belongs to the item's type, and the lots are added as nested
// dictionaries. On the way in the amount in stock is worked out from the lots given, then the lots
// themselves are merged into the item's children.
BRW_REGISTER_ENTITY_CLASS(BRWInventoryEntity)

QString BRWInventoryEntity::libraryEntityForType(const QString &ingredientType)
{
    if (ingredientType == QLatin1String("Fermentable"))
        return QStringLiteral("BRWFermentableEntity");
    if (ingredientType == QLatin1String("Hop"))
        return QStringLiteral("BRWHopEntity");
    if (ingredientType == QLatin1String("Yeast"))
        return QStringLiteral("BRWYeastEntity");
    if (ingredientType == QLatin1String("Other"))
        return QStringLiteral("BRWOtherIngredientEntity");
    // ingredientName() takes the empty result as "no library" and skips its lookup.
    return QString();
}

Value BRWInventoryEntity::dictionaryRepresentation() const
{
    return dictionaryRepresentationNamed(ingredientName());
}

QString BRWInventoryEntity::ingredientName() const
{
    // The library's name, so a renamed ingredient shows its new name in the inventory; the item's
    // own stored name once the library ingredient is gone, so advisories and pages still name it.
    QString ingredient = name();
    const QString library = libraryEntityForType(stringValue(QStringLiteral("ingredientType")));
    if (!library.isEmpty() && hasValue(QStringLiteral("uuid"))) {
        // The item carries the ingredient's own UUID, so the same identity finds it in the
        // library. The library's name is used only for exactly one match; with none or several the
        // stored name stands.
        const auto found
            = EasyFetching::objectsInContext(context(), library, QStringLiteral("uuid"), Value(uuid()));
        if (found.size() == 1)
            ingredient = found.front()->name();
    }
    return ingredient;
}

Value BRWInventoryEntity::dictionaryRepresentationNamed(const QString &ingredient) const
{
    Value dictionary = Value::dictionary();
    if (hasValue(QStringLiteral("uuid")))
        dictionary.set(BRWRecordKeys::UUID, Value(uuid()));
    if (hasValue(QStringLiteral("dateLastModified")))
        dictionary.set(BRWRecordKeys::DateLastModified, dateLastModified());
    dictionary.set(BRWRecordKeys::Ingredient, Value(ingredient));
    // Attributes without a value are left out of the dictionary instead of being written as null.
    for (const char *attribute : { "amountInStock", "ingredientType" }) {
        const Value v = value(QString::fromLatin1(attribute));
        if (!v.isNull())
            dictionary.set(dictionaryKeyOf(QString::fromLatin1(attribute)), v);
    }
    dictionary.set(BRWRecordKeys::Batches,
        EasyFetching::dictionaryRepresentationsSortedOnEntityKey(
            QStringLiteral("expiresOn"), false, children(QStringLiteral("batches"))));
    return dictionary;
}

void BRWInventoryEntity::updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *context)
{
    BRWStoreSeams::correctForSerialization(dictionary);
    if (const Value uuid = RecordIdentity::of(dictionary[BRWRecordKeys::UUID]); !uuid.isNull())
        setUuid(uuid.toString());
    setDateLastModified(dateOrNow(dictionary[BRWRecordKeys::DateLastModified]));
    setName(text(dictionary[BRWRecordKeys::Ingredient]));

    const QString type = text(dictionary[BRWRecordKeys::IngredientType], QStringLiteral("Fermentable"));
    const Value lots = dictionary[BRWRecordKeys::Batches];
    // The amount comes from the lots alone; an AmountInStock that the dictionary already holds is
    // not read. Entries that are not dictionaries are skipped, and a missing lot list gives 0. For
    // example, yeast lots of 1.5 and 1 total 2.5, which rounds to 3, while a hop item keeps 2.5.
    double total = 0;
    for (const Value &lot : lots.isArray() ? lots.items() : Value::Array())
        if (lot.isDictionary())
            total += static_cast<double>(floatOf(lot[BRWRecordKeys::AmountInStock]));
    // Yeast is kept in whole packs.
    if (type == QLatin1String("Yeast"))
        total = std::round(total);
    const QString amount = NumberText::fromDouble(total);
    // The caller's own dictionary receives the total, so what it shows agrees with what is stored.
    // An immutable dictionary is left alone, and only the entity gets the amount.
    if (dictionary.isDictionary() && dictionary.isMutable()) {
        Value writable = dictionary;
        writable.set(BRWRecordKeys::AmountInStock, Value(amount));
    }
    setValue(QStringLiteral("amountInStock"), Value(amount));
    // Reset on each store, whatever the dictionary says.
    setValue(QStringLiteral("amountOnOrder"), Value(QStringLiteral("0.0")));
    setValue(QStringLiteral("ingredientType"), Value(type));

    BRWChildRecords::merge(this,
        { QStringLiteral("batches"), QStringLiteral("BRWInventoryBatchEntity"), QStringLiteral("item"),
            true },
        lots, context);
}
