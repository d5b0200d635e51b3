// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWShippedLibraries.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/FreedMemory.h"
#include "platform/PropertyList.h"
#include "platform/StoreContext.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "platform/WorkerThreads.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWMashSchedules.h"
#include "store/BRWOtherIngredients.h"
#include "store/BRWProfiles.h"
#include "store/BRWShippedMerge.h"
#include "store/BRWSuppliers.h"
#include "store/BRWWaters.h"
#include "store/BRWYeasts.h"
#include "store/ShippedResource.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QtDebug>

#include <condition_variable>
#include <mutex>

const QString BRWShippedLibraries::installRecordsKey = QStringLiteral("ShippedLibraryRecords");
const QString BRWShippedLibraries::checkedListsKey = QStringLiteral("ShippedListsChecked");

namespace
{

struct ShippedList {
    const char *resource;
    const char *versionKey;
    BRWCachingModel &(*library)();
};

// In the order both operations handle them.
// not a record key: each list is named as its resource file is
const ShippedList lists[] = {
    { "Fermentables", "FermentablesVersion",
        []() -> BRWCachingModel & { return BRWFermentables::sharedInstance(); } },
    { "Hops", "HopsVersion", []() -> BRWCachingModel & { return BRWHops::sharedInstance(); } },
    { "OtherIngredients", "OtherIngredientsVersion",
        []() -> BRWCachingModel & { return BRWOtherIngredients::sharedInstance(); } },
    { "Yeasts", "YeastsVersion", []() -> BRWCachingModel & { return BRWYeasts::sharedInstance(); } },
    { "Mash Schedules", "MashSchedulesVersion",
        []() -> BRWCachingModel & { return BRWMashSchedules::sharedInstance(); } },
    { "Profiles", "ProfilesVersion", []() -> BRWCachingModel & { return BRWProfiles::sharedInstance(); } },
    { "Waters", "WatersVersion", []() -> BRWCachingModel & { return BRWWaters::sharedInstance(); } },
    { "Retailers", "RetailersVersion", []() -> BRWCachingModel & { return BRWSuppliers::sharedInstance(); } },
};

} // namespace

// Read at the first list that is merged, and written once after the last, so a launch that merges
// nothing reads none of it.
struct BRWShippedLibraries::Records {
    Value value;
    bool loaded = false;
    bool changed = false;

    Value &get()
    {
        if (!loaded) {
            loaded = true;
            value = BRWShippedLibraries::readRecords();
        }
        return value;
    }
};

QString BRWShippedLibraries::recordsPath()
{
    return BRWCoreDataModel::sharedInstance().newV2Path() + QStringLiteral("/Shipped Library Records.plist");
}

Value BRWShippedLibraries::readRecords()
{
    const QString path = recordsPath();
    if (QFileInfo::exists(path)) {
        QString error;
        const Value records = PropertyList::readFile(path, &error);
        if (records.isDictionary())
            return records.mutableCopy();
        // A list merged without its record keeps every stored item as it is.
        qWarning().noquote() << "The records of the shipped lists cannot be read:" << error;
    }
    // Where an earlier version kept them.
    const Value records = UserDefaults::standard().object(installRecordsKey);
    return records.isDictionary() ? records.mutableCopy() : Value::dictionary();
}

void BRWShippedLibraries::keepRecords(Records &records)
{
    UserDefaults &defaults = UserDefaults::standard();
    const bool inDefaults = defaults.hasStoredValue(installRecordsKey);
    if (!records.changed && !inDefaults)
        return;
    QString error;
    if (PropertyList::writeFile(recordsPath(), records.get(), PropertyList::Format::Binary, &error)) {
        if (inDefaults)
            defaults.remove(installRecordsKey);
        return;
    }
    qWarning().noquote() << "The records of the shipped lists are kept in the preferences:" << error;
    defaults.set(installRecordsKey, records.get());
}

bool BRWShippedLibraries::readList(int index, const ListFile &file, ReadList *read)
{
    const QString resource = QString::fromLatin1(lists[index].resource);
    const Value plist = file.read ? file.plist : ShippedResource::readDictionary(resource);
    const Value items = BRWShippedMerge::itemsOfList(plist[resource]);
    // A version written as a number is read as its text.
    const Value versionValue = plist[BRWRecordKeys::Version];
    if (plist.isNull() || items.isNull() || !(versionValue.isString() || versionValue.isNumber())) {
        if (!plist.isNull())
            qWarning().noquote() << "Shipped list" << resource << "has no items or no version; skipped";
        return false;
    }
    *read = { items, versionValue.toString() };
    return true;
}

