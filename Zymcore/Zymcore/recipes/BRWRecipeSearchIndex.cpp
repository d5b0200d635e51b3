// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWRecipeSearchIndex.h"

#include "platform/KeyedUnarchiver.h"
#include "platform/NotificationCenter.h"
#include "platform/StoreContext.h"
#include "recipes/BRWArchivedEntity.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeEntity.h"
#include "recipes/BRWRecipes.h"
#include "recipes/BRWStoreFollowing.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWEntityModel.h"
#include "store/BRWStyles.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QThreadPool>

#include <atomic>

const QString BRWRecipeSearchIndex::GrewNotification = QStringLiteral("BRWRecipeSearchIndexGrewNotification");

BRWRecipeSearchIndex &BRWRecipeSearchIndex::sharedInstance()
{
    static BRWRecipeSearchIndex index;
    return index;
}

BRWRecipeSearchIndex::BRWRecipeSearchIndex()
{
    BRWStoreFollowing::follow(this, [this](const Value &changes) { noteSavedChanges(changes); }, [this] { invalidate(); });
}

BRWRecipeSearchIndex::~BRWRecipeSearchIndex()
{
    BRWStoreFollowing::stop(this);
    invalidate();
}

QStringList BRWRecipeSearchIndex::searchableTexts(const Value &recipe)
{
    QStringList texts;
    if (!recipe.isDictionary())
        return texts;
    const auto add = [&texts](const Value &value) {
        if (value.isString())
            texts.append(value.toString());
    };
    add(recipe["RecipeTitle"]);
    const Value style = BRWStyles::sharedInstance().styleWithUUID(
        recipe["StyleUUID"].toString(), recipe["StyleGuidelinesSource"].intValue());
    add(style["Name"]);
    add(recipe["MashType"]);
    add(recipe["Acid"]);
    add(recipe["Notes"]);
    add(recipe["MashSchedule"]["ScheduleName"]);
    const std::pair<const char *, const char *> lists[] = { { "FermentableIngredients", "Ingredient" },
        { "HopIngredients", "Variety" }, { "OtherIngredients", "Ingredient" }, { "YeastIngredients", "Name" } };
    for (const auto &[list, key] : lists) {
        const Value additions = recipe[QString::fromLatin1(list)];
        for (int i = 0; i < additions.size(); ++i)
            add(additions[i][QString::fromLatin1(key)]);
    }
    return texts;
}

QStringList BRWRecipeSearchIndex::wordsOfTerm(const QString &term)
{
    QStringList words = term.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &word : words)
        word = word.toCaseFolded();
    return words;
}

bool BRWRecipeSearchIndex::textsContainWords(const QStringList &texts, const QStringList &words)
{
    const QString folded = texts.join(QLatin1Char('\n')).toCaseFolded();
    for (const QString &word : words) {
        if (!folded.contains(word.toCaseFolded()))
            return false;
    }
    return true;
}

namespace
{

const QString RecipeEntity = QStringLiteral("BRWRecipeEntity");
const QString BatchEntity = QStringLiteral("BRWRecipeBatchEntity");

// How many items' texts the build hands over at a time: each hand-over is a short pass of the
// main thread, and the browser's search looks again after each.
constexpr int PortionSize = 2000;

QString foldedTexts(const Value &recipe)
{
    return BRWRecipeSearchIndex::searchableTexts(recipe).join(QLatin1Char('\n')).toCaseFolded();
}

// Of a stored recipe only the parts its searched texts come from are decoded.
const KeyedUnarchiveSelection &searchedParts()
{
    static const KeyedUnarchiveSelection parts {
        {QStringLiteral("StyleUUID"), QStringLiteral("StyleGuidelinesSource"), QStringLiteral("MashType"),
            QStringLiteral("Acid"), QStringLiteral("Notes"), QStringLiteral("MashSchedule"),
            QStringLiteral("FermentableIngredients"), QStringLiteral("HopIngredients"),
            QStringLiteral("OtherIngredients"), QStringLiteral("YeastIngredients")},
        {QStringLiteral("Ingredient"), QStringLiteral("Variety"), QStringLiteral("Name"),
            QStringLiteral("ScheduleName")}};
    return parts;
}

bool containsWords(const QString &folded, const QStringList &words)
{
    for (const QString &word : words)
        if (!folded.contains(word))
            return false;
    return true;
}

bool matchesIn(const QHash<QString, QString> &texts, bool complete, const QString &uuid, const QString &name,
    const QStringList &words)
{
    const auto found = texts.constFind(uuid);
    if (found != texts.cend())
        return containsWords(*found, words);
    // Not come in yet: the listed name is all there is to go by.
    return !complete && !name.isEmpty() && containsWords(name.toCaseFolded(), words);
}

} // namespace

