// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/KeyedUnarchiver.h"
#include "platform/Value.h"

#include <QString>

#include <functional>
#include <optional>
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

    // One need as a report reads it and a cache keeps it: the ingredient's identity and kind, the
    // name an entry shows ("Ingredient", or the addition's "Variety" or "Name" where it has one)
    // and the total amount; the name and the amount are absent (null) where the addition had none.
    struct Kept {
        QString uuid;
        QString type;
        Value name;
        Value amount;
    };

    BRWRecipeNeeds() = default;
    // Nothing is needed of anything but a recipe dictionary.
    explicit BRWRecipeNeeds(const Value &recipe);
    // Needs kept from an earlier reading: their entries hold only what a report reads of them
    // ("IngredientType", "Ingredient", "Amount").
    explicit BRWRecipeNeeds(std::vector<Kept> kept);

    // The parts of a stored recipe its needs, and the entries a report shows, are made from: the
    // four addition lists and, of each addition, its identity, amount and names.
    static const KeyedUnarchiveSelection &recipeParts();
    // The needs of a stored recipe, decoded from the stored bytes of its entity (only those parts,
    // the bytes read where they lie); none when they do not read as a recipe.
    static BRWRecipeNeeds ofStoredRecipe(QByteArrayView data, const QString &uuid);

    size_t size() const { return m_needs.size(); }
    // The needs as a cache keeps them; none when a name or an amount is of a kind other than text
    // or a number (a cache keeps only those), so that such a recipe is always read afresh.
    std::optional<std::vector<Kept>> kept() const;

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
    struct Need : Kept {
        Value addition; // shared with the recipe it came from, never changed; null when kept
    };

    Value entry(const Need &need, const Value &amount) const;

    std::vector<Need> m_needs;
};
