// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWSyncServerDelegate.h"

#include "sync/SyncVocabulary.h"

Value BRWSyncServerDelegate::dateLastSyncWithPartner(const Value &)
{
    return SyncVocabulary::distantPast();
}
