// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWShippedLibraries.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/PropertyList.h"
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
#include <QtDebug>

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

bool BRWShippedLibraries::installList(int index, bool firstRun, Records &installRecords, ListFile file)
{
    const ShippedList &list = lists[index];
    const QString resource = QString::fromLatin1(list.resource);
    const QString versionKey = QString::fromLatin1(list.versionKey);
    UserDefaults &defaults = UserDefaults::standard();

    // Reading a list whole costs more than the rest of a later start together: a list whose bytes
    // and merged version are those of the last check is known to be merged already.
    const QString fingerprint = file.fingerprint;
    const auto checked = [&](const Value &version) {
        return version.isString() ? fingerprint + QLatin1Char(' ') + version.toString() : QString();
    };
    const auto noteChecked = [&](const Value &version) {
        Value lists = defaults.object(checkedListsKey);
        lists = lists.isDictionary() ? lists.mutableCopy() : Value::dictionary();
        lists.set(resource, Value(checked(version)));
        defaults.set(checkedListsKey, lists);
    };
    if (!firstRun && !fingerprint.isEmpty()) {
        const QString known = defaults.object(checkedListsKey)[resource].toString();
        if (!known.isEmpty() && known == checked(defaults.object(versionKey)))
            return false;
    }

    const Value plist = file.read ? file.plist : ShippedResource::readDictionary(resource);
    const Value items = BRWShippedMerge::itemsOfList(plist[resource]);
    // A version written as a number is read as its text.
    const Value versionValue = plist[BRWRecordKeys::Version];
    if (plist.isNull() || items.isNull() || !(versionValue.isString() || versionValue.isNumber())) {
        if (!plist.isNull())
            qWarning().noquote() << "Shipped list" << resource << "has no items or no version; skipped";
        return false;
    }
    const QString version = versionValue.toString();
    if (!firstRun) {
        const Value stored = defaults.object(versionKey);
        if (stored.isString() && stored.toString() == version) {
            noteChecked(stored);
            return false;
        }
    }

    Value &records = installRecords.get();
    // A new store holds nothing of an earlier install, whatever the defaults remember.
    Value record = firstRun ? Value::dictionary() : records[resource];

    BRWCachingModel &library = list.library();
    const Value chosen = BRWShippedMerge::itemsToStore(items, library.allItems(), record);
    // Saved with the other lists, in one commit.
    Value stored = Value::array();
    library.storeItemsFromArray(chosen, &stored);
    BRWShippedMerge::finishRecord(record, stored, Value::now());

    records.set(resource, record);
    installRecords.changed = true;
    defaults.set(versionKey, Value(version));
    noteChecked(Value(version));
    return true;
}

void BRWShippedLibraries::installInitialState()
{
    // A new store takes every list: they are read side by side on the worker threads (and this
    // one), which together takes about as long as the largest alone, then stored one by one.
    std::vector<ListFile> files(std::size(lists));
    WorkerThreads::forEachPart(int(files.size()), [&files](int part) {
        const QString resource = QString::fromLatin1(lists[part].resource);
        files[size_t(part)]
            = { ShippedResource::fingerprint(resource), ShippedResource::readDictionary(resource), true };
    });
    Records records;
    for (int i = 0; i < int(std::size(lists)); ++i)
        installList(i, true, records, std::move(files[size_t(i)]));
    BRWCoreDataModel::sharedInstance().saveNow();
    keepRecords(records);
    UserDefaults::standard().synchronize();
    BRWCoreDataModel::sharedInstance().postNotificationOnMainThreadWithName(
        CoreDataModelReloadNowNotification);
}

void BRWShippedLibraries::checkVersionsAndUpdateIfNecessary()
{
    bool changed = false;
    Records records;
    for (int i = 0; i < int(std::size(lists)); ++i)
        changed = installList(i, false, records,
                      { ShippedResource::fingerprint(QString::fromLatin1(lists[i].resource)) })
            || changed;
    if (changed)
        BRWCoreDataModel::sharedInstance().saveNow();
    keepRecords(records);
    UserDefaults::standard().synchronize();
    if (changed)
        BRWCoreDataModel::sharedInstance().postNotificationOnMainThreadWithName(
            CoreDataModelReloadNowNotification);
}
