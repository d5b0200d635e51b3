// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"
#include "rendering/BRWBrewDayCalculations.h"

class BRWTemplateValues;

// The sentences of the brew-day instructions that carry the water and carbonation figures of
// BRWBrewDayCalculations: strike water, first rest, further mash steps, sparge, total water and
// dilution, carbonation. Each is page markup made from localized formats and display texts.
class BRWBrewDayText
{
public:
    BRWBrewDayText() = delete;

    // "TotalGrain", "StrikeWaterVolume", "StrikeWaterTemperature".
    static void fillStrikeWater(const BRWBrewDayCalculations::Mash &mash, BRWTemplateValues &values);
    // "FirstRestTemperature", "FirstRestTime".
    static void fillFirstRest(const BRWBrewDayCalculations::Mash &mash, BRWTemplateValues &values);
    // "SubsequentMashSteps", "BatchSpargeSteps", "BatchSpargeMashFinalLine", "SpargeVolume",
    // "TotalWaterRequired", "AdditionalWaterText".
    static void fillMashAndSparge(
        const BRWBrewDayCalculations::Mash &mash, const Value &recipe, BRWTemplateValues &values);
    // "CarbonationText".
    static void fillCarbonation(const Value &recipe, BRWTemplateValues &values);

    static QString furtherSteps(const std::vector<BRWBrewDayCalculations::StepInstruction> &steps);
};
