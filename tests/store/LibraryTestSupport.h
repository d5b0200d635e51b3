// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "StoreTestSupport.h"

#include "platform/NotificationCenter.h"
#include "platform/StoreContext.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "store/BRWCoreDataModel.h"

// A new, empty store in a fresh home for each library test, with fresh user defaults, and a count
// of the reload notifications posted.
class LibraryTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        UserDefaults::standard().resetForTesting();
        BRWCoreDataModel::sharedInstance().setDataStorage(1);
        context = BRWCoreDataModel::sharedInstance().mainObjectContext();
        ASSERT_NE(context, nullptr);
        undo = context->undoManager();
        NotificationCenter::defaultCenter().addObserver(
            this, CoreDataModelReloadNowNotification, nullptr, [this](const auto &...) { ++reloads; });
        reloads = 0;
    }

    void TearDown() override
    {
        UserDefaults::standard().resetForTesting();
        StoreTest::TearDown();
    }

    StoreContext *context = nullptr;
    UndoManager *undo = nullptr;
    int reloads = 0;
};
