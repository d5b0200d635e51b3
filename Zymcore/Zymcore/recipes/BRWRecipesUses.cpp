// SPDX-License-Identifier: GPL-3.0-or-later
// Recipes: which of them use library items that are about to be deleted.
#include "recipes/BRWRecipes.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/StoreContext.h"
#include "recipes/BRWArchivedEntity.h"
#include "store/BRWCoreDataModel.h"

namespace
{

const QString RecipeEntity = QStringLiteral("BRWRecipeEntity");

} // namespace

int BRWRecipes::recipesUsingWaters(const QStringList &waterUUIDs)
{
    QSet<QString> recipes;
    for (const QString &water : waterUUIDs)
        recipes += recipesUsing(water, [&water](const Value &recipe) {
            return recipe[BRWRecordKeys::BaseWaterProfileUsedUUID].toString() == water
                || recipe[BRWRecordKeys::TargetWaterProfileUsedUUID].toString() == water;
        });
    return int(recipes.size());
}

int BRWRecipes::recipesUsingProfiles(const QStringList &profileUUIDs)
{
    QSet<QString> recipes;
    for (const QString &profile : profileUUIDs)
        recipes += recipesUsing(profile, [&profile](const Value &recipe) {
            return recipe[BRWRecordKeys::Profile][BRWRecordKeys::UUID].toString() == profile;
        });
    return int(recipes.size());
}

QSet<QString> BRWRecipes::recipesUsing(
    const QString &uuid, const std::function<bool(const Value &recipe)> &uses)
{
    QSet<QString> found;
    StoreContext *context = BRWCoreDataModel::sharedInstance().mainObjectContext();
    if (!context || uuid.isEmpty())
        return found;
    // A recipe that names the item holds its UUID in its archive as plain bytes: only those
    // recipes are decoded, so asking costs a read of the file rather than decoding every recipe.
    const QByteArray needle = uuid.toUtf8();
    const auto consider = [&](const QString &recipeUUID, const QByteArray &data) {
        if (!data.contains(needle))
            return;
        const Value recipe = BRWArchivedEntity::unarchivedDictionary(data, RecipeEntity, recipeUUID);
        if (recipe.isDictionary() && uses(recipe))
            found.insert(recipeUUID);
    };
    // The file holds what has been saved; unsaved changes are seen only through the objects.
    if (!context->hasChanges() && !context->isReadOnly()) {
        StoreDatabase::Statement *rows = context->database().statement(QStringLiteral(
            "SELECT \"uuid\", \"data\" FROM \"BRWRecipeEntity\" WHERE instr(\"data\", ?) > 0"));
        if (rows) {
            rows->bind(1, Value(needle), StoreAttributeType::Data);
            while (rows->next())
                consider(rows->text(0), rows->value(1, StoreAttributeType::Data).toData());
            if (!rows->failed())
                return found;
            found.clear();
        }
    }
    for (StoreObject *recipe : context->fetch(RecipeEntity).value_or(std::vector<StoreObject *>()))
        consider(recipe->stringValue(QStringLiteral("uuid")), recipe->value(QStringLiteral("data")).toData());
    return found;
}
