// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/BRWCO2PaneController.h"

#include "calculations/BRWQuantityText.h"
#include "calculations/BRWTemperatureValueTransformer.h"
#include "calculations/BRWUnitConverter.h"
#include "calculations/LocalizedString.h"
#include "platform/NumberText.h"

#include <cmath>

namespace
{
struct Style {
    const char *name;
    const char *volumes;
};
// The styles in menu order with the carbonation each proposes.
constexpr Style Styles[] = { { "American Lager", "2.5" }, { "European Pale Lager", "2.5" },
    { "Light Ale", "2.5" }, { "Bitter and English Pale Ale", "1" }, { "Scottish Ale", "1" },
    { "American Pale Ale", "2.5" }, { "India Pale Ale", "2" }, { "Kolsch and Altbier", "2.6" },
    { "German Amber Lager", "2.5" }, { "Brown Ale", "1.75" }, { "English and Scottish Strong Ale", "1.9" },
    { "Barley Wine and Imperial Stout", "1.8" }, { "European Dark Lager", "2.5" }, { "Bock", "2.5" },
    { "Porter", "2" }, { "Stout", "2" }, { "Wheat Beer", "3.75" }, { "Strong Belgian Ale", "2" },
    { "Belgian and French Ale", "2" }, { "Belgian Lambic", "3.75" }, { "Belgian Sour Ale", "2" },
    { "Fruit Beer", "2.5" }, { "Smoked Beer", "2.5" } };
constexpr qint64 StyleCount = sizeof(Styles) / sizeof(Styles[0]);
} // namespace

BRWCO2PaneController::BRWCO2PaneController(QObject *parent)
    : BRWObservingPane(parent)
{
    using P = BRWCO2PaneController;
    addKey(QStringLiteral("selectedBeerStyle"), &P::m_selectedBeerStyle, &P::setSelectedBeerStyle);
    addKey(QStringLiteral("volumesOfCO2"), &P::m_volumesOfCO2, &P::setVolumesOfCO2);
    addKey(QStringLiteral("temperature"), &P::m_temperature, &P::setTemperature);
    const auto output = [this](const char *key, double P::*member) {
        addKey(QString::fromLatin1(key), member, static_cast<void (P::*)(double)>(nullptr));
    };
    output("pressure", &P::m_pressure);
    output("kilopascals", &P::m_kilopascals);
    output("sucroseGramsPerLitre", &P::m_sucroseGramsPerLitre);
    output("sucroseOuncesPerGallon", &P::m_sucroseOuncesPerGallon);
    output("dextroseGramsPerLitre", &P::m_dextroseGramsPerLitre);
    output("dextroseOuncesPerGallon", &P::m_dextroseOuncesPerGallon);
    output("honeyGramsPerLitre", &P::m_honeyGramsPerLitre);
    output("honeyOuncesPerGallon", &P::m_honeyOuncesPerGallon);
    output("dmeGramsPerLitre", &P::m_dmeGramsPerLitre);
    output("dmeOuncesPerGallon", &P::m_dmeOuncesPerGallon);
    for (const Style &style : Styles)
        m_beerStyles.append(Localized_String(QString::fromLatin1(style.name)));
    addObservers({ QStringLiteral("volumesOfCO2") });
}

void BRWCO2PaneController::setSelectedBeerStyle(qint64 index)
{
    // The menu offers exactly the table's styles; anything else keeps the current choice.
    if (index < 0 || index >= StyleCount)
        return;
    m_selectedBeerStyle = index;
    emit valueChanged(QStringLiteral("selectedBeerStyle"));
    setVolumesOfCO2(static_cast<float>(NumberText::toDouble(QString::fromLatin1(Styles[index].volumes))));
}

bool BRWCO2PaneController::takesTemperature(double celsius)
{
    return celsius > -4 && celsius < 40;
}

