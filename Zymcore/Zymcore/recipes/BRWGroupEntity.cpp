// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWGroupEntity.h"

#include "recipes/BRWRecipeEntity.h"
#include "recipes/BRWRecipeServices.h"
#include "store/BRWEntityModel.h"
#include "store/EasyFetching.h"

#include <algorithm>

BRW_REGISTER_ENTITY_CLASS(BRWGroupEntity)

Value BRWGroupEntity::dictionaryRepresentation() const
{
    Value record = Value::dictionary();
    if (hasValue("uuid"))
        record.set("UUID", uuid());
    if (hasValue("type"))
        record.set("Type", value("type"));
    if (hasValue("dateLastModified"))
        record.set("DateLastModified", dateLastModified());
    record.set("GroupName", name());
    Value keys = Value::array();
    for (BRWRecipeEntity *recipe : recipes())
        keys.append(recipe->uuid());
    record.set("KeysOfContents", keys);
    return record;
}

void BRWGroupEntity::updateWithDictionaryRepresentation(const Value &record, StoreContext *context)
{
    if (!record.isDictionary())
        return;
    recipeServices().correctForSerialization(record);
    setValue("type", record["Type"].isNull() ? Value() : Value(record["Type"].toString()));
    setValue("uuid", record["UUID"].isNull() ? Value() : Value(record["UUID"].toString()));
    setDateLastModified(record["DateLastModified"].isDate() ? record["DateLastModified"] : Value::now());
    setName(record["GroupName"].toString());

    std::vector<BRWRecipeEntity *> found;
    for (const Value &key : record["KeysOfContents"].items()) {
        if (!key.isString() || key.toString().isEmpty())
            continue;
        const auto matches = EasyFetching::objectsInContext(
            context ? context : this->context(), "BRWRecipeEntity", "uuid", key);
        if (matches.size() != 1)
            continue;
        auto *recipe = dynamic_cast<BRWRecipeEntity *>(matches.front());
        if (recipe && std::find(found.begin(), found.end(), recipe) == found.end())
            found.push_back(recipe);
    }
    setRecipes(found);
}

BRWSummary BRWGroupEntity::summary() const
{
    return BRWSummary(name(), uuid(), static_cast<long long>(recipes().size()));
}

std::vector<BRWRecipeEntity *> BRWGroupEntity::recipes() const
{
    return children<BRWRecipeEntity>("recipes");
}

void BRWGroupEntity::addRecipesObject(BRWRecipeEntity *recipe)
{
    addRelatedObject("recipes", recipe);
}

void BRWGroupEntity::removeRecipesObject(BRWRecipeEntity *recipe)
{
    removeRelatedObject("recipes", recipe);
}

void BRWGroupEntity::addRecipes(const std::vector<BRWRecipeEntity *> &recipes)
{
    for (BRWRecipeEntity *recipe : recipes)
        addRecipesObject(recipe);
}

void BRWGroupEntity::removeRecipes(const std::vector<BRWRecipeEntity *> &recipes)
{
    for (BRWRecipeEntity *recipe : recipes)
        removeRecipesObject(recipe);
}

void BRWGroupEntity::setRecipes(const std::vector<BRWRecipeEntity *> &wanted)
{
    for (BRWRecipeEntity *recipe : recipes())
        if (std::find(wanted.begin(), wanted.end(), recipe) == wanted.end())
            removeRecipesObject(recipe);
    const std::vector<BRWRecipeEntity *> present = recipes();
    for (BRWRecipeEntity *recipe : wanted)
        if (std::find(present.begin(), present.end(), recipe) == present.end())
            addRecipesObject(recipe);
}
