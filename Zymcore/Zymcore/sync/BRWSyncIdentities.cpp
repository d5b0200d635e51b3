// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWSyncIdentities.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"
#include "sync/BRWSyncBaseline.h"
#include "sync/BRWSyncDataStore.h"
#include "sync/SyncVocabulary.h"

#include <algorithm>
#include <utility>

namespace
{

// An inventory item takes the identity of the ingredient it stocks: the two are one
// ingredient, not two records under one name.
bool mayShare(const QString &a, const QString &b)
{
    static const QStringList ingredients { QStringLiteral("Fermentables"), QStringLiteral("Hops"),
        QStringLiteral("OtherIngredients"), QStringLiteral("Yeasts") };
    const QString inventory = QStringLiteral("Inventory");
    // The test is symmetric but not transitive: Hops goes with Inventory and Inventory with
    // Yeasts, yet Hops with Yeasts does not, so a new kind has to be tested against each kind an
    // identity already has.
    return a == b || (a == inventory && ingredients.contains(b))
        || (b == inventory && ingredients.contains(a));
}

// An index lists a picture as a bare identity, with no record behind it; this gives the picture an
// entry like the other kinds have, for a refusal to describe.
Value pictureEntry(const QString &uuid)
{
    return Value::dictionary({ { BRWRecordKeys::UUID, uuid } });
}

// Each identity a recipe index names (its recipes, their batches and the pictures of both), with
// its kind and entry, until `take` answers false.
template <class Take> void forEachIdentity(const Value &index, Take take)
{
    // Answers false once `take` has, so that the loops over recipes and batches below stop as
    // well.
    const auto pictures = [&](const Value &owner) {
        for (const Value &picture : owner[BRWRecordKeys::Images].items())
            if (!take(BRWSyncBaseline::Pictures, picture.toString(), pictureEntry(picture.toString())))
                return false;
        return true;
    };
    for (const auto &[uuid, recipe] : index.map()) {
        if (!take(BRWSyncBaseline::Recipes, uuid, recipe) || !pictures(recipe))
            return;
        for (const Value &batch : recipe[BRWRecordKeys::Batches].items())
            if (!take(BRWSyncBaseline::Batches, batch[BRWRecordKeys::UUID].toString(), batch)
                || !pictures(batch))
                return;
    }
}

} // namespace

// Notes a kind once for each identity and keeps the entry that came first: a repeat of the same
// kind changes nothing, while a second kind is added beside the first without any check.
void BRWSyncIdentities::learn(Names &names, const QString &kind, const QString &uuid, const Value &entry)
{
    std::vector<Named> &named = names[uuid];
    if (std::none_of(named.begin(), named.end(), [&](const Named &n) { return n.kind == kind; }))
        named.push_back({ kind, entry });
}

BRWSyncIdentities::ThisSide BRWSyncIdentities::thisSide(const Value &recipeIndex)
{
    ThisSide side;
    for (int k = 0; k < BRWSyncDataStore::kLibraryCount; ++k)
        side.byKind.emplace_back(SyncVocabulary::libraryIndexKey(k), m_store.library(k));
    Value groups = Value::dictionary();
    const Value groupList = m_store.groups()[BRWRecordKeys::Groups];
    // The store gives groups as a list, while the libraries are keyed by identity; the list is
    // rekeyed to match. Of two groups with one identity the first stays.
    for (const Value &group : groupList.items())
        if (!groups.contains(group[BRWRecordKeys::UUID].toString()))
            groups.set(group[BRWRecordKeys::UUID].toString(), group);
    side.byKind.emplace_back(BRWSyncBaseline::Groups, groups);
    side.recipeIndex = recipeIndex;
    return side;
}

// Reads only its argument and no member, which is what lets it run beside the store's thread. It
// refuses nothing: kinds that already share an identity here are all noted.
BRWSyncIdentities::Names BRWSyncIdentities::learn(const ThisSide &side)
{
    Names names;
    for (const auto &[kind, byUUID] : side.byKind)
        for (const auto &[uuid, entry] : byUUID.map())
            learn(names, kind, uuid, entry);
    learnRecipeIndex(names, side.recipeIndex);
    return names;
}

