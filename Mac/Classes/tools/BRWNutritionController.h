// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/BRWCalculatorPane.h"

#include <QStringList>

// The "Nutrition" page: attenuation and alcohol from the starting and finishing gravities, and
// for a chosen serving the calories and the number of standard drinks by a chosen country's
// definition.
class BRWNutritionController : public BRWObservingPane
{
    Q_OBJECT
public:
    explicit BRWNutritionController(QObject *parent = nullptr);

    double units() const { return m_units; }
    void setStartingSG(double v) { change(m_startingSG, v, QStringLiteral("startingSG")); }
    void setFinishingSG(double v) { change(m_finishingSG, v, QStringLiteral("finishingSG")); }
    void setApparentAttenuation(double v)
    {
        change(m_apparentAttenuation, v, QStringLiteral("apparentAttenuation"));
    }
    void setRealAttenuation(double v) { change(m_realAttenuation, v, QStringLiteral("realAttenuation")); }
    void setAbv(double v) { change(m_abv, v, QStringLiteral("abv")); }
    void setAbw(double v) { change(m_abw, v, QStringLiteral("abw")); }
    void setUnits(double v) { change(m_units, v, QStringLiteral("units")); }
    void setCalories(double v) { change(m_calories, v, QStringLiteral("calories")); }
    void setSelectedServingSize(qint64 v)
    {
        change(m_selectedServingSize, v, QStringLiteral("selectedServingSize"));
    }
    void setSelectedCountry(qint64 v) { change(m_selectedCountry, v, QStringLiteral("selectedCountry")); }

    QStringList servingSizesText() const { return m_servingSizesText; }
    QStringList countries() const { return m_countries; }

    QPointer<QLineEdit> startingSGTextField;
    QPointer<QLineEdit> finishingSGTextField;

    void reset() override;
    void recalc();

protected:
    void observeValueForKeyPath(const QString &key) override;

private:
    double m_startingSG = 0, m_finishingSG = 0, m_apparentAttenuation = 0, m_realAttenuation = 0, m_abv = 0,
           m_abw = 0, m_units = 0, m_calories = 0;
    qint64 m_selectedServingSize = 0, m_selectedCountry = 0;
    QStringList m_servingSizesText, m_servingSizesVolumes, m_countries, m_unitSizesInMl;
};
