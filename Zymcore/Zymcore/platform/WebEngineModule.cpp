// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WebEngineModule.h"

#include "platform/MainThreadHold.h"
#include "platform/ProgramModules.h"

namespace
{

WebEngineModule *&loadedModule()
{
    static WebEngineModule *module = nullptr;
    return module;
}

} // namespace

WebEngineModule *WebEngineModule::load()
{
    WebEngineModule *&module = loadedModule();
    if (!module)
        if (const auto entry
            = reinterpret_cast<Entry>(ProgramModules::entry(QString::fromLatin1(ModuleName), EntryName)))
            module = entry();
    return module;
}

bool WebEngineModule::isEngineStarted()
{
    // The module may have come in with the application's own web module, which links it.
    WebEngineModule *&module = loadedModule();
    if (!module)
        if (const auto entry = reinterpret_cast<Entry>(
                ProgramModules::loadedEntry(QString::fromLatin1(ModuleName), EntryName)))
            module = entry();
    return module && module->engineStarted();
}

WebEngineModule *WebEngineModule::loadStarted()
{
    if (isEngineStarted())
        return load();
    const MainThreadHold hold;
    WebEngineModule *module = load();
    if (module)
        module->startEngine();
    return module;
}
