// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A typed view of a batch dictionary: the recipe as brewed ("ModifiedRecipe"), as planned
// ("OriginalRecipe"), what was measured ("Actuals", BRWBatchActualsView) and the mash settings of
// the brew day.

#include "calculations/BRWRecordView.h"

template <typename Record> class BRWBatchView : public BRWRecordView<Record>
{
    using Base = BRWRecordView<Record>;

public:
    explicit BRWBatchView(Record &batch)
        : Base(batch)
    {
    }

    QString title() const { return this->text(BRWRecordKeys::BatchTitle); }
    // Nested records (shared handles), or null. Read them through their own views.
    Value actuals() const { return this->entry(BRWRecordKeys::Actuals); }
    Value modifiedRecipe() const { return this->entry(BRWRecordKeys::ModifiedRecipe); }
    // The recipe as brewed without copying its handle, or null when the batch has none.
    const Value *findModifiedRecipe() const { return this->find(BRWRecordKeys::ModifiedRecipe); }
    // The original gravity the recipe as brewed expects, as stored; "" when there is none.
    QString modifiedRecipeExpectedOGText() const
    {
        const Value *recipe = findModifiedRecipe();
        return recipe ? BRWCalculationSupport::text(*recipe, BRWRecordKeys::ExpectedOriginalGravity)
                      : QString();
    }

    bool spargeMethodIs(const QString &method) const
    {
        return this->textIs(BRWRecordKeys::SpargeMethod, method);
    }
    QString spargeMethod() const { return this->text(BRWRecordKeys::SpargeMethod); }
    void setSpargeMethod(const QString &method) requires Base::kWritable
    {
        this->setText(BRWRecordKeys::SpargeMethod, method);
    }
    double mashTunThermalMass_g() const { return this->number(BRWRecordKeys::MTThermalMass); }
    double waterGrainRatio_l_per_kg() const { return this->number(BRWRecordKeys::WaterGrainRatio); }
    void setWaterGrainRatio_l_per_kg(double ratio) requires Base::kWritable
    {
        this->write(BRWRecordKeys::WaterGrainRatio, ratio);
    }
    // A chosen equipment profile brings its sparge method, water-to-grain ratio and mash tun
    // thermal mass to the batch (its entries as they stand, an absent one as null).
    void takeMashSettingsOfProfile(const Value &profile) requires Base::kWritable
    {
        this->setEntry(BRWRecordKeys::SpargeMethod, profile[BRWRecordKeys::PreferredSpargeMethod]);
        this->setEntry(BRWRecordKeys::WaterGrainRatio, profile[BRWRecordKeys::WaterGrainRatio]);
        this->setEntry(BRWRecordKeys::MTThermalMass, profile[BRWRecordKeys::MTThermalMass]);
    }
    // "1": the batch's ingredients are taken out of the inventory.
    void markInventoryAdjusted() requires Base::kWritable
    {
        this->setText(BRWRecordKeys::AdjustedInventory, QStringLiteral("1"));
    }

    // What the batch's ingredients cost, in hundredths of the currency unit.
    double cost_hundredths() const { return this->number(BRWRecordKeys::Cost); }
    void setCost_hundredths(double cost) requires Base::kWritable { this->write(BRWRecordKeys::Cost, cost); }
};

template <typename Record> BRWBatchView(Record &) -> BRWBatchView<Record>;
