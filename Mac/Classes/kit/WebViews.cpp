// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/WebViews.h"

#include "kit/Workspace.h"
#include "platform/ProgramModules.h"

WebViews *WebViews::load()
{
    static WebViews *module = nullptr;
    if (!module)
        if (const auto entry
            = reinterpret_cast<Entry>(ProgramModules::entry(QString::fromLatin1(ModuleName), EntryName)))
            module = entry(&Workspace::openUrl);
    return module;
}
