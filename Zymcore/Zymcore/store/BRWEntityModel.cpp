// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWEntityModel.h"

#include "store/BRWEntity.h"
#include "store/BRWStoreMigrations.h"

#include <QMutex>

#include <map>

namespace
{

using Type = StoreAttributeType;

StoreAttribute text(const char *name, const char *key = "")
{
    return { QString::fromLatin1(name), Type::String, QString::fromLatin1(key) };
}

StoreAttribute date(const char *name, const char *key = "")
{
    return { QString::fromLatin1(name), Type::Date, QString::fromLatin1(key) };
}

StoreAttribute integer(const char *name, const char *key = "")
{
    return { QString::fromLatin1(name), Type::Integer, QString::fromLatin1(key) };
}

// The archived recipes and batches: read from the file when asked for, so a library of thousands
// of recipes keeps only their listed columns in memory.
StoreAttribute data(const char *name)
{
    return { QString::fromLatin1(name), Type::Data, QString(), true };
}

StoreRelationship toMany(const char *name, const char *target, const char *inverse,
    StoreDeleteRule rule = StoreDeleteRule::Nullify)
{
    return { QString::fromLatin1(name), QString::fromLatin1(target), QString::fromLatin1(inverse), true,
        rule };
}

StoreRelationship toOne(const char *name, const char *target, const char *inverse)
{
    return { QString::fromLatin1(name), QString::fromLatin1(target), QString::fromLatin1(inverse), false,
        StoreDeleteRule::Nullify };
}

// Every library item has an identity and a date of last change.
std::vector<StoreAttribute> item(std::initializer_list<StoreAttribute> attributes)
{
    std::vector<StoreAttribute> all { text("uuid", "UUID"), date("dateLastModified", "DateLastModified") };
    all.insert(all.end(), attributes);
    return all;
}

const auto Cascade = StoreDeleteRule::Cascade;

// The recipe browser lists every recipe by name and identity at each start; its index holds just
// those, so the listing never reads the archived recipes beside them.
const StoreIndex Listing { QStringLiteral("listing"), { QStringLiteral("name"), QStringLiteral("uuid") },
    {} };

// The rows an earlier version stored without their data, looked for at each start: the index holds
// only them, so looking costs nothing while there are none.
const StoreIndex WithoutData { QStringLiteral("withoutData"), { QStringLiteral("name") },
    QStringLiteral("\"data\" IS NULL") };

std::vector<StoreEntity> entities()
{
    return {
        { "BRWFermentableEntity",
            item({ text("name", "Ingredient"), text("extract", "Extract"), text("moisture", "Moisture"),
                text("color", "Color"), text("isGrain", "IsGrain"), text("mustBeMashed", "MustBeMashed"),
                text("ingredientDescription", "Description") }),
            {}, {} },
        { "BRWHopEntity",
            item({ text("name", "Variety"), text("alpha", "Alpha"),
                text("ingredientDescription", "Description") }),
            {}, {} },
        { "BRWYeastEntity",
            item({ text("name", "Name"), text("beerType", "BeerType"), text("yeastType", "YeastType"),
                text("attenuation", "Attenuation"), text("ingredientDescription", "Description") }),
            {}, {} },
        { "BRWOtherIngredientEntity",
            item({ text("name", "Ingredient"), text("ingredientDescription", "Description") }), {}, {} },
        { "BRWWaterEntity",
            item({ text("name", "Name"), text("notes", "Notes"), text("calcium", "Calcium"),
                text("bicarbonate", "Carbonate"), text("chloride", "Chloride"),
                text("magnesium", "Magnesium"), text("sodium", "Sodium"), text("sulfate", "Sulfate") }),
            {}, {} },
        { "BRWStyleEntity", item({ text("name", "Name") }),
            { toMany("categories", "BRWStyleCategoryEntity", "style", Cascade) }, {} },
        { "BRWStyleCategoryEntity",
            item({ text("name", "Name"), text("category", "Category"), text("type", "Type"),
                text("carbonationVolumes", "CarbonationVolumes"), text("minOG", "MinOG"),
                text("maxOG", "MaxOG"), text("minFG", "MinFG"), text("maxFG", "MaxFG"),
                text("minIBU", "MinIBU"), text("maxIBU", "MaxIBU"), text("minColor", "MinColor"),
                text("maxColor", "MaxColor"), text("minABV", "MinABV"), text("maxABV", "MaxABV") }),
            { toOne("style", "BRWStyleEntity", "categories") }, {} },
        { "BRWProfileEntity",
            item({ text("name", "ProfileName"), text("preBoilVolume", "PreBoilVolume"),
                text("postBoilVolume", "PostBoilVolume"), text("volumeTransferred", "VolumeToFermenter"),
                text("waterAdded", "VolumeWaterAdded"), text("volumeAtPitching", "VolumeAtPitching"),
                text("finishedVolume", "FinishedBatchVolume"), text("recipeType", "PreferredRecipeType"),
                text("mashScheduleUuid", "PreferredMashSchedule"),
                text("spargeMethod", "PreferredSpargeMethod"), text("mtThermalMass", "MTThermalMass"),
                text("waterGrainRatio", "WaterGrainRatio"), text("extractEfficiency", "ExtractEfficiency"),
                text("boilDuration", "BoilDuration"), text("baseWaterUuid", "PreferredBaseWaterUUID"),
                text("targetWaterUuid", "PreferredTargetWaterUUID") }),
            {}, {} },
        { "BRWMashScheduleEntity", item({ text("name", "ScheduleName") }),
            { toMany("steps", "BRWMashStepEntity", "schedule", Cascade) }, {} },
        { "BRWMashStepEntity",
            { text("uuid", "UUID"), text("name", "StepType"), text("temperature", "Temperature"),
                text("duration", "Duration"), integer("index") },
            { toOne("schedule", "BRWMashScheduleEntity", "steps") }, {} },
        { "BRWInventoryEntity",
            item({ text("name", "Ingredient"), text("ingredientType", "IngredientType"),
                text("amountInStock", "AmountInStock"), text("amountOnOrder") }),
            { toMany("batches", "BRWInventoryBatchEntity", "item", Cascade) }, {} },
        { "BRWInventoryBatchEntity",
            { text("uuid", "UUID"), text("name", "BatchName"), text("ingredientType", "IngredientType"),
                text("amountInStock", "AmountInStock"), text("cost", "Cost"),
                date("deliveredOn", "DeliveredOn"), date("expiresOn", "ExpiresOn"),
                text("extract", "Extract"), text("color", "Color"), text("alpha", "Alpha"),
                text("hopForm", "Form"), integer("index") },
            { toOne("item", "BRWInventoryEntity", "batches") }, {} },
        { "BRWSupplierEntity",
            item({ text("name", "Name"), text("homepage", "Homepage"), text("email", "Email"),
                text("location", "Location"), text("phone", "Phone") }),
            {}, {} },
        { "BRWOrderEntity",
            item({ text("name", "Name"), date("orderDate", "OrderDate"), date("deliveryDate", "DeliveryDate"),
                text("notes", "Notes"), text("supplierUuid", "SupplierUUID"),
                text("supplierName", "SupplierName") }),
            { toMany("items", "BRWOrderItemEntity", "order", Cascade) }, {} },
        { "BRWOrderItemEntity",
            item({ text("ingredientUuid", "IngredientUUID"), text("ingredientType", "IngredientType"),
                text("amount", "Amount"), text("status", "Status"), text("cost", "Cost"),
                text("extract", "Extract"), text("color", "Color"), text("alpha", "Alpha"),
                text("hopForm", "Form") }),
            { toOne("order", "BRWOrderEntity", "items") }, {} },
        { "BRWRecipeEntity", item({ text("name", "RecipeTitle"), data("data") }),
            { toMany("batches", "BRWRecipeBatchEntity", "recipe"),
                toMany("groups", "BRWGroupEntity", "recipes"), toMany("images", "BRWImageEntity", "recipe") },
            {}, { Listing, WithoutData } },
        { "BRWRecipeBatchEntity",
            item({ text("name", "BatchTitle"), date("dateBrewed", "DateBrewed"), data("data"),
                integer("index") }),
            { toOne("recipe", "BRWRecipeEntity", "batches"),
                toMany("images", "BRWImageEntity", "recipeBatch") },
            {}, { WithoutData } },
        { "BRWGroupEntity", item({ text("name", "GroupName"), text("type", "Type") }),
            { toMany("recipes", "BRWRecipeEntity", "groups") }, {} },
        { "BRWImageEntity", item({ integer("index") }),
            { toOne("recipe", "BRWRecipeEntity", "images"),
                toOne("recipeBatch", "BRWRecipeBatchEntity", "images") },
            {} },
    };
}

QMutex &registryMutex()
{
    static QMutex mutex;
    return mutex;
}

std::map<QString, BRWEntityModel::Factory> &registry()
{
    static std::map<QString, BRWEntityModel::Factory> factories;
    return factories;
}

} // namespace

std::shared_ptr<const StoreSchema> BRWEntityModel::schema()
{
    static const std::shared_ptr<const StoreSchema> model = [] {
        auto s = std::make_shared<StoreSchema>();
        s->version = currentVersion;
        s->entities = entities();
        for (StoreEntity &e : s->entities) {
            const QString name = e.name;
            e.factory = [name]() -> std::shared_ptr<StoreObject> { return makeEntity(name); };
        }
        s->migrations = BRWStoreMigrations::steps();
        Q_ASSERT(s->validate().isEmpty());
        return s;
    }();
    return model;
}

bool BRWEntityModel::registerEntityClass(const QString &entityName, Factory factory)
{
    QMutexLocker lock(&registryMutex());
    registry()[entityName] = std::move(factory);
    return true;
}

std::shared_ptr<BRWEntity> BRWEntityModel::makeEntity(const QString &entityName)
{
    Factory factory;
    {
        QMutexLocker lock(&registryMutex());
        auto found = registry().find(entityName);
        if (found != registry().end())
            factory = found->second;
    }
    return factory ? factory() : std::make_shared<BRWEntity>();
}
