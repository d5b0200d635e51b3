// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/BRWDetailViewController.h"

class QVBoxLayout;

// The base of every page that shows rendered HTML in the detail area (the recipe viewer, the
// brew-day instructions, the no-recipe page, the suggest-a-beer page). Its web view runs no page
// scripts, loads nothing from outside and accepts no drops.
//
// The views are the web module's (WebViews), loaded with the first. The run's first web view
// starts the web engine, which holds the main thread for half a second or more (its helper
// programs start with a copy of the whole program's page tables), while neither the window nor
// Quit nor a logout's SIGTERM is answered. So that view is never made inside the work that asked
// for it: it is made on a later turn of the event loop, once the events that came meanwhile are
// answered, no import or export runs and the page is on screen. Quit hides every window before
// the program ends, so an ending program never starts the engine.
class BRWWebViewDetailViewController : public BRWDetailViewController
{
    Q_OBJECT
public:
    explicit BRWWebViewDetailViewController(BRWWindowController *windowController, QWidget *parent = nullptr);

    // The page's web view (a QWebEngineView), made at first use (so pages that never show HTML
    // never start the web engine), with the text given to loadHTML in it; null when the web module
    // cannot be loaded.
    QWidget *webView();
    // Loads the text into the view with an empty base address; the first view as above.
    void loadHTML(const QString &html);
    // The text last loaded.
    QString loadedHTML() const { return m_html; }
    // Whether the page's web view has been made.
    bool hasWebView() const { return m_webView != nullptr; }

protected:
    // Makes the web view now, or, while the engine has not started, as the first view is made.
    void prepareWebView();
    void showEvent(QShowEvent *event) override;

private:
    void makeViewLater();
    void makeViewIfFree();

    QWidget *m_webView = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QString m_html;
    // A view is to be made once the engine may start.
    bool m_viewAwaited = false;
    bool m_viewScheduled = false;
    QMetaObject::Connection m_runEnd;
};
