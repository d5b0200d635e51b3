// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/BRWCalculatorPane.h"

#include <QStringList>

// The "Carbonation" page: a beer style proposes the volumes of CO2; with the beer's temperature
// the page gives the keg pressure for forced carbonation and the priming sugar for bottling.
// Only the volumes are observed; the style and the temperature have setters of their own, and a
// temperature outside the open range -4 to 40 degrees Celsius is refused.
class BRWCO2PaneController : public BRWObservingPane
{
    Q_OBJECT
public:
    explicit BRWCO2PaneController(QObject *parent = nullptr);

    QStringList beerStyles() const { return m_beerStyles; }
    void setSelectedBeerStyle(qint64 index);
    void setVolumesOfCO2(double v) { change(m_volumesOfCO2, v, QStringLiteral("volumesOfCO2")); }
    double temperature() const { return m_temperature; }
    void setTemperature(double celsius);

    double pressure() const { return m_pressure; }

    // The CO2 a beer at that temperature already holds, in volumes.
    static float residualVolumes(double celsius);
    // The keg's gauge pressure in psi that carbonates beer at the temperature to the volumes
    // (negative where the beer already holds more).
    static double kegPressure(double volumes, double celsius);
    // The open range of temperatures the page takes, -4 to 40 C.
    static bool takesTemperature(double celsius);
    // The temperature as the field shows it: in a form that, typed back, is taken.
    static QString temperatureText(double celsius);

    QPointer<QLineEdit> temperatureTextField;

    void reset() override;
    void recalc();

protected:
    void observeValueForKeyPath(const QString &key) override;

private:
    void setOutput(double &member, double value, const char *key);

    QStringList m_beerStyles;
    qint64 m_selectedBeerStyle = 0;
    double m_volumesOfCO2 = 0, m_temperature = 0, m_pressure = 0, m_kilopascals = 0;
    double m_sucroseGramsPerLitre = 0, m_sucroseOuncesPerGallon = 0, m_dextroseGramsPerLitre = 0,
           m_dextroseOuncesPerGallon = 0, m_honeyGramsPerLitre = 0, m_honeyOuncesPerGallon = 0,
           m_dmeGramsPerLitre = 0, m_dmeOuncesPerGallon = 0;
};
