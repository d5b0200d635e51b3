// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/BRWGradientView.h"

// A gradient bar in one of five fixed styles (0 blue-grey, 1 dark, 2 and 3 light greys, 4 white
// to grey); an unknown style is kept and changes no colour. Made in code it takes style 3 and
// stretches with its parent's width at a fixed height.
class BRWBar : public BRWGradientView
{
    Q_OBJECT
public:
    explicit BRWBar(QWidget *parent = nullptr);

    int barStyle() const { return m_barStyle; }
    void setBarStyle(int style);

private:
    int m_barStyle = 3;
};

// A bar that separates itself from the content with a line: along its top edge when it lies at the
// bottom of its parent, along its bottom edge otherwise.
class BRWTabBar : public BRWBar
{
    Q_OBJECT
public:
    using BRWBar::BRWBar;

    // True when the line is drawn along the top edge.
    bool drawsLineAtTop() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
