// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ShellIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace
{

constexpr int Side = 32; // drawn at twice the row's 16 points

using Drawer = std::function<void(QPainter &)>;

QPen outline(const QColor &colour)
{
    return QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void folder(QPainter &p)
{
    QPainterPath path;
    path.moveTo(3, 9);
    path.lineTo(12, 9);
    path.lineTo(15, 12);
    path.lineTo(29, 12);
    path.lineTo(29, 27);
    path.lineTo(3, 27);
    path.closeSubpath();
    p.fillPath(path, QColor(0x6c, 0x9b, 0xd2));
    p.setPen(outline(QColor(0x3b, 0x62, 0x94)));
    p.drawPath(path);
}

void grain(QPainter &p)
{
    p.setPen(outline(QColor(0x8a, 0x63, 0x1c)));
    p.drawLine(QPointF(16, 29), QPointF(16, 4));
    p.setBrush(QColor(0xe0, 0xb0, 0x4c));
    for (int i = 0; i < 3; ++i) {
        const double y = 8 + i * 6;
        p.drawEllipse(QRectF(8, y, 7, 5));
        p.drawEllipse(QRectF(17, y, 7, 5));
    }
}

void hop(QPainter &p)
{
    p.setPen(outline(QColor(0x2f, 0x6b, 0x22)));
    p.setBrush(QColor(0x7c, 0xc0, 0x4f));
    for (int row = 0; row < 4; ++row) {
        const double width = 18 - row * 3.5;
        p.drawEllipse(QRectF(16 - width / 2, 5 + row * 5.5, width, 8));
    }
}

void jar(QPainter &p)
{
    p.setPen(outline(QColor(0x55, 0x55, 0x66)));
    p.setBrush(QColor(0xb8, 0xb8, 0xd0));
    p.drawRoundedRect(QRectF(7, 9, 18, 19), 4, 4);
    p.setBrush(QColor(0x7a, 0x7a, 0x90));
    p.drawRect(QRectF(9, 4, 14, 5));
}

void yeast(QPainter &p)
{
    p.setPen(outline(QColor(0x8a, 0x7a, 0x3a)));
    p.setBrush(QColor(0xf1, 0xe3, 0xa4));
    p.drawEllipse(QRectF(4, 10, 14, 14));
    p.drawEllipse(QRectF(15, 5, 12, 12));
    p.drawEllipse(QRectF(16, 18, 9, 9));
}

void drop(QPainter &p)
{
    QPainterPath path;
    path.moveTo(16, 3);
    path.cubicTo(22, 12, 26, 16, 26, 21);
    path.arcTo(QRectF(6, 11, 20, 18), 0, -180);
    path.cubicTo(6, 16, 10, 12, 16, 3);
    p.fillPath(path, QColor(0x4a, 0x9b, 0xe0));
    p.setPen(outline(QColor(0x24, 0x5d, 0x96)));
    p.drawPath(path);
}

void house(QPainter &p)
{
    QPainterPath path;
    path.moveTo(4, 15);
    path.lineTo(16, 4);
    path.lineTo(28, 15);
    path.lineTo(25, 15);
    path.lineTo(25, 28);
    path.lineTo(7, 28);
    path.lineTo(7, 15);
    path.closeSubpath();
    p.fillPath(path, QColor(0xd9, 0x7a, 0x4a));
    p.setPen(outline(QColor(0x8c, 0x40, 0x1c)));
    p.drawPath(path);
    p.fillRect(QRectF(13, 19, 6, 9), QColor(0x8c, 0x40, 0x1c));
}

void clipboard(QPainter &p)
{
    p.setPen(outline(QColor(0x6b, 0x4a, 0x2a)));
    p.setBrush(QColor(0xf5, 0xf0, 0xe0));
    p.drawRoundedRect(QRectF(6, 5, 20, 24), 3, 3);
    p.setBrush(QColor(0x6b, 0x4a, 0x2a));
    p.drawRect(QRectF(12, 3, 8, 4));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(10, 13 + i * 5), QPointF(22, 13 + i * 5));
}

void pot(QPainter &p)
{
    p.setPen(outline(QColor(0x50, 0x50, 0x50)));
    p.setBrush(QColor(0xa8, 0xa8, 0xa8));
    p.drawRoundedRect(QRectF(5, 10, 22, 17), 3, 3);
    p.drawLine(QPointF(2, 12), QPointF(5, 12));
    p.drawLine(QPointF(27, 12), QPointF(30, 12));
    p.setPen(outline(QColor(0xd0, 0x50, 0x30)));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(10 + i * 6, 3), QPointF(10 + i * 6, 7));
}

void gauge(QPainter &p)
{
    p.setPen(outline(QColor(0x3a, 0x3a, 0x3a)));
    p.setBrush(QColor(0xe8, 0xe8, 0xe8));
    p.drawEllipse(QRectF(4, 4, 24, 24));
    p.setPen(outline(QColor(0xc0, 0x30, 0x30)));
    p.drawLine(QPointF(16, 16), QPointF(23, 9));
}

void clock(QPainter &p)
{
    p.setPen(outline(QColor(0x2a, 0x4a, 0x7a)));
    p.setBrush(QColor(0xe6, 0xee, 0xfa));
    p.drawEllipse(QRectF(4, 4, 24, 24));
    p.drawLine(QPointF(16, 16), QPointF(16, 8));
    p.drawLine(QPointF(16, 16), QPointF(22, 19));
}

void bulb(QPainter &p)
{
    p.setPen(outline(QColor(0x9a, 0x7a, 0x10)));
    p.setBrush(QColor(0xff, 0xd8, 0x40));
    p.drawEllipse(QRectF(7, 3, 18, 18));
    p.setBrush(QColor(0x88, 0x88, 0x88));
    p.drawRect(QRectF(12, 21, 8, 7));
}

