// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/BRWIBUPaneController.h"

#include "calculations/BRWBeerCalculations.h"
#include "calculations/BRWGravityValueTransformer.h"
#include "calculations/BRWHopWeightValueTransformer.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/BRWVolumeValueTransformer.h"
#include "calculations/LocalizedString.h"
#include "platform/UserDefaults.h"

BRWIBUPaneController::BRWIBUPaneController(QObject *parent)
    : BRWObservingPane(parent)
{
    using P = BRWIBUPaneController;
    addKey(QStringLiteral("alpha"), &P::m_alpha, &P::setAlpha);
    addKey(QStringLiteral("weight"), &P::m_weight, &P::setWeight);
    addKey(QStringLiteral("ibu"), &P::m_ibu, &P::setIbu);
    addKey(QStringLiteral("hbu"), &P::m_hbu, &P::setHbu);
    addKey(QStringLiteral("volume"), &P::m_volume, &P::setVolume);
    addKey(QStringLiteral("gravity"), &P::m_gravity, &P::setGravity);
    addKey(QStringLiteral("time"), &P::m_time, &P::setTime);
    addKey(QStringLiteral("hopChoice"), &P::m_hopChoice, &P::setHopChoice);
    addKey(QStringLiteral("formulaChoice"), &P::m_formulaChoice, &P::setFormulaChoice);

    m_hopAdditions = { Localized_String(QStringLiteral("Loose Whole Hops")),
        Localized_String(QStringLiteral("Bagged Whole Hops")),
        Localized_String(QStringLiteral("Loose Pellet Hops")),
        Localized_String(QStringLiteral("Bagged Pellet Hops")) };
    m_hopFormulas = { QStringLiteral("Tinseth"), QStringLiteral("Daniels"), QStringLiteral("Rager"),
        QStringLiteral("Garetz") };
    m_hopChoice = 0;
    m_formulaChoice = hopFormulaSetting();
    addObservers({ QStringLiteral("hopChoice"), QStringLiteral("formulaChoice"), QStringLiteral("alpha"),
        QStringLiteral("weight"), QStringLiteral("time"), QStringLiteral("volume"),
        QStringLiteral("gravity") });
}

qint64 BRWIBUPaneController::hopFormulaSetting()
{
    return UserDefaults::standard().integer(BRWRecordKeys::HopFormulaDefault);
}

void BRWIBUPaneController::reset()
{
    setWeight(0);
    setHopChoice(0);
    setFormulaChoice(hopFormulaSetting());
    setAlpha(0);
    setVolume(0);
    setGravity(1.0);
    setTime(0);
}

void BRWIBUPaneController::observeValueForKeyPath(const QString &)
{
    show<BRWHopWeightValueTransformer>(weightTextField, m_weight);
    show<BRWVolumeValueTransformer>(volumeTextField, m_volume);
    show<BRWGravityValueTransformer>(gravityTextField, m_gravity);
    recalculateIBU();
}

void BRWIBUPaneController::recalculateIBU()
{
    // A negative index reaches the calculation as a huge unsigned one: no adjustment, no formula.
    setIbu(
        BRWBeerCalculations::calculateIBUForGrammesOfHops(m_weight, static_cast<std::uint64_t>(m_hopChoice),
            m_alpha, m_time, m_gravity, m_volume, static_cast<std::uint64_t>(m_formulaChoice)));
    setHbu(m_weight / 28.35 * m_alpha);
}
