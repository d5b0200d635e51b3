// SPDX-License-Identifier: GPL-3.0-or-later
// The single formulas of brewing. The recalculations of whole recipes and batches are
// RecipeRecalculation and BatchRecalculation.
#include "calculations/BRWBeerCalculations.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/BRWUnitConverter.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <cmath>
#include <math.h>

namespace
{

// Minutes t count as t / 2^(d / 10) when the hops sit d degrees below the boil.
double minutesAtDegreesBelowBoil(double minutes, double degreesBelow)
{
    // 60 minutes at 10 degrees below count as 30, at 20 below as 15. At or above the boil the
    // minutes stay as they are.
    if (degreesBelow > 0.0)
        return minutes / double(powf(2.0f, float(degreesBelow / 10.0)));
    return minutes;
}

// Each bound belongs to the band above it: exactly 10 minutes gives 0.12, not 0.05. Zero minutes
// still gives 0.05, so a caller that wants nothing from them must check first.
double danielsStep(double minutes)
{
    if (minutes < 10.0)
        return 0.05;
    if (minutes < 20.0)
        return 0.12;
    if (minutes < 30.0)
        return 0.15;
    if (minutes < 45.0)
        return 0.19;
    if (minutes < 60.0)
        return 0.22;
    if (minutes < 75.0)
        return 0.24;
    return 0.27;
}

double garetzStep(double minutes)
{
    // Lower bounds of each band, with the value from there up to the next bound.
    static constexpr struct {
        double from;
        double value;
    } bands[] = { { 81, 0.23 }, { 71, 0.22 }, { 61, 0.21 }, { 51, 0.20 }, { 46, 0.19 }, { 41, 0.18 },
        { 36, 0.16 }, { 31, 0.14 }, { 26, 0.11 }, { 21, 0.08 }, { 16, 0.05 }, { 11, 0.02 } };
    // The bands must stay in descending order, as the first match wins: 60 minutes fails 81, 71
    // and 61 and takes 0.20 from 51. Under 11 minutes nothing matches.
    for (const auto &band : bands) {
        if (minutes >= band.from)
            return band.value;
    }
    return 0.0;
}

// Utilisation as a fraction for a formula index, times the hop-form adjustment.
double adjustedUtilisation(double gravity, double formFactor, double minutes, std::uint64_t formula)
{
    if (formula > BRWBeerCalculations::Garetz)
        return 0.0;

    // The factor is 1 at a gravity of 1.050 and 1.25 at 1.100, so a step of 0.24 falls to 0.192 in
    // the stronger wort; below 1.050 it drops under 1 and raises the step.
    const double gravityFactor = (gravity - 1.05) / 0.2 + 1.0;
    // The step formulas divide by the gravity factor; a factor of 0 or less (a gravity of 0.85 or
    // below, which no wort has) would make the utilisation infinite or negative.
    const auto perGravity
        = [gravityFactor](double step) { return gravityFactor > 0.0 ? step / gravityFactor : 0.0; };
    double utilisation = 0.0;
    switch (formula) {
    case BRWBeerCalculations::Tinseth:
        // At 1.050 and 60 minutes this comes to about 0.23. Gravity has its own term here, so
        // gravityFactor is not applied.
        utilisation = 1.65 * std::pow(0.000125, gravity - 1.0) * (1.0 - std::exp(-0.04 * minutes)) / 4.15;
        break;
    case BRWBeerCalculations::Daniels:
        utilisation = perGravity(danielsStep(minutes));
        break;
    case BRWBeerCalculations::Rager:
        utilisation = (18.11 + 13.86 * std::tanh((minutes - 31.32) / 18.27)) / 100.0;
        // The curve gives percent, hence the division by 100: about 0.31 at 60 minutes. Only
        // gravities above 1.050 are corrected, where the factor exceeds 1 and needs no guard
        // against zero.
        if (gravity > 1.05)
            utilisation /= gravityFactor;
        break;
    case BRWBeerCalculations::Garetz:
        utilisation = perGravity(garetzStep(minutes));
        break;
    }
    return formFactor * utilisation;
}

// Real extract in Plato from the original and apparent extract.
double realExtract(double originalExtract, double apparentExtract)
{
    // The weights add up to 1, so equal extracts give the original back, and beer that has not
    // fermented shows no alcohol and no attenuation.
    return 0.1808 * originalExtract + 0.8192 * apparentExtract;
}

} // namespace

