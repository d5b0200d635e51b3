// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

class QWebEnginePage;

// The HTML of one page as the web engine is given it. The engine takes a page's text directly only
// as an address (data:), refuses addresses over 2 MB, and is slow with one of hundreds of
// kilobytes; a larger page (a report of thousands of recipes) is served from memory instead, under
// the program's own scheme "zymora-page", for as long as this holds it: loading other content or
// letting this go gives its bytes back.
//
// The scheme is registered with the web engine by registerScheme(), which WebPageProfile calls
// before it makes the engine's first object (the engine takes no scheme after that); without it a
// large page is given as a data: address all the same (and shows nothing).
class WebPageContent
{
public:
    static constexpr const char *Scheme = "zymora-page";
    // The largest page given as a data: address (its UTF-8 bytes). The address is the text in base
    // 64 and is made and read whole before anything is drawn: the suggest-a-beer report of 5,000
    // recipes (350 KB) first showed 0.44 s after the page was asked for given so, 0.15 s served,
    // the window busy 145 ms instead of 46.
    static constexpr qsizetype DataAddressLimit = 64'000;

    WebPageContent() = default;
    ~WebPageContent();
    WebPageContent(const WebPageContent &) = delete;
    WebPageContent &operator=(const WebPageContent &) = delete;

    static void registerScheme();
    static bool isSchemeRegistered();

    // Loads the text into the page with an empty base address.
    void load(QWebEnginePage *page, const QString &html);
    // The bytes served at an address (empty when none are held there). Main thread.
    static QByteArray servedBytes(const QUrl &address);
    // The text as the engine is given it: UTF-8, as QString::toUtf8() makes it; a page of
    // megabytes is encoded in slices on the worker threads at once.
    static QByteArray utf8Of(const QString &html);

private:
    void release();

    QUrl m_served;
};
