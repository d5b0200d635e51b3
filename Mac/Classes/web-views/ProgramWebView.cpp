// SPDX-License-Identifier: GPL-3.0-or-later
#include "web-views/ProgramWebView.h"

#include "web-views/BRWWebPage.h"

ProgramWebView::ProgramWebView(QWidget *parent)
    : QWebEngineView(parent)
{
    setPage(new BRWWebPage(this));
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void ProgramWebView::loadHTML(const QString &html)
{
    m_content.load(page(), html);
}