void BRWSyncIdentities::learnRecipeIndex(Names &names, const Value &index)
{
    forEachIdentity(index, [&names](const QString &kind, const QString &uuid, const Value &entry) {
        learn(names, kind, uuid, entry);
        return true;
    });
}

void BRWSyncIdentities::learnt(Names names)
{
    // By then the names may also hold identities admitted from the partner, and replacing them
    // would lose those.
    if (m_loaded)
        return; // a check came first and learnt them itself
    m_loaded = true;
    m_named = std::move(names);
}

void BRWSyncIdentities::loadThisSide()
{
    if (m_loaded)
        return;
    // learnt() sets m_loaded, so the store is read for this at most once, however many checks
    // follow.
    learnt(learn(thisSide(m_ownRecipeIndex ? m_ownRecipeIndex() : m_store.recipeIndex())));
}

// Refuses a kind only when it is new to the identity and clashes with one already noted. With an
// identity known as Hops, another Hops item passes, Inventory passes and is noted too, and a
// recipe is refused.
QString BRWSyncIdentities::admitItem(
    Names &names, const QString &kind, const QString &uuid, const Value &entry)
{
    const auto found = names.find(uuid);
    if (found != names.end()) {
        const auto other = std::find_if(found->second.begin(), found->second.end(),
            [&](const Named &n) { return !mayShare(n.kind, kind); });
        // A kind already noted passes even beside one it may not share with: where a hop and a
        // recipe share an identity here, the partner may send either.
        const bool known = std::any_of(
            found->second.begin(), found->second.end(), [&](const Named &n) { return n.kind == kind; });
        if (!known && other != found->second.end())
            return Localized_String(QStringLiteral("The other device uses one identity for %1 and for %2."))
                .arg(SyncVocabulary::kindItemDescription(kind, entry),
                    SyncVocabulary::kindItemDescription(other->kind, other->entry));
    }
    // What is admitted counts from now on, so a later item of the partner's is checked against its
    // earlier ones as well as against this side's.
    learn(names, kind, uuid, entry);
    return QString();
}

QString BRWSyncIdentities::admitItem(const QString &kind, const QString &uuid, const Value &entry)
{
    loadThisSide();
    return admitItem(m_named, kind, uuid, entry);
}

// Stops at the first refusal; the entries admitted before it stay noted.
QString BRWSyncIdentities::admit(const QString &kind, const Value &byUUID)
{
    for (const auto &[uuid, entry] : byUUID.map()) {
        const QString refusal = admitItem(kind, uuid, entry);
        if (!refusal.isEmpty())
            return refusal;
    }
    return QString();
}

QString BRWSyncIdentities::admitRecipeIndex(Names &names, const Value &index)
{
    QString refusal;
    forEachIdentity(index, [&](const QString &kind, const QString &uuid, const Value &entry) {
        refusal = admitItem(names, kind, uuid, entry);
        // Ends the walk at the first refusal, which would otherwise be overwritten by the empty
        // answer for the next identity.
        return refusal.isEmpty();
    });
    return refusal;
}

QString BRWSyncIdentities::admitRecipeIndex(const Value &index)
{
    loadThisSide();
    return admitRecipeIndex(m_named, index);
}

BRWSyncIdentities::Names BRWSyncIdentities::takeNames()
{
    // This side's identities must be in the names before they leave, since the static check that
    // works on them has no store to read from.
    loadThisSide();
    // m_loaded stays true while the names are out, so a check made now would not read this side
    // again and would compare with an empty map.
    return std::exchange(m_named, Names());
}

void BRWSyncIdentities::giveBack(Names names)
{
    // Replaces and does not merge: anything noted here since takeNames() is dropped.
    m_named = std::move(names);
}
