// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/KeyedUnarchiver.h"
#include "platform/Value.h"

#include <QString>

#include <functional>
#include <vector>

// What one recipe needs, worked out once from its dictionary: its additions merged by ingredient
// identity (fermentables, hops, other ingredients, then yeasts, in recipe order), each with the
// total amount. Matching the needs against the inventory then looks at no recipe dictionary again
// and makes an entry dictionary only for what the caller keeps. A value of its own once made, so
// needs worked out on one thread can be matched on another.
class BRWRecipeNeeds
{
public:
    // What the inventory holds of one ingredient: the number of items with its identity (only
    // exactly one counts as held) and that item's amount in stock.
    struct Stock {
        int items = 0;
        float inStock = 0;
    };
    using StockLookup = std::function<Stock(const QString &uuid)>;

    // One need the stock does not cover: its place among the needs and the amount lacking.
    struct Lack {
        size_t need;
        Value amount;
    };

    BRWRecipeNeeds() = default;
    // Nothing is needed of anything but a recipe dictionary.
    explicit BRWRecipeNeeds(const Value &recipe);

    // The parts of a stored recipe its needs, and the entries a report shows, are made from: the
    // four addition lists and, of each addition, its identity, amount and names.
    static const KeyedUnarchiveSelection &recipeParts();

    size_t size() const { return m_needs.size(); }

    // Whether the stock covers the amount; when it does not, `lacking` is what is missing: the
    // whole amount as it stands for an ingredient not held, else the difference as "%f" text.
    static bool covers(const Stock &stock, const Value &amount, Value *lacking);
    // A stored amount as the stock comparisons read it: text as "%f" number text, a number by its
    // value, anything else 0.
    static float amountOf(const Value &value);
    // Sets the entry's "Amount" (changed in place).
    static void setAmount(Value &entry, const Value &amount);

    // The needs the stock does not cover, in order.
    std::vector<Lack> lacking(const StockLookup &stockFor) const;

    // Each need as an entry dictionary: the entries of the first addition of the ingredient with
    // "IngredientType" and "Ingredient" (from "Variety" or "Name" where the addition has one) and
    // the total "Amount".
    Value entries() const;
    // The entries of the needs lacking, each with the amount lacking.
    Value entries(const std::vector<Lack> &lacks) const;

private:
    struct Need {
        QString uuid;
        QString type;
        Value addition; // shared with the recipe it came from, never changed
        Value amount;
    };

    Value entry(const Need &need, const Value &amount) const;

    std::vector<Need> m_needs;
};
