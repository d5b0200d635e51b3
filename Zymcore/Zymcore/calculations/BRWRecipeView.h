// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A typed view of a recipe dictionary (also a batch's "ModifiedRecipe" and "OriginalRecipe").
// Volumes are millilitres, temperatures degrees Celsius, gravities specific gravity, colour SRM.

#include "calculations/BRWBrewVolumesView.h"

template <typename Record>
class BRWRecipeView : public BRWBrewVolumesView<Record>
{
    using Base = BRWBrewVolumesView<Record>;

public:
    explicit BRWRecipeView(Record &recipe) : Base(recipe) {}

    QString title() const { return this->text(BRWRecordKeys::RecipeTitle); }
    QString styleUUID() const { return this->text(BRWRecordKeys::StyleUUID); }
    // The recipe's copy of its equipment profile.
    Value profile() const { return this->entry(BRWRecordKeys::Profile); }
    void setProfile(const Value &profile)
        requires Base::kWritable
    {
        this->setEntry(BRWRecordKeys::Profile, profile);
    }

    // The volumes through the brew day are BRWBrewVolumesView's.
    double batchSize_ml() const { return this->finalBatchVolume_ml(); }

    // Mash, boil and hop stand.
    double mashEfficiency_percent() const { return this->number(BRWRecordKeys::MashEfficiency); }
    QString wortFermentability() const { return this->text(BRWRecordKeys::WortFermentability); }
    double boilDuration_min() const { return this->number(BRWRecordKeys::BoilDuration); }
    // The boil minutes as stored (whole minutes), copied as they stand into a hop addition.
    QString boilDurationText() const { return this->text(BRWRecordKeys::BoilDuration); }
    // The hop stand after the boil (the recalculation works on them in single precision).
    double steepDuration_min() const { return this->number(BRWRecordKeys::SteepDuration); }
    double steepTemperature_c() const { return this->number(BRWRecordKeys::SteepTemperature); }
    double fermentationTemperature_c() const { return this->number(BRWRecordKeys::FermentationTemperature); }
    // The steps of the recipe's mash schedule (an array of dictionaries), or null.
    Value mashSteps() const { return this->entry(BRWRecordKeys::MashSchedule)[BRWRecordKeys::Steps]; }

    // The four addition arrays (shared handles: changing an entry changes the recipe).
    Value fermentables() const { return this->entry(BRWRecordKeys::FermentableIngredients); }
    Value hops() const { return this->entry(BRWRecordKeys::HopIngredients); }
    Value yeasts() const { return this->entry(BRWRecordKeys::YeastIngredients); }
    Value others() const { return this->entry(BRWRecordKeys::OtherIngredients); }

    // The figures the recalculation derives.
    double attenuation_percent() const { return this->number(BRWRecordKeys::Attenuation); }
    double expectedColor_srm() const { return this->number(BRWRecordKeys::ExpectedColor); }
    double expectedPreBoilGravity_sg() const { return this->number(BRWRecordKeys::ExpectedPreBoilGravity); }
    double gravityForIBU_sg() const { return this->number(BRWRecordKeys::GravityForIBUCalcs); }
    double expectedOriginalGravity_sg() const { return this->number(BRWRecordKeys::ExpectedOriginalGravity); }
    double expectedFinalGravity_sg() const { return this->number(BRWRecordKeys::ExpectedFinalGravity); }
    double expectedABV_percent() const { return this->number(BRWRecordKeys::ExpectedABV); }
    double expectedABW_percent() const { return this->number(BRWRecordKeys::ExpectedABW); }
    double apparentAttenuation_percent() const { return this->number(BRWRecordKeys::ApparentAttenuation); }
    double expectedIBU() const { return this->number(BRWRecordKeys::ExpectedIBU); }
    // The bitterness as stored, for showing it to a chosen number of decimals.
    QString expectedIBUText() const { return this->text(BRWRecordKeys::ExpectedIBU); }

    // Gives the attenuation as it reads back from the stored text.
    double storeAttenuation_percent(double attenuation)
        requires Base::kWritable
    {
        return this->writeAndReread(BRWRecordKeys::Attenuation, attenuation);
    }
    void setExpectedColor_srm(double color)
        requires Base::kWritable
    {
        this->write(BRWRecordKeys::ExpectedColor, color);
    }
    void setExpectedPreBoilGravity_sg(double gravity)
        requires Base::kWritable
    {
        this->write(BRWRecordKeys::ExpectedPreBoilGravity, gravity);
    }
    // Gives the gravity as it reads back from the stored text.
    double storeGravityForIBU_sg(double gravity)
        requires Base::kWritable
    {
        return this->writeAndReread(BRWRecordKeys::GravityForIBUCalcs, gravity);
    }
    void setExpectedOriginalGravity_sg(double gravity)
        requires Base::kWritable
    {
        this->write(BRWRecordKeys::ExpectedOriginalGravity, gravity);
    }
    void setExpectedFinalGravity_sg(double gravity)
        requires Base::kWritable
    {
        this->write(BRWRecordKeys::ExpectedFinalGravity, gravity);
    }
    void setExpectedABV_percent(double abv)
        requires Base::kWritable
    {
        this->write(BRWRecordKeys::ExpectedABV, abv);
    }
    void setExpectedABW_percent(double abw)
        requires Base::kWritable
    {
        this->write(BRWRecordKeys::ExpectedABW, abw);
    }
    void setApparentAttenuation_percent(double attenuation)
        requires Base::kWritable
    {
        this->write(BRWRecordKeys::ApparentAttenuation, attenuation);
    }
    void setExpectedIBU(double ibu)
        requires Base::kWritable
    {
        this->write(BRWRecordKeys::ExpectedIBU, ibu);
    }
};

template <typename Record>
BRWRecipeView(Record &) -> BRWRecipeView<Record>;
