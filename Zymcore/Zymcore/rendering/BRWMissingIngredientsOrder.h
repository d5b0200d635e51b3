// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

// What a set of recipes or batches lacks in the inventory, merged into one order list and placed
// as one order. The recipe browser's "Order Missing Ingredients" asks for it and shows the
// outcome; the suggest-a-beer generator answers its order list from here. Main thread, main
// context.
class BRWMissingIngredientsOrder
{
public:
    enum class Outcome {
        Ordered, // orderUUID names the new order
        NoSupplier, // an order needs a supplier: nothing is stored
        NotMade, // the supplier could not take it: nothing is stored
    };
    struct Result {
        Outcome outcome = Outcome::NotMade;
        QString orderUUID;
    };

    // Everything the recipes or batches with these identities need together that the inventory
    // lacks: one entry per ingredient ("UUID", "IngredientType" and the "Amount" short), the
    // needs of the recipes added up first. A yeast not bought in packs counts as one pack per
    // recipe, whatever its amount.
    static Value mergedShortfall(const Value &uuids);
    // The merged shortfall as a new order with the first supplier (in name order).
    static Result orderFromFirstSupplier(const Value &uuids);
};
