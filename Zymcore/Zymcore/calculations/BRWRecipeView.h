// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A typed view of a recipe dictionary (also a batch's "ModifiedRecipe" and "OriginalRecipe").
// Volumes are millilitres, temperatures degrees Celsius, gravities specific gravity, colour SRM.

#include "calculations/BRWBrewVolumesView.h"

template <typename Record> class BRWRecipeView : public BRWBrewVolumesView<Record>
{
    using Base = BRWBrewVolumesView<Record>;

public:
    explicit BRWRecipeView(Record &recipe)
        : Base(recipe)
    {
    }

    QString title() const { return this->text(BRWRecordKeys::RecipeTitle); }
    QString styleUUID() const { return this->text(BRWRecordKeys::StyleUUID); }
    // The index of the style guideline set the style belongs to.
    long long styleGuidelinesSource() const
    {
        const Value *source = this->find(BRWRecordKeys::StyleGuidelinesSource);
        return source ? source->longLongValue() : 0;
    }
    // A chosen style: its name (under the older key too), its "UUID" and its guideline set.
    void setStyle(
        const Value &name, const Value &uuid, const Value &guidelinesSource) requires Base::kWritable
    {
        this->setEntry(BRWRecordKeys::Style, name);
        this->setEntry(BRWRecordKeys::StyleUUID, uuid);
        this->setEntry(BRWRecordKeys::StyleGuidelinesSource, guidelinesSource);
    }
    // The recipe's copy of its equipment profile.
    Value profile() const { return this->entry(BRWRecordKeys::Profile); }
    void setProfile(const Value &profile) requires Base::kWritable
    {
        this->setEntry(BRWRecordKeys::Profile, profile);
    }

    // The waters: the one brewed with and the one aimed at ("UUID"s of water library entries).
    QString baseWaterUUID() const { return this->text(BRWRecordKeys::BaseWaterProfileUsedUUID); }
    QString targetWaterUUID() const { return this->text(BRWRecordKeys::TargetWaterProfileUsedUUID); }
    // The water's "UUID" and "Name" entries as they stand.
    void setBaseWater(const Value &uuid) requires Base::kWritable
    {
        this->setEntry(BRWRecordKeys::BaseWaterProfileUsedUUID, uuid);
    }
    void setTargetWater(const Value &uuid, const Value &name) requires Base::kWritable
    {
        this->setEntry(BRWRecordKeys::TargetWaterProfileUsedUUID, uuid);
        this->setEntry(BRWRecordKeys::WaterProfileUsed, name);
    }

    // The volumes through the brew day are BRWBrewVolumesView's.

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
    QString mashType() const { return this->text(BRWRecordKeys::MashType); }
    void setMashType(const QString &type) requires Base::kWritable
    {
        this->setText(BRWRecordKeys::MashType, type);
    }
    void setWortFermentability(const QString &fermentability) requires Base::kWritable
    {
        this->setText(BRWRecordKeys::WortFermentability, fermentability);
    }
    // The acid the mash is adjusted with, and the mash pH as stored (one decimal).
    QString acid() const { return this->text(BRWRecordKeys::Acid); }
    void setAcid(const QString &acid) requires Base::kWritable { this->setText(BRWRecordKeys::Acid, acid); }
    QString mashPHText() const { return this->text(BRWRecordKeys::MashpH); }
    // The recipe's copy of its mash schedule, or null.
    Value mashSchedule() const { return this->entry(BRWRecordKeys::MashSchedule); }
    void setMashSchedule(const Value &schedule) requires Base::kWritable
    {
        this->setEntry(BRWRecordKeys::MashSchedule, schedule);
    }
    // The steps of the recipe's mash schedule (an array of dictionaries), or null.
    Value mashSteps() const { return this->entry(BRWRecordKeys::MashSchedule)[BRWRecordKeys::Steps]; }

    // How the beer is conditioned and carbonated (words of the editor's lists), and the volumes
    // of carbon dioxide as stored.
    QString conditioning() const { return this->text(BRWRecordKeys::Conditioning); }
    QString carbonation() const { return this->text(BRWRecordKeys::Carbonation); }
    QString carbonationVolumesText() const { return this->text(BRWRecordKeys::CarbonationVolumes); }
    void setConditioning(const QString &conditioning) requires Base::kWritable
    {
        this->setText(BRWRecordKeys::Conditioning, conditioning);
    }
    void setCarbonation(const QString &carbonation) requires Base::kWritable
    {
        this->setText(BRWRecordKeys::Carbonation, carbonation);
    }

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
    double expectedIBU() const { return this->number(BRWRecordKeys::ExpectedIBU); }
    // The bitterness as stored, for showing it to a chosen number of decimals.
    QString expectedIBUText() const { return this->text(BRWRecordKeys::ExpectedIBU); }

    // Gives the attenuation as it reads back from the stored text.
    double storeAttenuation_percent(double attenuation) requires Base::kWritable
    {
        return this->writeAndReread(BRWRecordKeys::Attenuation, attenuation);
    }
    void setExpectedColor_srm(double color) requires Base::kWritable
    {
        this->write(BRWRecordKeys::ExpectedColor, color);
    }
    void setExpectedPreBoilGravity_sg(double gravity) requires Base::kWritable
    {
        this->write(BRWRecordKeys::ExpectedPreBoilGravity, gravity);
    }
    // Gives the gravity as it reads back from the stored text.
    double storeGravityForIBU_sg(double gravity) requires Base::kWritable
    {
        return this->writeAndReread(BRWRecordKeys::GravityForIBUCalcs, gravity);
    }
    void setExpectedOriginalGravity_sg(double gravity) requires Base::kWritable
    {
        this->write(BRWRecordKeys::ExpectedOriginalGravity, gravity);
    }
    void setExpectedFinalGravity_sg(double gravity) requires Base::kWritable
    {
        this->write(BRWRecordKeys::ExpectedFinalGravity, gravity);
    }
    void setExpectedABV_percent(double abv) requires Base::kWritable
    {
        this->write(BRWRecordKeys::ExpectedABV, abv);
    }
    void setExpectedABW_percent(double abw) requires Base::kWritable
    {
        this->write(BRWRecordKeys::ExpectedABW, abw);
    }
    void setApparentAttenuation_percent(double attenuation) requires Base::kWritable
    {
        this->write(BRWRecordKeys::ApparentAttenuation, attenuation);
    }
    void setExpectedIBU(double ibu) requires Base::kWritable { this->write(BRWRecordKeys::ExpectedIBU, ibu); }
};

template <typename Record> BRWRecipeView(Record &) -> BRWRecipeView<Record>;
