// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWShippedLibraries.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/UserDefaults.h"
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

#include <QtDebug>

const QString BRWShippedLibraries::installRecordsKey = QStringLiteral("ShippedLibraryRecords");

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

bool BRWShippedLibraries::installList(int index, bool firstRun)
{
    const ShippedList &list = lists[index];
    const QString resource = QString::fromLatin1(list.resource);
    const QString versionKey = QString::fromLatin1(list.versionKey);
    UserDefaults &defaults = UserDefaults::standard();

    const Value plist = ShippedResource::readDictionary(resource);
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
        if (stored.isString() && stored.toString() == version)
            return false;
    }

    Value records = defaults.object(installRecordsKey);
    records = records.isDictionary() ? records.mutableCopy() : Value::dictionary();
    // A new store holds nothing of an earlier install, whatever the defaults remember.
    Value record = firstRun ? Value::dictionary() : records[resource];

    BRWCachingModel &library = list.library();
    const Value chosen = BRWShippedMerge::itemsToStore(items, library.allItems(), record);
    library.addItemsFromArray(chosen);
    BRWShippedMerge::finishRecord(record, chosen, Value::now());

    records.set(resource, record);
    defaults.set(installRecordsKey, records);
    defaults.set(versionKey, Value(version));
    return true;
}

void BRWShippedLibraries::installInitialState()
{
    for (int i = 0; i < int(std::size(lists)); ++i)
        installList(i, true);
    UserDefaults::standard().synchronize();
    BRWCoreDataModel::sharedInstance().postNotificationOnMainThreadWithName(
        CoreDataModelReloadNowNotification);
}

void BRWShippedLibraries::checkVersionsAndUpdateIfNecessary()
{
    bool changed = false;
    for (int i = 0; i < int(std::size(lists)); ++i)
        changed = installList(i, false) || changed;
    UserDefaults::standard().synchronize();
    if (changed)
        BRWCoreDataModel::sharedInstance().postNotificationOnMainThreadWithName(
            CoreDataModelReloadNowNotification);
}
