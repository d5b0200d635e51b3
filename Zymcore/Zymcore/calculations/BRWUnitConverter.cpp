// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWUnitConverter.h"

namespace
{

// Rounded factors, shared by both directions of each pair.
constexpr double kGramsPerOunce = 28.35;
constexpr double kGramsPerPound = 453.59;
constexpr double kMillilitresPerImperialPint = 568.26;
constexpr double kMillilitresPerImperialGallon = 4546.09;
constexpr double kMillilitresPerUSPint = 473.18;
constexpr double kMillilitresPerUSQuart = 946.35;
constexpr double kMillilitresPerUSGallon = 3785.41;
constexpr double kMillilitresPerUSBarrel = 117347.77;
constexpr double kMillilitresPerUKBarrel = 163659.24;

} // namespace

double BRWUnitConverter::convertPlatoToSG(double plato)
{
    return 260.0 / (260.0 - plato);
}
double BRWUnitConverter::convertSGToPlato(double sg)
{
    return 260.0 - 260.0 / sg;
}

double BRWUnitConverter::convertCelciusToFahrenheit(double celsius)
{
    return celsius / 5.0 * 9.0 + 32.0;
}
double BRWUnitConverter::convertFahrenheitToCelcius(double fahrenheit)
{
    return (fahrenheit - 32.0) / 9.0 * 5.0;
}

double BRWUnitConverter::convertKilogrammesToGrammes(double kg)
{
    return kg * 1000.0;
}
double BRWUnitConverter::convertGrammesToKilogrammes(double g)
{
    return g / 1000.0;
}
double BRWUnitConverter::convertOuncesToGrammes(double oz)
{
    return oz * kGramsPerOunce;
}
double BRWUnitConverter::convertGrammesToOunces(double g)
{
    return g / kGramsPerOunce;
}
double BRWUnitConverter::convertPoundsToGrammes(double lb)
{
    return lb * kGramsPerPound;
}
double BRWUnitConverter::convertGrammesToPounds(double g)
{
    return g / kGramsPerPound;
}

double BRWUnitConverter::convertLitresToMillilitres(double l)
{
    return l * 1000.0;
}
double BRWUnitConverter::convertMillilitresToLitres(double ml)
{
    return ml / 1000.0;
}
double BRWUnitConverter::convertImperialPintsToMillilitres(double pints)
{
    return pints * kMillilitresPerImperialPint;
}
double BRWUnitConverter::convertMillilitresToImperialPints(double ml)
{
    return ml / kMillilitresPerImperialPint;
}
double BRWUnitConverter::convertImperialGallonsToMillilitres(double gallons)
{
    return gallons * kMillilitresPerImperialGallon;
}
double BRWUnitConverter::convertMillilitresToImperialGallons(double ml)
{
    return ml / kMillilitresPerImperialGallon;
}
double BRWUnitConverter::convertUSPintsToMillilitres(double pints)
{
    return pints * kMillilitresPerUSPint;
}
double BRWUnitConverter::convertMillilitresToUSPints(double ml)
{
    return ml / kMillilitresPerUSPint;
}
double BRWUnitConverter::convertUSQuartsToMillilitres(double quarts)
{
    return quarts * kMillilitresPerUSQuart;
}
double BRWUnitConverter::convertMillilitresToUSQuarts(double ml)
{
    return ml / kMillilitresPerUSQuart;
}
double BRWUnitConverter::convertUSGallonsToMillilitres(double gallons)
{
    return gallons * kMillilitresPerUSGallon;
}
double BRWUnitConverter::convertMillilitresToUSGallons(double ml)
{
    return ml / kMillilitresPerUSGallon;
}
double BRWUnitConverter::convertUSBarrelsToMillilitres(double barrels)
{
    return barrels * kMillilitresPerUSBarrel;
}
double BRWUnitConverter::convertMillilitresToUSBarrels(double ml)
{
    return ml / kMillilitresPerUSBarrel;
}
double BRWUnitConverter::convertUKBarrelsToMillilitres(double barrels)
{
    return barrels * kMillilitresPerUKBarrel;
}
double BRWUnitConverter::convertMillilitresToUKBarrels(double ml)
{
    return ml / kMillilitresPerUKBarrel;
}

QString BRWUnitConverter::trimUnitFromNumber(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("0.0");
    qsizetype end = 0;
    while (end < text.size()) {
        const QChar c = text.at(end);
        const bool numeric = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
        if (!numeric)
            break;
        ++end;
    }
    return text.left(end);
}
