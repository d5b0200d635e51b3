// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/BRWSGPaneController.h"

#include "calculations/BRWBeerCalculations.h"
#include "calculations/BRWGravityValueTransformer.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/BRWTemperatureValueTransformer.h"
#include "platform/UserDefaults.h"

#include <cmath>

BRWSGPaneController::BRWSGPaneController(QObject *parent)
    : BRWObservingPane(parent)
{
    using P = BRWSGPaneController;
    addKey(QStringLiteral("sgReading"), &P::m_sgReading, &P::setSgReading);
    addKey(QStringLiteral("temperature"), &P::m_temperature, &P::setTemperature);
    addKey(QStringLiteral("correctedSG"), &P::m_correctedSG, &P::setCorrectedSG);
    addKey(
        QStringLiteral("correctionTemperature"), &P::m_correctionTemperature, &P::setCorrectionTemperature);
    // Reset before observing: making the pane neither writes the setting nor recalculates.
    reset();
    addObservers({ QStringLiteral("sgReading"), QStringLiteral("temperature"),
        QStringLiteral("correctionTemperature") });
}

void BRWSGPaneController::reset()
{
    setSgReading(1.0);
    setTemperature(15.0);
    setCorrectionTemperature(
        UserDefaults::standard().doubleValue(BRWRecordKeys::HydrometerCalibrationTempDefault));
}

void BRWSGPaneController::observeValueForKeyPath(const QString &)
{
    show<BRWGravityValueTransformer>(sgReadingTextField, m_sgReading);
    show<BRWTemperatureValueTransformer>(temperatureTextField, m_temperature);
    show<BRWTemperatureValueTransformer>(correctionTemperatureTextField, m_correctionTemperature);
    UserDefaults &defaults = UserDefaults::standard();
    // The six decimals a stored number keeps, not its single-precision neighbour: 15.56 typed is
    // kept as 15.56.
    defaults.set(BRWRecordKeys::HydrometerCalibrationTempDefault,
        Value(std::round(m_correctionTemperature * 1e6) / 1e6));
    defaults.synchronize();
    recalc();
}

void BRWSGPaneController::recalc()
{
    setCorrectedSG(m_sgReading + BRWBeerCalculations::SGCorrectionValueForTemp(m_temperature)
        - BRWBeerCalculations::SGCorrectionValueForTemp(m_correctionTemperature));
}
