// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWOtherIngredientEntity.h"

#include "store/BRWEntityFields.h"
#include "store/BRWEntityModel.h"
#include "store/BRWStoreSeams.h"

using namespace BRWEntityFields;

// Fills a stored ingredient from its dictionary and leaves reading out to the base class. An
// identity that is not text is stored as null, where the order entities call uuidOrNew() instead.
BRW_REGISTER_ENTITY_CLASS(BRWOtherIngredientEntity)

void BRWOtherIngredientEntity::updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *)
{
    BRWStoreSeams::correctForSerialization(dictionary);
    setValue(QStringLiteral("uuid"), dictionary["UUID"].isString() ? dictionary["UUID"] : Value());
    setDateLastModified(dateOrNow(dictionary["DateLastModified"]));
    setValue(QStringLiteral("ingredientDescription"), text(dictionary["Description"]));
    setName(text(dictionary["Ingredient"]));
}
