// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

// One entry of the recently-opened list: a recipe or batch by identity and title, and when it was
// opened. Kept in "History.plist" beside the store as {"UUID", "NAME", "DATE", "ISBATCH"}.
class BRWHistoryItem
{
public:
    static BRWHistoryItem historyItemWithUUID(
        const QString &uuid, const QString &name, const Value &dateAccessed, bool isBatch);
    static BRWHistoryItem historyItemWithDictionary(const Value &entry);
    Value historyItemAsDictionary() const;
    QString description() const;

    QString uuid;
    QString name;
    Value dateAccessed; // a date, or null
    bool isBatch = false;
};
