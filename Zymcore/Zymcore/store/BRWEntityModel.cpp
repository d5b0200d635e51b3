// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWEntityModel.h"

#include "calculations/BRWRecordKeys.h"
#include "store/BRWEntity.h"
#include "store/BRWStoreMigrations.h"

#include <QMutex>

#include <map>

namespace
{

using Type = StoreAttributeType;

// Declares the tables of the store as data and makes the objects for their rows. Small builders
// describe attributes, relationships and indexes, entities() puts them together, and schema()
// wraps the result once with the version, the migrations and a factory per entity. Each factory
// goes through makeEntity, which looks the class up by name in a registry filled by
// registerEntityClass. The registry is the one piece of shared state that changes, and a mutex
// guards it; the schema is constant once built.
StoreAttribute text(const char *name, const QString &key = QString())
{
    return { QString::fromLatin1(name), Type::String, key };
}

// Dates have a type of their own, while amounts and measures are declared as text.
StoreAttribute date(const char *name, const QString &key = QString())
{
    return { QString::fromLatin1(name), Type::Date, key };
}

// Used here for the "index" attributes, which give no key, so the default dictionary form leaves a
// row's position out.
StoreAttribute integer(const char *name, const QString &key = QString())
{
    return { QString::fromLatin1(name), Type::Integer, key };
}

// The archived recipes and batches: read from the file when asked for, so a library of thousands
// of recipes keeps only their listed columns in memory.
StoreAttribute data(const char *name)
{
    // The empty key keeps the archive out of the default dictionary form; the last value is what
    // asks for the late reading.
    return { QString::fromLatin1(name), Type::Data, QString(), true };
}

// The inverse names the relationship on the target that leads back, so both sides must be declared
// and must agree: "steps" on the mash schedule names "schedule", and "schedule" on the step names
// "steps". The default rule suits rows that stand on their own, such as the batches of a recipe;
// rows owned by their parent are given Cascade.
StoreRelationship toMany(const char *name, const char *target, const char *inverse,
    StoreDeleteRule rule = StoreDeleteRule::Nullify)
{
    return { QString::fromLatin1(name), QString::fromLatin1(target), QString::fromLatin1(inverse), true,
        rule };
}

// The rule is fixed here, so deleting a child row does not take its parent along. The fourth
// value, false, is what sets this apart from toMany.
StoreRelationship toOne(const char *name, const char *target, const char *inverse)
{
    return { QString::fromLatin1(name), QString::fromLatin1(target), QString::fromLatin1(inverse), false,
        StoreDeleteRule::Nullify };
}

// Every library item has an identity and a date of last change.
std::vector<StoreAttribute> item(std::initializer_list<StoreAttribute> attributes)
{
    // Mash steps and inventory batches are declared without this helper: they have a uuid but no
    // dateLastModified, so a change to one of them is dated on the item that owns it.
    std::vector<StoreAttribute> all { text("uuid", BRWRecordKeys::UUID),
        date("dateLastModified", BRWRecordKeys::DateLastModified) };
    all.insert(all.end(), attributes);
    return all;
}

// Used for rows that have no life outside their owner: style categories, mash steps, inventory
// batches and order items go when the owner is deleted.
const auto Cascade = StoreDeleteRule::Cascade;

// The digest of a row's archive, written with the row, by which the suggest-a-beer report finds
// the needs it kept of a recipe unchanged since without reading the archive.
StoreAttribute digest(const char *name, const char *of)
{
    // The last value names the attribute the digest is taken of, which must be declared in the
    // same entity. The false before it keeps the digest out of the late reading that data() asks
    // for, so it can be read while the archive stays in the file.
    return { QString::fromLatin1(name), Type::Data, QString(), false, QString::fromLatin1(of) };
}

// The recipe browser lists every recipe by name and identity at each start, and the suggest-a-beer
// report reads each recipe's archive digest beside them; the index holds just those, so neither
// reads the archived recipes.
const StoreIndex Listing { QStringLiteral("listing"),
    { QStringLiteral("name"), QStringLiteral("uuid"), QStringLiteral("dataDigest") }, {} };

// The rows an earlier version stored without their data, looked for at each start: the index holds
// only them, so looking costs nothing while there are none.
const StoreIndex WithoutData { QStringLiteral("withoutData"), { QStringLiteral("name") },
    QStringLiteral("\"data\" IS NULL") };

// Each entry gives the name, the attributes, the relationships, an empty place and, for recipes
// and their batches, the indexes. No factory is given here; schema() adds one to every entry. The
// key beside an attribute is the one used in item dictionaries and may differ from the attribute's
// name: the name of a hop is stored under the Variety key, that of a fermentable under the
// Ingredient key. An attribute without a key, such as "amountOnOrder", is stored but has no place
// in the default dictionary form.
std::vector<StoreEntity> entities()
{
    // Recipes and groups are to-many on both sides, so a recipe can be in several groups. Images
    // have two possible owners, a recipe or a recipe batch, each with its own to-one link.
    return {
        { "BRWFermentableEntity",
            item({ text("name", BRWRecordKeys::Ingredient), text("extract", BRWRecordKeys::Extract),
                text("moisture", BRWRecordKeys::Moisture), text("color", BRWRecordKeys::Color),
                text("isGrain", BRWRecordKeys::IsGrain), text("mustBeMashed", BRWRecordKeys::MustBeMashed),
                text("ingredientDescription", BRWRecordKeys::Description) }),
            {}, {} },
        { "BRWHopEntity",
            item({ text("name", BRWRecordKeys::Variety), text("alpha", BRWRecordKeys::Alpha),
                text("ingredientDescription", BRWRecordKeys::Description) }),
            {}, {} },
        { "BRWYeastEntity",
            item({ text("name", BRWRecordKeys::Name), text("beerType", BRWRecordKeys::BeerType),
                text("yeastType", BRWRecordKeys::YeastType), text("attenuation", BRWRecordKeys::Attenuation),
                text("ingredientDescription", BRWRecordKeys::Description) }),
            {}, {} },
        { "BRWOtherIngredientEntity",
            item({ text("name", BRWRecordKeys::Ingredient),
                text("ingredientDescription", BRWRecordKeys::Description) }),
            {}, {} },
        { "BRWWaterEntity",
            item({ text("name", BRWRecordKeys::Name), text("notes", BRWRecordKeys::Notes),
                text("calcium", BRWRecordKeys::Calcium), text("bicarbonate", BRWRecordKeys::Carbonate),
                text("chloride", BRWRecordKeys::Chloride), text("magnesium", BRWRecordKeys::Magnesium),
                text("sodium", BRWRecordKeys::Sodium), text("sulfate", BRWRecordKeys::Sulfate) }),
            {}, {} },
        { "BRWStyleEntity", item({ text("name", BRWRecordKeys::Name) }),
            { toMany("categories", "BRWStyleCategoryEntity", "style", Cascade) }, {} },
        { "BRWStyleCategoryEntity",
            item({ text("name", BRWRecordKeys::Name), text("category", BRWRecordKeys::Category),
                text("type", BRWRecordKeys::Type),
                text("carbonationVolumes", BRWRecordKeys::CarbonationVolumes),
                text("minOG", BRWRecordKeys::MinOG), text("maxOG", BRWRecordKeys::MaxOG),
                text("minFG", BRWRecordKeys::MinFG), text("maxFG", BRWRecordKeys::MaxFG),
                text("minIBU", BRWRecordKeys::MinIBU), text("maxIBU", BRWRecordKeys::MaxIBU),
                text("minColor", BRWRecordKeys::MinColor), text("maxColor", BRWRecordKeys::MaxColor),
                text("minABV", BRWRecordKeys::MinABV), text("maxABV", BRWRecordKeys::MaxABV) }),
            { toOne("style", "BRWStyleEntity", "categories") }, {} },
        { "BRWProfileEntity",
            item({ text("name", BRWRecordKeys::ProfileName),
                text("preBoilVolume", BRWRecordKeys::PreBoilVolume),
                text("postBoilVolume", BRWRecordKeys::PostBoilVolume),
                text("volumeTransferred", BRWRecordKeys::VolumeToFermenter),
                text("waterAdded", BRWRecordKeys::VolumeWaterAdded),
                text("volumeAtPitching", BRWRecordKeys::VolumeAtPitching),
                text("finishedVolume", BRWRecordKeys::FinishedBatchVolume),
                text("recipeType", BRWRecordKeys::PreferredRecipeType),
                text("mashScheduleUuid", BRWRecordKeys::PreferredMashSchedule),
                text("spargeMethod", BRWRecordKeys::PreferredSpargeMethod),
                text("mtThermalMass", BRWRecordKeys::MTThermalMass),
                text("waterGrainRatio", BRWRecordKeys::WaterGrainRatio),
                text("extractEfficiency", BRWRecordKeys::ExtractEfficiency),
                text("boilDuration", BRWRecordKeys::BoilDuration),
                text("baseWaterUuid", BRWRecordKeys::PreferredBaseWaterUUID),
                text("targetWaterUuid", BRWRecordKeys::PreferredTargetWaterUUID) }),
            {}, {} },
        { "BRWMashScheduleEntity", item({ text("name", BRWRecordKeys::ScheduleName) }),
            { toMany("steps", "BRWMashStepEntity", "schedule", Cascade) }, {} },
        { "BRWMashStepEntity",
            { text("uuid", BRWRecordKeys::UUID), text("name", BRWRecordKeys::StepType),
                text("temperature", BRWRecordKeys::Temperature), text("duration", BRWRecordKeys::Duration),
                integer("index") },
            { toOne("schedule", "BRWMashScheduleEntity", "steps") }, {} },
        { "BRWInventoryEntity",
            item({ text("name", BRWRecordKeys::Ingredient),
                text("ingredientType", BRWRecordKeys::IngredientType),
                text("amountInStock", BRWRecordKeys::AmountInStock), text("amountOnOrder") }),
            { toMany("batches", "BRWInventoryBatchEntity", "item", Cascade) }, {} },
        { "BRWInventoryBatchEntity",
            { text("uuid", BRWRecordKeys::UUID), text("name", BRWRecordKeys::BatchName),
                text("ingredientType", BRWRecordKeys::IngredientType),
                text("amountInStock", BRWRecordKeys::AmountInStock), text("cost", BRWRecordKeys::Cost),
                date("deliveredOn", BRWRecordKeys::DeliveredOn), date("expiresOn", BRWRecordKeys::ExpiresOn),
                text("extract", BRWRecordKeys::Extract), text("color", BRWRecordKeys::Color),
                text("alpha", BRWRecordKeys::Alpha), text("hopForm", BRWRecordKeys::Form), integer("index") },
            { toOne("item", "BRWInventoryEntity", "batches") }, {} },
        { "BRWSupplierEntity",
            item({ text("name", BRWRecordKeys::Name), text("homepage", BRWRecordKeys::Homepage),
                text("email", BRWRecordKeys::Email), text("location", BRWRecordKeys::Location),
                text("phone", BRWRecordKeys::Phone) }),
            {}, {} },
        { "BRWOrderEntity",
            item({ text("name", BRWRecordKeys::Name), date("orderDate", BRWRecordKeys::OrderDate),
                date("deliveryDate", BRWRecordKeys::DeliveryDate), text("notes", BRWRecordKeys::Notes),
                text("supplierUuid", BRWRecordKeys::SupplierUUID),
                text("supplierName", BRWRecordKeys::SupplierName) }),
            { toMany("items", "BRWOrderItemEntity", "order", Cascade) }, {} },
        { "BRWOrderItemEntity",
            item({ text("ingredientUuid", BRWRecordKeys::IngredientUUID),
                text("ingredientType", BRWRecordKeys::IngredientType), text("amount", BRWRecordKeys::Amount),
                text("status", BRWRecordKeys::Status), text("cost", BRWRecordKeys::Cost),
                text("extract", BRWRecordKeys::Extract), text("color", BRWRecordKeys::Color),
                text("alpha", BRWRecordKeys::Alpha), text("hopForm", BRWRecordKeys::Form) }),
            { toOne("order", "BRWOrderEntity", "items") }, {} },
        { "BRWRecipeEntity",
            item({ text("name", BRWRecordKeys::RecipeTitle), data("data"), digest("dataDigest", "data") }),
            { toMany("batches", "BRWRecipeBatchEntity", "recipe"),
                toMany("groups", "BRWGroupEntity", "recipes"), toMany("images", "BRWImageEntity", "recipe") },
            {}, { Listing, WithoutData } },
        { "BRWRecipeBatchEntity",
            item({ text("name", BRWRecordKeys::BatchTitle), date("dateBrewed", BRWRecordKeys::DateBrewed),
                data("data"), integer("index") }),
            { toOne("recipe", "BRWRecipeEntity", "batches"),
                toMany("images", "BRWImageEntity", "recipeBatch") },
            {}, { WithoutData } },
        { "BRWGroupEntity",
            item({ text("name", BRWRecordKeys::GroupName), text("type", BRWRecordKeys::Type) }),
            { toMany("recipes", "BRWRecipeEntity", "groups") }, {} },
        { "BRWImageEntity", item({ integer("index") }),
            { toOne("recipe", "BRWRecipeEntity", "images"),
                toOne("recipeBatch", "BRWRecipeBatchEntity", "images") },
            {} },
    };
}

// A static inside a function is built at its first use. Entity classes register while the statics
// of their own files are being set up, in an order C++ leaves open between files, so a mutex at
// file level might not exist yet.
QMutex &registryMutex()
{
    static QMutex mutex;
    return mutex;
}

// Built at first use for the same reason as the mutex. The reference is to the shared map itself,
// so hold registryMutex() for as long as it is used, as both callers here do.
std::map<QString, BRWEntityModel::Factory> &registry()
{
    static std::map<QString, BRWEntityModel::Factory> factories;
    return factories;
}

} // namespace

