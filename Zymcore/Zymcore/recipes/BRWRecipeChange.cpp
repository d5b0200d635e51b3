// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWRecipeChange.h"

#include "platform/UndoManager.h"
#include "recipes/BRWRecipeServices.h"
#include "store/BRWCoreDataModel.h"

BRWRecipeChange::BRWRecipeChange(const QString &actionName)
    : m_actionName(actionName)
    , m_undo(BRWCoreDataModel::sharedInstance().undoManager())
{
    if (m_undo)
        m_undo->beginUndoGrouping();
}

BRWRecipeChange::~BRWRecipeChange()
{
    if (m_undo) {
        m_undo->setActionName(BRWRecipeServices::localized(m_actionName));
        m_undo->endUndoGrouping();
    }
    BRWCoreDataModel::sharedInstance().save();
}

StoreContext *BRWRecipeChange::mainContext()
{
    return BRWCoreDataModel::sharedInstance().mainObjectContext();
}
