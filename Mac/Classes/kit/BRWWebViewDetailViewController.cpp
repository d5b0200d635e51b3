// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/BRWWebViewDetailViewController.h"

#include "kit/WebViews.h"
#include "platform/MainThreadHold.h"
#include "platform/OperationQueue.h"
#include "platform/WebEngineModule.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

BRWWebViewDetailViewController::BRWWebViewDetailViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWDetailViewController(windowController, parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

QWidget *BRWWebViewDetailViewController::webView()
{
    if (!m_webView) {
        m_viewAwaited = false;
        WebViews *views = WebViews::load();
        if (!views)
            return nullptr;
        m_webView = views->makeView(this);
        m_layout->addWidget(m_webView);
        if (!m_html.isEmpty())
            views->loadHTML(m_webView, m_html);
    }
    return m_webView;
}

void BRWWebViewDetailViewController::loadHTML(const QString &html)
{
    m_html = html;
    if (m_webView)
        WebViews::load()->loadHTML(m_webView, html);
    else
        prepareWebView();
}

void BRWWebViewDetailViewController::prepareWebView()
{
    if (m_webView)
        return;
    if (WebEngineModule::isEngineStarted()) {
        webView();
        return;
    }
    m_viewAwaited = true;
    makeViewLater();
}

void BRWWebViewDetailViewController::showEvent(QShowEvent *event)
{
    BRWDetailViewController::showEvent(event);
    if (m_viewAwaited)
        makeViewLater();
}

void BRWWebViewDetailViewController::makeViewLater()
{
    if (m_viewScheduled)
        return;
    m_viewScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_viewScheduled = false;
        makeViewIfFree();
    });
}

void BRWWebViewDetailViewController::makeViewIfFree()
{
    if (!m_viewAwaited || m_webView)
        return;
    if (!WebEngineModule::isEngineStarted()) {
        // A Quit or SIGTERM that came while the page was asked for is answered first; it hides
        // the page, which then waits to be shown again.
        const QPointer<BRWWebViewDetailViewController> page(this);
        QCoreApplication::processEvents();
        if (!page || !m_viewAwaited || m_webView || !isVisible())
            return;
        OperationQueue &queue = OperationQueue::mainQueue();
        if (queue.operationCount() > 0) {
            // Once the run has ended, on the turn after: the lists' reload comes first.
            if (!m_runEnd)
                m_runEnd = connect(&queue, &OperationQueue::operationCountChanged, this, [this](int count) {
                    if (count > 0)
                        return;
                    disconnect(std::exchange(m_runEnd, {}));
                    makeViewLater();
                });
            return;
        }
        // Loading the engine's modules, its start, the view's page and its first load hold the
        // main thread as one.
        const MainThreadHold hold;
        webView();
        return;
    }
    webView();
}
