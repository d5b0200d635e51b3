// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/BRWMainWindowController.h"

#include "kit/BRWDetailViewController.h"
#include "kit/ProgramStore.h"
#include "kit/WindowAdditions.h"
#include "kit/WindowFrames.h"

#include <QSplitter>
#include <QVBoxLayout>

#include <typeinfo>

namespace
{

QWidget *makePane(QWidget *parent)
{
    auto *pane = new QWidget(parent);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return pane;
}

} // namespace

BRWMainWindowController::BRWMainWindowController(ProgramStore &store, QWidget *parent)
    : BRWWindowController(parent)
    , m_store(store)
{
    setWindowTitle(QStringLiteral("Zymora"));
    setObjectName(QStringLiteral("MainWindow"));
    m_splitView = new QSplitter(Qt::Horizontal, this);
    m_splitView->setChildrenCollapsible(false);
    m_masterView = makePane(m_splitView);
    m_masterView->setMinimumWidth(180);
    m_detailView = makePane(m_splitView);
    m_splitView->addWidget(m_masterView);
    m_splitView->addWidget(m_detailView);
    m_splitView->setStretchFactor(0, 0);
    m_splitView->setStretchFactor(1, 1);
    m_splitView->setSizes({ 220, 980 });
    setCentralWidget(m_splitView);
    resize(1200, 780);
    WindowFrames::remember(this, objectName());
    WindowFrames::remember(m_splitView, objectName());
    WindowAdditions::setMainWindow(this);
}

BRWMainWindowController::~BRWMainWindowController()
{
    // The page stores what is typed in it while the whole window is still there, and then stops
    // listening, before any part of the window is taken down.
    if (m_currentDetail)
        m_currentDetail->removeObservations();
    removeViewController(m_masterViewController);
}

void BRWMainWindowController::setMasterViewController(BRWViewController *controller)
{
    if (m_masterViewController == controller)
        return;
    if (BRWViewController *old = m_masterViewController) {
        removeViewController(old);
        BRWViewController::release(old);
    }
    m_masterViewController = controller;
    if (controller) {
        m_masterView->layout()->addWidget(controller);
        controller->show();
        addViewController(controller);
    }
}

BRWDetailViewController *BRWMainWindowController::masterViewDidSelectDetailViewController(
    BRWDetailViewController *controller, const Value &)
{
    BRWDetailViewController *current = m_currentDetail;
    if (controller && current && controller != current && typeid(*controller) == typeid(*current)) {
        controller->deleteLater();
        return current;
    }
    if (controller == current)
        return current;
    if (current) {
        disconnect(current, &BRWViewController::contentChanged, this,
            &BRWMainWindowController::detailContentChanged);
        removeViewController(current);
        m_currentDetail = nullptr;
        // The outgoing page and its panes stop listening now, not when the deletion comes round.
        current->removeObservations();
        BRWViewController::release(current);
    }
    m_currentDetail = controller;
    if (controller) {
        m_detailView->layout()->addWidget(controller);
        controller->show();
        addViewController(controller);
        watchContentChanges(controller);
    }
    emit detailContentChanged();
    return controller;
}

void BRWMainWindowController::watchContentChanges(BRWDetailViewController *controller)
{
    connect(controller, &BRWViewController::contentChanged, this,
        &BRWMainWindowController::detailContentChanged, Qt::UniqueConnection);
}

UndoManager *BRWMainWindowController::undoManager() const
{
    return m_store.undoManager();
}
