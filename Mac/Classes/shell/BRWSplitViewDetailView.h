// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/BRWDetailViewController.h"

#include <QPointer>

class QSplitter;

// A page of two panes: a list on the left beside its editor, or the recipe browser beside the
// recipe and batch container. It owns both children; setting a side to the page it already shows
// changes nothing.
class BRWSplitViewDetailView : public BRWDetailViewController
{
    Q_OBJECT
public:
    explicit BRWSplitViewDetailView(BRWWindowController *windowController, QWidget *parent = nullptr);
    ~BRWSplitViewDetailView() override;

    QSplitter *splitView() const { return m_splitView; }

    BRWViewController *leftViewController() const { return m_left; }
    BRWViewController *rightViewController() const { return m_right; }
    void setLeftViewController(BRWViewController *controller);
    void setRightViewController(BRWViewController *controller);

    // Places the controller's view in the container, filling it, and makes it a child.
    void insertViewController(BRWViewController *controller, QWidget *containerView);

private:
    void replace(QPointer<BRWViewController> &side, BRWViewController *controller, QWidget *container);

    QSplitter *m_splitView = nullptr;
    QWidget *m_leftContainer = nullptr;
    QWidget *m_rightContainer = nullptr;
    QPointer<BRWViewController> m_left;
    QPointer<BRWViewController> m_right;
};
