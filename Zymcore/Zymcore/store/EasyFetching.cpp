// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/EasyFetching.h"

#include "platform/StoreContext.h"
#include "platform/WorkerThreads.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWEntity.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

// Fetches entities and turns them into dictionaries. The fetching methods all end in
// findAllObjectsInContext(), which picks the context and the thread; the shorter forms turn its
// nullopt into an empty list, so their callers cannot tell a failed fetch from no match.
EasyFetching::Entities EasyFetching::findAllObjects(const QString &entityClass)
{
    return findAllObjectsInContext(nullptr, entityClass, nullptr, nullptr).value_or(Entities());
}

EasyFetching::Entities EasyFetching::findAllObjectsSortedOnKey(const QString &entityClass, const QString &key)
{
    const StoreSort sort { key, true };
    return findAllObjectsInContext(nullptr, entityClass, nullptr, &sort).value_or(Entities());
}

EasyFetching::Entities EasyFetching::objectsMatchingKey(
    const QString &entityClass, const QString &key, const Value &value, const QString &sortKey)
{
    return objectsInContext(nullptr, entityClass, key, value, sortKey);
}

EasyFetching::Entities EasyFetching::objectsInContext(StoreContext *context, const QString &entityClass,
    const QString &key, const Value &value, const QString &sortKey)
{
    const StorePredicate predicate = StorePredicate::equal(key, value);
    const StoreSort sort { sortKey, true };
    // The predicate and sort are passed by address from this stack frame, which works because the
    // fetch has finished when the call returns, even if it ran on another thread.
    return findAllObjectsInContext(context, entityClass, &predicate, sortKey.isEmpty() ? nullptr : &sort)
        .value_or(Entities());
}

std::optional<EasyFetching::Entities> EasyFetching::findAllObjectsInContext(
    StoreContext *context, const QString &entityClass, const StorePredicate *predicate, const StoreSort *sort)
{
    BRWCoreDataModel &model = BRWCoreDataModel::sharedInstance();
    if (!context)
        context = model.mainObjectContext();
    // The main context can be null too, so this second test is needed.
    if (!context)
        return std::nullopt;
    // The fetch and the casts share one lambda so that both run on the thread chosen below.
    auto run = [&]() -> std::optional<Entities> {
        const auto objects = context->fetch(entityClass, predicate, sort);
        if (!objects)
            return std::nullopt;
        Entities entities;
        entities.reserve(objects->size());
        for (StoreObject *o : *objects)
            if (auto *entity = dynamic_cast<BRWEntity *>(o))
                entities.push_back(entity);
        return entities;
    };
    QCoreApplication *app = QCoreApplication::instance();
    // Only main-context fetches are handed over. A fetch in another context runs on the calling
    // thread, as does every fetch when there is no application object to name the main thread.
    if (app && context == model.existingMainObjectContext() && QThread::currentThread() != app->thread()) {
        std::optional<Entities> result;
        // The lambda refers to locals of this frame, so the wait is essential. A caller must not
        // hold a lock the main thread needs, or both would wait forever.
        WorkerThreads::handBackAndWait([&] { result = run(); });
        return result;
    }
    return run();
}

Value EasyFetching::dictionaryRepresentationOfEntityArray(const std::vector<StoreObject *> &objects)
{
    Value result = Value::array();
    for (StoreObject *o : objects)
        if (auto *entity = dynamic_cast<BRWEntity *>(o); entity && entity->supportsDictionaryRepresentation())
            result.append(entity->dictionaryRepresentation());
    return result;
}

Value EasyFetching::dictionaryRepresentationOfEntityArray(const Entities &entities)
{
    // The explicit vector of StoreObject pointers selects the other overload; passing the entities
    // on directly would call this one again.
    return dictionaryRepresentationOfEntityArray(
        std::vector<StoreObject *>(entities.begin(), entities.end()));
}

Value EasyFetching::dictionaryRepresentationsSortedOnIndexKeyFromSet(const Entities &entities)
{
    return dictionaryRepresentationsSortedOnEntityKey(QStringLiteral("index"), true, entities);
}

Value EasyFetching::dictionaryRepresentationsSortedOnEntityKey(
    const QString &key, bool ascending, Entities entities)
{
    // The entities were taken by value, so the caller's order is untouched. Equal keys compare
    // false in both directions and keep their given order, also when descending.
    std::stable_sort(entities.begin(), entities.end(), [&](const BRWEntity *a, const BRWEntity *b) {
        const int order = StorePredicate::compare(a->value(key), b->value(key));
        return ascending ? order < 0 : order > 0;
    });
    return dictionaryRepresentationOfEntityArray(entities);
}
