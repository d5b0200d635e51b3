// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/BRWCalculatorPane.h"

// The "Evaporation" page: the gravity after a boil from the gravity and volume before it and the
// volume after it, the gravity points being conserved. Below 1 ml on either side it answers 1.0.
class BRWEvaporationPaneController : public BRWObservingPane
{
    Q_OBJECT
public:
    explicit BRWEvaporationPaneController(QObject *parent = nullptr);

    void setVolumeBefore(double v) { change(m_volumeBefore, v, QStringLiteral("volumeBefore")); }
    void setVolumeAfter(double v) { change(m_volumeAfter, v, QStringLiteral("volumeAfter")); }
    void setGravityBefore(double v) { change(m_gravityBefore, v, QStringLiteral("gravityBefore")); }
    void setGravityAfter(double v) { change(m_gravityAfter, v, QStringLiteral("gravityAfter")); }

    QPointer<QLineEdit> volumeBeforeTextField;
    QPointer<QLineEdit> gravityBeforeTextField;
    QPointer<QLineEdit> volumeAfterTextField;

    void reset() override;
    void recalc();

protected:
    void observeValueForKeyPath(const QString &key) override;

private:
    double m_volumeBefore = 0, m_volumeAfter = 0, m_gravityBefore = 0, m_gravityAfter = 0;
};
