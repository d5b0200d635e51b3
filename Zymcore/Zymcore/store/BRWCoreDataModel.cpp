// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWCoreDataModel.h"

#include "platform/AlertService.h"
#include "platform/NotificationCenter.h"
#include "platform/StoreDatabase.h"
#include "platform/StoreSchema.h"
#include "platform/StoreUpgrade.h"
#include "platform/UndoManager.h"
#include "platform/WorkerThreads.h"
#include "store/BRWEntityModel.h"
#include "store/BRWShippedLibraries.h"
#include "store/BRWStoreGeneration.h"
#include "store/BRWStoreSeams.h"
#include "store/EarlierStoreFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QtDebug>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>
#include <utility>

const QString CoreDataModelDidSaveNotification = QStringLiteral("CoreDataModelDidSaveNotification");
const QString CoreDataModelDidSaveFailedNotification
    = QStringLiteral("CoreDataModelDidSaveFailedNotification");
const QString CoreDataModelFirstRunNotification = QStringLiteral("CoreDataModelFirstRunNotification");
const QString CoreDataModelReloadNowNotification = QStringLiteral("CoreDataModelReloadNowNotification");
const QString SavedInsertedKey = QStringLiteral("Inserted");
const QString SavedUpdatedKey = QStringLiteral("Updated");
const QString SavedDeletedKey = QStringLiteral("Deleted");
const QString ReloadFollowsSavedChangesKey = QStringLiteral("FollowsSavedChanges");
const QString SavedChangesIncompleteKey = QStringLiteral("Incomplete");
const QString kDataManagerModelName = QStringLiteral("Zymora");
const QString kDataManagerSQLiteName = QStringLiteral("Zymora.sqlite");
const QString kDataManagerBundleName;

namespace
{

BRWCoreDataModel::OpenFailureHandler &openFailureHandler()
{
    static BRWCoreDataModel::OpenFailureHandler handler = [](const StoreError &) { std::exit(EXIT_FAILURE); };
    return handler;
}

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString created(const QString &folder)
{
    QDir().mkpath(folder);
    return folder;
}

template <class F> void onMainThread(F &&work)
{
    WorkerThreads::handBackAndWait(std::forward<F>(work));
}

// The files of a store made aside that never took the store's place: the file, what SQLite keeps
// beside it, its lock and its seal.
void removeStoreMadeAside(const QString &path)
{
    for (const char *suffix : { "", "-wal", "-shm", "-journal", ".lock", ".closed" })
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

// A new store being made on a worker thread (makeNewStoreAside()), under its own name until it
// opens.
struct BRWCoreDataModel::MadeAside {
    QString path;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool made = false;
    std::shared_ptr<const BRWShippedListsStored> lists;

    void finish(bool whole, std::shared_ptr<const BRWShippedListsStored> stored)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
            made = whole;
            lists = std::move(stored);
        }
        finished.notify_all();
    }
    // True when the store was made whole and closed.
    bool wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        finished.wait(lock, [this] { return done; });
        return made;
    }
};

BRWCoreDataModel &BRWCoreDataModel::sharedInstance()
{
    static BRWCoreDataModel *instance = new BRWCoreDataModel();
    return *instance;
}

BRWCoreDataModel::BRWCoreDataModel()
{
    // Undo and redo anywhere in the process may have changed what any view shows. An undo or redo
    // of the store is saved at once, like every edit, so that it outlives a crash.
    for (const QString &name : { UndoManager::didUndoNotification, UndoManager::didRedoNotification })
        NotificationCenter::defaultCenter().addObserver(
            this, name, nullptr, [this](const Notification &note) {
                // The save of an undone change tells what it changed; the reload that follows says
                // so, and a view that follows saves by their changes need not read everything again.
                bool saved = false;
                if (m_context && note.sender == m_context->undoManager()) {
                    const bool changes = m_context->hasChanges();
                    saved = saveNow() && changes;
                }
                NotificationCenter::defaultCenter().post(CoreDataModelReloadNowNotification, this,
                    saved ? Value::dictionary({ { ReloadFollowsSavedChangesKey, Value(true) } }) : Value());
            });
}

BRWCoreDataModel::~BRWCoreDataModel()
{
    if (m_aside)
        m_aside->wait();
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_context && m_context->hasChanges())
        m_context->save();
}

void BRWCoreDataModel::setOpenFailureHandler(OpenFailureHandler handler)
{
    openFailureHandler() = std::move(handler);
}