struct BRWRecipeSearchIndex::Portion {
    std::vector<std::pair<QString, QString>> recipes;
    std::vector<std::pair<QString, QString>> batches;
    bool last = false;
};

struct BRWRecipeSearchIndex::Build {
    std::atomic<bool> cancelled {false};
    std::shared_ptr<StoreContext> context;
};

void BRWRecipeSearchIndex::startBuilding()
{
    if (m_build || m_complete)
        return;
    BRWCoreDataModel &model = BRWCoreDataModel::sharedInstance();
    if (!model.mainObjectContext()) {
        m_complete = true; // no store: nothing to search
        return;
    }
    auto build = std::make_shared<Build>();
    // The build's own read-only connection is opened on its thread: opening checks the whole file,
    // which with tens of thousands of recipes takes longer than a frame.
    const QString path = model.storePath();
    const std::shared_ptr<const StoreSchema> schema = BRWEntityModel::schema();
    m_build = build;
    const QPointer<QObject> receiver = QCoreApplication::instance();
    const auto handOver = [this, build, receiver](Portion &portion) {
        if (build->cancelled || !receiver)
            return;
        auto taken = std::make_shared<Portion>(std::exchange(portion, Portion()));
        QMetaObject::invokeMethod(
            receiver, [this, build, taken] { takePortion(build, *taken); }, Qt::QueuedConnection);
    };
    QThreadPool::globalInstance()->start([build, handOver, path, schema] {
        Portion portion;
        build->context = std::make_shared<StoreContext>(schema);
        if (!build->context->open(path, StoreDatabase::Mode::ReadOnly, nullptr, StoreDatabase::Check::None)) {
            portion.last = true; // nothing to read: the index is what the saves tell it
            handOver(portion);
            return;
        }
        const QString dataKey = QStringLiteral("data");
        for (const bool batches : {false, true}) {
            const auto objects = build->context->fetch(batches ? BatchEntity : RecipeEntity);
            for (StoreObject *object : objects.value_or(std::vector<StoreObject *>())) {
                if (build->cancelled)
                    return;
                auto *entity = static_cast<BRWArchivedEntity *>(object);
                const QString uuid = entity->uuid();
                const QByteArray data = entity->value(dataKey).toData();
                if (batches) {
                    const Value batch = BRWArchivedEntity::unarchivedDictionary(data, BatchEntity, uuid);
                    portion.batches.emplace_back(uuid, foldedTexts(batch["ModifiedRecipe"]));
                } else {
                    Value recipe = BRWArchivedEntity::unarchivedDictionary(data, RecipeEntity, uuid, &searchedParts());
                    if (recipe.isDictionary())
                        recipe.set(QStringLiteral("RecipeTitle"), Value(entity->name()));
                    portion.recipes.emplace_back(uuid, foldedTexts(recipe));
                }
                if (int(portion.recipes.size() + portion.batches.size()) >= PortionSize)
                    handOver(portion);
            }
        }
        portion.last = true;
        handOver(portion);
    });
}

