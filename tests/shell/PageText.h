// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/TestSupport.h"

#include <QString>
#include <QWebEnginePage>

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