// --- Boiling point and colour ------------------------------------------------------------------

double BRWBeerCalculations::boilingPointAtAltitude(double metres)
{
    // Altitude gives air pressure, and the logarithm of the pressure gives the boiling point. At 0
    // m that is 29.921 inches, about 212 °F or 100 °C.
    const double feet = 3.2808399 * metres;
    const double inchesOfMercury = 29.921 * double(powf(float(1.0 - 6.8753e-6 * feet), 5.2559f));
    const double fahrenheit = 49.161 * double(logf(float(inchesOfMercury))) + 44.932;
    return BRWUnitConverter::convertFahrenheitToCelcius(fahrenheit);
}

double BRWBeerCalculations::convertLovibondtoEBC(double lovibond)
{
    // Below about 0.56 Lovibond the line turns negative and is held at 0. 10 Lovibond gives 12.786
    // SRM, or about 25.2 EBC.
    const double srm = 1.3546 * lovibond - 0.76;
    return srm < 0.0 ? 0.0 : 1.97 * srm;
}

double BRWBeerCalculations::convertEBCtoLovibond(double ebc)
{
    if (ebc < 0.0)
        return 0.0;
    // Inverts convertLovibondtoEBC, except where that is held at 0: an EBC of 0 comes back as
    // about 0.56 Lovibond.
    return std::max(0.0, (ebc / 1.97 + 0.76) / 1.3546);
}

double BRWBeerCalculations::convertSRMtoEBC(double srm)
{
    return srm < 0.0 ? 0.0 : 1.97 * srm;
}

double BRWBeerCalculations::convertEBCtoSRM(double ebc)
{
    return ebc < 0.0 ? 0.0 : ebc / 1.97;
}

double BRWBeerCalculations::beerColorForMCU(double mcu, int formula)
{
    switch (formula) {
    case MoreyColor:
        // A fractional power of a negative sum has no real value; no malt makes no colour.
        return mcu > 0.0 ? 1.4922 * std::pow(mcu, 0.6859) : 0.0;
    case DanielsColor:
        // Both linear formulas keep their offset without any malt: an MCU of 0 gives 8.4 here and
        // 4.7 by Mosher, against 0 by Morey.
        return 0.2 * mcu + 8.4;
    case MosherColor:
        return 0.3 * mcu + 4.7;
    default:
        return 0.0;
    }
}

QColor BRWBeerCalculations::colourForBeerWithSRM(double srm)
{
    double red, green, blue;
    if (srm <= 0.1) {
        red = 197, green = 232, blue = 248;
    } else if (srm <= 2.0) {
        red = 250, green = 250, blue = 60;
    } else if (srm <= 12.0) {
        const double t = srm - 2.0;
        red = 250 - 6 * t, green = 250 - 13.5 * t, blue = 60 - 0.3 * t;
    } else if (srm <= 22.0) {
        const double t = srm - 12.0;
        red = 192 - 12 * t, green = 114 - 7.5 * t, blue = 57 - 1.8 * t;
    } else {
        // The bands nearly meet: at 22 SRM the one above ends at 72, 39, 39 and this one starts
        // from 70, 40, 40. From about 35 SRM all three channels are below 0, and the clamp makes
        // them black.
        const double t = srm - 22.0;
        red = 70 - 5.6 * t, green = 40 - 3.1 * t, blue = 40 - 3.2 * t;
    }
    const auto channel = [](double v) { return float(std::clamp(v, 0.0, 255.0) / 255.0); };
    return QColor::fromRgbF(channel(red), channel(green), channel(blue), 1.0f);
}

// --- Bitterness ------------------------------------------------------------------------------------

double BRWBeerCalculations::effectiveTimeForAdditionTime(double minutes, double temperature)
{
    // Counts from the stored boiling point, whereas ibuForGrammesOfHopsWithAdjustment counts from
    // 100 °C. With a boil at 95 °C, 60 minutes at 85 °C are 30 here and about 21 there.
    return minutesAtDegreesBelowBoil(minutes, boilingPoint() - temperature);
}

double BRWBeerCalculations::calculateIBUForGrammesOfHops(double grams, std::uint64_t form,
    double alphaPercent, double minutes, double gravity, double finalVolume, std::uint64_t formula)
{
    // Without a temperature the hops are taken to sit at the local boil, so a boiling point of 95
    // °C still shortens 60 minutes to about 42.
    return calculateIBUForGrammesOfHops(
        grams, form, alphaPercent, minutes, gravity, boilingPoint(), finalVolume, formula);
}

