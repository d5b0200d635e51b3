// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the framework asks of the web engine, which lives in a module of its own (ZymcoreWeb, see
// ProgramModules): nothing the program starts with links the engine, and the module is loaded at
// the first page, print or PDF export. The module registers the program's page scheme with the
// engine before it makes the engine's first object.
class WebEngineModule
{
public:
    static constexpr const char *ModuleName = "ZymcoreWeb";
    // The function the module exports, which gives its one instance.
    static constexpr const char *EntryName = "zymcoreWebEngineModule";
    using Entry = WebEngineModule *(*)();

    // The module, loaded at the first call (main thread); null, with the reason logged, when it
    // cannot be.
    static WebEngineModule *load();
    // Whether the module has started the web engine (made its page profile) in this run; loads
    // nothing.
    static bool isEngineStarted();
    // The module with the engine started (main thread). The first call's loading of the module and
    // the engine's start hold the main thread as one (MainThreadHold), so a quit signal is answered
    // from the module's loading on.
    static WebEngineModule *loadStarted();

    // Lays the page out off screen and prints it to a PDF file; true when the file was written.
    virtual bool printToPdf(const QString &html, const QString &path, int loadLimitMs, int printLimitMs) = 0;
    // Whether the engine has been started.
    virtual bool engineStarted() const = 0;
    // Starts the engine unless it has started.
    virtual void startEngine() = 0;

protected:
    ~WebEngineModule() = default;
};
