// SPDX-License-Identifier: GPL-3.0-or-later
// A process killed at any moment of a save, written at once or aside, reopens to the last complete
// save. This test's own executable, started again as a child, saves in a loop; the parent kills
// it with SIGKILL at random moments, twenty times, and checks the file after each kill. The same
// for a first run killed while its store is made aside with the shipped lists: the next start
// finds every list whole.
#include "StoreTestSupport.h"

#include "platform/StoreContext.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWMashSchedules.h"
#include "store/BRWOtherIngredients.h"
#include "store/BRWProfiles.h"
#include "store/BRWShippedLibraries.h"
#include "store/BRWWaters.h"
#include "store/BRWYeasts.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <random>
#include <set>

namespace
{

const char *const storeVariable = "ZYMORA_CRASH_STORE";
const char *const dataVariable = "ZYMORA_CRASH_DATA";

// Every save moves the whole store to generation k: each parent's n becomes k (with a fresh
// payload, so saves take long enough to be cut), and child k is added.
TEST(StoreCrashChild, SavesUntilKilled)
{
    const QString path = QString::fromLocal8Bit(qgetenv(storeVariable));
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as the child process of StoreCrashTest";
    StoreContext context(testSchema());
    StoreError error;
    ASSERT_TRUE(context.open(path, StoreDatabase::Mode::ReadWrite, &error))
        << error.description.toStdString();
    std::vector<StoreObject *> parents = *context.fetch("Parent");
    if (parents.empty()) {
        for (int i = 0; i < 10; ++i) {
            StoreObject *parent = context.insertObject("Parent");
            parent->setValue("n", 0);
            parents.push_back(parent);
        }
        ASSERT_TRUE(context.save(&error)) << error.description.toStdString();
    }
    long long k = parents.front()->value("n").longLongValue();
    std::mt19937 random(std::random_device {}());
    bool announced = false;
    for (;;) {
        ++k;
        for (StoreObject *parent : parents) {
            parent->setValue("n", k);
            parent->setValue("payload", QByteArray(int(8192 + random() % 32768), char('a' + k % 26)));
        }
        StoreObject *child = context.insertObject("Child");
        child->setValue("name", QString::number(k));
        child->setRelatedObject("parent", parents[size_t(k % 10)]);
        // Every other generation is written aside, as a large sync's save is.
        if (k % 2) {
            bool saved = false;
            context.saveAside([&](bool done, const StoreError &e) {
                saved = done;
                error = e;
            });
            context.finishSaveAside();
            ASSERT_TRUE(saved) << error.description.toStdString();
        } else {
            ASSERT_TRUE(context.save(&error)) << error.description.toStdString();
        }
        context.undoManager()->removeAllActions();
        if (!announced) {
            std::printf("saving %s\n", qgetenv("HOME").constData());
            std::fflush(stdout);
            announced = true;
        }
    }
}

// A first start in the data folder given: the store made aside, opened and its lists noted, as the
// program does; then it waits to be killed.
TEST(StoreCrashChild, StartsForTheFirstTimeUntilKilled)
{
    const QByteArray data = qgetenv(dataVariable);
    if (data.isEmpty())
        GTEST_SKIP() << "runs only as the child process of StoreCrashTest";
    qputenv("XDG_DATA_HOME", data);
    BRWCoreDataModel &model = BRWCoreDataModel::sharedInstance();
    model.setDataStorage(1);
    QString reason;
    ASSERT_TRUE(model.reserveStoreFolder(&reason)) << reason.toStdString();
    model.makeNewStoreAside();
    std::printf("making\n");
    std::fflush(stdout);
    ASSERT_NE(model.mainObjectContext(), nullptr);
    if (model.firstRun())
        BRWShippedLibraries::installInitialState();
    for (;;)
        QThread::msleep(50);
}

// Starts this executable again as the child running the test of StoreCrashChild named, with the
// variable set, and reads its output until a whole line of it holds the announcement.
QByteArray startChild(QProcess &child, const char *variable, const QString &value, const char *test,
    const QByteArray &announcement)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(variable, value);
    child.setProcessEnvironment(environment);
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({ QStringLiteral("--gtest_filter=StoreCrashChild.") + test });
    child.start();
    QByteArray output;
    if (!child.waitForStarted())
        return output;
    const auto announced = [&] {
        const qsizetype at = output.indexOf(announcement);
        return at >= 0 && output.indexOf('\n', at) > at;
    };
    while (!announced() && child.state() == QProcess::Running && child.waitForReadyRead(30000))
        output += child.readAllStandardOutput();
    return output;
}

