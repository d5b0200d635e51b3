// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/BRWDetailViewController.h"
#include "kit/BRWPageRoles.h"

#include <QPointer>

// A page that shows one child page filling it (the history and suggest-a-beer pages are shown
// this way); the print routing asks it for the page inside.
class BRWDetailContainerViewController : public BRWDetailViewController, public BRWContentHolder
{
    Q_OBJECT
public:
    explicit BRWDetailContainerViewController(
        BRWWindowController *windowController, QWidget *parent = nullptr);
    ~BRWDetailContainerViewController() override;

    BRWViewController *contentViewController() const override { return m_content; }
    void setContentViewController(BRWViewController *controller);

private:
    QWidget *m_contentView = nullptr;
    QPointer<BRWViewController> m_content;
};
