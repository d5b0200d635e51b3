// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/BRWDetailContainerViewController.h"

#include <QVBoxLayout>

BRWDetailContainerViewController::BRWDetailContainerViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWDetailViewController(windowController, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_contentView = new QWidget(this);
    auto *contentLayout = new QVBoxLayout(m_contentView);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    // The page takes all the height that whatever a subclass puts above or below it leaves.
    layout->addWidget(m_contentView, 1);
}

BRWDetailContainerViewController::~BRWDetailContainerViewController()
{
    removeChildViewController(m_content);
}

void BRWDetailContainerViewController::setContentViewController(BRWViewController *controller)
{
    if (m_content == controller)
        return;
    if (BRWViewController *old = m_content) {
        removeChildViewController(old);
        m_content = nullptr;
        release(old);
    }
    m_content = controller;
    if (controller) {
        m_contentView->layout()->addWidget(controller);
        controller->show();
        addChildViewController(controller);
    }
    emit contentChanged();
}
