// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A typed view of an ingredient library item: a fermentable, hop, yeast or other ingredient. Each
// kind fills only its own keys; a key the kind lacks reads as 0 or "". An addition to a recipe is a
// copy of its item plus the addition's keys, so BRWAdditionView reads these too.

#include "calculations/BRWRecordView.h"

template <typename Record> class BRWLibraryItemView : public BRWRecordView<Record>
{
    using Base = BRWRecordView<Record>;

public:
    explicit BRWLibraryItemView(Record &item)
        : Base(item)
    {
    }

    QString description() const { return this->text(BRWRecordKeys::Description); }

    // Fermentables and other ingredients.
    QString ingredientName() const { return this->text(BRWRecordKeys::Ingredient); }
    // Fermentables: the share of the weight that is extract, and the malt's colour.
    double extract_percent() const { return this->number(BRWRecordKeys::Extract); }
    double color_lovibond() const { return this->number(BRWRecordKeys::Color); }
    bool isGrain() const { return this->flag(BRWRecordKeys::IsGrain); }

    // Hops.
    QString variety() const { return this->text(BRWRecordKeys::Variety); }
    QString formName() const { return this->text(BRWRecordKeys::Form); }
    double alpha_percent() const { return this->number(BRWRecordKeys::Alpha); }

    // Yeasts: the name, and the apparent attenuation read as the single-precision figure it is.
    QString yeastName() const { return this->text(BRWRecordKeys::Name); }
    float attenuation_percent() const { return this->floatNumber(BRWRecordKeys::Attenuation); }
};

template <typename Record> BRWLibraryItemView(Record &) -> BRWLibraryItemView<Record>;