// Every call hands out the same constant schema, so callers can keep the pointer and compare or
// share it freely.
std::shared_ptr<const StoreSchema> BRWEntityModel::schema()
{
    // The function is run in place to initialise the static, so the model is built once, at the
    // first call, and C++ makes other threads wait until it is ready.
    static const std::shared_ptr<const StoreSchema> model = [] {
        auto s = std::make_shared<StoreSchema>();
        // The version and the migration steps travel in one schema with the entities, so a change
        // to the declarations above has to be weighed against both.
        s->version = currentVersion;
        s->entities = entities();
        for (StoreEntity &e : s->entities) {
            const QString name = e.name;
            // The name is captured by value because the factory outlives this loop. The registry
            // is searched when an object is made, not here, so a class registered after the schema
            // was built is still found.
            e.factory = [name]() -> std::shared_ptr<StoreObject> { return makeEntity(name); };
        }
        s->migrations = BRWStoreMigrations::steps();
        // An empty answer means that the declarations agree. Q_ASSERT is compiled out when Qt's
        // debug checks are off, and validate() is then not run, so nothing may depend on its being
        // called.
        Q_ASSERT(s->validate().isEmpty());
        return s;
    }();
    return model;
}

// The result carries no information: it is there so that the registration macro can run this call
// as the initial value of a static constant.
bool BRWEntityModel::registerEntityClass(const QString &entityName, Factory factory)
{
    QMutexLocker lock(&registryMutex());
    // Adds the name or replaces its factory, so of two registrations under one name the later one
    // counts.
    registry()[entityName] = std::move(factory);
    return true;
}

// Gives a new object that belongs to no context yet. The name has to match the registered one
// exactly, including case, or the plain class is used.
std::shared_ptr<BRWEntity> BRWEntityModel::makeEntity(const QString &entityName)
{
    // The factory is copied under the lock and called after it is released. QMutex is not
    // recursive, so a constructor that came back to the registry would otherwise block itself.
    Factory factory;
    {
        QMutexLocker lock(&registryMutex());
        auto found = registry().find(entityName);
        if (found != registry().end())
            factory = found->second;
    }
    // An empty std::function tests false, which is how a name that was not found reaches the plain
    // class.
    return factory ? factory() : std::make_shared<BRWEntity>();
}
