// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>

TEST(NotificationCenter, PostFromAnotherThreadRunsObserversOnTheMainThreadAndWaits)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    int owner = 0;
    QThread *observedOn = nullptr;
    std::atomic<bool> observerDone { false };
    center.addObserver(&owner, "Ping", nullptr, [&](const Notification &n) {
        observedOn = QThread::currentThread();
        EXPECT_EQ(n.userInfo["count"].intValue(), 3);
        observerDone = true;
    });

    std::atomic<bool> sawDoneAfterPost { false };
    QThread *worker = QThread::create([&] {
        NotificationCenter::defaultCenter().post("Ping", nullptr, Value::dictionary({ { "count", 3 } }));
        sawDoneAfterPost = observerDone.load();
    });
    worker->start();
    while (!worker->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker->wait();
    delete worker;

    EXPECT_EQ(observedOn, QCoreApplication::instance()->thread());
    EXPECT_TRUE(sawDoneAfterPost);
    center.removeObserver(&owner);
}

TEST(NotificationCenter, SenderFilterAndRemoval)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    int owner = 0, senderA = 0, senderB = 0;
    int heard = 0;
    center.addObserver(&owner, "Changed", &senderA, [&](const Notification &) { ++heard; });
    center.post("Changed", &senderB);
    center.post("Changed", &senderA);
    center.removeObserver(&owner);
    center.post("Changed", &senderA);
    EXPECT_EQ(heard, 1);
}

TEST(UndoManager, NestedGroupsUndoAsOneAndRedoRestores)
{
    UndoManager undo;
    int value = 0;
    std::function<void(int)> setValue = [&](int v) {
        const int old = value;
        value = v;
        undo.registerUndo([&, old] { setValue(old); });
    };

    undo.beginUndoGrouping();
    setValue(1);
    undo.beginUndoGrouping();
    setValue(2);
    undo.setActionName("Inner");
    undo.endUndoGrouping();
    setValue(3);
    undo.setActionName("Update Recipe");
    undo.endUndoGrouping();

    EXPECT_EQ(undo.undoCount(), 1);
    EXPECT_EQ(undo.undoActionName(), "Update Recipe");
    undo.undo();
    EXPECT_EQ(value, 0);
    EXPECT_EQ(undo.redoActionName(), "Update Recipe");
    undo.redo();
    EXPECT_EQ(value, 3);
    undo.undo();
    EXPECT_EQ(value, 0);
}

TEST(UndoManager, DiscardRunsOnlyForActionsThatLeaveUnperformed)
{
    UndoManager undo;
    int discarded = 0, performed = 0;
    undo.registerUndo([&] { ++performed; }, [&] { ++discarded; });
    undo.registerUndo([&] { ++performed; }, [&] { ++discarded; });
    undo.undo();
    EXPECT_EQ(performed, 1);
    EXPECT_EQ(discarded, 0);
    undo.removeAllActions();
    EXPECT_EQ(discarded, 1);
    EXPECT_FALSE(undo.canUndo());
}

TEST(UndoManager, PostsNotificationsAfterUndoAndRedo)
{
    UndoManager undo;
    int owner = 0;
    QStringList heard;
    NotificationCenter::defaultCenter().addObserver(
        &owner, QString(), &undo, [&](const Notification &n) { heard << n.name; });
    std::function<void()> flip = [&] { undo.registerUndo(flip); };
    flip();
    undo.undo();
    undo.redo();
    NotificationCenter::defaultCenter().removeObserver(&owner);
    EXPECT_TRUE(heard.contains(UndoManager::didUndoNotification));
    EXPECT_TRUE(heard.contains(UndoManager::didRedoNotification));
}
