// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/BRWRefractometerPaneController.h"

#include "calculations/BRWBeerCalculations.h"
#include "calculations/BRWGravityValueTransformer.h"

BRWRefractometerPaneController::BRWRefractometerPaneController(QObject *parent)
    : BRWObservingPane(parent)
{
    using P = BRWRefractometerPaneController;
    addKey(QStringLiteral("a"), &P::m_a, &P::setA);
    addKey(QStringLiteral("b"), &P::m_b, &P::setB);
    addKey(QStringLiteral("c"), &P::m_c, &P::setC);
    addKey(QStringLiteral("d"), &P::m_d, &P::setD);
    addKey(QStringLiteral("e"), &P::m_e, &P::setE);
    addKey(QStringLiteral("f"), &P::m_f, &P::setF);
    addKey(QStringLiteral("g"), &P::m_g, &P::setG);
    addKey(QStringLiteral("k"), &P::m_k, &P::setK);
    addKey(QStringLiteral("l"), &P::m_l, &P::setL);
    addKey(QStringLiteral("m"), &P::m_m, &P::setM);
    addObservers({ QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("k"),
        QStringLiteral("l") });
}

void BRWRefractometerPaneController::reset()
{
    setA(0);
    setC(0);
    setK(0);
    setB(1.0);
    setD(1.0);
    setL(1.0);
}

void BRWRefractometerPaneController::observeValueForKeyPath(const QString &)
{
    show<BRWGravityValueTransformer>(dTextField, m_d);
    show<BRWGravityValueTransformer>(lTextField, m_l);
    recalc();
}

void BRWRefractometerPaneController::recalc()
{
    // Each clamp is itself observed and runs this again, which then finds nothing to clamp.
    if (m_a < 0)
        setA(0);
    if (m_c < 0)
        setC(0);
    if (m_k < 0)
        setK(0);
    if (m_d < 1.0)
        setD(1.0);
    if (m_l < 1.0)
        setL(1.0);
    setB(BRWBeerCalculations::convertBrixToSG(m_a));
    setE(BRWBeerCalculations::percentageAlcoholByVolumeWithBrix(m_c, m_d));
    setF(BRWBeerCalculations::percentageAlcoholByWeightWithBrix(m_c, m_d));
    setG(BRWBeerCalculations::originalGravityGivenSG(m_d, m_c));
    setM(BRWBeerCalculations::specificGravityGivenOG(m_l, m_k));
}
