// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/PopoverPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace PopoverPlacement
{

namespace
{

Side opposite(Side side)
{
    switch (side) {
    case Side::Below:
        return Side::Above;
    case Side::Above:
        return Side::Below;
    case Side::Right:
        return Side::Left;
    case Side::Left:
        return Side::Right;
    }
    return Side::Above;
}

QRect beside(QSize size, const QRect &anchor, Side side)
{
    switch (side) {
    case Side::Below:
        return QRect(QPoint(anchor.left(), anchor.bottom() + 1), size);
    case Side::Above:
        return QRect(QPoint(anchor.left(), anchor.top() - size.height()), size);
    case Side::Right:
        return QRect(QPoint(anchor.right() + 1, anchor.center().y() - size.height() / 2), size);
    case Side::Left:
        return QRect(QPoint(anchor.left() - size.width(), anchor.center().y() - size.height() / 2), size);
    }
    return QRect(anchor.topLeft(), size);
}

// Whether the popover fits on that side: the side itself must lie inside the area; across it the
// popover can still slide.
bool fits(const QRect &frame, const QRect &area, Side side)
{
    if (side == Side::Below || side == Side::Above)
        return frame.top() >= area.top() && frame.bottom() <= area.bottom();
    return frame.left() >= area.left() && frame.right() <= area.right();
}

QRect clamped(QRect frame, const QRect &area)
{
    frame.moveLeft(
        std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())));
    frame.moveTop(
        std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
    return frame;
}

} // namespace

QRect placed(QSize size, const QRect &anchor, const QRect &area, Side preferred)
{
    if (!area.isValid())
        return beside(size, anchor, preferred);
    size = size.boundedTo(area.size());
    for (Side side : { preferred, opposite(preferred) }) {
        const QRect frame = beside(size, anchor, side);
        if (fits(frame, area, side))
            return clamped(frame, area);
    }
    return clamped(beside(size, anchor, preferred), area);
}

namespace
{

// Keeps a shown popover placed while its content settles or changes size (a list filled after it
// opened, a table of stock lots growing): every resize places it again beside the same anchor.
class Keeper : public QObject
{
public:
    Keeper(QWidget *popover, QWidget *anchor, const QRect &anchorRect, Side preferred)
        : QObject(popover)
        , m_popover(popover)
    {
        aim(anchor, anchorRect, preferred);
        popover->installEventFilter(this);
    }

    void aim(QWidget *anchor, const QRect &anchorRect, Side preferred)
    {
        m_anchor = anchor;
        m_anchorRect = anchorRect.isNull() ? anchor->rect() : anchorRect;
        m_preferred = preferred;
    }

    void place()
    {
        if (!m_anchor || m_placing)
            return;
        m_placing = true;
        const QRect inScreen(m_anchor->mapToGlobal(m_anchorRect.topLeft()), m_anchorRect.size());
        QScreen *screen = QGuiApplication::screenAt(inScreen.center());
        if (!screen)
            screen = m_anchor->screen() ? m_anchor->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect();
        // A window frame, when the window system adds one, is known only once the popover is shown.
        const QSize size = m_popover->isVisible() ? m_popover->frameGeometry().size() : m_popover->size();
        const QRect frame = placed(size, inScreen, area, m_preferred);
        if (frame.size() != size)
            m_popover->resize(m_popover->size() - (size - frame.size()));
        if (m_popover->pos() != frame.topLeft())
            m_popover->move(frame.topLeft());
        m_placing = false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_popover && event->type() == QEvent::Resize)
            place();
        return false;
    }

private:
    QWidget *m_popover;
    QPointer<QWidget> m_anchor;
    QRect m_anchorRect;
    Side m_preferred = Side::Below;
    bool m_placing = false;
};

} // namespace

void showAt(QWidget *popover, QWidget *anchor, Side preferred, const QRect &anchorRect)
{
    Keeper *keeper = nullptr;
    for (QObject *child : popover->children())
        if ((keeper = dynamic_cast<Keeper *>(child)))
            break;
    if (keeper)
        keeper->aim(anchor, anchorRect, preferred);
    else
        keeper = new Keeper(popover, anchor, anchorRect, preferred);
    popover->adjustSize();
    keeper->place();
    popover->show();
    keeper->place();
}

} // namespace PopoverPlacement
