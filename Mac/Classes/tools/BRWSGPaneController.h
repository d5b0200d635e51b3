// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/BRWCalculatorPane.h"

// The "SG Correction" page: a hydrometer reading taken at a sample temperature, corrected to the
// hydrometer's calibration temperature. The calibration temperature is the user's setting
// "HydrometerCalibrationTemp": every change on this page writes it at once, and the page opens
// with what it holds.
class BRWSGPaneController : public BRWObservingPane
{
    Q_OBJECT
public:
    explicit BRWSGPaneController(QObject *parent = nullptr);

    double temperature() const { return m_temperature; }
    double correctedSG() const { return m_correctedSG; }
    double correctionTemperature() const { return m_correctionTemperature; }
    void setSgReading(double v) { change(m_sgReading, v, QStringLiteral("sgReading")); }
    void setTemperature(double v) { change(m_temperature, v, QStringLiteral("temperature")); }
    void setCorrectedSG(double v) { change(m_correctedSG, v, QStringLiteral("correctedSG")); }
    void setCorrectionTemperature(double v)
    {
        change(m_correctionTemperature, v, QStringLiteral("correctionTemperature"));
    }

    QPointer<QLineEdit> sgReadingTextField;
    QPointer<QLineEdit> temperatureTextField;
    QPointer<QLineEdit> correctionTemperatureTextField;

    void reset() override;
    void recalc();

protected:
    void observeValueForKeyPath(const QString &key) override;

private:
    double m_sgReading = 0, m_temperature = 0, m_correctedSG = 0, m_correctionTemperature = 0;
};
