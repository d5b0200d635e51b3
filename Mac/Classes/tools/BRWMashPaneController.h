// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/BRWCalculatorPane.h"

#include <QList>

// The "Mash" page: three heat-balance boxes over one mash description (grist weight, the tun's
// thermal mass as grams of water, the liquor volume). Box 1 gives the strike temperature, box 2
// the boiling water to infuse for a step, box 3 the decoction to draw for the same step. Values
// are 32-bit floats; each input setter refreshes the fields that show it and recalculates.
class BRWMashPaneController : public BRWCalculatorPane
{
    Q_OBJECT
public:
    explicit BRWMashPaneController(QObject *parent = nullptr);

    float a() const { return m_a; }
    float b() const { return m_b; }
    float c() const { return m_c; }
    float f() const { return m_f; }
    float k() const { return m_k; }
    float l() const { return m_l; }
    float m() const { return m_m; }
    float n() const { return m_n; }
    float s() const { return m_s; }
    void setA(float v);
    void setB(float v);
    void setC(float v);
    void setD(float v);
    void setF(float v);
    void setK(float v);
    void setN(float v);
    void setP(float v);
    void setS(float v);
    void setM(float v);
    void setR(float v);
    void setE(float v);
    void setL(float v);
    void setQ(float v);

    QPointer<QLineEdit> box1GristWeightTextField, box2GristWeightTextField, box3GristWeightTextField;
    QPointer<QLineEdit> box1TunTMTextField, box2TunTMTextField, box3TunTMTextField;
    QPointer<QLineEdit> box1LiquorVolumeTextField, box2LiquorVolumeTextField, box3LiquorVolumeTextField;
    QPointer<QLineEdit> roomTempTextField, box1MashTempTextField, box2MashTempTextField,
        box2TargetTempTextField, box3MashTempTextField, box3TargetTempTextField;

    void reset() override;
    void recalc();

private:
    void input(float &member, float v, const char *key);

    float m_a = 0, m_b = 0, m_c = 0, m_d = 0, m_e = 0, m_f = 0, m_k = 0, m_l = 0, m_m = 0, m_n = 0, m_p = 0,
          m_q = 0, m_r = 0, m_s = 0;
};
