// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/BRWCalculatorPane.h"

// The "Units" page: four groups of linked fields (weight, volume, temperature, gravity). Each
// group keeps one base value (grams, millilitres, degrees Celsius, specific gravity) as a 32-bit
// float; every other key of the group is derived from it when read and converted back to it when
// written. After each change of a base value every key of its group is announced, base first.
// A gravity below 0.98 is refused; an emptied field sets its quantity to 0.
class BRWUnitsPaneController : public BRWCalculatorPane
{
    Q_OBJECT
public:
    explicit BRWUnitsPaneController(QObject *parent = nullptr);

    float g() const { return m_g; }
    float kg() const;
    float oz() const;
    float lbs() const;
    float ml() const { return m_ml; }
    float l() const;
    float usQts() const;
    float usGals() const;
    float impPts() const;
    float impGals() const;
    float c() const { return m_c; }
    float f() const;
    float sg() const { return m_sg; }
    float plato() const;

    void setG(float v);
    void setMl(float v);
    void setC(float v);
    void setSg(float v);
    void setKg(float v);
    void setOz(float v);
    void setLbs(float v);
    void setL(float v);
    void setUsQts(float v);
    void setUsGals(float v);
    void setImpPts(float v);
    void setImpGals(float v);
    void setF(float v);
    void setPlato(float v);

    bool triggeringKVO() const { return m_triggeringKVO; }

    void reset() override;

private:
    using Setter = void (BRWUnitsPaneController::*)(float);
    // Announces the base key, then calls each derived setter while triggering, which only announces.
    void announceGroup(const char *baseKey, std::initializer_list<std::pair<const char *, Setter>> derived);
    void derivedChanged(const char *key);

    float m_g = 0, m_ml = 0, m_c = 0, m_sg = 1.0f;
    bool m_triggeringKVO = false;
};
