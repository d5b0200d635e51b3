// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/BRWCalculatorPane.h"

// The "Attenuation" page: apparent and real attenuation and the alcohol of a beer from its
// starting and finishing gravities.
class BRWAttenuationPaneController : public BRWObservingPane
{
    Q_OBJECT
public:
    explicit BRWAttenuationPaneController(QObject *parent = nullptr);

    void setStartingSG(double v) { change(m_startingSG, v, QStringLiteral("startingSG")); }
    void setFinishingSG(double v) { change(m_finishingSG, v, QStringLiteral("finishingSG")); }
    void setApparentAttenuation(double v)
    {
        change(m_apparentAttenuation, v, QStringLiteral("apparentAttenuation"));
    }
    void setRealAttenuation(double v) { change(m_realAttenuation, v, QStringLiteral("realAttenuation")); }
    void setAbv(double v) { change(m_abv, v, QStringLiteral("abv")); }
    void setAbw(double v) { change(m_abw, v, QStringLiteral("abw")); }

    QPointer<QLineEdit> startingSGTextField;
    QPointer<QLineEdit> finishingSGTextField;

    void reset() override;
    void recalc();

protected:
    void observeValueForKeyPath(const QString &key) override;

private:
    double m_startingSG = 0, m_finishingSG = 0, m_apparentAttenuation = 0, m_realAttenuation = 0, m_abv = 0,
           m_abw = 0;
};
