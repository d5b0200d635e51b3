// SPDX-License-Identifier: GPL-3.0-or-later
// The application's web module: what WebViews asks, answered by the program's web views and the
// page printing.
#include "kit/WebViews.h"
#include "web-views/BRWWebPage.h"
#include "web-views/PagePrinting.h"
#include "web-views/ProgramWebView.h"

namespace
{

class ZymoraWebViewsModule final : public WebViews
{
public:
    QWidget *makeView(QWidget *parent) override { return new ProgramWebView(parent); }
    void loadHTML(QWidget *view, const QString &html) override
    {
        if (auto *page = qobject_cast<ProgramWebView *>(view))
            page->loadHTML(html);
    }
    bool print(const QString &html, QWidget *parent) override { return PagePrinting::print(html, parent); }
    bool printToPdf(const QString &html, const QString &path, int loadLimitMs, int printLimitMs) override
    {
        return PagePrinting::printToPdf(html, path, loadLimitMs, printLimitMs);
    }
};

} // namespace

extern "C" Q_DECL_EXPORT WebViews *zymoraWebViews(WebViews::LinkOpener openLink)
{
    BRWWebPage::setLinkOpener(openLink);
    static ZymoraWebViewsModule module;
    return &module;
}
