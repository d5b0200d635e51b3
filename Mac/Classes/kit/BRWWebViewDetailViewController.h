// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/BRWDetailViewController.h"
#include "platform/WebPageContent.h"

class QVBoxLayout;
class QWebEngineView;

// The base of every page that shows rendered HTML in the detail area (the recipe viewer, the
// brew-day instructions, the no-recipe page, the suggest-a-beer page). Its web view runs no page
// scripts, loads nothing from outside and accepts no drops.
class BRWWebViewDetailViewController : public BRWDetailViewController
{
    Q_OBJECT
public:
    explicit BRWWebViewDetailViewController(BRWWindowController *windowController, QWidget *parent = nullptr);

    // The page's web view, made at first use (so pages that never show HTML never start the web
    // engine).
    QWebEngineView *webView();
    // Loads the text into the view with an empty base address.
    void loadHTML(const QString &html);
    // The text last loaded.
    QString loadedHTML() const { return m_html; }

private:
    QWebEngineView *m_webView = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QString m_html;
    WebPageContent m_content;
};
