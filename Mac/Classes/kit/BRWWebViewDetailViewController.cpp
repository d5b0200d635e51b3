// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/BRWWebViewDetailViewController.h"

#include "kit/BRWWebPage.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

BRWWebViewDetailViewController::BRWWebViewDetailViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWDetailViewController(windowController, parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

QWebEngineView *BRWWebViewDetailViewController::webView()
{
    if (!m_webView) {
        m_webView = new QWebEngineView(this);
        m_webView->setPage(new BRWWebPage(m_webView));
        m_webView->setAcceptDrops(false);
        m_webView->setContextMenuPolicy(Qt::NoContextMenu);
        m_layout->addWidget(m_webView);
    }
    return m_webView;
}

void BRWWebViewDetailViewController::loadHTML(const QString &html)
{
    m_html = html;
    m_content.load(webView()->page(), html);
}
