// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/BRWAuxilliaryViewItem.h"

#include <QList>
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QAction;
class QToolBar;

// Told before every page change, a re-selection of the page shown included.
class BRWSysPrefsStylePaneControllerViewManagerDelegate
{
public:
    virtual ~BRWSysPrefsStylePaneControllerViewManagerDelegate() = default;
    virtual void willChangeSelectedViewWithTitle(const QString &title) = 0;
};

// A reusable page manager in the manner of a preferences window: a list of pages of which one
// fills the window's content at a time, and a toolbar that returns to the first page ("Show All")
// or steps through the others, wrapping round and never landing on the first. The window takes
// each page's size while its top edge stays put, and its title is the page's title.
class BRWSysPrefsStylePaneController : public QObject
{
    Q_OBJECT
public:
    explicit BRWSysPrefsStylePaneController(QMainWindow *window, QObject *parent = nullptr);
    ~BRWSysPrefsStylePaneController() override;

    void addView(const BRWAuxilliaryViewItem &item);
    const QList<BRWAuxilliaryViewItem> &views() const { return m_views; }

    void selectViewWithTitle(const QString &title);
    void selectViewAtIndex(quint64 index);

    void toolbarShowAll();
    void toolbarGoBack();
    void toolbarGoForward();

    static QStringList toolbarDefaultItemIdentifiers();
    QAction *toolbarItemForItemIdentifier(const QString &identifier);
    QToolBar *toolbar() const { return m_toolbar; }

    qint64 currentViewIndex() const { return m_currentViewIndex; }
    void setViewManagerDelegate(BRWSysPrefsStylePaneControllerViewManagerDelegate *delegate)
    {
        m_delegate = delegate;
    }
    QMainWindow *window() const { return m_window; }

    // Views that have left the window are kept here, hidden, until they are shown again.
    QWidget *shelf() const { return m_shelf; }

    static const QString FlexibleSpace;
    static const QString Space;

private:
    QPointer<QMainWindow> m_window;
    QList<BRWAuxilliaryViewItem> m_views;
    qint64 m_currentViewIndex = -1;
    BRWSysPrefsStylePaneControllerViewManagerDelegate *m_delegate = nullptr;
    QToolBar *m_toolbar = nullptr;
    QWidget *m_shelf = nullptr;
};
