// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/BRWGradientView.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

BRWGradientView::BRWGradientView(QWidget *parent)
    : QWidget(parent)
{
}

void BRWGradientView::setStartColor(const QColor &color)
{
    if (color != m_startColor) {
        m_startColor = color;
        update();
    }
}

void BRWGradientView::setEndColor(const QColor &color)
{
    if (color != m_endColor) {
        m_endColor = color;
        update();
    }
}

void BRWGradientView::drawGradient(QPainter &painter, const QRect &rect) const
{
    const QRect area(rect.left(), 0, rect.width(), height());
    painter.save();
    painter.setClipRect(area);
    if (m_startColor == m_endColor) {
        painter.fillRect(area, m_startColor);
    } else {
        QLinearGradient gradient(area.topLeft(), area.bottomLeft());
        gradient.setColorAt(0, m_startColor);
        gradient.setColorAt(1, m_endColor);
        painter.fillRect(area, gradient);
    }
    if (m_hasBorder) {
        painter.setPen(QPen(QColor::fromRgbF(0.6f, 0.6f, 0.6f), 2));
        painter.drawRect(area.adjusted(1, 1, -1, -1));
    }
    painter.restore();
}

void BRWGradientView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    drawGradient(painter, event->rect());
}
