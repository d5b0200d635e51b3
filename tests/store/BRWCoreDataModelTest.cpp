// SPDX-License-Identifier: GPL-3.0-or-later
// The persistent store object: folders by storage mode, first run, the one-time take-over of an
// earlier folder, saving and its notifications, reload after any undo, and store files that
// cannot be opened.
#include "StoreTestSupport.h"

#include "platform/AlertService.h"
#include "platform/NotificationCenter.h"
#include "platform/StoreContext.h"
#include "platform/UndoManager.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWEntity.h"

#include "support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <thread>

namespace
{

// Drives the shared store model through its public calls and judges it by the files on disk, the
// notifications it posts and the alerts it raises. A test picks the storage mode first, since that
// decides the folder, and then asks for the main context, which creates, takes over or refuses the
// store. The fixture observes the model and collects notification names in m_posted, so the moment
// a test starts recording decides which posts it sees. The later tests change entities in that
// context and follow the changes through save, failure, undo, another thread and a read-only
// reader.
class BRWCoreDataModelTest : public StoreTest
{
protected:
    BRWCoreDataModel &model() { return BRWCoreDataModel::sharedInstance(); }

    // Only posts sent by the model count. The fixture itself is the observer key, so one
    // removeObserver(this) drops all the names registered here.
    void record(const QString &name)
    {
        NotificationCenter::defaultCenter().addObserver(
            this, name, &model(), [this, name](const Notification &) { m_posted << name; });
    }
    // Call this after any setup whose posts should not count, because names posted before it are
    // not collected.
    void recordAll()
    {
        for (const QString &name : { CoreDataModelDidSaveNotification, CoreDataModelDidSaveFailedNotification,
                 CoreDataModelFirstRunNotification, CoreDataModelReloadNowNotification })
            record(name);
    }

