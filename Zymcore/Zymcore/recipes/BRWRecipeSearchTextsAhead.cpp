// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWRecipeSearchTextsAhead.h"

#include "platform/FreedMemory.h"
#include "platform/NotificationCenter.h"
#include "platform/StoreContext.h"
#include "platform/WorkerThreads.h"
#include "recipes/BRWRecipeSearchIndex.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWEntityModel.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QTimer>
#include <QWaitCondition>

#include <atomic>
#include <memory>

namespace
{

const QString RecipeEntity = QStringLiteral("BRWRecipeEntity");

// The runs of the process: the one under way (told to stop through its own flag, so that a run
// started later is not) and the timer of the next.
struct Runs {
    QMutex mutex;
    QWaitCondition ended;
    bool running = false;
    std::shared_ptr<std::atomic<bool>> cancelled;
    // Main thread only.
    QPointer<QTimer> timer;
    std::function<bool()> busy;
};

Runs &runs()
{
    static Runs shared;
    return shared;
}

void runWhenIdle()
{
    Runs &r = runs();
    if (!r.timer) {
        r.timer = new QTimer(QCoreApplication::instance());
        r.timer->setSingleShot(true);
        QObject::connect(r.timer, &QTimer::timeout, r.timer, [] {
            if (runs().busy && runs().busy())
                runWhenIdle();
            else
                BRWRecipeSearchTextsAhead::startNow();
        });
    }
    r.timer->start(BRWRecipeSearchTextsAhead::IdleFor);
}

void saved()
{
    const StoreContext *main = BRWCoreDataModel::sharedInstance().existingMainObjectContext();
    if (!main)
        return;
    const StoreChangeSet::Objects &recipes = main->lastSavedChanges().of(RecipeEntity);
    if (qint64(recipes.inserted.size() + recipes.updated.size()) >= BRWRecipeSearchTextsAhead::AheadFrom)
        runWhenIdle();
}

} // namespace

void BRWRecipeSearchTextsAhead::follow(std::function<bool()> busy)
{
    Runs &r = runs();
    r.busy = std::move(busy);
    NotificationCenter::defaultCenter().removeObserver(&r); // followed once
    NotificationCenter::defaultCenter().addObserver(
        &r, CoreDataModelDidSaveNotification, nullptr, [](const Notification &) { saved(); });
    runWhenIdle();
}

void BRWRecipeSearchTextsAhead::startNow(qint64 fewestMissing)
{
    BRWCoreDataModel &model = BRWCoreDataModel::sharedInstance();
    if (!model.existingMainObjectContext())
        return;
    Runs &r = runs();
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    {
        QMutexLocker lock(&r.mutex);
        if (r.running)
            return;
        if (r.cancelled)
            *r.cancelled = true; // one queued and not started yet gives way to this one
        r.cancelled = cancelled;
    }
    // The run's read-only connection is opened on its thread, so the window never waits for it.
    const QString path = model.storePath();
    const std::shared_ptr<const StoreSchema> schema = BRWEntityModel::schema();
    WorkerThreads::start(
        [path, schema, cancelled, fewestMissing] {
            Runs &r = runs();
            {
                QMutexLocker lock(&r.mutex);
                if (*cancelled)
                    return;
                r.running = true;
            }
            {
                StoreContext context(schema);
                if (context.open(path, StoreDatabase::Mode::ReadOnly, nullptr, StoreDatabase::Check::None))
                    BRWRecipeSearchIndex::keepTextsAhead(context, fewestMissing, *cancelled);
            }
            // What the run decoded is freed by now, each portion's texts once written.
            FreedMemory::giveBackAfterWork();
            QMutexLocker lock(&r.mutex);
            r.running = false;
            r.ended.wakeAll();
        },
        QThread::LowestPriority);
}

void BRWRecipeSearchTextsAhead::giveWay()
{
    Runs &r = runs();
    if (r.timer)
        r.timer->stop();
    QMutexLocker lock(&r.mutex);
    if (r.cancelled)
        *r.cancelled = true;
}

void BRWRecipeSearchTextsAhead::stop()
{
    Runs &r = runs();
    NotificationCenter::defaultCenter().removeObserver(&r);
    r.busy = nullptr;
    giveWay();
    QMutexLocker lock(&r.mutex);
    while (r.running)
        r.ended.wait(&r.mutex);
}
