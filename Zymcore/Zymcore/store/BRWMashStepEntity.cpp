// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWMashStepEntity.h"

#include "calculations/BRWRecordKeys.h"
#include "store/BRWEntityFields.h"
#include "store/BRWEntityModel.h"
#include "store/BRWStoreSeams.h"

using namespace BRWEntityFields;

// Converts a mash step between its stored entity and its dictionary. Reading out starts from an
// empty dictionary instead of the base class's one, so the result holds the step type, the
// identity and whichever of duration and temperature are set. Storing writes type and identity on
// each call, but leaves a stored duration or temperature alone when the dictionary has none.
BRW_REGISTER_ENTITY_CLASS(BRWMashStepEntity)

Value BRWMashStepEntity::dictionaryRepresentation() const
{
    // The new identity is written to the entity despite the const method. Put in the dictionary
    // alone, it would differ on each read and could not be matched with this step again.
    if (uuid().isEmpty())
        const_cast<BRWMashStepEntity *>(this)->setUuid(BRWStoreSeams::newUUID());
    Value dictionary = Value::dictionary();
    // The step type lives in the entity's name attribute.
    dictionary.set(BRWRecordKeys::StepType, Value(name()));
    dictionary.set(BRWRecordKeys::UUID, Value(uuid()));
    for (const char *attribute : { "duration", "temperature" }) {
        const Value v = value(QString::fromLatin1(attribute));
        if (!v.isNull())
            dictionary.set(dictionaryKeyOf(QString::fromLatin1(attribute)), v);
    }
    return dictionary;
}

void BRWMashStepEntity::updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *)
{
    BRWStoreSeams::correctForSerialization(dictionary);
    setName(text(dictionary[BRWRecordKeys::StepType]));
    setUuid(uuidOrNew(dictionary[BRWRecordKeys::UUID]));
    // Both are kept as the text given, only when present (a number as its "%f" text).
    for (const QString &key : { BRWRecordKeys::Duration, BRWRecordKeys::Temperature }) {
        const Value v = dictionary[key];
        if (v.isString())
            setValue(key.toLower(), v);
        else if (v.isNumber())
            setValue(key.toLower(), numberText(v));
    }
}
