// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/Charts.h"

#include "platform/ProgramModules.h"

Charts *Charts::load()
{
    static Charts *module = nullptr;
    if (!module)
        if (const auto entry
            = reinterpret_cast<Entry>(ProgramModules::entry(QString::fromLatin1(ModuleName), EntryName)))
            module = entry();
    return module;
}