double BRWBeerCalculations::calculateIBUForGrammesOfHops(double grams, std::uint64_t form,
    double alphaPercent, double minutes, double gravity, double temperature, double finalVolume,
    std::uint64_t formula)
{
    return ibuForGrammesOfHopsWithAdjustment(
        grams, hopFormAdjustment(form), alphaPercent, minutes, gravity, temperature, finalVolume, formula);
}

double BRWBeerCalculations::ibuForGrammesOfHopsWithAdjustment(double grams, double formAdjustment,
    double alphaPercent, double minutes, double gravity, double temperature, double finalVolume,
    std::uint64_t formula)
{
    // A zero volume would divide by zero, and zero minutes must stop here because the Daniels and
    // Rager formulas give some utilisation even then.
    if (grams == 0.0 || alphaPercent == 0.0 || minutes == 0.0 || gravity == 0.0 || finalVolume == 0.0)
        return 0.0;
    // Below sea level's boil the acids isomerise more slowly, as in a hop stand.
    const double boilMinutes = minutesAtDegreesBelowBoil(minutes, 100.0 - temperature);
    const double utilisation = adjustedUtilisation(gravity, formAdjustment, boilMinutes, formula);
    // Grams times percent times 10 is milligrams of alpha acid, and the volume goes from
    // millilitres to litres: 30 g at 10 % with a utilisation of 0.23 in 20000 ml is 3000 * 0.23 /
    // 20 = 34.5 IBU.
    return grams * alphaPercent * 10.0 * utilisation / (finalVolume / 1000.0);
}

double BRWBeerCalculations::utilisationForGravity(
    double gravity, std::uint64_t form, double minutes, std::uint64_t formula)
{
    return adjustedUtilisation(gravity, hopFormAdjustment(form), minutes, formula);
}

double BRWBeerCalculations::boilingPoint()
{
    const float stored = UserDefaults::standard().floatValue(BRWRecordKeys::BoilingPointDefault);
    // A stored value under 20, zero included, counts as not set and gives the sea-level boil.
    return stored < 20.0f ? 100.0 : double(stored);
}

double BRWBeerCalculations::hopFormAdjustment(std::uint64_t form)
{
    // The factors are read from the settings on each call, so a changed setting counts from the
    // next calculation. Any form not listed is left unadjusted.
    switch (form) {
    case BaggedWholeHops:
        return UserDefaults::standard().doubleValue(BRWRecordKeys::BaggedHopAdjustmentDefault);
    case LoosePelletHops:
        return UserDefaults::standard().doubleValue(BRWRecordKeys::PelletHopAdjustmentDefault);
    case BaggedPelletHops:
        return UserDefaults::standard().doubleValue(BRWRecordKeys::BaggedPelletHopAdjustmentDefault);
    default:
        return 1.0;
    }
}

// --- Attenuation and alcohol -------------------------------------------------------------------------

double BRWBeerCalculations::apparentAttenuationWithStartingSG(double og, double fg)
{
    const double originalExtract = BRWUnitConverter::convertSGToPlato(og);
    // Keeps an original gravity near 1.000 from dividing by almost nothing; written as a negation
    // so that NaN returns 0 too.
    if (!(originalExtract >= 0.01))
        return 0.0;
    return (1.0 - BRWUnitConverter::convertSGToPlato(fg) / originalExtract) * 100.0;
}

double BRWBeerCalculations::realAttenuationWithStartingSG(double og, double fg)
{
    const double originalExtract = BRWUnitConverter::convertSGToPlato(og);
    if (!(originalExtract >= 0.01))
        return 0.0;
    // From 12 to 3 Plato the real extract is 4.63, a real attenuation of about 61 % where the
    // apparent one is 75 %.
    const double real = realExtract(originalExtract, BRWUnitConverter::convertSGToPlato(fg));
    return (1.0 - real / originalExtract) * 100.0;
}

double BRWBeerCalculations::percentageAlcoholByWeightWithStartingSG(double og, double fg)
{
    const double originalExtract = BRWUnitConverter::convertSGToPlato(og);
    const double real = realExtract(originalExtract, BRWUnitConverter::convertSGToPlato(fg));
    // The divisor reaches zero only near 194 Plato, so a low gravity needs no guard here. 12 to 3
    // Plato gives 7.37 / 1.94, about 3.8 % by weight.
    return (originalExtract - real) / (2.0665 - 0.010665 * originalExtract);
}

