// SPDX-License-Identifier: GPL-3.0-or-later
#include "rendering/BRWRecipeNeedsUpdate.h"

#include "platform/NotificationCenter.h"
#include "platform/StoreContext.h"
#include "platform/StoredRowScan.h"
#include "platform/WorkerThreads.h"
#include "rendering/BRWRecipeNeeds.h"
#include "rendering/BRWRecipeNeedsCache.h"
#include "rendering/BRWRecipeNeedsCacheWriter.h"
#include "store/BRWCoreDataModel.h"

#include <QMutex>
#include <QWaitCondition>

#include <algorithm>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>

namespace
{

const QString RecipeEntity = QStringLiteral("BRWRecipeEntity");

// The updates of the process: those waiting in the order their saves were made, and whether one
// runs.
struct Updates {
    QMutex mutex;
    QWaitCondition idle;
    std::deque<std::function<void()>> waiting;
    bool running = false;
    std::atomic<bool> stopping { false };
};

Updates &updates()
{
    static Updates shared;
    return shared;
}

// Runs the updates waiting, one after another. With `wait` it first waits for the one running;
// without, it leaves those waiting to the thread running one, which takes them up after it.
void runWaiting(bool wait)
{
    Updates &u = updates();
    QMutexLocker lock(&u.mutex);
    for (;;) {
        if (u.running) {
            if (!wait)
                return;
            u.idle.wait(&u.mutex);
            continue;
        }
        if (u.waiting.empty())
            return;
        const std::function<void()> update = std::move(u.waiting.front());
        u.waiting.pop_front();
        u.running = true;
        lock.unlock();
        update();
        lock.relock();
        u.running = false;
        u.idle.wakeAll();
    }
}

// After a save: the recipes it stored, when they are many, are worked out on the pool.
void saved()
{
    BRWCoreDataModel &model = BRWCoreDataModel::sharedInstance();
    const StoreContext *main = model.existingMainObjectContext();
    if (!main)
        return;
    const StoreChangeSet::Objects &recipes = main->lastSavedChanges().of(RecipeEntity);
    if (qsizetype(recipes.inserted.size() + recipes.updated.size()) < BRWRecipeNeedsUpdate::AheadFrom)
        return;
    qint64 first = std::numeric_limits<qint64>::max();
    qint64 last = std::numeric_limits<qint64>::min();
    for (const auto *objects : { &recipes.inserted, &recipes.updated })
        for (const StoreObject *recipe : *objects) {
            first = std::min(first, recipe->objectID());
            last = std::max(last, recipe->objectID());
        }
    // Opened here, on the main thread where the store lives, and then the update's alone.
    std::shared_ptr<StoreContext> reader = model.newReadOnlyContext();
    if (!reader)
        return;
    Updates &u = updates();
    {
        QMutexLocker lock(&u.mutex);
        u.waiting.push_back([reader, first, last] {
            QString why;
            if (!BRWRecipeNeedsUpdate::update(*reader, first, last, &updates().stopping, &why))
                qWarning("The needs of the recipes just saved could not be kept: %s", qPrintable(why));
        });
    }
    WorkerThreads::start([] { runWaiting(false); });
}

} // namespace

void BRWRecipeNeedsUpdate::followSaves()
{
    NotificationCenter::defaultCenter().removeObserver(&updates()); // followed once
    NotificationCenter::defaultCenter().addObserver(
        &updates(), CoreDataModelDidSaveNotification, nullptr, [](const Notification &) { saved(); });
}

void BRWRecipeNeedsUpdate::stopFollowing()
{
    Updates &u = updates();
    NotificationCenter::defaultCenter().removeObserver(&u);
    QMutexLocker lock(&u.mutex);
    u.waiting.clear();
    u.stopping = true;
    while (u.running)
        u.idle.wait(&u.mutex);
    u.stopping = false;
}

void BRWRecipeNeedsUpdate::finish()
{
    runWaiting(true);
}

bool BRWRecipeNeedsUpdate::update(
    StoreContext &context, qint64 first, qint64 last, const std::atomic<bool> *cancelled, QString *why)
{
    const QString path = BRWRecipeNeedsCache::pathBeside(context.database().path());
    if (path.isEmpty())
        return true;
    BRWRecipeNeedsCache kept;
    kept.read(path);
    StoredRowScan scan(
        context, RecipeEntity, { QStringLiteral("uuid"), QStringLiteral("data") }, first, last);
    std::vector<BRWRecipeNeedsCacheWriter> fresh(size_t(scan.portionCount()));
    QString error;
    const bool read = scan.run(
        [&](int portion, const StoredRowScan::Row &row) {
            const QByteArrayView bytes = row.bytes(1);
            const BRWRecipeNeedsCache::Key key = BRWRecipeNeedsCache::keyOf(bytes);
            if (kept.find(key) >= 0)
                return;
            if (const auto needs = BRWRecipeNeeds::ofStoredRecipe(bytes, row.text(0)).kept())
                fresh[size_t(portion)].add(key, *needs);
        },
        {}, cancelled, &error);
    if (cancelled && *cancelled)
        return true;
    if (!read && why)
        *why = error;
    const bool worked = std::any_of(fresh.begin(), fresh.end(),
        [](const BRWRecipeNeedsCacheWriter &portion) { return portion.size() > 0; });
    if (!worked)
        return read;
    // Every recipe the file held is kept: those no longer stored go at the next report's writing.
    std::vector<qint64> all(size_t(kept.size()));
    std::iota(all.begin(), all.end(), 0);
    return BRWRecipeNeedsCacheWriter::rewrite(path, kept, all, fresh, read ? why : nullptr) && read;
}
