// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/BRWWindowController.h"

#include <QList>
#include <QPointer>
#include <QWidget>

// A node of the program's view-controller tree: a page or list that knows the window controller
// it belongs to and the child controllers placed inside it. In Qt the controller is its own view.
// A controller let go of with release() is deleted at the next turn of the event loop.
class BRWViewController : public QWidget
{
    Q_OBJECT
public:
    explicit BRWViewController(BRWWindowController *windowController, QWidget *parent = nullptr);
    ~BRWViewController() override;

    BRWWindowController *windowController() const { return m_windowController; }
    void setWindowController(BRWWindowController *windowController) { m_windowController = windowController; }
    QWidget *view() { return this; }

    void addChildViewController(BRWViewController *child);
    // Takes the child out of the tree; its view stays where it is.
    void removeChildViewController(BRWViewController *child);
    QList<BRWViewController *> childViewControllers() const;

    // Takes the controller's view out of its superview and lets it go.
    static void release(BRWViewController *controller);

    // Ends this controller's observations; the default passes the call on to every child.
    virtual void removeObservations();

signals:
    // What this page shows inside itself changed (a child was swapped); passed up to the parent,
    // so the main window can tell its menus that the print target may be different.
    void contentChanged();

protected:
    // The tree's end of observation: removeObservations() of every child.
    void endObservations();

private:
    QPointer<BRWWindowController> m_windowController;
    QPointer<BRWViewController> m_parentController;
    QList<QPointer<BRWViewController>> m_children;
};
