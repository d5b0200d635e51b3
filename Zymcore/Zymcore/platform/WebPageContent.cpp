// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WebPageContent.h"

#include <QHash>
#include <QWebEnginePage>
#include <QWebEngineUrlScheme>

namespace
{

// The pages being served, by the number in their address. Only the main thread touches it: pages
// are loaded there and the engine asks its scheme handler there.
QHash<quint64, QByteArray> &servedPages()
{
    static QHash<quint64, QByteArray> pages;
    return pages;
}

quint64 servedNumber(const QUrl &address)
{
    if (address.scheme() != QLatin1String(WebPageContent::Scheme))
        return 0;
    bool ok = false;
    const quint64 number = address.path().toULongLong(&ok);
    return ok ? number : 0;
}

} // namespace

WebPageContent::~WebPageContent()
{
    release();
}

void WebPageContent::registerScheme()
{
    QWebEngineUrlScheme scheme(Scheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Like data: content: nothing under it is reached from outside the program, and it reaches
    // nothing but itself.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

bool WebPageContent::isSchemeRegistered()
{
    return QWebEngineUrlScheme::schemeByName(Scheme).name() == Scheme;
}

void WebPageContent::load(QWebEnginePage *page, const QString &html)
{
    release();
    QByteArray bytes = html.toUtf8();
    if (bytes.size() <= DataAddressLimit || !isSchemeRegistered()) {
        page->setContent(bytes, QStringLiteral("text/html;charset=UTF-8"), QUrl());
        return;
    }
    static quint64 last = 0;
    const quint64 number = ++last;
    servedPages().insert(number, std::move(bytes));
    m_served = QUrl(QStringLiteral("%1:%2").arg(QLatin1String(Scheme)).arg(number));
    page->load(m_served);
}

QByteArray WebPageContent::servedBytes(const QUrl &address)
{
    return servedPages().value(servedNumber(address));
}

void WebPageContent::release()
{
    if (m_served.isEmpty())
        return;
    servedPages().remove(servedNumber(m_served));
    m_served = QUrl();
}
