// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/TestSupport.h"

#include <QString>
#include <QWebEnginePage>
#include <QWebEngineView>

// The text the page shows, without the space around it, once the engine has told it; empty when
// it has not within 20 s.
inline QString pageText(QWebEnginePage *page)
{
    QString text;
    bool done = false;
    page->toPlainText([&](const QString &t) {
        text = t;
        done = true;
    });
    TestSupport::waitFor([&] { return done; }, 20000);
    return text.trimmed();
}

// The same for the view of a detail page (a QWebEngineView of the web module); empty without one.
inline QString pageText(QWidget *view)
{
    auto *web = qobject_cast<QWebEngineView *>(view);
    return web ? pageText(web->page()) : QString();
}
