// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWEntity.h"

#include "platform/NumberText.h"
#include "platform/StoreContext.h"
#include "store/BRWStoreSeams.h"

// Copies an object's attributes to and from a dictionary, guided by the entity's attribute list;
// an attribute with an empty dictionaryKey is skipped both ways. Null values are left out on
// writing, except the name, which is written as text regardless.
Value BRWEntity::dictionaryRepresentation() const
{
    Value dictionary = Value::dictionary();
    for (const StoreAttribute &attribute : entity().attributes) {
        if (attribute.dictionaryKey.isEmpty())
            continue;
        const Value v = value(attribute.name);
        if (attribute.name == QLatin1String("name"))
            dictionary.set(attribute.dictionaryKey, Value(v.toString()));
        else if (!v.isNull())
            dictionary.set(attribute.dictionaryKey, v);
    }
    return dictionary;
}

void BRWEntity::updateWithDictionaryRepresentation(const Value &dictionary)
{
    updateWithDictionaryRepresentation(dictionary, context());
}

// A key missing from the dictionary leaves its attribute as it was, except that name is set
// regardless and dateLastModified becomes the present time unless a date is given.
void BRWEntity::updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *)
{
    BRWStoreSeams::correctForSerialization(dictionary);
    for (const StoreAttribute &attribute : entity().attributes) {
        if (attribute.dictionaryKey.isEmpty())
            continue;
        Value v = dictionary[attribute.dictionaryKey];
        if (attribute.name == QLatin1String("name")) {
            setValue(attribute.name, Value(v.toString()));
        } else if (attribute.name == QLatin1String("dateLastModified") && !v.isDate()) {
            setValue(attribute.name, Value::now());
        } else if (dictionary.contains(attribute.dictionaryKey)) {
            // A number given for a text attribute is stored as its text; a boolean is passed on
            // unconverted.
            if (attribute.type == StoreAttributeType::String && v.isNumber() && !v.isBool())
                v = Value(NumberText::fromFloat(v.floatValue()));
            setValue(attribute.name, v);
        }
    }
}

QString BRWEntity::dictionaryKeyOf(const QString &attribute) const
{
    // An unknown attribute gives an empty string, just as one without a key does.
    const int index = entity().attributeIndex(attribute);
    return index < 0 ? QString() : entity().attributes[size_t(index)].dictionaryKey;
}
