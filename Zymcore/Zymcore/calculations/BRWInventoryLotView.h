// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A typed view of an inventory lot: one entry of an inventory item's "Batches", or its copy under
// an addition's "Batches" with the amount drawn from it. A lot keeps its own colour and extract
// (fermentables) or alpha acid and form (hops: "Whole" or "Pellets"), read through BRWLibraryItemView.
// Amounts are grams, packs for a yeast; a cost is hundredths of the currency unit per gram (per pack for a
// yeast).

#include "calculations/BRWLibraryItemView.h"

template <typename Record> class BRWInventoryLotView : public BRWLibraryItemView<Record>
{
    using Base = BRWLibraryItemView<Record>;

public:
    explicit BRWInventoryLotView(Record &lot)
        : Base(lot)
    {
    }

    QString batchName() const { return this->text(BRWRecordKeys::BatchName); }
    QString ingredientType() const { return this->text(BRWRecordKeys::IngredientType); }

    double amountInStock_gOrPacks() const { return this->number(BRWRecordKeys::AmountInStock); }
    // What an addition draws from the lot.
    double amount_gOrPacks() const { return this->number(BRWRecordKeys::Amount); }
    void setAmountText(const QString &amount) requires Base::kWritable
    {
        this->setText(BRWRecordKeys::Amount, amount);
    }
    double unitCost_hundredths() const { return this->number(BRWRecordKeys::Cost); }
};

template <typename Record> BRWInventoryLotView(Record &) -> BRWInventoryLotView<Record>;
