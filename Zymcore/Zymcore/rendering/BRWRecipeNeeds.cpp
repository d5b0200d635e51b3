// SPDX-License-Identifier: GPL-3.0-or-later
#include "rendering/BRWRecipeNeeds.h"

#include "platform/NumberText.h"

#include <unordered_map>

namespace {

float floatOf(const Value &value)
{
    return value.isString() ? NumberText::toFloat(value.toString()) : value.floatValue();
}

// Each kind of addition: its "IngredientType" and the recipe entry that lists them, in the order
// the needs are worked out.
const std::pair<QString, QString> &kind(size_t n)
{
    static const std::pair<QString, QString> kinds[] = {
        {QStringLiteral("Fermentable"), QStringLiteral("FermentableIngredients")},
        {QStringLiteral("Hop"), QStringLiteral("HopIngredients")},
        {QStringLiteral("Other"), QStringLiteral("OtherIngredients")},
        {QStringLiteral("Yeast"), QStringLiteral("YeastIngredients")},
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
        selection.nestedKeys = {QStringLiteral("UUID"), QStringLiteral("Amount"), QStringLiteral("Ingredient"),
                                QStringLiteral("Variety"), QStringLiteral("Name")};
        return selection;
    }();
    return parts;
}

BRWRecipeNeeds::BRWRecipeNeeds(const Value &recipe)
{
    if (!recipe.isDictionary())
        return;
    static const QString uuidKey = QStringLiteral("UUID");
    static const QString amountKey = QStringLiteral("Amount");
    std::unordered_map<QString, size_t> indexByUUID;
    for (size_t n = 0; n < kKinds; ++n) {
        const auto &[type, key] = kind(n);
        const Value additions = recipe[key];
        if (!additions.isArray())
            continue;
        for (const Value &addition : additions.items()) {
            if (!addition.isDictionary())
                continue;
            const QString identity = addition[uuidKey].toString();
            // An addition without an identity is its own need: it can never match stock, and
            // merging all such additions would add up unrelated ingredients.
            if (!identity.isEmpty()) {
                const auto [found, isNew] = indexByUUID.try_emplace(identity, m_needs.size());
                if (!isNew) {
                    // Summed as the stored text would be, one addition at a time.
                    Value &total = m_needs[found->second].amount;
                    total = Value(NumberText::fromFloat(floatOf(total) + floatOf(addition[amountKey])));
                    continue;
                }
            }
            m_needs.push_back(Need{identity, type, addition, addition[amountKey]});
        }
    }
}

void BRWRecipeNeeds::setAmount(Value &entry, const Value &amount)
{
    // An entry without an amount stays without one when no amount takes its place.
    if (!amount.isNull() || entry.contains(QStringLiteral("Amount")))
        entry.set(QStringLiteral("Amount"), amount);
}

bool BRWRecipeNeeds::covers(const Stock &stock, const Value &amount, Value *lacking)
{
    if (stock.items != 1) {
        *lacking = amount; // not held: missing whatever the amount
        return false;
    }
    const float required = floatOf(amount);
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
            lacks.push_back(Lack{n, amount});
    }
    return lacks;
}

Value BRWRecipeNeeds::entry(const Need &need, const Value &amount) const
{
    // The addition's own entries are copied; what they hold is shared, as nothing here changes it.
    Value entry = Value::dictionary();
    entry.map() = need.addition.map();
    entry.set(QStringLiteral("IngredientType"), need.type);
    if (entry.contains(QStringLiteral("Variety")))
        entry.set(QStringLiteral("Ingredient"), entry["Variety"]);
    if (entry.contains(QStringLiteral("Name")))
        entry.set(QStringLiteral("Ingredient"), entry["Name"]);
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
