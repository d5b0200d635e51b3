// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/Value.h"

class BRWSyncDataStore;

// The recipes, batches and pictures of an exchange as they travel, read from and written to one
// store, with no connection involved. An item is named by a list item {"Type", "UUID"}: type 0 a
// recipe, 1 a batch, 2 a picture. What comes from the partner is checked before anything is
// written: identities name records and picture files here, so only canonical UUID text is taken,
// one identity names one kind of record, a picture must read as an image and a record must carry
// its modification date.
class BRWSyncItems
{
public:
    explicit BRWSyncItems(BRWSyncDataStore &store)
        : m_store(store)
    {
    }

    // The item as it travels, with its "Type"; null when the list item is malformed or this
    // store does not have it (a picture needs both its sizes).
    Value payloadForItem(const Value &item) const;
    // Takes a pushed or pulled item into the store; the reason it was refused (nothing written),
    // or empty when it was taken.
    QString storeItem(const Value &payload);
    // The identity already names a record of another kind than type (any kind for a type
    // outside 0...2).
    bool refusedAsAnotherKind(int type, const QString &uuid) const;
    // Removes every item the list names; malformed entries and other types change nothing.
    void deleteItems(const Value &filesToDelete);

private:
    BRWSyncDataStore &m_store;
};
