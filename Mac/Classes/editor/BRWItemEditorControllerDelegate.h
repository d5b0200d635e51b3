// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// How an editor cell tells the recipe editor that it changed the shared recipe or batch dictionary
// in place. The editor recalculates, refreshes every cell and stores the item; the key names what
// changed ("" when several values changed at once) and, like the cell's title, is informative only.
class BRWItemEditorControllerDelegate
{
public:
    virtual ~BRWItemEditorControllerDelegate() = default;
    virtual void valueChangedForKey(const QString &key, const QString &cellTitle) = 0;
};
