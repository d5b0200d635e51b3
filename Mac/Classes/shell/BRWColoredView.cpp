// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/BRWColoredView.h"

#include <QLinearGradient>
#include <QPainter>

BRWColoredView::BRWColoredView(QWidget *parent)
    : QWidget(parent)
{
}

void BRWColoredView::setGradient(const QColor &top, const QColor &bottom)
{
    m_top = top;
    m_bottom = bottom;
}

void BRWColoredView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient gradient(rect().topLeft(), rect().bottomLeft());
    gradient.setColorAt(0, m_top);
    gradient.setColorAt(1, m_bottom);
    painter.fillRect(rect(), gradient);
}
