// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWWaterEntity.h"

#include "store/BRWEntityFields.h"
#include "store/BRWEntityModel.h"
#include "store/BRWStoreSeams.h"

using namespace BRWEntityFields;

BRW_REGISTER_ENTITY_CLASS(BRWWaterEntity)

namespace
{

const struct {
    const char *key;
    const char *attribute;
} ions[] = { { "Calcium", "calcium" }, { "Carbonate", "bicarbonate" }, { "Chloride", "chloride" },
    { "Magnesium", "magnesium" }, { "Sodium", "sodium" }, { "Sulfate", "sulfate" } };

} // namespace

Value BRWWaterEntity::dictionaryRepresentation() const
{
    Value dictionary = BRWEntity::dictionaryRepresentation();
    dictionary.set(QStringLiteral("Notes"), Value(stringValue(QStringLiteral("notes"))));
    return dictionary;
}

void BRWWaterEntity::updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *)
{
    BRWStoreSeams::correctForSerialization(dictionary);
    setUuid(uuidOrNew(dictionary["UUID"]));
    // Older items named the water after its town.
    const Value name = dictionary.contains(QStringLiteral("Name")) ? dictionary["Name"] : dictionary["Town"];
    setName(text(name));
    setValue(QStringLiteral("notes"), text(dictionary["Notes"]));
    setDateLastModified(dateOrNow(dictionary["DateLastModified"]));
    for (const auto &ion : ions)
        setValue(QString::fromLatin1(ion.attribute), numberText(dictionary[ion.key]));
}
