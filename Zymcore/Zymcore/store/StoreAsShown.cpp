// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/StoreAsShown.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/StoreContext.h"
#include "store/BRWEntity.h"
#include "store/BRWUndoGroup.h"
#include "store/EasyFetching.h"

// Writes an edited item over its single stored match. The undo group opens before the update and
// closes on return, so the change and its action name fall into the same group.
bool StoreAsShown::store(const QString &entityClass, const Value &item, const QString &actionName)
{
    const auto matches
        = EasyFetching::objectsMatchingKey(entityClass, QStringLiteral("uuid"), item[BRWRecordKeys::UUID]);
    if (matches.size() != 1)
        return false;
    BRWUndoGroup group(matches.front()->context()->undoManager());
    matches.front()->updateWithDictionaryRepresentation(item);
    group.setActionName(actionName);
    return true;
}
