// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/BRWWebPages.h"

#include "shell/Workspace.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

namespace
{

class PageRequestGuard final : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (!BRWWebPage::isAllowedScheme(info.requestUrl().scheme()))
            info.block(true);
    }
};

} // namespace

bool BRWWebPage::isAllowedScheme(const QString &scheme)
{
    const QString lower = scheme.toLower();
    return lower == u"data" || lower == u"qrc" || lower == u"about" || lower == u"blob";
}

QWebEngineProfile *BRWWebPage::sharedProfile()
{
    static QWebEngineProfile *profile = [] {
        // No storage name: an off-the-record profile that keeps nothing on disk.
        auto *p = new QWebEngineProfile(qApp);
        p->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        p->setUrlRequestInterceptor(new PageRequestGuard(p));
        QWebEngineSettings *settings = p->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
        settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
        settings->setAttribute(QWebEngineSettings::PrintElementBackgrounds, true);
        return p;
    }();
    return profile;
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
