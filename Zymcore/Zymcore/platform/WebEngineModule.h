// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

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

    // The engine's files (its library, its resources and the helper program it starts) are read
    // into the system's memory aside, once the window has settled: the first page's start, which
    // holds the main thread, then finds them there instead of on the disk. After a boot or a fresh
    // install, that reading was most of a start of a second and more, in which neither the window
    // nor Quit is answered. Returns at once; files the system holds already cost nothing.
    static void readFilesAhead();
    // Those files, the ones that exist (tests).
    static QStringList engineFiles();
    // Reads the files into the system's memory, on a worker thread, from which it returns at once.
    static void readAhead(const QStringList &paths);

    // Lays the page out off screen and prints it to a PDF file; true when the file was written.
    virtual bool printToPdf(const QString &html, const QString &path, int loadLimitMs, int printLimitMs) = 0;
    // Whether the engine has been started.
    virtual bool engineStarted() const = 0;
    // Starts the engine unless it has started.
    virtual void startEngine() = 0;

protected:
    ~WebEngineModule() = default;
};
