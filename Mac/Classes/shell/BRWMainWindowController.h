// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/BRWDetailViewController.h"
#include "kit/BRWWindowController.h"
#include "shell/BRWMasterViewControllerDelegate.h"

#include <QPointer>

class QSplitter;
class ProgramStore;
class UndoManager;

// The one main window: the source list on the left, the detail area on the right that shows
// exactly one page at a time. The source list hands it each page it composes; a page of exactly
// the class already shown is not swapped, so the page on screen stays and is only reconfigured.
// Undo and redo in this window act on the store's undo manager.
class BRWMainWindowController : public BRWWindowController, public BRWMasterViewControllerDelegate
{
    Q_OBJECT
public:
    explicit BRWMainWindowController(ProgramStore &store, QWidget *parent = nullptr);
    ~BRWMainWindowController() override;

    QSplitter *splitView() const { return m_splitView; }

    // Places the source list in the left pane; the window owns it from then on.
    void setMasterViewController(BRWViewController *controller);
    BRWDetailViewController *currentDetailViewController() const { return m_currentDetail; }

    BRWDetailViewController *masterViewDidSelectDetailViewController(
        BRWDetailViewController *controller, const Value &info) override;

    // The undo manager of the store's main context.
    UndoManager *undoManager() const;

signals:
    // The page shown, or a page inside it, changed: what Print acts on may be different now.
    void detailContentChanged();

private:
    void watchContentChanges(BRWDetailViewController *controller);

    ProgramStore &m_store;
    QSplitter *m_splitView = nullptr;
    QWidget *m_masterView = nullptr;
    QWidget *m_detailView = nullptr;
    QPointer<BRWViewController> m_masterViewController;
    QPointer<BRWDetailViewController> m_currentDetail;
};
