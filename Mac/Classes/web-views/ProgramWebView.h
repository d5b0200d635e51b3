// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "web/WebPageContent.h"

#include <QWebEngineView>

// The view of a page in the detail area: a BRWWebPage that accepts no drops and has no context
// menu, and the page's text as the engine is given it (a large page is served from memory while
// the view holds it).
class ProgramWebView : public QWebEngineView
{
    Q_OBJECT
public:
    explicit ProgramWebView(QWidget *parent = nullptr);

    // Loads the text with an empty base address.
    void loadHTML(const QString &html);

private:
    WebPageContent m_content;
};
