// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWItemEditorCellController.h"

#include "calculations/NSDictionaryExtensions.h"
#include "editor/BRWFinishesEditing.h"
#include "editor/BRWItemEditorControllerDelegate.h"
#include "platform/Bundle.h"
#include "platform/PropertyList.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QVBoxLayout>

// Gives every editor cell its titled box, its hold on the shared item, its road for reporting
// changes and the handling of its single popover. Derived cells fill the content layout, and their
// changes go through reportChange to the delegate, as do the reports of a popover. The event
// filter serves two purposes: it notices when the popover hides, and it keeps the wheel from
// altering controls that lack the focus. A popover ends either through removePopover or by hiding
// itself, and both ways clear m_popover before the controller is deleted.
BRWItemEditorCellController::BRWItemEditorCellController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWViewController(windowController, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    m_box = new QGroupBox(this);
    m_box->setFlat(false);
    layout->addWidget(m_box);
    m_contentLayout = new QVBoxLayout(m_box);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

BRWItemEditorCellController::~BRWItemEditorCellController()
{
    // The popover goes while the delegate is still set, so an edit finished on closing can still
    // be reported.
    cleanUpUI();
    m_delegate = nullptr;
}

QString BRWItemEditorCellController::title() const
{
    return m_box->title();
}

void BRWItemEditorCellController::setTitle(const QString &title)
{
    m_box->setTitle(title);
}

void BRWItemEditorCellController::setItem(const Value &item)
{
    // Handing over the same container again must not reset the represented object, which a derived
    // prepareCell may have pointed at a part of the item. A new container does reset it, so
    // prepareCell has to run again afterwards.
    if (item.isSameContainer(m_item) && item.type() == m_item.type())
        return;
    m_item = item;
    m_representedObject = item;
}

void BRWItemEditorCellController::prepareCell()
{
    // The wheel scrolls the editor's list: a menu or slider takes it only once clicked into, so
    // that scrolling past a cell never changes the recipe.
    const auto guard = [this](QWidget *control) {
        // StrongFocus accepts a click or Tab but not the wheel, so turning the wheel over a
        // control does not focus it.
        control->setFocusPolicy(Qt::StrongFocus);
        control->installEventFilter(this);
    };
    // Only controls that exist by now are found, so a derived cell must create its menus and
    // sliders before calling this. Repeated calls do no harm, since Qt keeps one filter per
    // watching object.
    for (QComboBox *popUp : findChildren<QComboBox *>())
        guard(popUp);
    for (QAbstractSlider *slider : findChildren<QAbstractSlider *>())
        guard(slider);
}

void BRWItemEditorCellController::updateCell() { }

void BRWItemEditorCellController::reportChange(const QString &key)
{
    if (m_delegate)
        m_delegate->valueChangedForKey(key, title());
}

void BRWItemEditorCellController::valueChangedWithKey(const QString &key, BRWViewController *)
{
    reportChange(key);
}

void BRWItemEditorCellController::startPopoverWithViewController(
    BRWViewController *controller, QWidget *anchor, const QRect &anchorRect, PopoverPlacement::Side side)
{
    if (!controller || !anchor)
        return;
    if (m_popover)
        removePopover();
    m_popover = controller;
    // Transient: a click outside closes it. It opens on the asked side of the anchor when there is
    // room there, and never off the screen.
    controller->setParent(this, Qt::Popup);
    // The filter is how the cell learns that a click outside has hidden the popover.
    controller->installEventFilter(this);
    m_popoverAnchor = anchor;
    m_popoverAnchorRect = anchorRect.isNull() ? anchor->rect() : anchorRect;
    PopoverPlacement::showAt(controller, anchor, side, anchorRect);
}

QRect BRWItemEditorCellController::popoverAnchorArea() const
{
    if (!m_popover || !m_popoverAnchor)
        return QRect();
    return QRect(m_popoverAnchor->mapToGlobal(m_popoverAnchorRect.topLeft()), m_popoverAnchorRect.size());
}

void BRWItemEditorCellController::removePopover()
{
    if (!m_popover)
        return;
    BRWViewController *held = m_popover;
    // Cleared, and the filter removed, before anything is finished or hidden: the Hide event would
    // otherwise lead to popoverDidClose and a second clean-up of the same controller.
    m_popover = nullptr;
    held->removeEventFilter(this);
    removeChildViewController(held);
    if (held->isVisible()) {
        if (auto *editor = dynamic_cast<BRWFinishesEditing *>(held))
            editor->finishEditing();
        held->hide();
    }
    held->deleteLater();
}

void BRWItemEditorCellController::popoverDidClose(BRWViewController *closed)
{
    if (!closed || closed != m_popover)
        return;
    m_popover = nullptr;
    closed->removeEventFilter(this);
    removeChildViewController(closed);
    // Deferred because this runs inside the popover's own Hide event.
    closed->deleteLater();
}

void BRWItemEditorCellController::cleanUpUI()
{
    removePopover();
}

bool BRWItemEditorCellController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && watched == m_popover.data())
        popoverDidClose(m_popover);
    if (event->type() == QEvent::Wheel && watched != m_popover.data()) {
        auto *control = qobject_cast<QWidget *>(watched);
        if (control && !control->hasFocus() && control->parentWidget()) {
            // The parent gets the wheel event and the control never sees it, so the list scrolls
            // and the menu keeps its choice. A focused control falls through and handles the wheel
            // itself.
            QCoreApplication::sendEvent(control->parentWidget(), event);
            return true;
        }
    }
    return BRWViewController::eventFilter(watched, event);
}
