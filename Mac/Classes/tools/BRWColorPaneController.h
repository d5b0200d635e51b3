// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/BRWCalculatorPane.h"

#include <QColor>

// The "Beer Color" page: a colour in SRM shown in EBC and as the colour itself. The SRM setter
// does the work, and only when the value differs from the one held.
class BRWColorPaneController : public BRWCalculatorPane
{
    Q_OBJECT
public:
    explicit BRWColorPaneController(QObject *parent = nullptr);

    double colorInSRM() const { return m_colorInSRM; }
    QColor beerColor() const { return m_beerColor; }
    void setColorInSRM(double srm);
    void setColorInEBC(double ebc);
    void setBeerColor(const QColor &color);

    void reset() override;

private:
    double m_colorInSRM = 0, m_colorInEBC = 0;
    QColor m_beerColor;
};
