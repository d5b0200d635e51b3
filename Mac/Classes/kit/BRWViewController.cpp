// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/BRWViewController.h"

#include "kit/BRWWindowController.h"

BRWViewController::BRWViewController(BRWWindowController *windowController, QWidget *parent)
    : QWidget(parent)
    , m_windowController(windowController)
{
}

BRWViewController::~BRWViewController()
{
    // Children still alive (Qt deletes child widgets after this destructor) must not call back.
    for (const auto &child : std::as_const(m_children))
        if (child)
            child->m_parentController = nullptr;
    if (m_parentController)
        m_parentController->removeChildViewController(this);
    if (m_windowController)
        m_windowController->removeViewController(this);
}

void BRWViewController::addChildViewController(BRWViewController *child)
{
    if (!child || child == this || m_children.contains(child))
        return;
    if (child->m_parentController && child->m_parentController != this)
        child->m_parentController->removeChildViewController(child);
    child->m_parentController = this;
    m_children.append(child);
    connect(child, &BRWViewController::contentChanged, this, &BRWViewController::contentChanged);
}

void BRWViewController::removeChildViewController(BRWViewController *child)
{
    if (!child)
        return;
    m_children.removeAll(child);
    m_children.removeAll(nullptr);
    disconnect(child, &BRWViewController::contentChanged, this, &BRWViewController::contentChanged);
    if (child->m_parentController == this)
        child->m_parentController = nullptr;
}

QList<BRWViewController *> BRWViewController::childViewControllers() const
{
    QList<BRWViewController *> list;
    for (const auto &child : m_children)
        if (child)
            list.append(child);
    return list;
}

void BRWViewController::release(BRWViewController *controller)
{
    if (!controller)
        return;
    controller->hide();
    controller->setParent(nullptr);
    controller->deleteLater();
}

void BRWViewController::removeObservations()
{
    endObservations();
}

void BRWViewController::endObservations()
{
    for (BRWViewController *child : childViewControllers())
        child->removeObservations();
}
