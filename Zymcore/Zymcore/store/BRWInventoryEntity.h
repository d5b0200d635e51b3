// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWEntity.h"

// One inventory item (BRWInventoryItem): the stock of one library ingredient, under that
// ingredient's own "UUID", held as lots. Its amount in stock is always the total of its lots.
class BRWInventoryEntity : public BRWEntity
{
public:
    using BRWEntity::updateWithDictionaryRepresentation;
    // "Ingredient" is the library ingredient's current name ("" when it is gone); "Batches" the
    // lots, latest expiry first.
    Value dictionaryRepresentation() const override;
    // The same with the ingredient's name given, for callers that look many names up at once.
    Value dictionaryRepresentationNamed(const QString &ingredient) const;
    // The library ingredient's current name, "" when it is gone.
    QString ingredientName() const;
    // Totals the lots (whole packs for yeast), writes the total back into the dictionary's
    // "AmountInStock" and merges the lots by identity.
    void updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *context) override;

    // The entity class of the library that keeps ingredients of the type ("Fermentable", "Hop",
    // "Yeast", "Other"); empty for any other text.
    static QString libraryEntityForType(const QString &ingredientType);
};
