// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWebEnginePage>

class QWebEngineProfile;

// The web pages that show the program's rendered HTML. A page built from stored data runs no page
// scripts and reaches nothing outside itself: its profile is in memory only and a request guard
// refuses every address but the page's own content (data:, qrc:, about:, blob:). A link clicked in
// a page opens in the desktop's browser; the page itself never navigates away.
class BRWWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    using LinkOpener = bool (*)(const QUrl &);

    explicit BRWWebPage(QObject *parent = nullptr);

    // The profile every program page shares.
    static QWebEngineProfile *sharedProfile();
    // The schemes a page may load.
    static bool isAllowedScheme(const QString &scheme);
    // What opens a clicked web or mail link (the desktop's handler, given by the application as it
    // loads the module); without one such a click does nothing.
    static void setLinkOpener(LinkOpener opener);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
};
