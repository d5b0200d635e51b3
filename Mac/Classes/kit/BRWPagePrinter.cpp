// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/BRWPagePrinter.h"

#include "kit/WebViews.h"
#include "platform/MainThreadHold.h"
#include "platform/WebEngineModule.h"

namespace
{

// The web module, with the engine started before the page is made: the first print's loading of
// the modules and the engine's start hold the main thread as one.
WebViews *loadStarted()
{
    if (WebEngineModule::isEngineStarted())
        return WebViews::load();
    const MainThreadHold hold;
    WebViews *views = WebViews::load();
    if (views)
        WebEngineModule::loadStarted();
    return views;
}

} // namespace

bool BRWPagePrinter::print(const QString &html, QWidget *parent)
{
    WebViews *views = loadStarted();
    return views && views->print(html, parent);
}

bool BRWPagePrinter::printToPdf(const QString &html, const QString &path, int loadLimitMs, int printLimitMs)
{
    WebViews *views = loadStarted();
    return views && views->printToPdf(html, path, loadLimitMs, printLimitMs);
}
