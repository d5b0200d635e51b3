// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWPopoverInsetViewController.h"

#include "kit/BRWDatePicker.h"
#include "kit/PopoverPlacement.h"
#include "library-editors/BRWCostPicker.h"

#include <QEvent>

// Keeps at most one popover open for an editor, held in m_popover. Opening one takes down the one
// before, makes the new one a child controller and watches its events. It is released either by
// eventFilter(), when it hides by itself, or by removePopover().
BRWPopoverInsetViewController::BRWPopoverInsetViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWInsetViewController(windowController, parent)
{
}

BRWPopoverInsetViewController::~BRWPopoverInsetViewController() = default;

void BRWPopoverInsetViewController::startPopoverWithViewController(
    BRWViewController *controller, QWidget *view)
{
    removePopover();
    m_popover = controller;
    addChildViewController(controller);
    controller->setParent(this, Qt::Popup); // transient: a click outside closes it
    controller->installEventFilter(this);
    PopoverPlacement::showAt(controller, view);
}

bool BRWPopoverInsetViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched && watched == m_popover.data() && event->type() == QEvent::Hide) {
        // Deletion is deferred because the popover is still handling its own Hide event.
        BRWViewController *closed = m_popover;
        m_popover = nullptr;
        closed->removeEventFilter(this);
        removeChildViewController(closed);
        closed->deleteLater();
    }
    return BRWInsetViewController::eventFilter(watched, event);
}

void BRWPopoverInsetViewController::removePopover()
{
    if (!m_popover)
        return;
    BRWViewController *held = m_popover;
    // The pointer and the filter go before hide(), or the Hide event would run the release in
    // eventFilter() as well.
    m_popover = nullptr;
    held->removeEventFilter(this);
    if (auto *cost = qobject_cast<BRWCostPicker *>(held))
        cost->setDelegate(nullptr);
    else if (auto *date = qobject_cast<BRWDatePicker *>(held))
        date->setDelegate(nullptr);
    removeChildViewController(held);
    held->hide();
    held->deleteLater();
}
