// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/PopoverPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace PopoverPlacement
{

void showAt(QWidget *popover, QWidget *anchor)
{
    popover->adjustSize();
    popover->move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    popover->show();
    // Placed by its frame, which the window system knows once the popover is shown.
    const QSize size = popover->frameGeometry().size();
    const QPoint below = anchor->mapToGlobal(QPoint(0, anchor->height()));
    QScreen *screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    QPoint at = below;
    if (screen) {
        const QRect area = screen->availableGeometry();
        if (at.y() + size.height() > area.bottom() + 1) {
            const int above = anchor->mapToGlobal(QPoint(0, 0)).y() - size.height();
            at.setY(above >= area.top() ? above : area.bottom() + 1 - size.height());
        }
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
        at.setY(std::max(at.y(), area.top()));
    }
    popover->move(at);
}

} // namespace PopoverPlacement
