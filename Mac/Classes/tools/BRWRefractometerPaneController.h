// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/BRWCalculatorPane.h"

// The "Refractometer" page: wort Brix to gravity (a to b); final Brix with the final hydrometer
// gravity to original gravity and alcohol (c, d to g, e, f); original gravity with the current
// Brix to the current gravity (l, k to m). Readings below 0 Brix or gravities below 1.0 are
// clamped, and an emptied field keeps its value.
class BRWRefractometerPaneController : public BRWObservingPane
{
    Q_OBJECT
public:
    explicit BRWRefractometerPaneController(QObject *parent = nullptr);

    double a() const { return m_a; }
    double b() const { return m_b; }
    double c() const { return m_c; }
    double f() const { return m_f; }
    double g() const { return m_g; }
    double k() const { return m_k; }
    double l() const { return m_l; }
    double m() const { return m_m; }
    void setA(double v) { change(m_a, v, QStringLiteral("a")); }
    void setB(double v) { change(m_b, v, QStringLiteral("b")); }
    void setC(double v) { change(m_c, v, QStringLiteral("c")); }
    void setD(double v) { change(m_d, v, QStringLiteral("d")); }
    void setE(double v) { change(m_e, v, QStringLiteral("e")); }
    void setF(double v) { change(m_f, v, QStringLiteral("f")); }
    void setG(double v) { change(m_g, v, QStringLiteral("g")); }
    void setK(double v) { change(m_k, v, QStringLiteral("k")); }
    void setL(double v) { change(m_l, v, QStringLiteral("l")); }
    void setM(double v) { change(m_m, v, QStringLiteral("m")); }

    QPointer<QLineEdit> dTextField;
    QPointer<QLineEdit> lTextField;

    void reset() override;
    void recalc();

protected:
    void observeValueForKeyPath(const QString &key) override;

private:
    double m_a = 0, m_b = 0, m_c = 0, m_d = 0, m_e = 0, m_f = 0, m_g = 0, m_k = 0, m_l = 0, m_m = 0;
};