QString BRWCO2PaneController::temperatureText(double celsius)
{
    // Whole degrees when they lie inside the range, else as many decimals as it takes: 39.9 C
    // shows as "103.8 F", never as "104 F", which typed back would be refused.
    const bool fahrenheit = BRWQuantityText::unitDefault("TemperatureUnit", 2) == 1;
    const double shown = fahrenheit ? BRWUnitConverter::convertCelciusToFahrenheit(celsius) : celsius;
    int decimals = 0;
    for (; decimals < 3; ++decimals) {
        const double scale = std::pow(10.0, decimals);
        const double rounded = std::round(shown * scale) / scale;
        if (takesTemperature(fahrenheit ? BRWUnitConverter::convertFahrenheitToCelcius(rounded) : rounded))
            break;
    }
    return BRWTemperatureValueTransformer::convertForDisplay(
        Value(NumberText::fromDouble(celsius)), decimals);
}

void BRWCO2PaneController::setTemperature(double celsius)
{
    if (takesTemperature(celsius))
        m_temperature = celsius;
    emit valueChanged(QStringLiteral("temperature"));
    if (temperatureTextField)
        temperatureTextField->setText(temperatureText(m_temperature));
    recalc();
}

void BRWCO2PaneController::reset()
{
    setSelectedBeerStyle(0);
    setTemperature(10.0);
}

void BRWCO2PaneController::observeValueForKeyPath(const QString &)
{
    recalc();
}

double BRWCO2PaneController::kegPressure(double volumes, double celsius)
{
    // The published fit of the Zahm & Nagel carbonation table (gauge pressure over temperature in
    // Fahrenheit and volumes of CO2); it stays smooth and rising up to 40 C, where a ratio of two
    // linear terms, once used here, ran away to hundreds of psi near 40 C.
    const double f = BRWUnitConverter::convertCelciusToFahrenheit(celsius);
    const double v = volumes;
    return -16.6999 - 0.0101059 * f + 0.00116512 * f * f + 0.173354 * f * v + 4.24267 * v - 0.0684226 * v * v;
}

float BRWCO2PaneController::residualVolumes(double celsius)
{
    const double x = celsius + 273.15;
    const double s = -574.70126 + 21541.52 / x - 0.000147759 * x * x;
    return static_cast<float>(std::exp(89.892 * std::log(x) + s) / 0.655 * 14.7);
}

void BRWCO2PaneController::setOutput(double &member, double value, const char *key)
{
    member = value;
    emit valueChanged(QString::fromLatin1(key));
}

void BRWCO2PaneController::recalc()
{
    const double psi = kegPressure(m_volumesOfCO2, m_temperature);
    setOutput(m_pressure, psi < 0 ? 0 : psi, "pressure");
    setOutput(m_kilopascals, psi < 0 ? 0 : psi * 6.8947573, "kilopascals");

    float needed = static_cast<float>(m_volumesOfCO2) - residualVolumes(m_temperature);
    if (needed < 0)
        needed = 0;
    const float sucroseGrams = needed * 4.0f;
    const float sucroseOunces = static_cast<float>(needed * 0.534);
    setOutput(m_sucroseGramsPerLitre, sucroseGrams, "sucroseGramsPerLitre");
    setOutput(m_sucroseOuncesPerGallon, sucroseOunces, "sucroseOuncesPerGallon");
    setOutput(m_dextroseGramsPerLitre, sucroseGrams * 1.15, "dextroseGramsPerLitre");
    setOutput(m_dextroseOuncesPerGallon, sucroseOunces * 1.15, "dextroseOuncesPerGallon");
    setOutput(m_honeyGramsPerLitre, sucroseGrams * 1.4, "honeyGramsPerLitre");
    setOutput(m_honeyOuncesPerGallon, sucroseOunces * 1.4, "honeyOuncesPerGallon");
    setOutput(m_dmeGramsPerLitre, sucroseGrams * 1.3, "dmeGramsPerLitre");
    setOutput(m_dmeOuncesPerGallon, sucroseOunces * 1.3, "dmeOuncesPerGallon");
}
