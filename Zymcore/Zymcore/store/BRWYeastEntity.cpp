// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWYeastEntity.h"

#include "store/BRWEntityFields.h"
#include "store/BRWEntityModel.h"
#include "store/BRWStoreSeams.h"

using namespace BRWEntityFields;

BRW_REGISTER_ENTITY_CLASS(BRWYeastEntity)

void BRWYeastEntity::updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *)
{
    BRWStoreSeams::correctForSerialization(dictionary);
    setValue(QStringLiteral("attenuation"), numberText(dictionary["Attenuation"]));
    // Wheat, kveik, brett and the like all brew as ales.
    const QString beerType = text(dictionary["BeerType"]);
    setValue(
        QStringLiteral("beerType"), beerType == QLatin1String("Lager") ? beerType : QStringLiteral("Ale"));
    setValue(QStringLiteral("yeastType"), text(dictionary["YeastType"], QStringLiteral("Liquid")));
    setValue(QStringLiteral("uuid"), dictionary["UUID"].isString() ? dictionary["UUID"] : Value());
    setDateLastModified(dateOrNow(dictionary["DateLastModified"]));
    setValue(QStringLiteral("ingredientDescription"), text(dictionary["Description"]));
    setName(text(dictionary["Name"]));
}
