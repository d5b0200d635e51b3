// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QColor>

#include <cstdint>

// The brewing formulas. The recalculations that bring a recipe or a brewed batch up to date with
// them are RecipeRecalculation and BatchRecalculation.
// Class operations only, no state: every user default that chooses a formula or an adjustment
// ("Boiling Point", "HopFormula", "BeerColorFormula", the hop-form adjustments, ...) is read at each
// call, so a change in the preferences applies at the next call. Safe on any thread.
//
// Units: gravity as specific gravity, extract in degrees Plato, refractometer readings in Brix,
// temperatures in degrees Celsius, altitude in metres, weights in grams, volumes in millilitres,
// malt colour in degrees Lovibond, beer colour in SRM, times in minutes, percentages in percent.
class BRWBeerCalculations
{
public:
    BRWBeerCalculations() = delete;

    // Hop form indexes (the "Form" texts in the same order) and bitterness formula indexes. Any
    // other form counts as loose whole hops; any other formula gives no utilisation at all.
    enum HopForm : std::uint64_t {
        LooseWholeHops = 0,
        BaggedWholeHops = 1,
        LoosePelletHops = 2,
        BaggedPelletHops = 3
    };
    enum HopFormula : std::uint64_t { Tinseth = 0, Daniels = 1, Rager = 2, Garetz = 3 };
    // Colour formula indexes; Viggiano needs the whole recipe and is worked out by the recalculations.
    enum ColorFormula : int { MoreyColor = 0, DanielsColor = 1, MosherColor = 2, ViggianoColor = 3 };

    // --- Boiling point and colour -------------------------------------------------------------
    static double boilingPointAtAltitude(double metres);
    static double convertLovibondtoEBC(double lovibond);
    static double convertEBCtoLovibond(double ebc);
    static double convertSRMtoEBC(double srm);
    static double convertEBCtoSRM(double ebc);
    // SRM of a beer from its malt colour units (sum of Lovibond x pounds / US gallons).
    static double beerColorForMCU(double mcu, int formula);
    // The colour a beer of that SRM shows as.
    static QColor colourForBeerWithSRM(double srm);
    // A fermentable darker than this (a caramel colouring, not a malt) colours the wort as it is,
    // outside the malt colour formulas, which no malt that dark was measured for.
    static constexpr double kColouringLovibond = 1000.0;
    static bool isColouring(double lovibond) { return lovibond > kColouringLovibond; }
    // SRM a colouring gives a wort: its colour diluted in the wort (none without a wort).
    static double colouringSRM(double lovibond, double grams, double wortMillilitres)
    {
        return wortMillilitres > 0 ? lovibond * grams / wortMillilitres : 0.0;
    }

    // --- Bitterness ----------------------------------------------------------------------------
    // Boil-equivalent minutes of a hop stand: utilisation halves for every 10 degrees below the boil.
    static double effectiveTimeForAdditionTime(double minutes, double temperature);
    // IBU of one addition, boiling at the "Boiling Point" default.
    static double calculateIBUForGrammesOfHops(double grams, std::uint64_t form, double alphaPercent,
        double minutes, double gravity, double finalVolume, std::uint64_t formula);
    // IBU of one addition boiling at the given temperature.
    static double calculateIBUForGrammesOfHops(double grams, std::uint64_t form, double alphaPercent,
        double minutes, double gravity, double temperature, double finalVolume, std::uint64_t formula);
    // Utilisation as a fraction, with the hop-form adjustment applied.
    // Only the tests call this so far: no window, import or exchange uses it yet.
    static double utilisationForGravity(
        double gravity, std::uint64_t form, double minutes, std::uint64_t formula);
    // The boil temperature the bitterness and hop-stand formulas use: the "Boiling Point" default,
    // or 100 when it is unset or nonsensical (below 20 degrees).
    static double boilingPoint();
    // The hop-form adjustment default of a form index; 1 for loose whole hops and any other index.
    static double hopFormAdjustment(std::uint64_t form);
    // IBU of one addition boiling at the given temperature, with its hop-form adjustment given, so
    // that a recalculation reads each preference once rather than at every addition.
    static double ibuForGrammesOfHopsWithAdjustment(double grams, double formAdjustment, double alphaPercent,
        double minutes, double gravity, double temperature, double finalVolume, std::uint64_t formula);

    // --- Attenuation and alcohol ---------------------------------------------------------------
    static double apparentAttenuationWithStartingSG(double og, double fg);
    static double realAttenuationWithStartingSG(double og, double fg);
    static double percentageAlcoholByWeightWithStartingSG(double og, double fg);
    static double percentageAlcoholByVolumeWithStartingSG(double og, double fg);

    // --- Refractometer and hydrometer ------------------------------------------------------------
    static double convertBrixToSG(double brix);
    static double convertSGtoBrix(double sg);
    // The refractometer reading to expect once the beer has reached fg. Gives up after 2,000 steps
    // of 0.1 Brix and returns the reading reached; 0 for a gravity that is not finite.
    static double finalBrixGivenFG(double fg, double og);
    static double originalGravityGivenSG(double sg, double currentBrix);
    static double specificGravityGivenOG(double og, double currentBrix);
    static double percentageAlcoholByVolumeWithBrix(double brix, double fg);
    static double percentageAlcoholByWeightWithBrix(double brix, double fg);
    // Term to add for the sample's temperature and subtract for the calibration temperature.
    static double SGCorrectionValueForTemp(double temperature);
};
