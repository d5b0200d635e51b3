// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A typed view of one addition of a recipe: an entry of "FermentableIngredients",
// "HopIngredients", "YeastIngredients" or "OtherIngredients". It reads its library item's keys too
// (an addition is a copy of the item), and writes the figures the recipe recalculation derives.

#include "calculations/BRWLibraryItemView.h"

template <typename Record> class BRWAdditionView : public BRWLibraryItemView<Record>
{
    using Base = BRWLibraryItemView<Record>;

public:
    explicit BRWAdditionView(Record &addition)
        : Base(addition)
    {
    }

    // Fermentables, hops and other ingredients are weighed in grams. A yeast counts packs ("Commercial
    // Pack") or millilitres ("Slurry"), as its amount type says.
    double amount_g() const { return this->number(BRWRecordKeys::Amount); }
    double amount_packsOrMl() const { return this->number(BRWRecordKeys::Amount); }
    // The amount as stored, and storing a new one ("%f" of the full double; a text as given).
    QString amountText() const { return this->text(BRWRecordKeys::Amount); }
    void setAmount_g(double grams) requires Base::kWritable
    {
        this->writeDouble(BRWRecordKeys::Amount, grams);
    }
    void setAmountText(const QString &amount) requires Base::kWritable
    {
        this->setText(BRWRecordKeys::Amount, amount);
    }
    QString yeastAmountType() const { return this->text(BRWRecordKeys::YeastAmountType); }
    void setYeastAmountType(const QString &type) requires Base::kWritable
    {
        this->setText(BRWRecordKeys::YeastAmountType, type);
    }

    // The moment of the brew day the addition goes in; "" when it has none (a yeast). The stored
    // entry is read without copying it when only compared.
    QString when() const { return this->text(BRWRecordKeys::When); }
    bool whenIs(const QString &moment) const { return this->textIs(BRWRecordKeys::When, moment); }
    void setWhen(const QString &moment) requires Base::kWritable
    {
        this->setText(BRWRecordKeys::When, moment);
    }
    // Hops: the boil minutes of that moment, and the hop form.
    double minutes() const { return this->number(BRWRecordKeys::Minutes); }
    // Stores the minutes as the text given (the recipe's boil time as it stands, say).
    void setMinutesText(const QString &minutes) requires Base::kWritable
    {
        this->setText(BRWRecordKeys::Minutes, minutes);
    }
    const Value *form() const { return this->find(BRWRecordKeys::Form); }
    bool formIs(const QString &form) const { return this->textIs(BRWRecordKeys::Form, form); }
    void setForm(const QString &form) requires Base::kWritable
    {
        this->setEntry(BRWRecordKeys::Form, Value(form));
    }

    // What the brewer noted on how the addition is used.
    QString usageNote() const { return this->text(BRWRecordKeys::UsageNote); }
    void setUsageNote(const QString &note) requires Base::kWritable
    {
        this->setText(BRWRecordKeys::UsageNote, note);
    }

    // The inventory lots that supply the addition, or null when it has none.
    const Value *inventoryLots() const { return this->find(BRWRecordKeys::Batches); }
    void removeInventoryLots() requires Base::kWritable { this->removeEntry(BRWRecordKeys::Batches); }

    // Derived by the recipe recalculation. Fermentables:
    double mcu() const { return this->number(BRWRecordKeys::MCUForAddition); }
    double share_percent() const { return this->number(BRWRecordKeys::Percentage); }
    // Gives the malt colour units as they read back from the stored text.
    double storeMCU(double mcu) requires Base::kWritable
    {
        return this->writeAndReread(BRWRecordKeys::MCUForAddition, mcu);
    }
    void setGravityPoints(double points) requires Base::kWritable
    {
        this->write(BRWRecordKeys::GravityPointsForAddition, points);
    }
    void setMCUShare_percent(double share) requires Base::kWritable
    {
        this->write(BRWRecordKeys::MCUPercentage, share);
    }
    // The colour the addition gives the beer (its own colour is color_lovibond()).
    void setColorForAddition_srm(double color) requires Base::kWritable
    {
        this->write(BRWRecordKeys::ColorForAdditionInSRM, color);
    }
    void setColorForAddition_ebc(double color) requires Base::kWritable
    {
        this->write(BRWRecordKeys::ColorForAdditionInEBC, color);
    }
    void setShare_percent(double share) requires Base::kWritable
    {
        this->write(BRWRecordKeys::Percentage, share);
    }
    // Hops:
    double ibu() const { return this->number(BRWRecordKeys::IBUForAddition); }
    // The bitterness as stored, for showing it to a chosen number of decimals.
    QString ibuText() const { return this->text(BRWRecordKeys::IBUForAddition); }
    void setIBU(double ibu) requires Base::kWritable { this->write(BRWRecordKeys::IBUForAddition, ibu); }
};

template <typename Record> BRWAdditionView(Record &) -> BRWAdditionView<Record>;
