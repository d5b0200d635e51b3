// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWWaterEntity.h"

#include "calculations/BRWRecordKeys.h"
#include "store/BRWEntityFields.h"
#include "store/BRWEntityModel.h"
#include "store/BRWStoreSeams.h"

using namespace BRWEntityFields;

// Translates a water profile between its stored attributes and its item dictionary. The update
// walks one table of ions; the way out relies on the base class and adds the notes.
BRW_REGISTER_ENTITY_CLASS(BRWWaterEntity)

namespace
{

// Attribute names are spelled out because they cannot be derived from the keys: Carbonate is
// stored as bicarbonate.
const struct {
    const QString &key;
    const char *attribute;
} ions[] = { { BRWRecordKeys::Calcium, "calcium" }, { BRWRecordKeys::Carbonate, "bicarbonate" },
    { BRWRecordKeys::Chloride, "chloride" }, { BRWRecordKeys::Magnesium, "magnesium" },
    { BRWRecordKeys::Sodium, "sodium" }, { BRWRecordKeys::Sulfate, "sulfate" } };

} // namespace

Value BRWWaterEntity::dictionaryRepresentation() const
{
    Value dictionary = BRWEntity::dictionaryRepresentation();
    dictionary.set(BRWRecordKeys::Notes, Value(stringValue(QStringLiteral("notes"))));
    return dictionary;
}

void BRWWaterEntity::updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *)
{
    BRWStoreSeams::correctForSerialization(dictionary);
    setUuid(uuidOrNew(dictionary[BRWRecordKeys::UUID]));
    // Older items named the water after its town.
    const Value name
        = dictionary.contains(BRWRecordKeys::Name) ? dictionary[BRWRecordKeys::Name] : dictionary["Town"];
    // The choice above depends on the key being present, not on its text: an item with an empty
    // Name does not fall back to its Town.
    setName(text(name));
    setValue(QStringLiteral("notes"), text(dictionary[BRWRecordKeys::Notes]));
    setDateLastModified(dateOrNow(dictionary[BRWRecordKeys::DateLastModified]));
    for (const auto &ion : ions)
        setValue(QString::fromLatin1(ion.attribute), numberText(dictionary[ion.key]));
}
