// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWStoreFollowing.h"

#include "platform/NotificationCenter.h"
#include "store/BRWCoreDataModel.h"

// Registers both callbacks under one observer pointer, handing the first the user info of each
// save, so that a single stop() with the same pointer ends both.
void BRWStoreFollowing::follow(
    const void *observer, std::function<void(const Value &changes)> saved, std::function<void()> reloaded)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(observer, CoreDataModelDidSaveNotification, nullptr,
        [saved = std::move(saved)](const Notification &note) { saved(note.userInfo); });
    center.addObserver(observer, CoreDataModelReloadNowNotification, nullptr,
        [reloaded = std::move(reloaded)](const Notification &note) {
            if (!note.userInfo[ReloadFollowsSavedChangesKey].boolValue())
                reloaded();
        });
}

// An observer whose callbacks use it has to call this before it is destroyed.
void BRWStoreFollowing::stop(const void *observer)
{
    NotificationCenter::defaultCenter().removeObserver(observer);
}