QString BRWCoreDataModel::oldV2Path() const
{
    switch (m_dataStorage) {
    case BRWDataStorageApplicationSupport:
        return created(documentsFolder() + QStringLiteral("/Zymora-Data"));
    case BRWDataStorageContainer:
        return pathForContainer();
    default:
        return created(documentsFolder());
    }
}

QString BRWCoreDataModel::pathForContainer() const
{
    return QDir::homePath() + QStringLiteral("/Library")
        + QStringLiteral("/Containers/com.marrowdale.zymora-mac/Data/Documents");
}

QString BRWCoreDataModel::newV2Path() const
{
    switch (m_dataStorage) {
    case BRWDataStorageApplicationSupport:
        return created(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/Zymora2"));
    case BRWDataStorageContainer:
        return pathForContainer();
    default:
        return oldV2Path();
    }
}

QString BRWCoreDataModel::imagesFolderPath() const
{
    return created(newV2Path() + QStringLiteral("/Images"));
}

QString BRWCoreDataModel::historyFolderPath() const
{
    return newV2Path();
}

StoreContext *BRWCoreDataModel::mainObjectContext()
{
    StoreContext *result = nullptr;
    onMainThread([&] {
        // Asked for during the upgrade (by a window answering meanwhile), the store opens once it is done.
        if (const std::shared_ptr<StoreUpgrade> upgrade = std::exchange(m_upgrade, nullptr))
            upgrade->waitUntilDone();
        if (!m_context && !m_openFailed) {
            StoreError error;
            if (!openStore(&error)) {
                m_openFailed = true;
                m_openError = error;
                reportOpenFailure(error);
                return;
            }
            if (m_firstRun) {
                postNotificationOnMainThreadWithName(CoreDataModelReloadNowNotification);
                postNotificationOnMainThreadWithName(CoreDataModelFirstRunNotification);
            } else {
                reportRecipesWithoutData();
            }
        }
        result = m_context.get();
    });
    return result;
}

std::shared_ptr<StoreUpgrade> BRWCoreDataModel::pendingUpgrade()
{
    QString reason;
    if (m_context || m_openFailed || !reserveStoreFolder(&reason)
        || !StoreUpgrade::isNeeded(storePath(), *BRWEntityModel::schema()))
        return nullptr;
    m_upgrade = std::make_shared<StoreUpgrade>(storePath(), BRWEntityModel::schema());
    return m_upgrade;
}

void BRWCoreDataModel::stopOpening()
{
    m_openFailed = true;
    // The upgrade rolls back at once; the folder is let go of once it has.
    if (const std::shared_ptr<StoreUpgrade> upgrade = std::exchange(m_upgrade, nullptr)) {
        upgrade->stop();
        upgrade->waitUntilDone();
    }
    if (const std::shared_ptr<MadeAside> aside = std::exchange(m_aside, nullptr)) {
        aside->wait();
        removeStoreMadeAside(aside->path);
    }
    m_reserved.reset();
}

UndoManager *BRWCoreDataModel::undoManager()
{
    StoreContext *context = mainObjectContext();
    return context ? context->undoManager() : nullptr;
}

std::unique_ptr<StoreContext> BRWCoreDataModel::newReadOnlyContext()
{
    if (!mainObjectContext())
        return nullptr;
    auto context = std::make_unique<StoreContext>(BRWEntityModel::schema());
    // The main context checked the whole file when it opened it; reading it all through again for
    // each background reader would cost a pass over every stored recipe.
    if (!context->open(storePath(), StoreDatabase::Mode::ReadOnly, nullptr, StoreDatabase::Check::None))
        return nullptr;
    return context;
}

bool BRWCoreDataModel::reserveStoreFolder(QString *reason, bool *inUse)
{
    if (inUse)
        *inUse = false;
    if (m_context || m_reserved)
        return true;
    const QString folder = newV2Path();
    auto context = std::make_unique<StoreContext>(BRWEntityModel::schema());
    QString why;
    switch (context->lock(storePath(), &why)) {
    case FolderLock::Result::Held:
        m_reserved = std::move(context);
        return true;
    case FolderLock::Result::InUse:
        *reason = QStringLiteral(
            "Another Zymora is using this data folder (%1), perhaps on another display or on "
            "another computer that shares this home folder. Quit that one, then start Zymora "
            "again. Nothing in the folder has been changed.")
                      .arg(QDir::toNativeSeparators(folder));
        if (inUse)
            *inUse = true;
        return false;
    case FolderLock::Result::NotWritable:
        break;
    }
    *reason = folderNotWritable(folder, why);
    return false;
}

bool BRWCoreDataModel::newStoreToMake() const
{
    const QString folder = newV2Path();
    const QString earlier = oldV2Path();
    return !QFileInfo::exists(storePath())
        && !(QDir(earlier) != QDir(folder)
            && QFileInfo::exists(earlier + QLatin1Char('/') + kDataManagerSQLiteName))
        && ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

void BRWCoreDataModel::readShippedListsAhead()
{
    if (!m_context && !m_aside && newStoreToMake())
        BRWShippedLibraries::readEveryListAhead();
}

void BRWCoreDataModel::makeNewStoreFromTheStart()
{
    // A later start has nothing to make: it claims the folder only once it knows that no running
    // program takes its files.
    if (QString reason; !m_context && !m_aside && newStoreToMake() && reserveStoreFolder(&reason))
        makeNewStoreAside();
}

void BRWCoreDataModel::makeNewStoreAside()
{
    // Lists read ahead for a store that is not made here are let go of.
    std::shared_ptr<BRWShippedListsReadAhead> readAhead = BRWShippedLibraries::takeListsReadAhead();
    if (m_context || m_openFailed || m_aside || !m_reserved || !newStoreToMake())
        return;
    const QString path = storePath();
    auto aside = std::make_shared<MadeAside>();
    aside->path = path + QStringLiteral(".new");
    // What a start ended meanwhile left.
    removeStoreMadeAside(aside->path);
    m_aside = aside;
    WorkerThreads::start([aside, readAhead, records = BRWShippedLibraries::recordsPath()] {
        auto lists = std::make_shared<BRWShippedListsStored>();
        bool made = false;
        StoreError error;
        // Nothing is synced as it is written: the file is put on the disk once, whole, below.
        auto context = std::make_unique<StoreContext>(BRWEntityModel::schema());
        *lists = BRWShippedLibraries::storeEveryList(
            [&]() -> StoreContext * {
                made = context->open(aside->path, StoreDatabase::Mode::ReadWrite, &error,
                    StoreDatabase::Check::None, StoreDatabase::Durability::AtEnd);
                return made ? context.get() : nullptr;
            },
            readAhead);
        // The records are written while the store is saved and put on the disk; they count as
        // written only with the store made (a store made as it opens writes them again).
        const bool opened = made;
        bool recordsWritten = false;
        WorkerThreads::runBeside(
            [&] { recordsWritten = opened && BRWShippedLibraries::writeRecords(*lists, records); },
            [&] {
                made = made && context->save(&error);
                context.reset();
                // Closed now, its log folded into the file, which is on the disk before it can take
                // the store's name: a store that a crash of the system could leave cut short never
                // stands there.
                if (made && QFileInfo::exists(aside->path + QStringLiteral("-wal"))) {
                    made = false;
                    error = StoreError { QStringLiteral("its log was left beside it"), {} };
                }
                if (QString why; made && !StoreDatabase::syncFile(aside->path, &why)) {
                    made = false;
                    error = StoreError { QStringLiteral("it could not be written to the disk (%1)").arg(why),
                        {} };
                }
            });
        lists->recordsWritten = made && recordsWritten;
        if (!made) {
            qWarning().noquote() << "The new data store could not be made aside; it is made as it opens:"
                                 << error.description;
            removeStoreMadeAside(aside->path);
        }
        aside->finish(made, std::move(lists));
    });
}

std::shared_ptr<const BRWShippedListsStored> BRWCoreDataModel::takeListsStoredAside()
{
    return std::exchange(m_listsStoredAside, nullptr);
}

bool BRWCoreDataModel::placeStoreMadeAside(const QString &path)
{
    const std::shared_ptr<MadeAside> aside = std::exchange(m_aside, nullptr);
    if (!aside || !aside->wait())
        return false;
    // One rename: the store stands there whole, or not at all.
    if (QFileInfo::exists(path)
        || std::rename(QFile::encodeName(aside->path).constData(), QFile::encodeName(path).constData())
            != 0) {
        qWarning().noquote() << "The data store made aside could not take its place; it is made as it opens:"
                             << QString::fromLocal8Bit(std::strerror(errno));
        removeStoreMadeAside(aside->path);
        return false;
    }
    m_listsStoredAside = aside->lists;
    return true;
}

QString BRWCoreDataModel::folderNotWritable(const QString &folder, const QString &why)
{
    return QStringLiteral(
        "The folder %1 cannot be written (%2), and Zymora keeps its data there. Nothing in it has "
        "been changed. Make the folder writable, then start Zymora again.")
        .arg(QDir::toNativeSeparators(folder), why);
}

bool BRWCoreDataModel::openStore(StoreError *error)
{
    const QString folder = newV2Path();
    const QString path = folder + QLatin1Char('/') + kDataManagerSQLiteName;
    QString reason;
    if (!reserveStoreFolder(&reason)) {
        *error = StoreError { reason, {} };
        return false;
    }
    // The context holding the lock lets go of it (and removes its file) on every way out that
    // fails, so a store that cannot be opened leaves its folder as it was.
    std::unique_ptr<StoreContext> context = std::move(m_reserved);
    // SQLite opens a store in a folder it cannot write and fails only at its first write, with a
    // message that blames the file; the folder is named instead, and the file left as it is.
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0) {
        *error = StoreError { folderNotWritable(folder, QString::fromLocal8Bit(std::strerror(errno))), {} };
        return false;
    }
    const bool madeAside = placeStoreMadeAside(path);
    if (madeAside) {
        m_firstRun = true;
    } else if (!QFileInfo::exists(path)) {
        const QString earlier = oldV2Path();
        if (QDir(earlier) != QDir(folder)
            && QFileInfo::exists(earlier + QLatin1Char('/') + kDataManagerSQLiteName)) {
            QString reason;
            if (!EarlierStoreFolder::takeOver(earlier, folder, &reason)) {
                *error = StoreError {
                    QStringLiteral("The data in the earlier folder %1 could not be taken over into %2: "
                                   "%3 Both folders have been left as they were.")
                        .arg(QDir::toNativeSeparators(earlier), QDir::toNativeSeparators(folder), reason),
                    {}
                };
                return false;
            }
        } else {
            m_firstRun = true;
        }
    }
    // An empty file holds nothing SQLite can read; opening it
    // would quietly make a new empty store that is not a first run, and every library would
    // come up empty. It is reported like any other damaged file and left as it is.
    const QFileInfo file(path);
    if (file.exists() && file.size() == 0) {
        // A write-ahead log beside it (what a kill can leave) does not make it a store: SQLite
        // would read the empty file as a new store and overwrite the log.
        *error = StoreError { QStringLiteral("The data store %1 cannot be opened. The file is empty: it was "
                                             "cut short before anything was written to it.")
                                  .arg(QDir::toNativeSeparators(path)),
            {} };
        return false;
    }
    StoreError failure;
    // The store made aside was written whole a moment ago: it is not read through again.
    if (!context->open(path, StoreDatabase::Mode::ReadWrite, &failure,
            madeAside ? StoreDatabase::Check::Made : StoreDatabase::Check::Quick)) {
        *error = StoreError { QStringLiteral("The data store %1 cannot be opened. %2")
                                  .arg(QDir::toNativeSeparators(path), failure.description),
            failure.details };
        return false;
    }
    m_context = std::move(context);
    BRWStoreGeneration::advance();
    return true;
}

void BRWCoreDataModel::reportOpenFailure(const StoreError &error)
{
    qCritical().noquote() << "Failed to open the data store:" << error.description;
    AlertService::show(BRWStoreSeams::localizedString(QStringLiteral("The Data Store Cannot Be Opened")),
        error.description, {}, AlertService::Style::Critical);
    openFailureHandler()(error);
}

void BRWCoreDataModel::reportRecipesWithoutData()
{
    // The dictionaries are read only when asked for; the file answers which rows have none.
    QStringList names;
    for (const char *entity : { "BRWRecipeEntity", "BRWRecipeBatchEntity" }) {
        StoreDatabase::Statement *rows
            = m_context->database().statement(QStringLiteral("SELECT \"name\" FROM %1 WHERE \"data\" IS NULL")
                                                  .arg(StoreSchema::quoted(QLatin1String(entity))));
        if (!rows)
            continue;
        while (rows->next())
            names << QStringLiteral("\u201c%1\u201d").arg(rows->text(0));
        rows->reset();
    }
    if (names.isEmpty())
        return;
    const QString message = BRWStoreSeams::localizedString(
        QStringLiteral("%1 recipes and batches were stored without their data by an earlier version "
                       "and cannot be opened: %2. They are left as they are; remove them in the "
                       "recipe browser."))
                                .arg(names.size())
                                .arg(names.mid(0, 10).join(QStringLiteral(", "))
                                    + (names.size() > 10 ? QStringLiteral(", \u2026") : QString()));
    qWarning().noquote() << message;
    AlertService::report(BRWStoreSeams::localizedString(QStringLiteral("Recipes Without Data")), message, {},
        AlertService::Style::Warning);
}

bool BRWCoreDataModel::saveNow()
{
    bool saved = true;
    onMainThread([this, &saved] {
        if (!m_context || !m_context->hasChanges())
            return;
        StoreError error;
        saved = m_context->save(&error);
        tellSaved(*m_context, saved, error);
    });
    return saved;
}

void BRWCoreDataModel::saveAside(std::function<void(bool saved)> done)
{
    if (!m_context || !m_context->hasChanges()) {
        done(true);
        return;
    }
    // Told from within the context's own end, should the store close first.
    const StoreContext *context = m_context.get();
    m_context->saveAside([this, context, done = std::move(done)](bool saved, const StoreError &error) {
        tellSaved(*context, saved, error);
        done(saved);
    });
}

void BRWCoreDataModel::finishSaveAside()
{
    if (m_context)
        m_context->finishSaveAside();
}

void BRWCoreDataModel::tellSaved(const StoreContext &context, bool saved, const StoreError &error)
{
    if (saved) {
        m_lastSaveError = StoreError();
        NotificationCenter::defaultCenter().post(
            CoreDataModelDidSaveNotification, this, changesInfo(context.lastSavedChanges()));
        return;
    }
    m_lastSaveError = error;
    qWarning().noquote() << QStringLiteral("Failed to save to data store: %1").arg(error.description);
    if (error.details.isEmpty())
        qWarning().noquote() << QStringLiteral("  %1").arg(error.description);
    for (const QString &detail : error.details)
        qWarning().noquote() << QStringLiteral("  DetailedError: %1").arg(detail);
    postNotificationOnMainThreadWithName(CoreDataModelDidSaveFailedNotification);
}

bool BRWCoreDataModel::saveAndClose()
{
    bool closed = false;
    onMainThread([this, &closed] {
        if (!m_context || !saveNow())
            return;
        if (UndoManager *undo = m_context->undoManager())
            undo->removeAllActions();
        // Dropping the history may have let go of nothing but files; anything it changed in the
        // store is saved before the store closes.
        if (m_context->hasChanges() && !saveNow())
            return;
        m_context.reset();
        BRWStoreGeneration::advance();
        closed = true;
    });
    return closed;
}

Value BRWCoreDataModel::changesInfo(const StoreChangeSet &changes)
{
    Value info = Value::dictionary();
    const std::pair<const QString &, std::vector<StoreObject *> StoreChangeSet::Objects::*> kinds[] {
        { SavedInsertedKey, &StoreChangeSet::Objects::inserted },
        { SavedUpdatedKey, &StoreChangeSet::Objects::updated },
        { SavedDeletedKey, &StoreChangeSet::Objects::deleted }
    };
    for (const auto &[key, member] : kinds) {
        Value byEntity = Value::dictionary();
        for (const auto &[entity, objects] : changes.entities) {
            Value uuids = Value::array();
            for (const StoreObject *object : objects.*member) {
                const Value uuid = object->value(QStringLiteral("uuid"));
                if (uuid.isString())
                    uuids.append(uuid);
                else if (member == &StoreChangeSet::Objects::deleted
                    && !object->value(QStringLiteral("uuid")).isString()
                    && object->entity().attributeIndex(QStringLiteral("uuid")) >= 0)
                    // An undone insert has had its values undone as well: which item went is no
                    // longer known, so the save cannot be followed by its changes alone.
                    info.set(SavedChangesIncompleteKey, Value(true));
            }
            if (uuids.size() > 0)
                byEntity.set(entity, uuids);
        }
        info.set(key, byEntity);
    }
    return info;
}

QStringList BRWCoreDataModel::savedUUIDs(const Value &info, const QString &kind, const QString &entityName)
{
    QStringList uuids;
    const Value list = info[kind][entityName];
    uuids.reserve(list.size());
    for (int i = 0; i < list.size(); ++i)
        uuids.append(list[i].toString());
    return uuids;
}

void BRWCoreDataModel::postNotificationOnMainThreadWithName(const QString &name)
{
    NotificationCenter::defaultCenter().post(name, this);
}

void BRWCoreDataModel::resetForTesting()
{
    if (const std::shared_ptr<MadeAside> aside = std::exchange(m_aside, nullptr))
        aside->wait();
    m_listsStoredAside.reset();
    m_context.reset();
    BRWStoreGeneration::advance();
    m_reserved.reset();
    m_upgrade.reset();
    m_firstRun = false;
    m_openFailed = false;
    m_dataStorage = 0;
    m_lastSaveError = StoreError();
    m_openError = StoreError();
}

void BRWCoreDataModel::installInitialState()
{
    BRWShippedLibraries::installInitialState();
}

void BRWCoreDataModel::checkVersionsAndUpdateIfNecessary()
{
    BRWShippedLibraries::checkVersionsAndUpdateIfNecessary();
}
