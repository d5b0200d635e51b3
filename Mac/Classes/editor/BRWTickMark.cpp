// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWTickMark.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace
{

QPixmap drawn(bool ticked)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ticked ? QColor(40, 150, 60) : QColor(190, 50, 40), 2));
    QPainterPath path;
    if (ticked) {
        path.moveTo(2, 6.5);
        path.lineTo(5, 9.5);
        path.lineTo(10, 2.5);
    } else {
        path.moveTo(3, 3);
        path.lineTo(9, 9);
        path.moveTo(9, 3);
        path.lineTo(3, 9);
    }
    painter.drawPath(path);
    return pixmap;
}

} // namespace

BRWTickMark::BRWTickMark(QWidget *parent)
    : QLabel(parent)
{
    setFixedSize(12, 12);
}

void BRWTickMark::setImageNamed(const QString &name)
{
    if (name == m_imageName)
        return;
    m_imageName = name;
    if (name == QLatin1String("Ticked12"))
        setPixmap(drawn(true));
    else if (name == QLatin1String("Unticked12"))
        setPixmap(drawn(false));
    else
        clear();
}
