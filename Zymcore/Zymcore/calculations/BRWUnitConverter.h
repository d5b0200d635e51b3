// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The fixed conversions between the base units quantities are stored in (grams, millilitres,
// degrees Celsius, specific gravity) and the units users and files speak. Each pair of
// conversions uses one rounded factor, so a value converted there and back comes home unchanged
// up to rounding. Class operations only; no state, safe on any thread.
class BRWUnitConverter
{
public:
    BRWUnitConverter() = delete;

    // Gravity: the 260 rule in both directions.
    static double convertPlatoToSG(double plato);
    static double convertSGToPlato(double sg);

    static double convertCelciusToFahrenheit(double celsius);
    static double convertFahrenheitToCelcius(double fahrenheit);

    static double convertKilogrammesToGrammes(double kg);
    static double convertGrammesToKilogrammes(double g);
    static double convertOuncesToGrammes(double oz);
    static double convertGrammesToOunces(double g);
    static double convertPoundsToGrammes(double lb);
    static double convertGrammesToPounds(double g);

    static double convertLitresToMillilitres(double l);
    static double convertMillilitresToLitres(double ml);
    static double convertImperialPintsToMillilitres(double pints);
    static double convertMillilitresToImperialPints(double ml);
    static double convertImperialGallonsToMillilitres(double gallons);
    static double convertMillilitresToImperialGallons(double ml);
    // Only the tests call the US pint conversions and the barrels' way out so far: no unit choice shows them
    // yet.
    static double convertUSPintsToMillilitres(double pints);
    static double convertMillilitresToUSPints(double ml);
    static double convertUSQuartsToMillilitres(double quarts);
    static double convertMillilitresToUSQuarts(double ml);
    static double convertUSGallonsToMillilitres(double gallons);
    static double convertMillilitresToUSGallons(double ml);
    static double convertUSBarrelsToMillilitres(double barrels);
    static double convertMillilitresToUSBarrels(double ml);
    static double convertUKBarrelsToMillilitres(double barrels);
    static double convertMillilitresToUKBarrels(double ml);

    // The leading run of digits, "+", "-" and "." of a text ("12.5 kg" -> "12.5"); "0.0" for an
    // empty text.
    // Only the tests call this so far: no window, import or exchange uses it yet.
    static QString trimUnitFromNumber(const QString &text);
};
