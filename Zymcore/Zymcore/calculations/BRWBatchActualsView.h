// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A typed view of a batch's "Actuals": what the brewer measured on the brew day, and the figures
// the batch recalculation works out from it. Volumes are millilitres, temperatures degrees Celsius,
// readings and gravities specific gravity.

#include "calculations/BRWBrewVolumesView.h"

template <typename Record> class BRWBatchActualsView : public BRWBrewVolumesView<Record>
{
    using Base = BRWBrewVolumesView<Record>;

public:
    explicit BRWBatchActualsView(Record &actuals)
        : Base(actuals)
    {
    }

    // No more wort goes to the fermenter than came out of the boil, no less is pitched on than went
    // to the fermenter, and no more is packaged than was pitched on; a volume out of that order
    // takes the stored text of the one it is held to.
    void limitVolumes() requires Base::kWritable
    {
        limit(BRWRecordKeys::VolumeToFermenter, BRWRecordKeys::FinalWortVolume);
        limit(BRWRecordKeys::VolumeAtPitching, BRWRecordKeys::VolumeToFermenter, true);
        limit(BRWRecordKeys::FinalBatchVolume, BRWRecordKeys::VolumeAtPitching);
    }

    // Hydrometer readings, the temperatures they were taken at, and the hydrometer's own.
    double preBoilHydroReading_sg() const { return this->number(BRWRecordKeys::PreBoilHydroReading); }
    double ogHydroReading_sg() const { return this->number(BRWRecordKeys::OGHydroReading); }
    double fgHydroReading_sg() const { return this->number(BRWRecordKeys::FGHydroReading); }
    double preBoilTemp_c() const { return this->number(BRWRecordKeys::PreBoilTemp); }
    double ogTemp_c() const { return this->number(BRWRecordKeys::OGTemp); }
    double fgTemp_c() const { return this->number(BRWRecordKeys::FGTemp); }
    double hydrometerCalibratedAt_c() const { return this->number(BRWRecordKeys::HydrometerCalibratedAt); }

    // The readings corrected for temperature.
    double preBoilGravity_sg() const { return this->number(BRWRecordKeys::PreBoilGrav); }
    double og_sg() const { return this->number(BRWRecordKeys::OG); }
    double fg_sg() const { return this->number(BRWRecordKeys::FG); }
    void setPreBoilGravity_sg(double gravity) requires Base::kWritable
    {
        this->write(BRWRecordKeys::PreBoilGrav, gravity);
    }
    void setOG_sg(double gravity) requires Base::kWritable { this->write(BRWRecordKeys::OG, gravity); }
    void setFG_sg(double gravity) requires Base::kWritable { this->write(BRWRecordKeys::FG, gravity); }

    // Worked out from the readings.
    double ibu() const { return this->number(BRWRecordKeys::IBU); }
    QString ibuText() const { return this->text(BRWRecordKeys::IBU); }
    // "0.0", the text of an efficiency not measured.
    void clearActualMashEfficiency() requires Base::kWritable
    {
        this->setEntry(BRWRecordKeys::ActualMashEfficiency, Value(QStringLiteral("0.0")));
    }
    void setActualMashEfficiency_percent(double efficiency) requires Base::kWritable
    {
        this->write(BRWRecordKeys::ActualMashEfficiency, efficiency);
    }
    void setColor_srm(double color) requires Base::kWritable { this->write(BRWRecordKeys::Color, color); }
    void setIBU(double ibu) requires Base::kWritable { this->write(BRWRecordKeys::IBU, ibu); }
    void setABV_percent(double abv) requires Base::kWritable { this->write(BRWRecordKeys::ABV, abv); }
    void setABW_percent(double abw) requires Base::kWritable { this->write(BRWRecordKeys::ABW, abw); }
    void setApparentAttenuation_percent(double attenuation) requires Base::kWritable
    {
        this->write(BRWRecordKeys::ApparentAttenuation, attenuation);
    }
    void setRealAttenuation_percent(double attenuation) requires Base::kWritable
    {
        this->write(BRWRecordKeys::RealAttenuation, attenuation);
    }

private:
    // Gives volume the stored text of bound when it is above it (below it, when atLeast).
    void limit(const QString &volume, const QString &bound, bool atLeast = false) requires Base::kWritable
    {
        const double v = this->number(volume);
        const double b = this->number(bound);
        if (atLeast ? b > v : v > b)
            this->setEntry(volume, this->value()[bound]);
    }
};

template <typename Record> BRWBatchActualsView(Record &) -> BRWBatchActualsView<Record>;
