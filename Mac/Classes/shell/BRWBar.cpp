// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/BRWBar.h"

#include <QPaintEvent>
#include <QPainter>

#include <array>

namespace
{

struct BarColours {
    float start[3];
    float end[3];
};

constexpr std::array<BarColours, 5> kStyles = { {
    { { 0.69f, 0.74f, 0.80f }, { 0.43f, 0.52f, 0.64f } },
    { { 0.33f, 0.33f, 0.33f }, { 0.0f, 0.0f, 0.0f } },
    { { 0.96f, 0.96f, 0.96f }, { 0.66f, 0.67f, 0.73f } },
    { { 0.909f, 0.909f, 0.909f }, { 0.706f, 0.706f, 0.706f } },
    { { 1.0f, 1.0f, 1.0f }, { 0.68f, 0.68f, 0.68f } },
} };

} // namespace

BRWBar::BRWBar(QWidget *parent)
    : BRWGradientView(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setBarStyle(3);
}

void BRWBar::setBarStyle(int style)
{
    m_barStyle = style;
    if (style < 0 || style >= int(kStyles.size()))
        return;
    const BarColours &c = kStyles[size_t(style)];
    setStartColor(QColor::fromRgbF(c.start[0], c.start[1], c.start[2]));
    setEndColor(QColor::fromRgbF(c.end[0], c.end[1], c.end[2]));
}

bool BRWTabBar::drawsLineAtTop() const
{
    const QWidget *parent = parentWidget();
    return parent && geometry().bottom() >= parent->height() - 1;
}

void BRWTabBar::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    drawGradient(painter, event->rect());
    painter.setPen(QPen(palette().color(QPalette::Dark), 1));
    const int y = drawsLineAtTop() ? 0 : height() - 1;
    painter.drawLine(0, y, width(), y);
}
