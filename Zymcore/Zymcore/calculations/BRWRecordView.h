// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The base of the typed views over a stored record: a recipe, a batch and its actuals, an addition,
// a library item. A record stays the dictionary it always was (its keys and "%f" number texts are
// the stored format); a view is a reference to that dictionary with named accessors whose names
// carry the figure's unit (amount_g(), finalBatchVolume_ml()), so the key and its unit are spelt
// once, in the view.
//
// One naming rule for every view, so a reader knows an accessor's key and unit from its name:
// - A number is the figure's name and its unit after an underscore: amount_g(),
//   boilDuration_min(), og_sg(). A figure that is itself a unit or a count has its name alone
//   (ibu(), mcu(), gravityPoints(), minutes()). Where the unit depends on the kind of record the
//   suffix names each (amount_gOrPacks() of a lot; an addition's amount_g(), or
//   amount_packsOrMl() of a yeast, whose "YeastAmountType" says which).
// - The stored text of a figure, as it stands (for showing it to its own decimals or copying it),
//   is the figure's name with Text and no unit: amountText(), expectedIBUText().
// - A word or a nested record is its name alone: title(), when(), profile(). An accessor that gives
//   a pointer gives the stored entry itself, without copying it, or null when it is absent
//   (form(), inventoryLots(), findModifiedRecipe()).
// - A setter is the getter's name after set (setAmount_g(), setAmountText(), setWhen()) and writes
//   the very key that getter reads. A setter whose figure nothing reads back through the view still
//   names its own key (setColorForAddition_srm() writes "ColorForAdditionInSRM", not the item's
//   "Color"); storeX_unit() writes and gives the figure as it reads back from its stored text.
//
// A view copies nothing and costs nothing over a look-up by key: the recalculations read every
// figure through views. A view of a `const Value` only reads; a view of a `Value` also writes,
// into the record itself (records are shared handles). The record must outlive the view.
// Deduction picks the kind: `BRWRecipeView recipe(value)`.

#include "calculations/BRWCalculationSupport.h"
#include "calculations/BRWRecordKeys.h"
#include "platform/Value.h"

#include <type_traits>

template <typename Record> class BRWRecordView
{
    static_assert(std::is_same_v<std::remove_const_t<Record>, Value>, "a view is over a Value");

public:
    explicit BRWRecordView(Record &record)
        : m_record(&record)
    {
    }

    // The record itself, for what has no accessor yet.
    Record &value() const { return *m_record; }
    bool isValid() const { return m_record->isDictionary(); }
    QString uuid() const { return text(BRWRecordKeys::UUID); }

protected:
    static constexpr bool kWritable = !std::is_const_v<Record>;

    const Value *find(const QString &key) const { return BRWCalculationSupport::find(*m_record, key); }
    double number(const QString &key) const { return BRWCalculationSupport::number(*m_record, key); }
    float floatNumber(const QString &key) const { return BRWCalculationSupport::floatNumber(*m_record, key); }
    QString text(const QString &key) const { return BRWCalculationSupport::text(*m_record, key); }
    bool textIs(const QString &key, const QString &word) const
    {
        return BRWCalculationSupport::textIs(*m_record, key, word);
    }
    bool flag(const QString &key) const { return BRWCalculationSupport::flag(*m_record, key); }
    // A nested array or dictionary (a shared handle), or null.
    Value entry(const QString &key) const { return (*m_record)[key]; }

    void write(const QString &key, double value) requires kWritable
    {
        BRWCalculationSupport::write(*m_record, key, value);
    }
    // Writes and gives the figure as it now reads back from its stored text.
    double writeAndReread(const QString &key, double value) requires kWritable
    {
        return BRWCalculationSupport::writeAndReread(*m_record, key, value);
    }
    void setEntry(const QString &key, const Value &value) requires kWritable { m_record->set(key, value); }
    void setText(const QString &key, const QString &text) requires kWritable
    {
        m_record->set(key, Value(text));
    }
    // Stores "%f" text of the full double, not first rounded to single precision (0 when not
    // finite): how the editor stores a scaled amount.
    void writeDouble(const QString &key, double value) requires kWritable
    {
        m_record->set(key, Value(NumberText::fromDouble(value)));
    }
    void removeEntry(const QString &key) requires kWritable { m_record->remove(key); }

private:
    Record *m_record;
};
