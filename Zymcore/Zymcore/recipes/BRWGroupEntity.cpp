// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWGroupEntity.h"
#include "calculations/RecordIdentity.h"

#include "calculations/BRWRecordKeys.h"
#include "recipes/BRWRecipeEntity.h"
#include "recipes/BRWRecipeServices.h"
#include "store/BRWEntityModel.h"
#include "store/EasyFetching.h"

#include <algorithm>

// Converts a recipe group to and from its exchange record and maintains its links to recipes.
// Writing lists the recipes' UUIDs; reading looks each UUID up in the store and hands the recipes
// found to setRecipes, which changes only the links that differ.
BRW_REGISTER_ENTITY_CLASS(BRWGroupEntity)

Value BRWGroupEntity::dictionaryRepresentation() const
{
    Value record = Value::dictionary();
    // Attributes without a value are left out of the record, whereas the name and the list of
    // contents are written in every case.
    if (hasValue("uuid"))
        record.set(BRWRecordKeys::UUID, uuid());
    if (hasValue("type"))
        record.set(BRWRecordKeys::Type, value("type"));
    if (hasValue("dateLastModified"))
        record.set(BRWRecordKeys::DateLastModified, dateLastModified());
    record.set(BRWRecordKeys::GroupName, name());
    Value keys = Value::array();
    for (BRWRecipeEntity *recipe : recipes())
        keys.append(recipe->uuid());
    record.set(BRWRecordKeys::KeysOfContents, keys);
    return record;
}

void BRWGroupEntity::updateWithDictionaryRepresentation(const Value &record, StoreContext *context)
{
    if (!record.isDictionary())
        return;
    recipeServices().correctForSerialization(record);
    // A missing type clears the attribute; any other value is stored as its string form.
    setValue("type",
        record[BRWRecordKeys::Type].isNull() ? Value() : Value(record[BRWRecordKeys::Type].toString()));
    setValue("uuid", RecordIdentity::of(record[BRWRecordKeys::UUID]));
    setDateLastModified(record[BRWRecordKeys::DateLastModified].isDate()
            ? record[BRWRecordKeys::DateLastModified]
            : Value::now());
    setName(record[BRWRecordKeys::GroupName].toString());

    std::vector<BRWRecipeEntity *> found;
    for (const Value &key : record[BRWRecordKeys::KeysOfContents].items()) {
        if (!key.isString() || key.toString().isEmpty())
            continue;
        const auto matches = EasyFetching::objectsInContext(
            context ? context : this->context(), "BRWRecipeEntity", "uuid", key);
        if (matches.size() != 1)
            continue;
        auto *recipe = dynamic_cast<BRWRecipeEntity *>(matches.front());
        // A UUID listed twice yields its recipe once, at the place of its first mention.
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

// Works by difference: with A and B present and B and C wanted, A is removed, C is added and B's
// link is not touched. Each wanted recipe should appear once, since the list of present ones is
// not refreshed during the adding.
void BRWGroupEntity::setRecipes(const std::vector<BRWRecipeEntity *> &wanted)
{
    // The loop runs over a returned copy of the list, so removing links does not disturb it.
    for (BRWRecipeEntity *recipe : recipes())
        if (std::find(wanted.begin(), wanted.end(), recipe) == wanted.end())
            removeRecipesObject(recipe);
    const std::vector<BRWRecipeEntity *> present = recipes();
    for (BRWRecipeEntity *recipe : wanted)
        if (std::find(present.begin(), present.end(), recipe) == present.end())
            addRecipesObject(recipe);
}
