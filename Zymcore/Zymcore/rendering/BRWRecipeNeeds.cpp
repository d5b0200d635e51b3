// SPDX-License-Identifier: GPL-3.0-or-later
#include "rendering/BRWRecipeNeeds.h"

#include "calculations/BRWAdditionView.h"
#include "platform/NumberText.h"
#include "recipes/BRWArchivedEntity.h"

#include <unordered_map>

namespace Key = BRWRecordKeys;

namespace
{

// Each kind of addition: its "IngredientType" and the recipe entry that lists them, in the order
// the needs are worked out.
const std::pair<QString, QString> &kind(size_t n)
{
    static const std::pair<QString, QString> kinds[] = {
        { Key::Fermentable, Key::FermentableIngredients },
        { Key::Hop, Key::HopIngredients },
        { Key::Other, Key::OtherIngredients },
        { Key::Yeast, Key::YeastIngredients },
    };
    return kinds[n];
}

constexpr size_t kKinds = 4;

} // namespace

const KeyedUnarchiveSelection &BRWRecipeNeeds::recipeParts()
{
    static const KeyedUnarchiveSelection parts = [] {
        KeyedUnarchiveSelection selection;
        for (size_t n = 0; n < kKinds; ++n)
            selection.rootKeys.append(kind(n).second);
        selection.nestedKeys = { Key::UUID, Key::Amount, Key::Ingredient, Key::Variety, Key::Name };
        return selection;
    }();
    return parts;
}

BRWRecipeNeeds BRWRecipeNeeds::ofStoredRecipe(QByteArrayView data, const QString &uuid)
{
    return BRWRecipeNeeds(
        BRWArchivedEntity::unarchivedDictionary(QByteArray::fromRawData(data.data(), data.size()),
            QStringLiteral("BRWRecipeEntity"), uuid, &recipeParts()));
}

BRWRecipeNeeds::BRWRecipeNeeds(const Value &recipe)
{
    if (!recipe.isDictionary())
        return;
    std::unordered_map<QString, size_t> indexByUUID;
    for (size_t n = 0; n < kKinds; ++n) {
        const auto &[type, key] = kind(n);
        const Value additions = recipe[key];
        if (!additions.isArray())
            continue;
        for (const Value &addition : additions.items()) {
            if (!addition.isDictionary())
                continue;
            const QString identity = BRWAdditionView(addition).uuid();
            // An addition without an identity is its own need: it can never match stock, and
            // merging all such additions would add up unrelated ingredients.
            if (!identity.isEmpty()) {
                const auto [found, isNew] = indexByUUID.try_emplace(identity, m_needs.size());
                if (!isNew) {
                    // Summed as the stored text would be, one addition at a time.
                    Value &total = m_needs[found->second].amount;
                    total = Value(NumberText::fromFloat(amountOf(total) + amountOf(addition[Key::Amount])));
                    continue;
                }
            }
            // The name its entry shows (below).
            Value name = addition[Key::Ingredient];
            for (const QString &key : { Key::Variety, Key::Name })
                if (addition.contains(key))
                    name = addition[key];
            m_needs.push_back(Need { { identity, type, name, addition[Key::Amount] }, addition });
        }
    }
}

BRWRecipeNeeds::BRWRecipeNeeds(std::vector<Kept> kept)
{
    m_needs.reserve(kept.size());
    for (Kept &need : kept)
        m_needs.push_back(Need { std::move(need), Value() });
}

std::optional<std::vector<BRWRecipeNeeds::Kept>> BRWRecipeNeeds::kept() const
{
    const auto keepable = [](const Value &value) {
        return value.isNull() || value.isString() || value.type() == Value::Type::Integer
            || value.type() == Value::Type::Real;
    };
    std::vector<Kept> kept;
    kept.reserve(m_needs.size());
    for (const Need &need : m_needs) {
        if (!keepable(need.name) || !keepable(need.amount))
            return std::nullopt;
        kept.push_back(need);
    }
    return kept;
}

void BRWRecipeNeeds::setAmount(Value &entry, const Value &amount)
{
    // An entry without an amount stays without one when no amount takes its place.
    if (!amount.isNull() || entry.contains(Key::Amount))
        entry.set(Key::Amount, amount);
}

bool BRWRecipeNeeds::covers(const Stock &stock, const Value &amount, Value *lacking)
{
    if (stock.items != 1) {
        *lacking = amount; // not held: missing whatever the amount
        return false;
    }
    const float required = amountOf(amount);
    if (required > stock.inStock) {
        *lacking = Value(NumberText::fromFloat(required - stock.inStock));
        return false;
    }
    return true;
}

std::vector<BRWRecipeNeeds::Lack> BRWRecipeNeeds::lacking(const StockLookup &stockFor) const
{
    std::vector<Lack> lacks;
    for (size_t n = 0; n < m_needs.size(); ++n) {
        Value amount;
        if (!covers(stockFor(m_needs[n].uuid), m_needs[n].amount, &amount))
            lacks.push_back(Lack { n, amount });
    }
    return lacks;
}

Value BRWRecipeNeeds::entry(const Need &need, const Value &amount) const
{
    // The addition's own entries are copied; what they hold is shared, as nothing here changes it.
    Value entry = Value::dictionary();
    if (need.addition.isDictionary()) {
        entry.map() = need.addition.map();
        entry.set(Key::IngredientType, need.type);
        // A hop is named by its variety, a yeast by its name.
        for (const QString &name : { Key::Variety, Key::Name }) {
            if (entry.contains(name))
                entry.set(Key::Ingredient, entry[name]);
        }
    } else {
        entry.set(Key::IngredientType, need.type);
        if (!need.name.isNull())
            entry.set(Key::Ingredient, need.name);
    }
    setAmount(entry, amount);
    return entry;
}

Value BRWRecipeNeeds::entries() const
{
    Value list = Value::array();
    list.items().reserve(m_needs.size());
    for (const Need &need : m_needs)
        list.append(entry(need, need.amount));
    return list;
}

Value BRWRecipeNeeds::entries(const std::vector<Lack> &lacks) const
{
    Value list = Value::array();
    list.items().reserve(lacks.size());
    for (const Lack &lack : lacks)
        list.append(entry(m_needs[lack.need], lack.amount));
    return list;
}

float BRWRecipeNeeds::amountOf(const Value &value)
{
    return value.isString() ? NumberText::toFloat(value.toString()) : value.floatValue();
}
