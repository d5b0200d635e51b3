// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

// Stores a library item as an editor shows it, after the editor's change to it: over the one
// stored item of the entity class that has its "UUID", as one undo step of that name. False,
// storing nothing, when not exactly one stored item has it (removed or doubled elsewhere). The
// caller saves.
class StoreAsShown
{
public:
    StoreAsShown() = delete;

    static bool store(const QString &entityClass, const Value &item, const QString &actionName);
};