    // One entry for each post in the order of arrival, repeats included, so the size counts posts
    // and a list comparison also checks their order.
    QStringList m_posted;
};

TEST_F(BRWCoreDataModelTest, FoldersFollowTheStorageMode)
{
    // Mode 1 is the one with two different folders, and so the one in which an earlier folder can
    // be taken over.
    model().setDataStorage(1);
    EXPECT_EQ(model().newV2Path(), dataHome() + "/Zymora2");
    EXPECT_EQ(model().oldV2Path(), documents() + "/Zymora-Data");
    EXPECT_TRUE(QFileInfo(documents() + "/Zymora-Data").isDir()) << "looking it up creates it";
    EXPECT_EQ(model().imagesFolderPath(), dataHome() + "/Zymora2/Images");
    EXPECT_TRUE(QFileInfo(dataHome() + "/Zymora2/Images").isDir());
    // In mode 0 both paths are the documents folder itself.
    model().setDataStorage(0);
    EXPECT_EQ(model().newV2Path(), documents());
    EXPECT_EQ(model().oldV2Path(), documents());
    model().setDataStorage(2);
    EXPECT_EQ(model().newV2Path(), home() + "/Library/Containers/com.marrowdale.zymora-mac/Data/Documents");
    // Unlike the mode 1 lookups above, which create their folders, this one only computes a path.
    EXPECT_FALSE(QFileInfo::exists(model().newV2Path())) << "the container folder is never created";
}

TEST_F(BRWCoreDataModelTest, FirstRunPostsReloadThenFirstRunOnce)
{
    model().setDataStorage(1);
    // Recording has to start before the context is asked for, because both notifications are
    // posted during that call.
    recordAll();
    ASSERT_NE(model().mainObjectContext(), nullptr);
    EXPECT_TRUE(model().firstRun());
    EXPECT_EQ(
        m_posted, QStringList({ CoreDataModelReloadNowNotification, CoreDataModelFirstRunNotification }));
    // The second ask finds the store already open, so the list stays at two entries.
    model().mainObjectContext();
    EXPECT_EQ(m_posted.size(), 2);
    EXPECT_TRUE(QFileInfo::exists(dataHome() + "/Zymora2/Zymora.sqlite"));
}

TEST_F(BRWCoreDataModelTest, EarlierFolderIsCopiedWholeAndKept)
{
    // An earlier folder with a store, its companions and images.
    const QString earlier = documents() + "/Zymora-Data";
    {
        model().setDataStorage(0);
        QDir().mkpath(earlier);
        // The earlier store is made with a context of its own, not through the model. It lives
        // only in this block, so it is gone before the folder is listed below.
        StoreContext context(testSchema());
        ASSERT_TRUE(context.open(earlier + "/Zymora.sqlite", StoreDatabase::Mode::ReadWrite, nullptr));
        QDir().mkpath(earlier + "/Images");
        QFile image(earlier + "/Images/ABC-large.png");
        ASSERT_TRUE(image.open(QIODevice::WriteOnly));
        image.write("png");
    }
    // This listing holds names only. Comparing it later shows that nothing was moved out of the
    // earlier folder or added to it.
    const QStringList before = QDir(earlier).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    model().setDataStorage(1);
    recordAll();
    ASSERT_NE(model().mainObjectContext(), nullptr);
    // The new folder had no store of its own, yet a taken-over store does not count as a first
    // run.
    EXPECT_FALSE(model().firstRun());
    EXPECT_FALSE(m_posted.contains(CoreDataModelFirstRunNotification));
    EXPECT_TRUE(QFileInfo::exists(dataHome() + "/Zymora2/Images/ABC-large.png"));
    EXPECT_EQ(QDir(earlier).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // Hidden entries are listed too, so a temporary folder with a leading dot would also show up.
    EXPECT_TRUE(QDir(dataHome()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot)
        == QStringList { "Zymora2" })
        << "no temporary folder is left behind";
}

TEST_F(BRWCoreDataModelTest, DamagedEarlierStoreLeavesBothFoldersAsTheyWere)
{
    const QString earlier = documents() + "/Zymora-Data";
    QDir().mkpath(earlier);
    QFile bad(earlier + "/Zymora.sqlite");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // A run of one letter has no SQLite header, so the file cannot be opened as a store.
    bad.write(QByteArray(8192, 'x'));
    bad.close();

    model().setDataStorage(1);
    // The damaged store gives no context at all. Starting an empty store in the new folder instead
    // would make the earlier data look lost.
    EXPECT_EQ(model().mainObjectContext(), nullptr);
    EXPECT_EQ(m_openFailures, 1);
    ASSERT_EQ(AlertService::recorded().size(), 1);
    EXPECT_TRUE(AlertService::recorded().front().message.contains(earlier));
    EXPECT_EQ(fileBytes(earlier + "/Zymora.sqlite"), QByteArray(8192, 'x'));
    EXPECT_TRUE(QDir(dataHome() + "/Zymora2").isEmpty());
}

TEST_F(BRWCoreDataModelTest, UnopenableStoreIsReportedWithItsPathAndLeftUntouched)
{
    // A file of the wrong kind, and an empty one (its creation never finished), with or without
    // the write-ahead log a kill can leave beside it: none may come up as an empty store that is
    // not a first run, which would hide every library, and the log must outlive the refusal.
    const struct {
        QByteArray bytes;
        // Text the alert has to contain, so that the two kinds of failure can be told apart.
        const char *reason;
        // Empty means that no log is placed beside the store.
        QByteArray wal;
    } cases[] = {
        { "This is not what the store should hold.", "not an SQLite database", {} },
        { "", "empty", {} },
        { "", "empty", QByteArray("\x37\x7f\x06\x82", 4) + QByteArray(4092, '\x5a') },
    };
    for (const auto &c : cases) {
        // The model is shared and remembers a refused store, so each pass starts by resetting it
        // together with the alerts, the counter and the collected names.
        model().resetForTesting();
        AlertService::clearRecorded();
        m_openFailures = 0;
        m_posted.clear();
        // recordAll() runs again in each pass, so the registrations of the pass before are dropped
        // here instead of piling up.
        NotificationCenter::defaultCenter().removeObserver(this);
        model().setDataStorage(1);
        const QString path = dataHome() + "/Zymora2/Zymora.sqlite";
        QDir().mkpath(dataHome() + "/Zymora2");
        QFile file(path);
        // Truncating replaces the file of the previous case. With no bytes to write, the result is
        // a file that exists but has length zero.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        // A log from an earlier pass would turn a case without a log into one with it.
        QFile::remove(path + "-wal");
        if (!c.wal.isEmpty()) {
            QFile wal(path + "-wal");
            ASSERT_TRUE(wal.open(QIODevice::WriteOnly));
            wal.write(c.wal);
        }
        const QByteArray before = fileBytes(path);

        recordAll();
        EXPECT_EQ(model().mainObjectContext(), nullptr) << c.reason;
        EXPECT_EQ(model().mainObjectContext(), nullptr) << "no silent empty store on a second ask either";
        EXPECT_FALSE(model().firstRun()) << c.reason;
        // Two asks, one failure: the second returns null without reporting the problem again, and
        // the single alert below confirms it.
        EXPECT_EQ(m_openFailures, 1) << c.reason;
        ASSERT_EQ(AlertService::recorded().size(), 1) << c.reason;
        EXPECT_EQ(AlertService::recorded().front().style, AlertService::Style::Critical);
        EXPECT_TRUE(AlertService::recorded().front().message.contains(path)) << c.reason;
        EXPECT_TRUE(AlertService::recorded().front().message.contains(c.reason))
            << AlertService::recorded().front().message.toStdString();
        EXPECT_EQ(fileBytes(path), before) << c.reason;
        EXPECT_EQ(QFileInfo::exists(path + "-wal"), !c.wal.isEmpty()) << c.reason;
        // For the cases without a log both sides are empty.
        EXPECT_EQ(fileBytes(path + "-wal"), c.wal) << "the log is left as it was";
        // A refused store posts nothing, neither a reload nor a first run, so observers are not
        // told to read a store that is not there.
        EXPECT_TRUE(m_posted.isEmpty()) << c.reason;
    }
}

TEST_F(BRWCoreDataModelTest, SavePostsOnlyWhenThereIsSomethingToSave)
{
    model().setDataStorage(1);
    StoreContext *context = model().mainObjectContext();
    // Opening has already posted its reload and first-run notices by now, so only posts made by
    // saving can appear.
    recordAll();
    model().save();
    EXPECT_TRUE(m_posted.isEmpty());
    auto *hop = dynamic_cast<BRWEntity *>(context->insertObject("BRWHopEntity"));
    hop->setName("Cascade");
    model().save();
    EXPECT_EQ(m_posted, QStringList { CoreDataModelDidSaveNotification });
}

TEST_F(BRWCoreDataModelTest, FailedSaveKeepsChangesAndIsReported)
{
    model().setDataStorage(1);
    StoreContext *context = model().mainObjectContext();
    auto *hop = dynamic_cast<BRWEntity *>(context->insertObject("BRWHopEntity"));
    hop->setName("Saaz");
    recordAll();
    StoreDatabase blocker;
    QString message;
    // A second connection to the same file plays the part of another program that is busy writing.
    ASSERT_TRUE(blocker.open(model().storePath(), StoreDatabase::Mode::ReadWrite, &message));
    // Without a waiting time the save fails at once instead of waiting for the blocker to let go.
    context->database().exec("PRAGMA busy_timeout = 0");
    // The open transaction keeps the write lock until the rollback below, so the save in between
    // is refused.
    ASSERT_TRUE(blocker.begin(&message));
    // Qt takes a plain function pointer as message handler, so the lambda cannot capture and the
    // list has to be static. It is cleared because a static list outlives one run of the test.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &line) { logged << line; });
    model().save();
    // The earlier handler goes back right after the save, so that later messages are not swallowed
    // by the list.
    qInstallMessageHandler(previous);
    // Releasing the lock lets the same pending change go through in the second save.
    blocker.rollback();
    ASSERT_EQ(logged.size(), 2) << logged.join("\n").toStdString();
    EXPECT_TRUE(logged[0].startsWith("Failed to save to data store: "));
    EXPECT_TRUE(logged[1].startsWith("  DetailedError: "));

    EXPECT_EQ(m_posted, QStringList { CoreDataModelDidSaveFailedNotification });
    EXPECT_FALSE(model().lastSaveError().isNull());
    EXPECT_FALSE(model().lastSaveError().details.isEmpty()) << "what failed, not only that it failed";
    // The failed save leaves the hop pending, so nothing has to be entered again before the retry.
    EXPECT_TRUE(context->hasChanges());
    EXPECT_TRUE(model().save());
    EXPECT_EQ(m_posted.last(), CoreDataModelDidSaveNotification);
    // A successful save also clears the error of the one before, so a non-null error refers to the
    // latest attempt.
    EXPECT_TRUE(model().lastSaveError().isNull());
}

// A full disk (here a store that may not grow) fails the save with the reason SQLite gives, and the
// changes wait for the next save, which succeeds once there is room again.
TEST_F(BRWCoreDataModelTest, FullDiskNamesItsCauseAndKeepsTheChanges)
{
    model().setDataStorage(1);
    StoreContext *context = model().mainObjectContext();
    // Writes the log back into the store file and empties it, so the test starts from a settled
    // file.
    ASSERT_TRUE(context->database().exec("PRAGMA wal_checkpoint(TRUNCATE)"));
    StoreDatabase::Statement *pages = context->database().statement("PRAGMA page_count");
    ASSERT_TRUE(pages && pages->next());
    const qint64 full = pages->integer(0);
    // Ends the read of this statement before the limit is set and the save writes.
    pages->reset();
    // With the limit at the present size, the store can use free space in its existing pages but
    // cannot add a page.
    ASSERT_TRUE(context->database().exec(QStringLiteral("PRAGMA max_page_count = %1").arg(full)));
    // 200 names of more than 400 characters each come to over 80,000 characters, so saving them
    // has to enlarge the store.
    for (int i = 0; i < 200; ++i) {
        auto *hop = dynamic_cast<BRWEntity *>(context->insertObject("BRWHopEntity"));
        hop->setName(QStringLiteral("Hop %1 ").arg(i) + QString(400, QLatin1Char('x')));
    }
    recordAll();
    // The hops are only pending until here; this is the write that meets the limit.
    EXPECT_FALSE(model().save());
    EXPECT_TRUE(model().lastSaveError().details.join(' ').contains("database or disk is full"))
        << model().lastSaveError().details.join(' ').toStdString();
    EXPECT_TRUE(context->hasChanges());
    // Raising the limit stands for space being freed. The hops are not inserted again, so the next
    // save has to write the ones kept from the failed attempt.
    ASSERT_TRUE(context->database().exec("PRAGMA max_page_count = 1073741823"));
    EXPECT_TRUE(model().save());
    EXPECT_FALSE(context->hasChanges());
}

TEST_F(BRWCoreDataModelTest, UndoInAnyUndoManagerPostsReload)
{
    model().setDataStorage(1);
    model().mainObjectContext();
    record(CoreDataModelReloadNowNotification);
    // This manager has no link to the store, yet its undo has to reach the model.
    UndoManager other;
    int value = 0;
    // The action registers itself again while it runs. During an undo that fills the redo side, so
    // redo() below has something to call: value goes from 0 to 1 and back to 0.
    std::function<void()> flip = [&] {
        value = 1 - value;
        other.registerUndo(flip);
    };
    other.registerUndo(flip);
    other.undo();
    EXPECT_EQ(value, 1);
    EXPECT_EQ(m_posted, QStringList { CoreDataModelReloadNowNotification });
    other.redo();
    // The redo posts a reload of its own, which makes two.
    EXPECT_EQ(m_posted.size(), 2);
}

// An undo or redo of the store is saved at once, like every edit: a crash after it does not bring
// the undone change back at the next start. Another undo manager's undo saves nothing.
TEST_F(BRWCoreDataModelTest, UndoAndRedoOfTheStoreAreSavedAtOnce)
{
    model().setDataStorage(1);
    StoreContext *context = model().mainObjectContext();
    ASSERT_NE(context, nullptr);
    UndoManager *undo = context->undoManager();
    // The group makes the insertion and the naming one step, so a single undo takes back the whole
    // hop.
    undo->beginUndoGrouping();
    dynamic_cast<BRWEntity *>(context->insertObject("BRWHopEntity"))->setName("Saaz");
    undo->endUndoGrouping();
    // The hop is saved before recording starts, so the save seen below can only come from the
    // undo.
    model().save();
    recordAll();
    undo->undo();
    EXPECT_FALSE(context->hasChanges());
    // The save comes before the reload, so whoever reloads on the notice finds the undone state
    // already stored.
    EXPECT_EQ(
        m_posted, (QStringList { CoreDataModelDidSaveNotification, CoreDataModelReloadNowNotification }));
    undo->redo();
    EXPECT_FALSE(context->hasChanges());
    // The redo adds a save and a reload to the two posts of the undo, which makes four.
    EXPECT_EQ(m_posted.size(), 4);

    UndoManager other;
    // An empty action is enough to give undo() something to run.
    other.registerUndo([] {});
    m_posted.clear();
    other.undo();
    EXPECT_EQ(m_posted, QStringList { CoreDataModelReloadNowNotification });
}

TEST_F(BRWCoreDataModelTest, ContextAskedFromAnotherThreadIsTheMainOne)
{
    model().setDataStorage(1);
    StoreContext *fromThread = nullptr;
    std::thread worker([&] { fromThread = model().mainObjectContext(); });
    // The main thread waits here before joining, so it stays able to serve the worker's request.
    // Joining first would hang if the answer has to come from the main thread.
    ASSERT_TRUE(TestSupport::waitFor([&] { return fromThread != nullptr; }));
    worker.join();
    EXPECT_EQ(fromThread, model().mainObjectContext());
}

TEST_F(BRWCoreDataModelTest, ReadOnlyContextSeesEachSave)
{
    model().setDataStorage(1);
    StoreContext *context = model().mainObjectContext();
    // The reader is opened before the yeast exists and stays open over both saves, so it has to
    // pick them up by itself.
    auto reader = model().newReadOnlyContext();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->count("BRWYeastEntity"), 0);
    auto *yeast = dynamic_cast<BRWEntity *>(context->insertObject("BRWYeastEntity"));
    yeast->setName("Nottingham");
    model().save();
    const auto read = reader->fetch("BRWYeastEntity");
    ASSERT_EQ(read->size(), 1u);
    yeast->setName("Windsor");
    // The new name exists only in the main context so far; the reader shows what was last saved.
    EXPECT_EQ(read->front()->stringValue("name"), QStringLiteral("Nottingham")) << "until saved";
    model().save();
    const auto again = reader->fetch("BRWYeastEntity");
    // The second fetch returns the same object with refreshed values, so a pointer kept from an
    // earlier fetch shows the new name too.
    EXPECT_EQ(again->front(), read->front());
    EXPECT_EQ(again->front()->stringValue("name"), QStringLiteral("Windsor"));
}

} // namespace