Value BRWShippedLibraries::storeItems(
    int index, const Value &items, const Value &present, Value &record, StoreContext *context)
{
    const Value chosen = BRWShippedMerge::itemsToStore(items, present, record);
    // What the program stores of its own lists is no edit of the brewer's: an undo would take the
    // items out of the store while the records say they were placed, and they would never come back.
    UndoManager *undo = context ? context->undoManager() : BRWCoreDataModel::sharedInstance().undoManager();
    if (undo)
        undo->disableUndoRegistration();
    const auto registering = qScopeGuard([undo] {
        if (undo)
            undo->enableUndoRegistration();
    });
    // Saved with the other lists, in one commit.
    Value stored = Value::array();
    lists[index].library().storeItemsFromArray(chosen, &stored, context);
    return stored;
}

namespace
{

// The defaults' note of a list checked: a hash of its bytes and the version then merged.
QString checkedText(const QString &fingerprint, const Value &version)
{
    return version.isString() ? fingerprint + QLatin1Char(' ') + version.toString() : QString();
}

void noteChecked(const QString &resource, const QString &fingerprint, const Value &version)
{
    UserDefaults &defaults = UserDefaults::standard();
    Value checked = defaults.object(BRWShippedLibraries::checkedListsKey);
    checked = checked.isDictionary() ? checked.mutableCopy() : Value::dictionary();
    checked.set(resource, Value(checkedText(fingerprint, version)));
    defaults.set(BRWShippedLibraries::checkedListsKey, checked);
}

} // namespace

void BRWShippedLibraries::noteMerged(int index, const QString &fingerprint, const QString &version)
{
    UserDefaults::standard().set(QString::fromLatin1(lists[index].versionKey), Value(version));
    noteChecked(QString::fromLatin1(lists[index].resource), fingerprint, Value(version));
}

bool BRWShippedLibraries::installList(int index, Records &installRecords, const QString &fingerprint)
{
    const ShippedList &list = lists[index];
    const QString resource = QString::fromLatin1(list.resource);
    const QString versionKey = QString::fromLatin1(list.versionKey);
    UserDefaults &defaults = UserDefaults::standard();

    // Reading a list whole costs more than the rest of a later start together: a list whose bytes
    // and merged version are those of the last check is known to be merged already.
    if (!fingerprint.isEmpty()) {
        const QString known = defaults.object(checkedListsKey)[resource].toString();
        if (!known.isEmpty() && known == checkedText(fingerprint, defaults.object(versionKey)))
            return false;
    }

    ReadList read;
    if (!readList(index, { fingerprint, Value(), false }, &read))
        return false;
    const Value stored = defaults.object(versionKey);
    if (stored.isString() && stored.toString() == read.version) {
        noteChecked(resource, fingerprint, stored);
        return false;
    }

    Value &records = installRecords.get();
    Value record = records[resource];
    const Value placed = storeItems(index, read.items, list.library().allItems(), record, nullptr);
    BRWShippedMerge::finishRecord(record, placed, Value::now());
    records.set(resource, record);
    installRecords.changed = true;
    noteMerged(index, fingerprint, read.version);
    return true;
}

// The lists read ahead of the store they are for, handed over once read.
struct BRWShippedListsReadAhead {
    std::mutex mutex;
    std::condition_variable read;
    bool done = false;
    std::vector<BRWShippedLibraries::ListFile> files;

    std::vector<BRWShippedLibraries::ListFile> wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        read.wait(lock, [this] { return done; });
        return std::move(files);
    }
};

namespace
{

std::shared_ptr<BRWShippedListsReadAhead> &listsReadAhead()
{
    static std::shared_ptr<BRWShippedListsReadAhead> held;
    return held;
}

} // namespace

void BRWShippedLibraries::readEveryListAhead()
{
    if (listsReadAhead())
        return;
    auto ahead = std::make_shared<BRWShippedListsReadAhead>();
    listsReadAhead() = ahead;
    WorkerThreads::start([ahead] {
        std::vector<ListFile> files = readEveryList();
        {
            std::lock_guard<std::mutex> lock(ahead->mutex);
            ahead->files = std::move(files);
            ahead->done = true;
        }
        ahead->read.notify_all();
    });
}

std::shared_ptr<BRWShippedListsReadAhead> BRWShippedLibraries::takeListsReadAhead()
{
    return std::exchange(listsReadAhead(), nullptr);
}

BRWShippedLibraries::ListFile BRWShippedLibraries::readListFile(int list)
{
    const QString resource = QString::fromLatin1(lists[list].resource);
    return { ShippedResource::fingerprint(resource), ShippedResource::readDictionary(resource), true };
}

std::vector<BRWShippedLibraries::ListFile> BRWShippedLibraries::readEveryList()
{
    std::vector<ListFile> files;
    for (int i = 0; i < int(std::size(lists)); ++i)
        files.push_back(readListFile(i));
    return files;
}

