// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/WebPageProfile.h"

#include "platform/MainThreadHold.h"
#include "web/WebPageContent.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>

namespace
{

class PageRequestGuard final : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (!WebPageProfile::isAllowedScheme(info.requestUrl().scheme()))
            info.block(true);
    }
};

// Serves the pages too large for a data: address from memory while their page holds them.
class PageSchemeHandler final : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const QByteArray bytes = WebPageContent::servedBytes(job->requestUrl());
        if (bytes.isEmpty()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto *buffer = new QBuffer(job);
        buffer->setData(bytes);
        job->reply(QByteArrayLiteral("text/html;charset=UTF-8"), buffer);
    }
};

bool &profileMade()
{
    static bool made = false;
    return made;
}

} // namespace

bool WebPageProfile::isAllowedScheme(const QString &scheme)
{
    const QString lower = scheme.toLower();
    return lower == u"data" || lower == u"qrc" || lower == u"about" || lower == u"blob"
        || lower == QLatin1String(WebPageContent::Scheme);
}

QWebEngineProfile *WebPageProfile::shared()
{
    static QWebEngineProfile *profile = [] {
        // The engine starts with its first profile.
        const MainThreadHold hold;
        // The engine takes its schemes only before its first object.
        WebPageContent::registerScheme();
        // No storage name: an off-the-record profile. It lives as long as the application.
        auto *p = new QWebEngineProfile(QCoreApplication::instance());
        p->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        p->setUrlRequestInterceptor(new PageRequestGuard(p));
        if (WebPageContent::isSchemeRegistered())
            p->installUrlSchemeHandler(WebPageContent::Scheme, new PageSchemeHandler(p));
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
    profileMade() = true;
    return profile;
}

bool WebPageProfile::isMade()
{
    return profileMade();
}
