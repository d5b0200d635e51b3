// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/StoreContext.h"

#include <map>
#include <memory>
#include <unordered_map>

// What a context keeps for one entity: the identity map of the objects it has handed out and the
// unsaved inserts, changes and deletes, each ordered by identity so saves write in a stable order.
struct StoreContext::Table {
    const StoreEntity *entity = nullptr;
    int index = 0;
    QString quotedName;
    QString columns; // "_id", the attributes, the to-one links
    QString fetchedColumns; // the same without the attributes loaded on demand
    quint64 onDemand = 0; // bit i: attribute i is loaded on demand
    std::vector<int> links; // relationship indexes of the to-one links, in column order
    std::unordered_map<qint64, std::shared_ptr<StoreObject>> objects;
    std::map<qint64, StoreObject *> inserted;
    std::map<qint64, StoreObject *> updated;
    std::map<qint64, StoreObject *> deleted;
    qint64 nextID = 0; // at least the file's highest identity plus one, asked at each insert
    // Every stored row has an object here (a writing context has read the whole table once; as
    // the only writer it learns of every later row itself), so fetches need not read rows again.
    bool complete = false;
    // The unsaved (inserted or updated) objects by the text of one attribute or by the parent one
    // to-one link names, each built when a fetch or a list of children first asks and kept as
    // objects change until the next save or rollback: a look-up among thousands of unsaved
    // objects (a sync that brings a whole collection) need not walk them all. An entry may be
    // stale (the object changed again, was deleted or saved); whoever reads checks the object.
    std::unordered_map<int, std::unordered_multimap<QString, StoreObject *>> pendingByText;
    std::unordered_map<int, std::unordered_multimap<qint64, StoreObject *>> pendingByLink;
};
