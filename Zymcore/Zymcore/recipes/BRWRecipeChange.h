// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/StoreContext.h"

#include <QString>

class UndoManager;

// One change of the recipe library made for the user: an undo group on the main context's undo
// manager, named with the localized action name when it ends, then a save of the store.
class BRWRecipeChange
{
public:
    explicit BRWRecipeChange(const QString &actionName);
    ~BRWRecipeChange();
    BRWRecipeChange(const BRWRecipeChange &) = delete;
    BRWRecipeChange &operator=(const BRWRecipeChange &) = delete;

    static StoreContext *mainContext();

private:
    QString m_actionName;
    UndoManager *m_undo = nullptr;
};
