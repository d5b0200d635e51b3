// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The six volumes of a brew day, in millilitres, under the same keys in a recipe (what is planned)
// and in a batch's "Actuals" (what was measured): the shared base of BRWRecipeView and
// BRWBatchActualsView.

#include "calculations/BRWRecordView.h"

template <typename Record> class BRWBrewVolumesView : public BRWRecordView<Record>
{
    using Base = BRWRecordView<Record>;

public:
    explicit BRWBrewVolumesView(Record &record)
        : Base(record)
    {
    }

    double preBoilWortVolume_ml() const { return this->number(BRWRecordKeys::PreBoilWortVolume); }
    double finalWortVolume_ml() const { return this->number(BRWRecordKeys::FinalWortVolume); }
    double volumeToFermenter_ml() const { return this->number(BRWRecordKeys::VolumeToFermenter); }
    double volumeAtPitching_ml() const { return this->number(BRWRecordKeys::VolumeAtPitching); }
    double volumeWaterAdded_ml() const { return this->number(BRWRecordKeys::VolumeWaterAdded); }
    double finalBatchVolume_ml() const { return this->number(BRWRecordKeys::FinalBatchVolume); }
    void setVolumeWaterAdded_ml(double volume) requires Base::kWritable
    {
        this->write(BRWRecordKeys::VolumeWaterAdded, volume);
    }
};
