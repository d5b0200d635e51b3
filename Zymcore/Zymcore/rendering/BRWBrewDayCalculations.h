// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

#include <vector>

// The numbers behind the brew-day instructions: mashed grain, strike water and its temperature,
// each further mash step (infusion of boiling water, decoction, direct heating, mash out), the
// sparge, the total water and the carbonation. Pure arithmetic on grams, millilitres, °C and
// minutes; BRWHTML turns the results into sentences. A quantity that has no finite value (no
// grain to heat, a step at the boiling point) stays NaN or infinite here and shows as "–".
class BRWBrewDayCalculations
{
public:
    BRWBrewDayCalculations() = delete;

    struct MashStep {
        QString type;
        double temperature = 0; // °C
        double duration = 0; // minutes
    };

    struct Inputs {
        double grain = 0; // g of fermentables "In Mash/Steeped"
        double waterGrainRatio = 0; // l/kg
        double roomTemperature = 0; // °C
        double thermalMass = 0; // g of water equivalent
        double boilingPoint = 100; // °C
        double preBoilVolume = 0; // ml
        double waterAdded = 0; // ml
        std::vector<MashStep> steps;
        QString mashType;
        QString spargeMethod;
    };

    // What the pages read from a recalculated recipe and its batch; the boiling point comes from
    // the user default "Boiling Point".
    static Inputs inputsFrom(const Value &recipe, const Value &batch);

    enum class StepKind { DoughIn, Rest, Infusion, Decoction, DirectHeating, MashOut, Other };
    struct StepInstruction {
        StepKind kind = StepKind::Other;
        double temperature = 0; // the step's temperature, °C
        double duration = 0; // minutes
        double volume = 0; // infusion water or decoction, ml
    };

    enum class SpargeKind { None, Batch, BrewInABag, Fly };
    struct Sparge {
        SpargeKind kind = SpargeKind::None;
        // Batch sparge: the first addition (x) or, when the mash already holds more than half the
        // boil volume, a run-off first; then the further addition (y), both at the last step's
        // temperature.
        bool runOffFirst = false;
        double firstAddition = 0;
        double furtherAddition = 0;
        double temperature = 0;
        double flyVolume = 0; // fly sparge water
    };

    struct Mash {
        double grain = 0;
        double strikeVolume = 0;
        double strikeTemperature = 0;
        double firstRestTemperature = 0;
        double firstRestTime = 0; // whole minutes
        bool mashes = false; // a mash type that mashes grain
        std::vector<StepInstruction> furtherSteps;
        Sparge sparge;
        double mashWater = 0; // water in the mash after the steps and the sparge
        double totalWater = 0;
    };

    static Mash mash(const Inputs &inputs);

    enum class CarbonationKind { None, Force, Priming, BelowPriming };
    struct Carbonation {
        CarbonationKind kind = CarbonationKind::None;
        double psi = 0;
        double kPa = 0;
        double sugar = 0; // g/l of priming sugar
        double dissolvedCO2 = 0; // volumes already in the beer at the fermentation temperature
    };

    // `method` is the recipe's "Carbonation" text, `volumes` its "CarbonationVolumes",
    // `fermentationTemperature` in °C.
    static Carbonation carbonation(const QString &method, double volumes, double fermentationTemperature);

    // The case-insensitive containment test the carbonation words use.
    static bool containsWord(const QString &text, const QString &word);
};
