// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QUrl;
class QWidget;

// What the application asks of the web engine: the views that show its pages, and printing. They
// live in the application's web module (ZymoraWebViews, beside the framework's ZymcoreWeb, which
// it links; see ProgramModules), loaded at the first page or print, so the program's start never
// loads the engine.
class WebViews
{
public:
    static constexpr const char *ModuleName = "ZymoraWebViews";
    // The function the module exports: given the opener of clicked links, it gives its one instance.
    static constexpr const char *EntryName = "zymoraWebViews";
    using LinkOpener = bool (*)(const QUrl &);
    using Entry = WebViews *(*)(LinkOpener);

    // The module, loaded at the first call (main thread); null, with the reason logged, when it
    // cannot be.
    static WebViews *load();

    // A view of the program's pages in parent: it runs no page scripts, loads nothing from
    // outside, accepts no drops and has no context menu; a clicked web or mail link goes to the
    // desktop (Workspace).
    virtual QWidget *makeView(QWidget *parent) = 0;
    // Loads the text into a view that makeView made, with an empty base address.
    virtual void loadHTML(QWidget *view, const QString &html) = 0;
    // As BRWPagePrinter's.
    virtual bool print(const QString &html, QWidget *parent) = 0;
    virtual bool printToPdf(const QString &html, const QString &path, int loadLimitMs, int printLimitMs) = 0;

protected:
    ~WebViews() = default;
};