BRWShippedListsStored BRWShippedLibraries::storeEveryList(
    const std::function<StoreContext *()> &open, std::shared_ptr<BRWShippedListsReadAhead> readAhead)
{
    return readAndStoreEveryList(open, std::move(readAhead));
}

BRWShippedListsStored BRWShippedLibraries::readAndStoreEveryList(
    const std::function<StoreContext *()> &open, std::shared_ptr<BRWShippedListsReadAhead> readAhead)
{
    // A new store takes every list. One thread reads them (or waits for those read ahead), one
    // after another, while this one creates the store being made and stores each list once it is
    // read. Read on more threads, the lists came no sooner: every thread that reads fills fresh
    // memory of its own, page by page, and a page the system hands out costs more than reading
    // what goes into it.
    std::vector<ListFile> files(std::size(lists));
    std::mutex mutex;
    std::condition_variable handed;
    size_t read = 0;
    const auto readAll = [&] {
        if (readAhead) {
            std::vector<ListFile> ahead = readAhead->wait();
            std::lock_guard<std::mutex> lock(mutex);
            files = std::move(ahead);
            read = files.size();
        } else {
            for (size_t i = 0; i < files.size(); ++i) {
                ListFile file = readListFile(int(i));
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    files[i] = std::move(file);
                    read = i + 1;
                }
                handed.notify_all();
            }
            return;
        }
        handed.notify_all();
    };
    BRWShippedListsStored stored;
    std::vector<Value> storedItems;
    const auto storeAll = [&] {
        StoreContext *context = open ? open() : nullptr;
        if (open && !context)
            return;
        for (int i = 0; i < int(std::size(lists)); ++i) {
            ListFile file;
            {
                std::unique_lock<std::mutex> lock(mutex);
                handed.wait(lock, [&] { return read > size_t(i); });
                file = files[size_t(i)];
            }
            ReadList list;
            if (!readList(i, file, &list))
                continue;
            // A new store holds nothing of an earlier install, whatever the defaults remember; one
            // being made aside holds nothing at all yet.
            BRWShippedListsStored::List made { i, file.fingerprint, list.version, Value::dictionary() };
            storedItems.push_back(storeItems(i, list.items,
                context ? Value::array() : lists[i].library().allItems(), made.record, context));
            // The record takes a digest of every item stored, while the next list is read.
            BRWShippedMerge::finishRecord(made.record, storedItems.back(), Value::now());
            stored.lists.push_back(std::move(made));
        }
    };
    WorkerThreads::runBeside(readAll, storeAll);
    // The lists as read and as stored, thousands of small values, are freed aside rather than
    // before the new store can be saved.
    if (open)
        FreedMemory::letGoOf(std::make_shared<std::pair<std::vector<ListFile>, std::vector<Value>>>(
            std::move(files), std::move(storedItems)));
    return stored;
}

bool BRWShippedLibraries::writeRecords(const BRWShippedListsStored &stored, const QString &path)
{
    Value records = Value::dictionary();
    for (const BRWShippedListsStored::List &list : stored.lists)
        records.set(QString::fromLatin1(lists[list.index].resource), list.record);
    return PropertyList::writeFile(path, records, PropertyList::Format::Binary);
}

void BRWShippedLibraries::installInitialState()
{
    BRWCoreDataModel &model = BRWCoreDataModel::sharedInstance();
    BRWShippedListsStored stored;
    if (const std::shared_ptr<const BRWShippedListsStored> aside = model.takeListsStoredAside()) {
        stored = *aside;
    } else {
        stored = readAndStoreEveryList({});
        model.saveNow();
    }
    // Records an earlier version kept in the user defaults are taken into the file here.
    const bool written = stored.recordsWritten && !UserDefaults::standard().hasStoredValue(installRecordsKey);
    Records records;
    for (const BRWShippedListsStored::List &list : stored.lists) {
        if (!written) {
            records.get().set(QString::fromLatin1(lists[list.index].resource), list.record);
            records.changed = true;
        }
        noteMerged(list.index, list.fingerprint, list.version);
    }
    if (!written)
        keepRecords(records);
    UserDefaults::standard().synchronize();
    model.postNotificationOnMainThreadWithName(CoreDataModelReloadNowNotification);
}

void BRWShippedLibraries::checkVersionsAndUpdateIfNecessary()
{
    bool changed = false;
    Records records;
    for (int i = 0; i < int(std::size(lists)); ++i)
        changed
            = installList(i, records, ShippedResource::fingerprint(QString::fromLatin1(lists[i].resource)))
            || changed;
    if (changed)
        BRWCoreDataModel::sharedInstance().saveNow();
    keepRecords(records);
    UserDefaults::standard().synchronize();
    if (changed)
        BRWCoreDataModel::sharedInstance().postNotificationOnMainThreadWithName(
            CoreDataModelReloadNowNotification);
}
