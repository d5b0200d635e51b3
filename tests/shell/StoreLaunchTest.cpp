// SPDX-License-Identifier: GPL-3.0-or-later
// The launch against the real store in the test's temporary home: the first launch creates the
// store and offers the first-run import, a later launch opens it quietly.
#include "kit/BRWDefaultsCatalogue.h"
#include "kit/ProgramStore.h"
#include "platform/AlertService.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "shell/BRWImportRecipeStoreWindowController.h"
#include "shell/ZymoraAppDelegate.h"
#include "store/BRWCoreDataModel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{

// Launches and quits the delegate twice against the real store on disk and compares the two runs.
// Each run collects its findings in a result, then resets the shared data model so that the next
// one has to open the store again. The files and the defaults are kept between the runs, and
// through them the second run can tell that it is not the first.
struct LaunchResult {
    bool created = false;
    bool offered = false;
    // Stays -1 when the first-run notification never arrives, which differs from a count of zero.
    int registeredAtFirstRun = -1;
    quint64 mode = 0;
    QString storePath;
    // Starts as true, so the check for a closed store passes only if the quit was really examined.
    bool writeAheadFileAfterQuit = true;
};

LaunchResult launchOnce()
{
    LaunchResult result;
    // Only its address matters: it identifies the observer when it is added and removed.
    int token = 0;
    {
        ZymoraAppDelegate delegate(ProgramStore::standard());
        ZymoraAppDelegate::WindowMakers makers;
        makers.firstRunImport = [] { return new BRWImportRecipeStoreWindowController; };
        delegate.setWindowMakers(makers);
        // Observed after the delegate's own observers: sees the defaults as the store saw them.
        NotificationCenter::defaultCenter().addObserver(
            &token, ProgramStore::FirstRunNotification, nullptr, [&result](const Notification &) {
                result.registeredAtFirstRun = UserDefaults::standard().registeredDefaults().size();
            });
        delegate.awakeFromNib();
        delegate.applicationDidFinishLaunching();
        delegate.applicationDidBecomeActive();
        result.created = delegate.storeCreatedThisLaunch();
        result.offered = delegate.firstRunImportOffered();
        delegate.applicationWillTerminate();
        // SQLite deletes its "-wal" file when the last connection closes cleanly, so a file still
        // there after quit means the store is open.
        result.writeAheadFileAfterQuit
            = QFileInfo::exists(BRWCoreDataModel::sharedInstance().storePath() + QStringLiteral("-wal"));
        result.mode = BRWCoreDataModel::sharedInstance().dataStorage();
        result.storePath = BRWCoreDataModel::sharedInstance().storePath();
    }
    // The observer writes into the local result, so it must be gone before this function returns
    // and another launch can post.
    NotificationCenter::defaultCenter().removeObserver(&token);
    BRWCoreDataModel::sharedInstance().resetForTesting();
    return result;
}

TEST(StoreLaunch, TheFirstLaunchCreatesTheStoreAndALaterLaunchOpensItQuietly)
{
    UserDefaults::standard().resetForTesting();
    // The model is reset before its folder is deleted, so that it holds no store from an earlier
    // test.
    BRWCoreDataModel::sharedInstance().resetForTesting();
    const QString folder
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Zymora2");
    QDir(folder).removeRecursively();
    BRWCoreDataModel::setOpenFailureHandler([](const StoreError &) { FAIL() << "the store did not open"; });

    const LaunchResult first = launchOnce();
    EXPECT_TRUE(first.created);
    EXPECT_TRUE(first.offered);
    // A lower bound, so adding defaults does not break the test.
    EXPECT_GE(first.registeredAtFirstRun, 23) << "defaults are registered before the store opens";
    EXPECT_EQ(first.mode, quint64(BRWDataStorageApplicationSupport));
    EXPECT_EQ(first.storePath, folder + QStringLiteral("/Zymora.sqlite"));
    EXPECT_TRUE(QFileInfo::exists(first.storePath));
    EXPECT_FALSE(first.writeAheadFileAfterQuit) << "the store is closed at quit";

    // The brewer answers the welcome offer; an offer left unanswered would be made again.
    BRWImportRecipeStoreWindowController::offerAnswered();
    const LaunchResult later = launchOnce();
    EXPECT_FALSE(later.created);
    EXPECT_FALSE(later.offered);
    // Still -1, so the second launch posted no first-run notification.
    EXPECT_EQ(later.registeredAtFirstRun, -1);
    EXPECT_FALSE(later.writeAheadFileAfterQuit);
    // This test has no fixture to clear the shared alert list for the tests that follow.
    AlertService::clearRecorded();
}

} // namespace
