// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/BRWColorPaneController.h"

#include "calculations/BRWBeerCalculations.h"

// Keeps a beer's colour in SRM and derives the EBC figure and the display colour from it. Setting
// SRM runs both other setters, while setting EBC leaves SRM alone.
BRWColorPaneController::BRWColorPaneController(QObject *parent)
    : BRWCalculatorPane(parent)
{
    using P = BRWColorPaneController;
    addKey(QStringLiteral("colorInSRM"), &P::m_colorInSRM, &P::setColorInSRM);
    addKey(QStringLiteral("colorInEBC"), &P::m_colorInEBC, &P::setColorInEBC);
}

void BRWColorPaneController::setColorInSRM(double srm)
{
    // The same SRM again stops here, so no signal is sent and nothing is worked out anew, even on
    // a reset.
    if (srm == m_colorInSRM)
        return;
    m_colorInSRM = srm;
    emit valueChanged(QStringLiteral("colorInSRM"));
    setColorInEBC(BRWBeerCalculations::convertSRMtoEBC(srm));
    setBeerColor(BRWBeerCalculations::colourForBeerWithSRM(srm));
}

void BRWColorPaneController::setColorInEBC(double ebc)
{
    m_colorInEBC = ebc;
    emit valueChanged(QStringLiteral("colorInEBC"));
}

void BRWColorPaneController::setBeerColor(const QColor &color)
{
    m_beerColor = color;
    emit valueChanged(QStringLiteral("beerColor"));
}

void BRWColorPaneController::reset()
{
    setColorInSRM(16.0);
}
