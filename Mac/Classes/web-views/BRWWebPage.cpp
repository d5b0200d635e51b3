// SPDX-License-Identifier: GPL-3.0-or-later
#include "web-views/BRWWebPage.h"

#include "web/WebPageProfile.h"

namespace
{

BRWWebPage::LinkOpener &linkOpener()
{
    static BRWWebPage::LinkOpener opener = nullptr;
    return opener;
}

} // namespace

bool BRWWebPage::isAllowedScheme(const QString &scheme)
{
    return WebPageProfile::isAllowedScheme(scheme);
}

QWebEngineProfile *BRWWebPage::sharedProfile()
{
    return WebPageProfile::shared();
}

void BRWWebPage::setLinkOpener(LinkOpener opener)
{
    linkOpener() = opener;
}

BRWWebPage::BRWWebPage(QObject *parent)
    : QWebEnginePage(sharedProfile(), parent)
{
}

bool BRWWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (type == NavigationTypeLinkClicked) {
        const QString scheme = url.scheme().toLower();
        if ((scheme == u"http" || scheme == u"https" || scheme == u"mailto") && linkOpener())
            linkOpener()(url);
        return false;
    }
    return isMainFrame ? isAllowedScheme(url.scheme())
                       : QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}
