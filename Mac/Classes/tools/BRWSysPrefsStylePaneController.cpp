// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/BRWSysPrefsStylePaneController.h"

#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "kit/WindowFrames.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QPropertyAnimation>
#include <QSizePolicy>
#include <QStyle>
#include <QToolBar>

const QString BRWSysPrefsStylePaneController::FlexibleSpace = QStringLiteral("FlexibleSpace");
const QString BRWSysPrefsStylePaneController::Space = QStringLiteral("Space");

namespace
{
struct ToolbarItem {
    const char *identifier;
    const char *toolTip;
    const char *image;
    QStyle::StandardPixmap fallback;
};
constexpr ToolbarItem ToolbarItems[] = {
    { "Show All", "Show all the available calculators", "Home", QStyle::SP_DirHomeIcon },
    { "Back", "Show the previous calulator", "ArrowLeft", QStyle::SP_ArrowLeft },
    { "Forward", "Show the next calulator", "ArrowRight", QStyle::SP_ArrowRight },
};

QIcon toolbarIcon(const ToolbarItem &item)
{
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(item.image));
    return themed.isNull() ? QApplication::style()->standardIcon(item.fallback) : themed;
}

QWidget *spacer(bool flexible)
{
    auto *widget = new QWidget;
    if (flexible)
        widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    else
        widget->setFixedWidth(12);
    return widget;
}
} // namespace

BRWSysPrefsStylePaneController::BRWSysPrefsStylePaneController(QMainWindow *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
    m_shelf = new QWidget;
    m_shelf->hide();
    m_toolbar = new QToolBar;
    m_toolbar->setObjectName(QStringLiteral("sysPrefsToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const QString &identifier : toolbarDefaultItemIdentifiers()) {
        if (identifier == FlexibleSpace || identifier == Space)
            m_toolbar->addWidget(spacer(identifier == FlexibleSpace));
        else
            m_toolbar->addAction(toolbarItemForItemIdentifier(identifier));
    }
    if (m_window)
        m_window->addToolBar(Qt::TopToolBarArea, m_toolbar);
}

BRWSysPrefsStylePaneController::~BRWSysPrefsStylePaneController()
{
    delete m_shelf;
}

QStringList BRWSysPrefsStylePaneController::toolbarDefaultItemIdentifiers()
{
    return { FlexibleSpace, QStringLiteral("Show All"), Space, QStringLiteral("Back"),
        QStringLiteral("Forward"), FlexibleSpace };
}

QAction *BRWSysPrefsStylePaneController::toolbarItemForItemIdentifier(const QString &identifier)
{
    auto *action = new QAction(this);
    action->setObjectName(identifier);
    action->setData(identifier);
    for (const ToolbarItem &item : ToolbarItems) {
        if (identifier != QLatin1String(item.identifier))
            continue;
        action->setText(Localized_String(identifier));
        action->setToolTip(Localized_String(QString::fromLatin1(item.toolTip)));
        action->setIcon(toolbarIcon(item));
        if (identifier == QLatin1String("Show All"))
            connect(action, &QAction::triggered, this, &BRWSysPrefsStylePaneController::toolbarShowAll);
        else if (identifier == QLatin1String("Back"))
            connect(action, &QAction::triggered, this, &BRWSysPrefsStylePaneController::toolbarGoBack);
        else
            connect(action, &QAction::triggered, this, &BRWSysPrefsStylePaneController::toolbarGoForward);
    }
    return action;
}

void BRWSysPrefsStylePaneController::addView(const BRWAuxilliaryViewItem &item)
{
    m_views.append(item);
}

void BRWSysPrefsStylePaneController::selectViewWithTitle(const QString &title)
{
    if (m_views.isEmpty())
        return;
    if (title.isNull()) {
        selectViewAtIndex(0);
        return;
    }
    for (int i = 0; i < m_views.size(); ++i) {
        if (NSStringExtensions::isEqualTo(m_views.at(i).title(), title)) {
            selectViewAtIndex(static_cast<quint64>(i));
            return;
        }
    }
}

void BRWSysPrefsStylePaneController::selectViewAtIndex(quint64 index)
{
    if (index >= static_cast<quint64>(m_views.size()) || !m_window)
        return;
    const BRWAuxilliaryViewItem item = m_views.at(static_cast<qsizetype>(index));
    if (m_delegate)
        m_delegate->willChangeSelectedViewWithTitle(item.title());

    // An empty stand-in fills the content while the window resizes, so the old page is not drawn.
    QWidget *old = m_window->centralWidget();
    const QSize contentSize = old ? old->size() : QSize(0, 0);
    if (old) {
        m_window->takeCentralWidget();
        old->setParent(m_shelf);
        old->hide();
    }
    auto *standIn = new QWidget;
    standIn->resize(contentSize);
    m_window->setCentralWidget(standIn);

    QWidget *page = item.view();
    const QSize pageSize = page ? page->size().expandedTo(page->minimumSizeHint()) : QSize(0, 0);
    const QRect frame = m_window->geometry();
    // The title area is the window manager's; what the window adds to its page is the toolbar.
    const int chrome = m_window->isVisible() && old ? frame.height() - contentSize.height()
                                                    : m_toolbar->sizeHint().height();
    // The top edge stays, unless the page would run past the screen's right or bottom edge: then
    // the window moves back onto the screen (and is made smaller only where the screen is).
    QRect target(frame.x(), frame.y(), pageSize.width(), pageSize.height() + chrome);
    if (const QRect fitted = WindowFrames::onScreen(target, m_window);
        fitted.right() < target.right() || fitted.bottom() < target.bottom())
        target = fitted;
    if (m_window->isVisible()) {
        auto *animation = new QPropertyAnimation(m_window, "geometry", m_window);
        animation->setDuration(150);
        animation->setEndValue(target);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        m_window->setGeometry(target);
    }

    delete m_window->takeCentralWidget();
    if (page) {
        page->resize(pageSize);
        m_window->setCentralWidget(page);
        page->show();
    }
    m_window->setWindowTitle(item.title());
    m_currentViewIndex = static_cast<qint64>(index);
}

void BRWSysPrefsStylePaneController::toolbarShowAll()
{
    if (m_views.size() < 2 || m_currentViewIndex < 0)
        return;
    selectViewAtIndex(0);
}

void BRWSysPrefsStylePaneController::toolbarGoBack()
{
    const qint64 n = m_views.size();
    if (n < 2 || m_currentViewIndex < 0)
        return;
    // On the start page this asks for index -1, which as an unsigned index selects nothing.
    selectViewAtIndex(static_cast<quint64>(m_currentViewIndex == 1 ? n - 1 : m_currentViewIndex - 1));
}

void BRWSysPrefsStylePaneController::toolbarGoForward()
{
    const qint64 n = m_views.size();
    if (n < 2 || m_currentViewIndex < 1)
        return;
    selectViewAtIndex(static_cast<quint64>(m_currentViewIndex == n - 1 ? 1 : m_currentViewIndex + 1));
}