void BRWRecipeSearchIndex::takePortion(const std::shared_ptr<Build> &build, Portion &portion)
{
    if (build != m_build)
        return; // a build given up since
    // What a save wrote or deleted since the build read the store is not taken from it.
    for (auto &[uuid, texts] : portion.recipes)
        if (!m_changedRecipes.contains(uuid) && !m_deleted.contains(uuid))
            m_recipes.insert(uuid, std::move(texts));
    for (auto &[uuid, texts] : portion.batches)
        if (!m_changedBatches.contains(uuid) && !m_deleted.contains(uuid))
            m_batches.insert(uuid, std::move(texts));
    if (portion.last) {
        m_complete = true;
        m_build.reset();
        m_deleted.clear();
    }
    NotificationCenter::defaultCenter().post(GrewNotification, this);
}

void BRWRecipeSearchIndex::buildNow()
{
    startBuilding();
    while (!m_complete)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void BRWRecipeSearchIndex::invalidate()
{
    if (m_build)
        m_build->cancelled = true;
    m_build.reset();
    m_complete = false;
    m_recipes.clear();
    m_batches.clear();
    m_changedRecipes.clear();
    m_changedBatches.clear();
    m_deleted.clear();
}

void BRWRecipeSearchIndex::noteSavedChanges(const Value &changes)
{
    if (changes[SavedChangesIncompleteKey].boolValue()) {
        invalidate();
        return;
    }
    const std::pair<const char *, bool> entities[] {{"BRWRecipeEntity", false}, {"BRWRecipeBatchEntity", true}};
    for (const auto &[entity, batch] : entities) {
        QSet<QString> &changed = batch ? m_changedBatches : m_changedRecipes;
        QHash<QString, QString> &entries = batch ? m_batches : m_recipes;
        for (const QString &kind : {SavedInsertedKey, SavedUpdatedKey})
            for (const QString &uuid : BRWCoreDataModel::savedUUIDs(changes, kind, QString::fromLatin1(entity)))
                changed.insert(uuid);
        for (const QString &uuid : BRWCoreDataModel::savedUUIDs(changes, SavedDeletedKey, QString::fromLatin1(entity))) {
            changed.remove(uuid);
            entries.remove(uuid);
            if (m_build)
                m_deleted.insert(uuid);
        }
    }
}

void BRWRecipeSearchIndex::refresh(const QString &uuid, bool batch)
{
    QHash<QString, QString> &entries = batch ? m_batches : m_recipes;
    StoreContext *context = BRWCoreDataModel::sharedInstance().existingMainObjectContext();
    BRWArchivedEntity *entity = nullptr;
    if (context)
        entity = batch ? static_cast<BRWArchivedEntity *>(BRWRecipes::batchEntityWithUUID(uuid, context))
                       : static_cast<BRWArchivedEntity *>(BRWRecipes::recipeEntityWithUUID(uuid, context));
    if (entity) {
        const Value dictionary = entity->dictionaryRepresentation();
        entries.insert(uuid, foldedTexts(batch ? dictionary["ModifiedRecipe"] : dictionary));
    } else {
        entries.remove(uuid);
    }
}

bool BRWRecipeSearchIndex::matches(const QString &uuid, const QString &name, const QStringList &words, bool batch)
{
    startBuilding();
    if ((batch ? m_changedBatches : m_changedRecipes).remove(uuid))
        refresh(uuid, batch);
    return matchesIn(batch ? m_batches : m_recipes, m_complete, uuid, name, words);
}

BRWRecipeSearchIndex::Snapshot BRWRecipeSearchIndex::snapshot(bool batch)
{
    startBuilding();
    QSet<QString> &changed = batch ? m_changedBatches : m_changedRecipes;
    for (const QString &uuid : std::as_const(changed))
        refresh(uuid, batch);
    changed.clear();
    return Snapshot {batch ? m_batches : m_recipes, m_complete};
}

bool BRWRecipeSearchIndex::Snapshot::matches(const QString &uuid, const QString &name, const QStringList &words) const
{
    return matchesIn(texts, complete, uuid, name, words);
}
