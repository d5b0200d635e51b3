// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWSyncIdentities.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"
#include "sync/BRWSyncBaseline.h"
#include "sync/BRWSyncDataStore.h"
#include "sync/SyncVocabulary.h"

#include <algorithm>

namespace
{

// An inventory item takes the identity of the ingredient it stocks: the two are one
// ingredient, not two records under one name.
bool mayShare(const QString &a, const QString &b)
{
    static const QStringList ingredients { QStringLiteral("Fermentables"), QStringLiteral("Hops"),
        QStringLiteral("OtherIngredients"), QStringLiteral("Yeasts") };
    const QString inventory = QStringLiteral("Inventory");
    return a == b || (a == inventory && ingredients.contains(b))
        || (b == inventory && ingredients.contains(a));
}

Value pictureEntry(const QString &uuid)
{
    return Value::dictionary({ { BRWRecordKeys::UUID, uuid } });
}

} // namespace

void BRWSyncIdentities::learn(const QString &kind, const QString &uuid, const Value &entry)
{
    std::vector<Named> &named = m_named[uuid];
    if (std::none_of(named.begin(), named.end(), [&](const Named &n) { return n.kind == kind; }))
        named.push_back({ kind, entry });
}

void BRWSyncIdentities::loadThisSide()
{
    if (m_loaded)
        return;
    m_loaded = true;
    for (int k = 0; k < BRWSyncDataStore::kLibraryCount; ++k) {
        const QString kind = SyncVocabulary::libraryIndexKey(k);
        const Value library = m_store.library(k);
        for (const auto &[uuid, item] : library.map())
            learn(kind, uuid, item);
    }
    const Value groups = m_store.groups()[BRWRecordKeys::Groups];
    for (const Value &group : groups.items())
        learn(BRWSyncBaseline::Groups, group[BRWRecordKeys::UUID].toString(), group);
    learnRecipeIndex(m_ownRecipeIndex ? m_ownRecipeIndex() : m_store.recipeIndex(), false, nullptr);
}

void BRWSyncIdentities::learnRecipeIndex(const Value &index, bool checked, QString *refusal)
{
    const auto take = [&](const QString &kind, const QString &uuid, const Value &entry) {
        if (!checked)
            learn(kind, uuid, entry);
        else if (refusal->isEmpty())
            *refusal = admitItem(kind, uuid, entry);
    };
    for (const auto &[uuid, recipe] : index.map()) {
        take(BRWSyncBaseline::Recipes, uuid, recipe);
        for (const Value &picture : recipe[BRWRecordKeys::Images].items())
            take(BRWSyncBaseline::Pictures, picture.toString(), pictureEntry(picture.toString()));
        for (const Value &batch : recipe[BRWRecordKeys::Batches].items()) {
            take(BRWSyncBaseline::Batches, batch[BRWRecordKeys::UUID].toString(), batch);
            for (const Value &picture : batch[BRWRecordKeys::Images].items())
                take(BRWSyncBaseline::Pictures, picture.toString(), pictureEntry(picture.toString()));
        }
    }
}

QString BRWSyncIdentities::admitItem(const QString &kind, const QString &uuid, const Value &entry)
{
    loadThisSide();
    const auto found = m_named.find(uuid);
    if (found != m_named.end()) {
        const auto other = std::find_if(found->second.begin(), found->second.end(),
            [&](const Named &n) { return !mayShare(n.kind, kind); });
        const bool known = std::any_of(
            found->second.begin(), found->second.end(), [&](const Named &n) { return n.kind == kind; });
        if (!known && other != found->second.end())
            return Localized_String(QStringLiteral("The other device uses one identity for %1 and for %2."))
                .arg(SyncVocabulary::kindItemDescription(kind, entry),
                    SyncVocabulary::kindItemDescription(other->kind, other->entry));
    }
    learn(kind, uuid, entry);
    return QString();
}

QString BRWSyncIdentities::admit(const QString &kind, const Value &byUUID)
{
    for (const auto &[uuid, entry] : byUUID.map()) {
        const QString refusal = admitItem(kind, uuid, entry);
        if (!refusal.isEmpty())
            return refusal;
    }
    return QString();
}

QString BRWSyncIdentities::admitRecipeIndex(const Value &index)
{
    loadThisSide();
    QString refusal;
    learnRecipeIndex(index, true, &refusal);
    return refusal;
}