void calculator(QPainter &p)
{
    p.setPen(outline(QColor(0x33, 0x33, 0x44)));
    p.setBrush(QColor(0x66, 0x70, 0x80));
    p.drawRoundedRect(QRectF(7, 3, 18, 26), 3, 3);
    p.fillRect(QRectF(10, 6, 12, 6), QColor(0xc8, 0xe8, 0xc0));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF(10 + col * 4.5, 15 + row * 4.5, 3, 3));
}

void sync(QPainter &p)
{
    p.setPen(outline(QColor(0x2a, 0x8a, 0x5a)));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(6, 6, 20, 20), 30 * 16, 150 * 16);
    p.drawArc(QRectF(6, 6, 20, 20), 210 * 16, 150 * 16);
    p.setBrush(QColor(0x2a, 0x8a, 0x5a));
    p.drawPolygon(QPolygonF({ QPointF(24, 3), QPointF(26, 11), QPointF(18, 10) }));
    p.drawPolygon(QPolygonF({ QPointF(8, 29), QPointF(6, 21), QPointF(14, 22) }));
}

void gear(QPainter &p)
{
    p.setPen(outline(QColor(0x44, 0x44, 0x44)));
    p.setBrush(QColor(0x99, 0x99, 0x99));
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(16, 16);
        p.rotate(i * 45);
        p.drawRect(QRectF(-2.5, -14, 5, 6));
        p.restore();
    }
    p.drawEllipse(QRectF(6, 6, 20, 20));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(12, 12, 8, 8));
}

void ruler(QPainter &p)
{
    p.save();
    p.translate(16, 16);
    p.rotate(-35);
    p.setPen(outline(QColor(0x8a, 0x6a, 0x10)));
    p.setBrush(QColor(0xf0, 0xc8, 0x50));
    p.drawRect(QRectF(-14, -5, 28, 10));
    for (int i = 0; i < 6; ++i)
        p.drawLine(QPointF(-10 + i * 4, -5), QPointF(-10 + i * 4, i % 2 ? -1 : 1));
    p.restore();
}

const QHash<QString, Drawer> &drawers()
{
    // not a record key: the table is keyed by the images' names, some of which read like keys
    static const QHash<QString, Drawer> table {
        { QStringLiteral("Normal"), folder },
        { QStringLiteral("Malt"), grain },
        { QStringLiteral("Hops"), hop },
        { QStringLiteral("Others"), jar },
        { QStringLiteral("Yeast"), yeast },
        { QStringLiteral("Water"), drop },
        { QStringLiteral("Suppliers"), house },
        { QStringLiteral("Orders"), clipboard },
        { QStringLiteral("MashEditor"), pot },
        { QStringLiteral("Profiles"), gauge },
        { QStringLiteral("History"), clock },
        { QStringLiteral("Suggest-A-Beer"), bulb },
        { QStringLiteral("Calculator"), calculator },
        { QStringLiteral("Sync"), sync },
        { QStringLiteral("General"), gear },
        { QStringLiteral("Units"), ruler },
    };
    return table;
}

} // namespace

QIcon ShellIcons::icon(const QString &name)
{
    static QHash<QString, QIcon> made;
    if (const auto found = made.constFind(name); found != made.constEnd())
        return *found;
    const auto drawer = drawers().constFind(name);
    if (drawer == drawers().constEnd())
        return QIcon();
    QPixmap pixmap(Side, Side);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        (*drawer)(painter);
    }
    QIcon icon(pixmap);
    made.insert(name, icon);
    return icon;
}

namespace
{

// Drawn on a 256-point square, as the scalable icon installed for the desktop is.
void glass(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2f, 0x5d, 0x8a));
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 48, 48);
    QPainterPath beer;
    beer.moveTo(70, 78);
    beer.lineTo(186, 78);
    beer.lineTo(174, 214);
    beer.quadTo(172, 226, 160, 226);
    beer.lineTo(96, 226);
    beer.quadTo(84, 226, 82, 214);
    beer.closeSubpath();
    p.fillPath(beer, QColor(0xf2, 0xa5, 0x16));
    const QColor foam(0xff, 0xf8, 0xe6);
    QPainterPath head;
    head.moveTo(70, 78);
    head.lineTo(186, 78);
    head.lineTo(183, 112);
    head.lineTo(73, 112);
    head.closeSubpath();
    p.fillPath(head, foam);
    p.setBrush(foam);
    p.drawEllipse(QPointF(92, 72), 26, 22);
    p.drawEllipse(QPointF(128, 64), 30, 26);
    p.drawEllipse(QPointF(164, 72), 26, 22);
    p.setBrush(QColor(0xff, 0xd3, 0x6b));
    p.drawEllipse(QPointF(110, 150), 6, 6);
    p.drawEllipse(QPointF(140, 178), 5, 5);
    p.drawEllipse(QPointF(128, 134), 4, 4);
}

} // namespace

QIcon ShellIcons::applicationIcon()
{
    static QIcon made;
    if (!made.isNull())
        return made;
    // Every window hands each size over to the X server as it is made (a 256-pixel side alone is
    // a quarter of a megabyte, three quarters of the whole): the window icon stops at the 128 that
    // task bars and switchers ask for. Launchers and docks show the installed desktop entry's
    // picture, which goes up to the scalable one.
    for (const int side : { 16, 32, 48, 64, 128 }) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(side / 256.0, side / 256.0);
        glass(painter);
        painter.end();
        made.addPixmap(pixmap);
    }
    return made;
}

QStringList ShellIcons::names()
{
    return drawers().keys();
}
