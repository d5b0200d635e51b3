// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/BRWWebPage.h"

#include "kit/Workspace.h"
#include "platform/WebPageProfile.h"

bool BRWWebPage::isAllowedScheme(const QString &scheme)
{
    return WebPageProfile::isAllowedScheme(scheme);
}

QWebEngineProfile *BRWWebPage::sharedProfile()
{
    return WebPageProfile::shared();
}

BRWWebPage::BRWWebPage(QObject *parent)
    : QWebEnginePage(sharedProfile(), parent)
{
}

bool BRWWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (type == NavigationTypeLinkClicked) {
        const QString scheme = url.scheme().toLower();
        if (scheme == u"http" || scheme == u"https" || scheme == u"mailto")
            Workspace::openUrl(url);
        return false;
    }
    return isMainFrame ? isAllowedScheme(url.scheme())
                       : QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}
