// SPDX-License-Identifier: GPL-3.0-or-later
// The sync service: framing a 7.5 MB message (archive, header and reading it back), a whole
// first exchange over 127.0.0.1 between the program's store and a handheld's data held in memory
// (5,000 items in each of the four ingredient libraries, 500 recipes and 50 pictures), and a
// handheld of 1,000 or 10,000 recipes made from the shipped example recipes pushing them all to
// the program's store, then syncing again with nothing to move.
#include <benchmark/benchmark.h>

#include "BenchMemory.h"
#include "MemorySyncStore.h"

#include "calculations/Safety.h"
#include "platform/Bundle.h"
#include "platform/FreedMemory.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "store/BRWCoreDataModel.h"
#include "sync/BRWSyncPartners.h"
#include "sync/BRWSyncServer.h"
#include "sync/MTMessage.h"
#include "sync/MTMessageBroker.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace
{

QString uuidFor(int kind, int n)
{
    return QStringLiteral("%1-0000-4000-8000-%2")
        .arg(0xB0000000u + unsigned(kind), 8, 16)
        .arg(n, 12, 10, QLatin1Char('0'))
        .toUpper();
}

Value libraryItem(int kind, int n, const Value &date)
{
    const QString uuid = uuidFor(kind, n);
    return Value::dictionary(
        { { "UUID", uuid }, { "Name", QStringLiteral("Item %1 of library %2").arg(n).arg(kind) },
            { "DateLastModified", date }, { "Origin", "Pocket Maltings" },
            { "Notes", QStringLiteral("Notes on item %1, kept short as most brewers do.").arg(n) },
            { "Color", "3.500000" }, { "Yield", "78.000000" } });
}

// About 7.5 MB of library JSON, as a handheld with 20,000 items sends it.
QByteArray bigLibraryPayload()
{
    Value library = Value::dictionary();
    const Value date = Value::now();
    for (int n = 0; n < 20000; ++n) {
        Value item = libraryItem(0, n, date);
        item.set("Supplier", "The homebrew shop down the road");
        item.set("Form", "Whole grain, crushed at the shop");
        library.set(uuidFor(0, n), item);
    }
    return Safety::safeDataWithJSONObject(library, false);
}

void BM_FrameSevenAndAHalfMegabyteMessage(benchmark::State &state)
{
    const QByteArray payload = bigLibraryPayload();
    for (auto _ : state) {
        const QByteArray archive = MTMessage(1011, payload).archivedData();
        const QByteArray frame = MTMessageBroker::lengthHeader(quint64(archive.size())) + archive;
        const auto read = MTMessage::fromArchivedData(frame.mid(8));
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(state.iterations() * payload.size());
    state.counters["MB"] = double(payload.size()) / 1e6;
}
BENCHMARK(BM_FrameSevenAndAHalfMegabyteMessage)->Unit(benchmark::kMillisecond);

QByteArray picture(int n, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 3 + n) & 255, (y * 5 + n) & 255, ((x ^ y) + n * 7) & 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void fillHandheld(MemorySyncStore &pocket)
{
    const Value date = Value::date(Value::now().dateValue() - 3600);
    for (int k = 0; k < 4; ++k)
        for (int n = 0; n < 5000; ++n)
            pocket.working.libraries[k].set(uuidFor(k, n), libraryItem(k, n, date));
    for (int n = 0; n < 500; ++n) {
        const QString uuid = uuidFor(10, n);
        pocket.addRecipe(
            Value::dictionary({ { "UUID", uuid }, { "RecipeTitle", QStringLiteral("Recipe %1").arg(n) },
                { "DateLastModified", date }, { "BatchSize", "23.000000" },
                { "Notes", QStringLiteral("Brewed in the garage, number %1.").arg(n) } }));
        Value images = Value::array();
        if (n < 50) {
            const QString image = uuidFor(11, n);
            pocket.addImage(picture(n, 96, 72), picture(n, 800, 600), image);
            images.append(image);
        }
        pocket.working.recipeLinks.set(
            uuid, Value::dictionary({ { "Batches", Value::array() }, { "Images", images } }));
    }
    pocket.commitSetUp();
}

struct FirstExchange : BRWSyncServerDelegate {
    void finalizeSyncWithPartner(const Value &) override { }
    void resetSyncDueToSyncErrorWithPartner(const Value &) override { }
};

// A new, empty program store in a home of its own, which has never synced.
void freshDesktopStore(const QTemporaryDir &home)
{
    BRWSyncPartners::storeRecords(Value::dictionary());
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    BRWCoreDataModel::sharedInstance().resetForTesting();
    BRWCoreDataModel::sharedInstance().mainObjectContext();
}

// A handheld as `pristine` was set up, its changes since committed, for one round.
void copyHandheld(const MemorySyncStore &pristine, MemorySyncStore &pocket)
{
    pocket.working = pristine.saved.copy();
    pocket.commitSetUp();
}

// The two ends of one connection over 127.0.0.1, each taken over by a broker: the connecting
// side's first.
std::pair<std::unique_ptr<MTMessageBroker>, std::unique_ptr<MTMessageBroker>> loopbackBrokers()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    auto client = std::make_unique<QTcpSocket>();
    client->connectToHost(QHostAddress::LocalHost, server.serverPort());
    client->waitForConnected(5000);
    server.waitForNewConnection(5000);
    auto listening = MTMessageBroker::brokerWithSocket(server.nextPendingConnection());
    return { MTMessageBroker::brokerWithSocket(client.release()), std::move(listening) };
}

// Starts the exchange and runs the event loop until both sides have completed it (true), one has
// failed, or ten minutes have passed.
bool runToBothEnds(BRWSyncServer &connecting)
{
    int completed = 0;
    QEventLoop loop;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(
        &completed, SyncVocabulary::SyncCompletedNotification, nullptr, [&](const Notification &) {
            if (++completed == 2)
                loop.quit();
        });
    for (const QString &name :
        { SyncVocabulary::SyncErroredNotification, SyncVocabulary::SyncAbortedNotification })
        center.addObserver(&loop, name, nullptr, [&](const Notification &) { loop.quit(); });
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    connecting.startConversation();
    loop.exec();
    center.removeObserver(&completed);
    center.removeObserver(&loop);
    return completed == 2;
}

void BM_WholeFirstExchangeOverLoopback(benchmark::State &state)
{
    MemorySyncStore pristine;
    fillHandheld(pristine);
    for (auto _ : state) {
        state.PauseTiming();
        // A new, empty program store and a fresh handheld for every round.
        QTemporaryDir home(QDir::tempPath() + QStringLiteral("/zymora-bench-sync-XXXXXX"));
        freshDesktopStore(home);
        MemorySyncStore pocket;
        copyHandheld(pristine, pocket);
        auto [toPocket, toDesktop] = loopbackBrokers();
        FirstExchange desktopSide;
        FirstExchange pocketSide;
        BRWSyncServer listening(std::move(toDesktop), &pocket);
        BRWSyncServer connecting(std::move(toPocket));
        listening.setDelegate(&pocketSide);
        connecting.setDelegate(&desktopSide);
        state.ResumeTiming();

        const bool completed = runToBothEnds(connecting);

        state.PauseTiming();
        if (!completed)
            state.SkipWithError("the exchange did not complete");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WholeFirstExchangeOverLoopback)->Unit(benchmark::kMillisecond)->Iterations(3);

// The desktop's side keeps its partner's record, the last exchange's time and what each item was
// then, in the defaults, as the program's sides do; it notes when each pushed item arrived and
// when the end began.
struct DesktopSide : BRWSyncServerDelegate {
    Value partners;
    std::vector<qint64> pushes; // ms since the start, at each "Receiving Recipes, Batches and Images"
    qint64 endBegan = -1; // at "Updating Groups"
    QElapsedTimer *clock = nullptr;
    void serverStatusMessage(const QString &text, int, int) override
    {
        if (text == QStringLiteral("Receiving Recipes, Batches and Images"))
            pushes.push_back(clock->elapsed());
        else if (text == QStringLiteral("Updating Groups"))
            endBegan = clock->elapsed();
    }
    void allowNewSyncPartner(const Value &info, std::function<void(bool)> response) override
    {
        partners = BRWSyncPartners::loadRecords();
        BRWSyncPartners::addRecord(partners, info);
        response(true);
    }
    bool prepareForSync() override
    {
        BRWSyncPartners::storeRecordsIfChanged(partners);
        return true;
    }
    Value dateLastSyncWithPartner(const Value &info) override { return BRWSyncPartners::lastSync(info); }
    Value itemsAtLastSyncWithPartner(const Value &info) override
    {
        return BRWSyncPartners::itemsAtLastSync(info);
    }
    void keepItemsAtLastSync(const Value &info, const Value &kept) override
    {
        BRWSyncPartners::setItemsAtLastSync(info, kept);
    }
    void finalizeSyncWithPartner(const Value &info) override { BRWSyncPartners::setLastSyncNow(info); }
    void resetSyncDueToSyncErrorWithPartner(const Value &info) override
    {
        BRWSyncPartners::removeRecord(info);
    }
};

// The handheld goes by its own last-sync time alone.
struct HandheldSide : BRWSyncServerDelegate {
    Value lastSync = Value();
    Value dateLastSyncWithPartner(const Value &) override
    {
        return lastSync.isDate() ? lastSync : SyncVocabulary::distantPast();
    }
    void finalizeSyncWithPartner(const Value &) override { lastSync = Value::now(); }
    void resetSyncDueToSyncErrorWithPartner(const Value &) override { }
};

// A handheld of `count` recipes, each a shipped example recipe with its own identity and title and
// 200 characters of notes.
void fillHandheldWithRecipes(MemorySyncStore &pocket, int count)
{
    const Value examples = PropertyList::readFile(Bundle::pathForResource("Examples", "plist"))["Recipes"];
    const Value date = Value::date(Value::now().dateValue() - 3600);
    pocket.working.libraries[0].set(uuidFor(0, 0), libraryItem(0, 0, date));
    const QString notes
        = QStringLiteral("Mashed low and slow, fermented cool in the cellar; ").repeated(4).left(200);
    for (int n = 0; n < count; ++n) {
        Value recipe = examples.size() ? examples[n % examples.size()].mutableCopy() : Value::dictionary();
        recipe.remove("Batches");
        const QString uuid = uuidFor(12, n);
        recipe.set("UUID", uuid);
        recipe.set("RecipeTitle", QStringLiteral("%1 %2").arg(recipe["RecipeTitle"].toString()).arg(n));
        recipe.set("Notes", notes);
        recipe.set("DateLastModified", date);
        pocket.addRecipe(recipe);
        pocket.working.recipeLinks.set(
            uuid, Value::dictionary({ { "Batches", Value::array() }, { "Images", Value::array() } }));
    }
    pocket.commitSetUp();
}

double meanInterval(const std::vector<qint64> &times, size_t from, size_t to)
{
    if (to <= from + 1 || to > times.size())
        return 0;
    return double(times[to - 1] - times[from]) / double(to - 1 - from);
}

// How long the main thread stood still: the gaps between the ticks of a 5 ms timer, each noted
// with the time it ended.
struct Stalls {
    std::vector<std::pair<qint64, qint64>> gaps; // (ended at, length), ms on the exchange's clock

    // The longest gap that ended in [from, to).
    qint64 longest(qint64 from, qint64 to = std::numeric_limits<qint64>::max()) const
    {
        qint64 longest = 0;
        for (const auto &[end, length] : gaps)
            if (end >= from && end < to)
                longest = std::max(longest, length);
        return longest;
    }
};

// Runs `events` until `done` says the exchange is over for everybody, or ten minutes have passed.
void runUntil(QEventLoop &loop, const std::function<bool()> &done)
{
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
}

// The handheld's engine, connection and data on a thread of their own, as another device runs
// beside the desktop: only the desktop's work is on this thread. The handheld connects to
// `port` and starts the exchange; `ended` is told (on this thread) how it went.
QThread *handheldOnItsOwnThread(
    MemorySyncStore &pocket, HandheldSide &handheld, quint16 port, std::function<void(bool)> ended)
{
    return QThread::create([&pocket, &handheld, port, ended = std::move(ended)] {
        auto *socket = new QTcpSocket;
        socket->connectToHost(QHostAddress::LocalHost, port);
        socket->waitForConnected(5000);
        BRWSyncServer connecting(MTMessageBroker::brokerWithSocket(socket), &pocket);
        connecting.setDelegate(&handheld);
        QEventLoop loop;
        NotificationCenter &center = NotificationCenter::defaultCenter();
        // Observers run on the main thread: the loop is told to end through its own queue.
        for (const QString &name : { SyncVocabulary::SyncCompletedNotification,
                 SyncVocabulary::SyncErroredNotification, SyncVocabulary::SyncAbortedNotification })
            center.addObserver(&connecting, name, &connecting, [&loop, ended, name](const Notification &) {
                ended(name == SyncVocabulary::SyncCompletedNotification);
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
            });
        connecting.startConversation();
        loop.exec();
        center.removeObserver(&connecting);
    });
}

// One exchange started by the handheld, timed on `clock`; the handheld runs on this thread too,
// or on one of its own (`handheldAside`).
bool runExchange(MemorySyncStore &pocket, DesktopSide &desktop, HandheldSide &handheld,
    const QElapsedTimer &clock, Stalls *stalls, bool handheldAside)
{
    qint64 lastTick = clock.elapsed();
    const auto tick = [&] {
        const qint64 now = clock.elapsed();
        stalls->gaps.emplace_back(now, now - lastTick);
        lastTick = now;
    };
    QTimer heartbeat;
    heartbeat.setInterval(5);
    QObject::connect(&heartbeat, &QTimer::timeout, tick);
    if (!handheldAside) {
        auto [toDesktop, toPocket] = loopbackBrokers();
        BRWSyncServer listening(std::move(toPocket));
        BRWSyncServer connecting(std::move(toDesktop), &pocket);
        listening.setDelegate(&desktop);
        connecting.setDelegate(&handheld);
        heartbeat.start();
        const bool completed = runToBothEnds(connecting);
        tick(); // the stretch that ended the exchange has no tick after it
        return completed;
    }
    BRWSyncServer::uuid(); // made here once, before two threads read it
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QEventLoop loop;
    std::unique_ptr<BRWSyncServer> listening;
    bool desktopEnded = false, desktopCompleted = false, handheldEnded = false, handheldCompleted = false;
    std::unique_ptr<QThread> thread(
        handheldOnItsOwnThread(pocket, handheld, server.serverPort(), [&](bool ok) {
            handheldCompleted = ok;
            handheldEnded = true;
        }));
    bool handheldThreadEnded = false; // told on this thread: isFinished() is not yet true when it says so
    const auto over = [&] { return desktopEnded && handheldThreadEnded; };
    QObject::connect(thread.get(), &QThread::finished, &loop, [&] {
        handheldThreadEnded = true;
        if (over())
            loop.quit();
    });
    QObject::connect(&server, &QTcpServer::newConnection, &loop, [&] {
        listening = std::make_unique<BRWSyncServer>(
            MTMessageBroker::brokerWithSocket(server.nextPendingConnection()));
        listening->setDelegate(&desktop);
        NotificationCenter &center = NotificationCenter::defaultCenter();
        for (const QString &name : { SyncVocabulary::SyncCompletedNotification,
                 SyncVocabulary::SyncErroredNotification, SyncVocabulary::SyncAbortedNotification })
            center.addObserver(&loop, name, listening.get(), [&, name](const Notification &) {
                desktopCompleted = name == SyncVocabulary::SyncCompletedNotification;
                desktopEnded = true;
                if (over())
                    loop.quit();
            });
    });
    heartbeat.start();
    thread->start();
    runUntil(loop, over);
    tick();
    NotificationCenter::defaultCenter().removeObserver(&loop);
    if (!thread->isFinished())
        thread->quit();
    thread->wait();
    return desktopCompleted && handheldEnded && handheldCompleted;
}

// Counters: the mean time between pushed recipes over the first and the last 200, the end of the
// exchange from "Updating Groups", the longest the main thread stood still while the items were
// pushed (from the start) and during the end, and a second exchange with nothing to move (its
// whole time and its longest stall). The second argument 1 runs the handheld on a thread of its
// own, as the other device it is, so a stall is the desktop's alone; with 0 both sides run on this
// thread and a stall is the two sides' together.
void BM_HandheldOfManyRecipes(benchmark::State &state)
{
    const int count = int(state.range(0));
    const bool handheldAside = state.range(1) != 0;
    // Both sides may run on this one thread: a long step of one is no silence of the other's.
    BRWSyncServer::setIdleTimeout(600000);
    MemorySyncStore pristine;
    fillHandheldWithRecipes(pristine, count);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir home(QDir::tempPath() + QStringLiteral("/zymora-bench-sync-XXXXXX"));
        freshDesktopStore(home);
        MemorySyncStore pocket;
        copyHandheld(pristine, pocket);
        // What earlier rounds let go of is freed, and the heap handed back, before this one.
        FreedMemory::waitUntilIdle();
        DesktopSide desktop;
        HandheldSide handheld;
        QElapsedTimer clock;
        desktop.clock = &clock;
        state.ResumeTiming();

        clock.start();
        Stalls stalls;
        const bool first = runExchange(pocket, desktop, handheld, clock, &stalls, handheldAside);
        const qint64 total = clock.elapsed();

        state.PauseTiming();
        const size_t pushes = desktop.pushes.size();
        const size_t sample = std::min<size_t>(200, pushes);
        const qint64 endBegan = desktop.endBegan < 0 ? total : desktop.endBegan;
        state.counters["push_first_ms"] = meanInterval(desktop.pushes, 0, sample);
        state.counters["push_last_ms"] = meanInterval(desktop.pushes, pushes - sample, pushes);
        state.counters["pushes"] = double(pushes);
        state.counters["end_ms"] = double(total - endBegan);
        state.counters["push_stall_ms"] = double(stalls.longest(0, endBegan));
        state.counters["end_stall_ms"] = double(stalls.longest(endBegan));
        desktop.pushes.clear();
        // The brewer's next exchange finds the program idle, the heap handed back of what the
        // first let go of (its undo history): that hand-back holds the heap a while, which would
        // fall in this exchange when it comes at once. For the seconds after the exchange in which
        // that falls due the window goes on painting, every 5 ms, each time taking a little memory
        // and a page's worth as a repaint does: the longest it stood still then is the settle
        // stall. Then it stands still and the heap is handed back.
        Stalls settleStalls;
        {
            QElapsedTimer settle;
            settle.start();
            qint64 lastTick = 0;
            QEventLoop loop;
            QTimer heartbeat;
            heartbeat.setInterval(5);
            QObject::connect(&heartbeat, &QTimer::timeout, [&] {
                const qint64 now = settle.elapsed();
                settleStalls.gaps.emplace_back(now, now - lastTick);
                lastTick = now;
                benchmark::DoNotOptimize(std::make_unique<std::array<char, 200>>());
                benchmark::DoNotOptimize(std::make_unique<std::array<char, 4096>>());
            });
            heartbeat.start();
            const auto window = FreedMemory::LetGoAfter + FreedMemory::IdleAfter + std::chrono::seconds(1);
            QTimer::singleShot(window, &loop, &QEventLoop::quit);
            loop.exec();
        }
        FreedMemory::waitUntilIdle();
        state.counters["settled_MB"] = BenchMemory::residentMB("VmRSS:");
        state.counters["settle_stall_ms"] = double(settleStalls.longest(0));
        QElapsedTimer idle;
        idle.start();
        Stalls idleStalls;
        const bool second = runExchange(pocket, desktop, handheld, idle, &idleStalls, handheldAside);
        state.counters["idle_ms"] = double(idle.elapsed());
        state.counters["idle_stall_ms"] = double(idleStalls.longest(0));
        state.ResumeTiming();
        if (!first || !second)
            state.SkipWithError("an exchange did not complete");
    }
}
BENCHMARK(BM_HandheldOfManyRecipes)
    ->ArgsProduct({ { 1000, 10000 }, { 0, 1 } })
    ->ArgNames({ "recipes", "handheld_aside" })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
