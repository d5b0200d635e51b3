// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/StorePredicate.h"
#include "platform/Value.h"

#include <QString>

#include <optional>
#include <vector>

class BRWEntity;
class StoreObject;
class StoreContext;
struct StoreEntity;

// Fetching the entities of one entity class, by the class's name (which is its entity name), in
// the main context or a given one, and turning entities into item dictionaries. A fetch on the
// main context from another thread is run on the main thread while the caller waits.
class EasyFetching
{
public:
    using Entities = std::vector<BRWEntity *>;

    static Entities findAllObjects(const QString &entityClass);
    static Entities findAllObjectsSortedOnKey(const QString &entityClass, const QString &key);
    // Entities whose attribute equals the value exactly, ascending on the sort key when one is given.
    static Entities objectsMatchingKey(const QString &entityClass, const QString &key, const Value &value,
        const QString &sortKey = QString());
    // The same in a context (null: the main context).
    static Entities objectsInContext(StoreContext *context, const QString &entityClass, const QString &key,
        const Value &value, const QString &sortKey = QString());
    // nullopt when the fetch fails (or no store is open); callers count that as empty.
    static std::optional<Entities> findAllObjectsInContext(StoreContext *context, const QString &entityClass,
        const StorePredicate *predicate, const StoreSort *sort);

    // The dictionary form of each element that offers one, in order; others (null, objects
    // without a dictionary form) are skipped.
    static Value dictionaryRepresentationOfEntityArray(const std::vector<StoreObject *> &objects);
    static Value dictionaryRepresentationOfEntityArray(const Entities &entities);
    // The entities sorted on "index" (or a given attribute) first.
    static Value dictionaryRepresentationsSortedOnIndexKeyFromSet(const Entities &entities);
    static Value dictionaryRepresentationsSortedOnEntityKey(
        const QString &key, bool ascending, Entities entities);
};
