// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/RecipeUses.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/StoreContext.h"
#include "recipes/BRWArchivedEntity.h"
#include "store/BRWCoreDataModel.h"

namespace
{

const QString RecipeEntity = QStringLiteral("BRWRecipeEntity");
const QString BatchEntity = QStringLiteral("BRWRecipeBatchEntity");

bool namesWater(const Value &recipe, const QString &water)
{
    return recipe[BRWRecordKeys::BaseWaterProfileUsedUUID].toString() == water
        || recipe[BRWRecordKeys::TargetWaterProfileUsedUUID].toString() == water;
}

} // namespace

int RecipeUses::recipesUsingWaters(const QStringList &waterUUIDs)
{
    QSet<QString> recipes;
    for (const QString &water : waterUUIDs)
        recipes += recordsUsing(
            RecipeEntity, water, [&water](const Value &recipe) { return namesWater(recipe, water); });
    return int(recipes.size());
}

int RecipeUses::batchesUsingWaters(const QStringList &waterUUIDs)
{
    QSet<QString> batches;
    // A batch brews the recipe it keeps as it was brewed; its brew-day page treats that water.
    for (const QString &water : waterUUIDs)
        batches += recordsUsing(BatchEntity, water, [&water](const Value &batch) {
            return namesWater(batch[BRWRecordKeys::ModifiedRecipe], water) || namesWater(batch, water);
        });
    return int(batches.size());
}

int RecipeUses::recipesUsingProfiles(const QStringList &profileUUIDs)
{
    QSet<QString> recipes;
    for (const QString &profile : profileUUIDs)
        recipes += recordsUsing(RecipeEntity, profile, [&profile](const Value &recipe) {
            return recipe[BRWRecordKeys::Profile][BRWRecordKeys::UUID].toString() == profile;
        });
    return int(recipes.size());
}

QSet<QString> RecipeUses::recordsUsing(
    const QString &entity, const QString &uuid, const std::function<bool(const Value &record)> &uses)
{
    QSet<QString> found;
    StoreContext *context = BRWCoreDataModel::sharedInstance().mainObjectContext();
    if (!context || uuid.isEmpty())
        return found;
    // A recipe or batch that names the item holds its UUID in its archive as plain bytes: only those
    // are decoded, so asking costs a read of the file rather than decoding every record.
    const QByteArray needle = uuid.toUtf8();
    const auto consider = [&](const QString &recordUUID, const QByteArray &data) {
        if (!data.contains(needle))
            return;
        const Value record = BRWArchivedEntity::unarchivedDictionary(data, entity, recordUUID);
        if (record.isDictionary() && uses(record))
            found.insert(recordUUID);
    };
    // The file holds what has been saved; unsaved changes are seen only through the objects.
    if (!context->hasChanges() && !context->isReadOnly()) {
        StoreDatabase::Statement *rows = context->database().statement(
            QStringLiteral("SELECT \"uuid\", \"data\" FROM \"%1\" WHERE instr(\"data\", ?) > 0").arg(entity));
        if (rows) {
            rows->bind(1, Value(needle), StoreAttributeType::Data);
            while (rows->next())
                consider(rows->text(0), rows->value(1, StoreAttributeType::Data).toData());
            if (!rows->failed())
                return found;
            found.clear();
        }
    }
    for (StoreObject *record : context->fetch(entity).value_or(std::vector<StoreObject *>()))
        consider(record->stringValue(QStringLiteral("uuid")), record->value(QStringLiteral("data")).toData());
    return found;
}
