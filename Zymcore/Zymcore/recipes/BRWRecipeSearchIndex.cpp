// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWRecipeSearchIndex.h"

#include "platform/NotificationCenter.h"
#include "platform/StoreContext.h"
#include "recipes/BRWArchivedEntity.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWStyles.h"

#include <QSet>

BRWRecipeSearchIndex &BRWRecipeSearchIndex::sharedInstance()
{
    static BRWRecipeSearchIndex index;
    return index;
}

BRWRecipeSearchIndex::BRWRecipeSearchIndex()
{
    for (const QString &name : { CoreDataModelDidSaveNotification, CoreDataModelReloadNowNotification })
        NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this](const Notification &) { invalidate(); });
}

BRWRecipeSearchIndex::~BRWRecipeSearchIndex()
{
    NotificationCenter::defaultCenter().removeObserver(this);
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

bool BRWRecipeSearchIndex::matches(const QString &uuid, const QStringList &words, bool batch)
{
    if (m_stale)
        refresh();
    const QHash<QString, Entry> &entries = batch ? m_batches : m_recipes;
    const auto found = entries.constFind(uuid);
    if (found == entries.cend())
        return false;
    for (const QString &word : words) {
        if (!found->folded.contains(word))
            return false;
    }
    return true;
}

void BRWRecipeSearchIndex::refresh(StoreContext *context)
{
    if (!context)
        context = BRWCoreDataModel::sharedInstance().existingMainObjectContext();
    if (!context) {
        m_recipes.clear();
        m_batches.clear();
        return;
    }
    refreshEntity(context, QStringLiteral("BRWRecipeEntity"), m_recipes, false);
    refreshEntity(context, QStringLiteral("BRWRecipeBatchEntity"), m_batches, true);
    m_stale = false;
}

void BRWRecipeSearchIndex::refreshEntity(
    StoreContext *context, const QString &entityName, QHash<QString, Entry> &entries, bool batch)
{
    const auto objects = context->fetch(entityName);
    if (!objects)
        return; // the store cannot be read: what the index knows stays
    QSet<QString> seen;
    for (StoreObject *object : *objects) {
        auto *entity = static_cast<BRWArchivedEntity *>(object);
        const QString uuid = entity->uuid();
        seen.insert(uuid);
        // Only a recipe that changed is read and decoded again.
        const quint64 stamp = entity->changeStamp();
        auto found = entries.find(uuid);
        if (found != entries.end() && found->stamp == stamp)
            continue;
        Value dictionary = entity->dictionaryRepresentation();
        if (batch)
            dictionary = dictionary["ModifiedRecipe"];
        entries.insert(uuid, Entry { stamp, searchableTexts(dictionary).join(QLatin1Char('\n')).toCaseFolded() });
    }
    for (auto it = entries.begin(); it != entries.end();) {
        if (seen.contains(it.key()))
            ++it;
        else
            it = entries.erase(it);
    }
}
