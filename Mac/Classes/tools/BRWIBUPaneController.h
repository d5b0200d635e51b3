// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/BRWCalculatorPane.h"

#include <QStringList>

// The "Bitterness" page: the IBU and the homebrew bitterness units of one hop addition. The
// formula starts as the user's "HopFormula" setting, read again at every reset (never written).
class BRWIBUPaneController : public BRWObservingPane
{
    Q_OBJECT
public:
    explicit BRWIBUPaneController(QObject *parent = nullptr);

    double alpha() const { return m_alpha; }
    double weight() const { return m_weight; }
    double ibu() const { return m_ibu; }
    double volume() const { return m_volume; }
    double gravity() const { return m_gravity; }
    double time() const { return m_time; }
    qint64 formulaChoice() const { return m_formulaChoice; }
    void setAlpha(double v) { change(m_alpha, v, QStringLiteral("alpha")); }
    void setWeight(double v) { change(m_weight, v, QStringLiteral("weight")); }
    void setIbu(double v) { change(m_ibu, v, QStringLiteral("ibu")); }
    void setHbu(double v) { change(m_hbu, v, QStringLiteral("hbu")); }
    void setVolume(double v) { change(m_volume, v, QStringLiteral("volume")); }
    void setGravity(double v) { change(m_gravity, v, QStringLiteral("gravity")); }
    void setTime(double v) { change(m_time, v, QStringLiteral("time")); }
    void setHopChoice(qint64 v) { change(m_hopChoice, v, QStringLiteral("hopChoice")); }
    void setFormulaChoice(qint64 v) { change(m_formulaChoice, v, QStringLiteral("formulaChoice")); }

    QStringList hopAdditions() const { return m_hopAdditions; }
    QStringList hopFormulas() const { return m_hopFormulas; }

    QPointer<QLineEdit> weightTextField;
    QPointer<QLineEdit> volumeTextField;
    QPointer<QLineEdit> gravityTextField;

    void reset() override;
    void recalculateIBU();

protected:
    void observeValueForKeyPath(const QString &key) override;

private:
    static qint64 hopFormulaSetting();

    double m_alpha = 0, m_weight = 0, m_ibu = 0, m_hbu = 0, m_volume = 0, m_gravity = 0, m_time = 0;
    qint64 m_hopChoice = 0, m_formulaChoice = 0;
    QStringList m_hopAdditions;
    QStringList m_hopFormulas;
};