double BRWBeerCalculations::percentageAlcoholByVolumeWithStartingSG(double og, double fg)
{
    return percentageAlcoholByWeightWithStartingSG(og, fg) * fg / 0.794;
}

// --- Refractometer and hydrometer ------------------------------------------------------------------
// A refractometer reads wort 1.04 times its true Brix.

double BRWBeerCalculations::convertBrixToSG(double brix)
{
    const double b = brix / 1.04;
    return 1.0 + b / (258.6 - (b / 258.2) * 227.1);
}

double BRWBeerCalculations::convertSGtoBrix(double sg)
{
    // The algebraic inverse of convertBrixToSG, 0.87955 being 227.1 / 258.2; change the constants
    // of both together or readings no longer convert back.
    const double x = sg - 1.0;
    return 1.04 * 258.6 * x / (1.0 + 0.87955 * x);
}

double BRWBeerCalculations::finalBrixGivenFG(double fg, double og)
{
    if (!std::isfinite(fg) || !std::isfinite(og))
        return 0.0;
    constexpr int maximumSteps = 2000;
    // The search starts low, at 1 Brix per 0.01 of gravity (4.8 for an OG of 1.048, a gravity of
    // about 1.001), and climbs by 0.1 until the computed gravity reaches fg. It never goes below
    // the start, and the step limit ends it when fg is out of reach.
    double brix = (og - 1.0) / 0.01;
    for (int step = 0; step < maximumSteps && fg > specificGravityGivenOG(og, brix); ++step)
        brix += 0.1;
    return brix * 1.04;
}

double BRWBeerCalculations::originalGravityGivenSG(double sg, double currentBrix)
{
    const double b = currentBrix;
    const double n = 1.33302 + 0.001427193 * b + 5.791157e-6 * b * b;
    // n is the refractive index, 1.33302 at 0 Brix. Real extract and alcohol are small differences
    // between terms in the hundreds (324.39 less 324.14 for 1.000 and 0 Brix), so rounding the
    // constants would distort them.
    const double real = 194.5935 + 129.8 * sg + n * (410.8815 * n - 790.8732);
    const double alcohol = 1017.5596 - 277.4 * sg + n * (937.8135 * n - 1805.1228);
    const double originalExtract = 100.0 * (2.0665 * alcohol + real) / (100.0 + 1.0665 * alcohol);
    return BRWUnitConverter::convertPlatoToSG(originalExtract);
}

double BRWBeerCalculations::specificGravityGivenOG(double og, double currentBrix)
{
    const double e = BRWUnitConverter::convertSGToPlato(og);
    const double b = currentBrix;
    // Rises with currentBrix from 0 upwards, which finalBrixGivenFG relies on to find its answer
    // by stepping up.
    return 1.001843 - 0.002318474 * e - 7.775e-6 * e * e - 3.4e-8 * e * e * e + 0.00574 * b + 3.344e-5 * b * b
        + 8.6e-8 * b * b * b;
}

double BRWBeerCalculations::percentageAlcoholByVolumeWithBrix(double brix, double fg)
{
    // The arguments change places: this method takes Brix first, originalGravityGivenSG takes the
    // gravity first.
    return percentageAlcoholByVolumeWithStartingSG(originalGravityGivenSG(fg, brix), fg);
}

double BRWBeerCalculations::percentageAlcoholByWeightWithBrix(double brix, double fg)
{
    return percentageAlcoholByWeightWithStartingSG(originalGravityGivenSG(fg, brix), fg);
}

double BRWBeerCalculations::SGCorrectionValueForTemp(double t)
{
    if (t > 50.0)
        return 2.661056e-6 * t * t + 0.0001963596 * t - 0.005431719;
    if (t < 4.0)
        return -3.2692e-5 * t - 0.000740644;
    // A correction is added for the sample and subtracted for the calibration temperature, as
    // recalculateBatch does: 30 °C on a 20 °C hydrometer adds 0.00345 - 0.00090, turning 1.0480
    // into about 1.0506. The three curves nearly meet at 4 and 50 °C, and both bounds belong to
    // this one.
    return -3.078278e-8 * t * t * t + 7.231263e-6 * t * t - 4.73773e-5 * t - 0.0008031922;
}
