// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncStoreFixture.h"

#include "../support/TestSupport.h"
#include "platform/AlertService.h"
#include "platform/NotificationCenter.h"
#include "recipes/BRWRecipeServices.h"
#include "recipes/BRWRecipes.h"
#include "recipes/BRWSyncStaging.h"
#include "store/BRWCoreDataModel.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

// Gives each test a store in its own home folder and can join two sync engines over a loopback
// socket pair. SetUp enters the home before anything opens the store, then counts completed,
// errored and aborted exchanges through notifications. A test calls connectEngines, drives the
// engines and blocks in waitForEnds until enough ends are counted; TearDown undoes it all, and
// startAfresh repeats the cycle within one test. The SyncFixtures functions build the dated
// records that such tests exchange.
void SyncStoreTest::SetUp()
{
    sockets = std::make_unique<SyncTest::LoopbackPair>();
    m_home.enter();
    // Set before the context is first asked for, so a store that cannot open reports its own
    // description as well as the null check below.
    BRWCoreDataModel::setOpenFailureHandler(
        [](const StoreError &error) { ADD_FAILURE() << error.description.toStdString(); });
    ASSERT_NE(BRWCoreDataModel::sharedInstance().mainObjectContext(), nullptr);
    AlertService::clearRecorded();
    BRWRecipes::sharedInstance().syncStaging().discardStagedImageFiles();
    BRWSyncServer::setIdleTimeout(3000);
    BRWSyncServer::setAbortTimeout(300);
    BRWSyncServer::setApprovalTimeout(10000);
    BRWSyncServer::setOpeningTimeout(5000);
    auto &center = NotificationCenter::defaultCenter();
    center.addObserver(this, SyncVocabulary::SyncCompletedNotification, nullptr,
        [this](const Notification &) { ++completed; });
    center.addObserver(
        this, SyncVocabulary::SyncErroredNotification, nullptr, [this](const Notification &) { ++errored; });
    center.addObserver(
        this, SyncVocabulary::SyncAbortedNotification, nullptr, [this](const Notification &) { ++aborted; });
}

void SyncStoreTest::TearDown()
{
    // Observers go first, so nothing posted while the engines are destroyed is counted. The
    // engines then go before the socket pair they were connected through.
    NotificationCenter::defaultCenter().removeObserver(this);
    connecting.reset();
    listening.reset();
    sockets.reset();
    BRWRecipeServices::reset();
    m_home.leave();
}

void SyncStoreTest::startAfresh()
{
    TearDown();
    QDir home(m_home.path());
    // Hidden entries are included so that dot folders go too, while the parent entry must stay
    // out, or the removal would climb out of the home.
    for (const QFileInfo &entry :
        home.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isDir())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    SetUp();
    completed = errored = aborted = 0;
    // Flags, kept records and callbacks return to their defaults, so a test sets them again after
    // this call.
    connectingCoordinator = TestCoordinator();
    listeningCoordinator = TestCoordinator();
}

bool SyncStoreTest::connectEngines(BRWSyncDataStore *connectingStore, BRWSyncDataStore *listeningStore)
{
    if (!sockets->connect())
        return false;
    auto listeningBroker = MTMessageBroker::brokerWithSocket(sockets->accepted);
    auto connectingBroker = MTMessageBroker::brokerWithSocket(sockets->ownedClient.release());
    if (!listeningBroker || !connectingBroker)
        return false;
    listening = std::make_unique<BRWSyncServer>(std::move(listeningBroker), listeningStore);
    // The engine gets a plain pointer to a fixture member, so it must be gone before the fixture
    // is; TearDown sees to that.
    listening->setDelegate(&listeningCoordinator);
    connecting = std::make_unique<BRWSyncServer>(std::move(connectingBroker), connectingStore);
    connecting->setDelegate(&connectingCoordinator);
    return true;
}

bool SyncStoreTest::waitForEnds(int count, int timeoutMs)
{
    // The three outcomes are added up: one completed and one errored end satisfy a count of 2. The
    // test still has to check which counter rose.
    return TestSupport::waitFor([&] { return completed + errored + aborted >= count; }, timeoutMs);
}

namespace SyncFixtures
{

Value daysAgo(double days)
{
    // The clock is read on each call, so keep the value if it is to be compared later. Half a day
    // gives now minus 43200 seconds.
    return Value::date(Value::now().dateValue() - days * 86400.0);
}

QString uuidFor(int n)
{
    // Pads the number to twelve decimal digits, so 10 ends in 000000000010. A recipe and a batch
    // given the same number share a UUID.
    return QStringLiteral("A0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

Value libraryItem(int n, const QString &name, const Value &date)
{
    return Value::dictionary({ { "UUID", uuidFor(n) }, { "Name", name }, { "DateLastModified", date } });
}

Value recipe(int n, const QString &title, const Value &date)
{
    return Value::dictionary(
        { { "UUID", uuidFor(n) }, { "RecipeTitle", title }, { "DateLastModified", date } });
}

Value batch(int n, const QString &name, const Value &date)
{
    return Value::dictionary({ { "UUID", uuidFor(n) }, { "Name", name }, { "DateLastModified", date } });
}

Value group(int n, const QString &name, const Value &date, const QStringList &contents)
{
    return Value::dictionary({ { "UUID", uuidFor(n) }, { "Type", 1 }, { "GroupName", name },
        { "DateLastModified", date }, { "KeysOfContents", Value::arrayFrom(contents) } });
}

QByteArray png(Qt::GlobalColor color)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    // One flat colour per image: different colours give different bytes, and PNG keeps the pixels
    // exactly.
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace SyncFixtures
