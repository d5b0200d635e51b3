// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/UndoManager.h"

#include <QString>

// One named undo group around a change made for the user, closed when it goes out of scope (also
// when the change throws). Without an undo manager it does nothing.
class BRWUndoGroup
{
public:
    explicit BRWUndoGroup(UndoManager *undo)
        : m_undo(undo)
    {
        if (m_undo)
            m_undo->beginUndoGrouping();
    }
    ~BRWUndoGroup()
    {
        if (m_undo)
            m_undo->endUndoGrouping();
    }
    BRWUndoGroup(const BRWUndoGroup &) = delete;
    BRWUndoGroup &operator=(const BRWUndoGroup &) = delete;

    void setActionName(const QString &name)
    {
        if (m_undo)
            m_undo->setActionName(name);
    }

private:
    UndoManager *m_undo;
};
