// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/BRWAttenuationPaneController.h"

#include "calculations/BRWBeerCalculations.h"
#include "calculations/BRWGravityValueTransformer.h"

BRWAttenuationPaneController::BRWAttenuationPaneController(QObject *parent)
    : BRWObservingPane(parent)
{
    using P = BRWAttenuationPaneController;
    addKey(QStringLiteral("startingSG"), &P::m_startingSG, &P::setStartingSG);
    addKey(QStringLiteral("finishingSG"), &P::m_finishingSG, &P::setFinishingSG);
    addKey(QStringLiteral("apparentAttenuation"), &P::m_apparentAttenuation, &P::setApparentAttenuation);
    addKey(QStringLiteral("realAttenuation"), &P::m_realAttenuation, &P::setRealAttenuation);
    addKey(QStringLiteral("abv"), &P::m_abv, &P::setAbv);
    addKey(QStringLiteral("abw"), &P::m_abw, &P::setAbw);
    addObservers({ QStringLiteral("startingSG"), QStringLiteral("finishingSG") });
}

void BRWAttenuationPaneController::reset()
{
    setStartingSG(1.0);
    setFinishingSG(1.0);
}

void BRWAttenuationPaneController::observeValueForKeyPath(const QString &)
{
    show<BRWGravityValueTransformer>(startingSGTextField, m_startingSG);
    show<BRWGravityValueTransformer>(finishingSGTextField, m_finishingSG);
    recalc();
}

void BRWAttenuationPaneController::recalc()
{
    setApparentAttenuation(
        BRWBeerCalculations::apparentAttenuationWithStartingSG(m_startingSG, m_finishingSG));
    setRealAttenuation(BRWBeerCalculations::realAttenuationWithStartingSG(m_startingSG, m_finishingSG));
    setAbw(BRWBeerCalculations::percentageAlcoholByWeightWithStartingSG(m_startingSG, m_finishingSG));
    setAbv(BRWBeerCalculations::percentageAlcoholByVolumeWithStartingSG(m_startingSG, m_finishingSG));
}