class StoreCrashTest : public StoreTest
{
};

TEST_F(StoreCrashTest, EveryKillLeavesTheLastWholeSave)
{
    const QString path = home() + "/crash.sqlite";
    const unsigned seed = std::random_device {}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    long long previous = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        QProcess child;
        const QByteArray output = startChild(child, storeVariable, path, "SavesUntilKilled", "saving ");
        ASSERT_TRUE(output.contains("saving"))
            << output.constData() << child.readAllStandardError().constData();
        QThread::msleep(random() % 150);
        child.kill();
        child.waitForFinished();
        const QByteArray line = output.mid(output.indexOf("saving ") + 7);
        const QString childHome = QString::fromLocal8Bit(line.left(line.indexOf('\n')));
        if (childHome.contains("zymora-test-"))
            QDir(childHome).removeRecursively(); // the killed child could not tidy up

        StoreContext context(testSchema());
        StoreError error;
        ASSERT_TRUE(context.open(path, StoreDatabase::Mode::ReadWrite, &error))
            << error.description.toStdString();
        EXPECT_EQ(context.database().integrityCheck(), QStringLiteral("ok"));
        const std::vector<StoreObject *> parents = *context.fetch("Parent");
        ASSERT_EQ(parents.size(), 10u);
        const long long k = parents.front()->value("n").longLongValue();
        for (StoreObject *parent : parents)
            EXPECT_EQ(parent->value("n").longLongValue(), k) << "a save is whole or absent";
        std::set<long long> names;
        const std::vector<StoreObject *> children = *context.fetch("Child");
        for (StoreObject *c : children) {
            names.insert(c->stringValue("name").toLongLong());
            EXPECT_EQ(c->relatedObject("parent"), parents[size_t(c->stringValue("name").toLongLong() % 10)]);
        }
        EXPECT_EQ(names.size(), size_t(k));
        EXPECT_TRUE(names.empty() || (*names.begin() == 1 && *names.rbegin() == k));
        EXPECT_GE(k, previous);
        previous = k;
    }
    EXPECT_GT(previous, 0);
}

TEST_F(StoreCrashTest, AFirstStartKilledWhileItsStoreIsMadeLeavesEveryListWholeAtTheNext)
{
    const unsigned seed = std::random_device {}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    BRWCoreDataModel &model = BRWCoreDataModel::sharedInstance();
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        QDir(dataHome() + "/Zymora2").removeRecursively();
        QProcess child;
        const QByteArray output
            = startChild(child, dataVariable, dataHome(), "StartsForTheFirstTimeUntilKilled", "making");
        ASSERT_TRUE(output.contains("making"))
            << output.constData() << child.readAllStandardError().constData();
        QThread::msleep(random() % 200);
        child.kill();
        child.waitForFinished();

        // The next start, as the program makes it.
        model.resetForTesting();
        UserDefaults::standard().resetForTesting();
        model.setDataStorage(1);
        QString reason;
        ASSERT_TRUE(model.reserveStoreFolder(&reason)) << reason.toStdString();
        model.makeNewStoreAside();
        StoreContext *context = model.mainObjectContext();
        ASSERT_NE(context, nullptr);
        if (model.firstRun())
            BRWShippedLibraries::installInitialState();
        else
            BRWShippedLibraries::checkVersionsAndUpdateIfNecessary();
        EXPECT_EQ(context->database().integrityCheck(), QStringLiteral("ok"));
        const struct {
            BRWCachingModel &library;
            int count;
        } lists[] = { { BRWFermentables::sharedInstance(), 248 }, { BRWHops::sharedInstance(), 279 },
            { BRWOtherIngredients::sharedInstance(), 91 }, { BRWYeasts::sharedInstance(), 577 },
            { BRWMashSchedules::sharedInstance(), 9 }, { BRWProfiles::sharedInstance(), 3 },
            { BRWWaters::sharedInstance(), 15 } };
        for (const auto &list : lists)
            EXPECT_EQ(list.library.allItems().size(), list.count) << list.library.entityClass().toStdString();
        EXPECT_TRUE(QDir(dataHome() + "/Zymora2").entryList({ "*.new*" }, QDir::Files).isEmpty());
        ASSERT_TRUE(model.saveAndClose());
    }
}

} // namespace
