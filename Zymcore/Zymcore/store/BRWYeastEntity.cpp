// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWYeastEntity.h"
#include "calculations/RecordIdentity.h"

#include "calculations/BRWRecordKeys.h"
#include "store/BRWEntityFields.h"
#include "store/BRWEntityModel.h"
#include "store/BRWStoreSeams.h"

using namespace BRWEntityFields;

// Fills a stored yeast from its item dictionary, narrowing the beer type to two values on the way.
BRW_REGISTER_ENTITY_CLASS(BRWYeastEntity)

void BRWYeastEntity::updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *)
{
    BRWStoreSeams::correctForSerialization(dictionary);
    setValue(QStringLiteral("attenuation"), numberText(dictionary[BRWRecordKeys::Attenuation]));
    // Wheat, kveik, brett and the like all brew as ales.
    const QString beerType = text(dictionary[BRWRecordKeys::BeerType]);
    // The comparison is exact and case-sensitive: "Lager" is kept, while "lager" and "Wheat" both
    // become "Ale".
    setValue(
        QStringLiteral("beerType"), beerType == QLatin1String("Lager") ? beerType : QStringLiteral("Ale"));
    // "Liquid" is the fallback handed to text() for items without a usable yeast type.
    setValue(
        QStringLiteral("yeastType"), text(dictionary[BRWRecordKeys::YeastType], QStringLiteral("Liquid")));
    // The identity comes from RecordIdentity and is written straight to the attribute, where the
    // supplier and water entities use uuidOrNew() and setUuid().
    setValue(QStringLiteral("uuid"), RecordIdentity::of(dictionary[BRWRecordKeys::UUID]));
    setDateLastModified(dateOrNow(dictionary[BRWRecordKeys::DateLastModified]));
    setValue(QStringLiteral("ingredientDescription"), text(dictionary[BRWRecordKeys::Description]));
    setName(text(dictionary[BRWRecordKeys::Name]));
}
