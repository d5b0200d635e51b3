// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NotificationCenter.h"
#include "store/BRWCoreDataModel.h"
#include "support/TestSupport.h"
#include "tools/BRWSuggestDetailViewController.h"

#include <gtest/gtest.h>

TEST(SuggestPage, RunsOnLoadingAndAgainOnEveryReloadShowingTheNewestReport)
{
    BRWSuggestDetailViewController page(nullptr);
    int shown = 0;
    QObject::connect(&page, &BRWSuggestDetailViewController::reportShown, [&shown] { ++shown; });
    ASSERT_TRUE(TestSupport::waitFor([&] { return shown == 1; }, 20000));
    EXPECT_FALSE(page.loadedHTML().isEmpty());

    // Two reloads in a row: the first run's generator is let go, so only the newest reports.
    NotificationCenter::defaultCenter().post(CoreDataModelReloadNowNotification, nullptr);
    NotificationCenter::defaultCenter().post(CoreDataModelReloadNowNotification, nullptr);
    ASSERT_TRUE(TestSupport::waitFor([&] { return shown >= 2; }, 20000));
    TestSupport::waitFor([] { return false; }, 300);
    EXPECT_EQ(shown, 2);
}
