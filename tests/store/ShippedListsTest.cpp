// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped library lists: the first run of a new store, the version update at launch (which
// keeps the brewer's edits and deletions of shipped items) and lists that are missing or damaged.
#include "LibraryTestSupport.h"

#include "platform/FolderLock.h"
#include "platform/PropertyList.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWMashSchedules.h"
#include "store/BRWOtherIngredients.h"
#include "store/BRWProfiles.h"
#include "store/BRWShippedLibraries.h"
#include "store/BRWShippedMerge.h"
#include "store/BRWSuppliers.h"
#include "store/BRWWaters.h"
#include "store/BRWYeasts.h"
#include "store/ShippedResource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace
{

const char *const versionKeys[] = { "FermentablesVersion", "HopsVersion", "OtherIngredientsVersion",
    "YeastsVersion", "MashSchedulesVersion", "ProfilesVersion", "WatersVersion", "RetailersVersion" };

QString shippedFolder()
{
    return QStringLiteral(ZYMORA_TEST_SOURCE_DIR "/Resources/lists");
}

// A folder holding copies of the shipped lists, to be changed by a test.
void copyShippedLists(const QString &to)
{
    for (const QString &name : QDir(shippedFolder()).entryList({ "*.plist" }, QDir::Files))
        QFile::copy(shippedFolder() + '/' + name, to + '/' + name);
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// A hop list as a property list file: Version and hops given as (UUID, variety, alpha).
void writeHops(const QString &folder, const QString &version, const std::vector<std::array<QString, 3>> &hops)
{
    QString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>Version</key><string>"
        + escaped(version) + "</string><key>Hops</key><dict>";
    for (const auto &hop : hops)
        xml += "<key>" + hop[0] + "</key><dict><key>UUID</key><string>" + hop[0]
            + "</string><key>Variety</key><string>" + escaped(hop[1]) + "</string><key>Alpha</key><string>"
            + hop[2] + "</string></dict>";
    xml += "</dict></dict></plist>\n";
    QFile file(folder + "/Hops.plist");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(xml.toUtf8());
}

Value hopNamed(const QString &name)
{
    const Value all = BRWHops::sharedInstance().allItems();
    for (const Value &hop : all.items())
        if (hop["Variety"].toString() == name)
            return hop;
    return {};
}

class ShippedListsTest : public LibraryTest
{
protected:
    void TearDown() override
    {
        ShippedResource::setSearchFolderForTesting({});
        LibraryTest::TearDown();
    }
};

} // namespace

TEST_F(ShippedListsTest, FirstRunInstallsEveryList)
{
    BRWShippedLibraries::installInitialState();
    EXPECT_EQ(reloads, 1);

    struct Case {
        BRWCachingModel &library;
        int count;
        const char *first;
    } cases[] = {
        { BRWFermentables::sharedInstance(), 248, "Acid Malt" },
        { BRWHops::sharedInstance(), 279, "Adeena" },
        { BRWOtherIngredients::sharedInstance(), 91, "Aji Amarillo" },
        { BRWYeasts::sharedInstance(), 577, " No Yeast Chosen" },
        { BRWMashSchedules::sharedInstance(), 9, " No Schedule Chosen" },
        { BRWProfiles::sharedInstance(), 3, "All Grain, Cooler Mash Tun (20 L)" },
        { BRWWaters::sharedInstance(), 15, " No Water Profile Chosen" },
        { BRWSuppliers::sharedInstance(), 0, nullptr },
    };
    for (const Case &c : cases) {
        const Value all = c.library.allItems();
        EXPECT_EQ(all.size(), c.count) << c.library.entityClass().toStdString();
        if (c.first) {
            EXPECT_EQ(all[0][c.library.nameKeyInRecords()].toString().toStdString(), c.first);
        }
    }
    for (const char *key : versionKeys)
        EXPECT_EQ(UserDefaults::standard().object(key),
            Value(QLatin1String(key) == QLatin1String("FermentablesVersion") ? "2" : "1"))
            << key;

    // Stored as shipped.
    const Value acid = BRWFermentables::sharedInstance().allItems()[0];
    EXPECT_EQ(acid["Extract"], Value("58.700001"));
    EXPECT_EQ(acid["IsGrain"], Value("1"));
    EXPECT_EQ(BRWYeasts::sharedInstance().allItemsWithoutNoChosenYeastOption().size(), 576);
    const Value decoction
        = BRWMashSchedules::sharedInstance().ingredientWithNameMostSimilarToString("Double Decoction");
    ASSERT_EQ(decoction["Steps"].size(), 6);
    EXPECT_EQ(decoction["Steps"][1]["StepType"], Value("Pull decoction, boil, add back raising mash to"));
    EXPECT_EQ(decoction["Steps"][1]["Temperature"], Value("63.000000"));
    // The shipped profiles name shipped schedules and the placeholder water.
    const Value profiles = BRWProfiles::sharedInstance().allItems();
    for (const Value &profile : profiles.items()) {
        EXPECT_FALSE(BRWMashSchedules::sharedInstance()
                         .itemWithUUID(profile["PreferredMashSchedule"].toString())
                         .isNull());
        EXPECT_EQ(profile["PreferredBaseWaterUUID"], BRWWaters::sharedInstance().allItems()[0]["UUID"]);
    }

    // The version check of the same launch finds nothing to do.
    BRWShippedLibraries::checkVersionsAndUpdateIfNecessary();
    EXPECT_EQ(reloads, 1);
}

TEST_F(ShippedListsTest, VersionUpdateKeepsTheBrewersWork)
{
    QTemporaryDir folder;
    copyShippedLists(folder.path());
    ShippedResource::setSearchFolderForTesting(folder.path());
    writeHops(folder.path(), "1",
        { { "A0000000-0000-0000-0000-000000000001", "Untouched", "5.000000" },
            { "A0000000-0000-0000-0000-000000000002", "Edited", "6.000000" },
            { "A0000000-0000-0000-0000-000000000003", "Deleted", "7.000000" } });
    BRWShippedLibraries::installInitialState();
    ASSERT_EQ(BRWHops::sharedInstance().allItems().size(), 3);

    Value edited = hopNamed("Edited");
    edited.set("Alpha", "9.900000");
    BRWHops::sharedInstance().updateItem(edited);
    BRWHops::sharedInstance().removeItemWithUUID("A0000000-0000-0000-0000-000000000003");
    Value own = BRWHops::sharedInstance().createItem();
    own.set("Variety", "My Own");
    BRWHops::sharedInstance().updateItem(own);

    // An earlier version kept the records in the user defaults: the check moves them into their
    // file, and the merges below still know what the brewer changed.
    const QString records = BRWShippedLibraries::recordsPath();
    ASSERT_TRUE(QFileInfo::exists(records));
    EXPECT_FALSE(UserDefaults::standard().hasStoredValue(BRWShippedLibraries::installRecordsKey));
    UserDefaults::standard().set(BRWShippedLibraries::installRecordsKey, PropertyList::readFile(records));
    ASSERT_TRUE(QFile::remove(records));

    // The same version merges nothing.
    reloads = 0;
    BRWShippedLibraries::checkVersionsAndUpdateIfNecessary();
    EXPECT_EQ(reloads, 0);
    EXPECT_TRUE(QFileInfo::exists(records));
    EXPECT_FALSE(UserDefaults::standard().hasStoredValue(BRWShippedLibraries::installRecordsKey));

    const std::vector<std::array<QString, 3>> newer
        = { { "A0000000-0000-0000-0000-000000000001", "Untouched", "5.500000" },
              { "A0000000-0000-0000-0000-000000000002", "Edited", "6.500000" },
              { "A0000000-0000-0000-0000-000000000003", "Deleted", "7.500000" },
              { "A0000000-0000-0000-0000-000000000004", "Added", "8.500000" } };
    writeHops(folder.path(), "2", newer);
    undo->removeAllActions();
    BRWShippedLibraries::checkVersionsAndUpdateIfNecessary();
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(undo->canUndo()) << "a merge of the shipped lists is no edit to undo";
    EXPECT_EQ(UserDefaults::standard().object("HopsVersion"), Value("2"));
    EXPECT_EQ(hopNamed("Untouched")["Alpha"], Value("5.500000"));
    EXPECT_EQ(hopNamed("Edited")["Alpha"], Value("9.900000"));
    EXPECT_TRUE(hopNamed("Deleted").isNull());
    EXPECT_EQ(hopNamed("Added")["Alpha"], Value("8.500000"));
    EXPECT_FALSE(hopNamed("My Own").isNull());

    // A later version still leaves the edited hop alone, although it now predates the last merge.
    writeHops(folder.path(), "3", newer);
    BRWShippedLibraries::checkVersionsAndUpdateIfNecessary();
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(hopNamed("Edited")["Alpha"], Value("9.900000"));
    EXPECT_TRUE(hopNamed("Deleted").isNull());
    EXPECT_EQ(BRWHops::sharedInstance().allItems().size(), 4);
    // Only the hops were merged.
    EXPECT_EQ(BRWFermentables::sharedInstance().allItems().size(), 248);
}

// The first fermentable list gave four malts ten times their colour; the list of today mends them
// in a store installed from the first, unless the brewer changed the malt meanwhile.
TEST_F(ShippedListsTest, MendedShippedColoursReachAnInstalledStore)
{
    const struct {
        const char *uuid;
        const char *name;
        const char *shipped; // in the first list
        const char *now;
    } malts[] = {
        { "71A64AD2-6E96-5921-BF0D-D5F2B3096FA1", "Rahr - 6 Row Malt", "25.000000", "2.500000" },
        { "FD1BC9ED-18EE-598A-B503-E99F455933E0", "Rahr - Pale Ale Malt", "40.000000", "4.000000" },
        { "99EC5B48-7DD9-555D-8F68-D112AC581FC5", "Rahr - Red Wheat Malt", "45.000000", "4.500000" },
        { "67CA1B7C-A1C8-5A7D-B002-57BD23D1A73E", "Rahr - White Wheat Malt", "45.000000", "4.500000" },
    };
    QTemporaryDir folder;
    copyShippedLists(folder.path());
    const QString path = folder.path() + "/Fermentables.plist";
    Value first = PropertyList::readFile(path).mutableCopy();
    first.set("Version", "1");
    for (const auto &malt : malts) {
        ASSERT_EQ(first["Fermentables"][malt.uuid]["Ingredient"].toString(), malt.name);
        first["Fermentables"][malt.uuid].set("Color", malt.shipped);
    }
    ASSERT_TRUE(PropertyList::writeFile(path, first, PropertyList::Format::XML));
    ShippedResource::setSearchFolderForTesting(folder.path());
    BRWShippedLibraries::installInitialState();
    BRWFermentables &library = BRWFermentables::sharedInstance();
    Value edited = library.itemWithUUID(malts[3].uuid);
    ASSERT_EQ(edited["Color"], Value("45.000000"));
    edited.set("Color", "5.000000");
    library.updateItem(edited);

    ShippedResource::setSearchFolderForTesting({});
    BRWShippedLibraries::checkVersionsAndUpdateIfNecessary();
    EXPECT_EQ(UserDefaults::standard().object("FermentablesVersion"), Value("2"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(library.itemWithUUID(malts[i].uuid)["Color"], Value(malts[i].now)) << malts[i].name;
    EXPECT_EQ(library.itemWithUUID(malts[3].uuid)["Color"], Value("5.000000"));
}

TEST_F(ShippedListsTest, MissingOrDamagedListsAreSkippedAndRetried)
{
    QTemporaryDir folder;
    copyShippedLists(folder.path());
    ShippedResource::setSearchFolderForTesting(folder.path());
    QFile::remove(folder.path() + "/Hops.plist");
    QFile yeasts(folder.path() + "/Yeasts.plist");
    ASSERT_TRUE(yeasts.open(QIODevice::WriteOnly | QIODevice::Truncate));
    yeasts.write("<?xml version=\"1.0\"?><plist><dict><key>Version</key>");
    yeasts.close();

    BRWShippedLibraries::installInitialState();
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(BRWHops::sharedInstance().allItems().isEmpty());
    EXPECT_TRUE(BRWYeasts::sharedInstance().allItems().isEmpty());
    EXPECT_EQ(BRWFermentables::sharedInstance().allItems().size(), 248);
    EXPECT_TRUE(UserDefaults::standard().object("HopsVersion").isNull());
    EXPECT_TRUE(UserDefaults::standard().object("YeastsVersion").isNull());
    EXPECT_EQ(UserDefaults::standard().object("WatersVersion"), Value("1"));

    // Still missing: nothing to merge and nothing to announce.
    BRWShippedLibraries::checkVersionsAndUpdateIfNecessary();
    EXPECT_EQ(reloads, 1);

    // Back in place: the next launch installs them.
    ShippedResource::setSearchFolderForTesting({});
    BRWShippedLibraries::checkVersionsAndUpdateIfNecessary();
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(BRWHops::sharedInstance().allItems().size(), 279);
    EXPECT_EQ(BRWYeasts::sharedInstance().allItems().size(), 577);
    EXPECT_EQ(UserDefaults::standard().object("YeastsVersion"), Value("1"));
}

// Whether the brewer changed a shipped item is told by the item, not by dates: an edit in the very
// moment of the install, or dated an hour before it by a clock set back, survives a later list,
// and an untouched item still takes the list's correction after the store was closed and opened.
TEST_F(ShippedListsTest, AnEditIsKeptWhateverTheClockSaid)
{
    const struct {
        const char *name;
        double installAfterEdit; // seconds from the edit's date to the recorded install
    } clocks[] = { { "edited in the moment of the install", 0 }, { "clock set back an hour", 3600 } };
    for (const auto &clock : clocks) {
        SCOPED_TRACE(clock.name);
        BRWCoreDataModel &model = BRWCoreDataModel::sharedInstance();
        model.resetForTesting();
        ASSERT_TRUE(QDir(model.newV2Path()).removeRecursively());
        UserDefaults::standard().resetForTesting();
        ASSERT_NE(model.mainObjectContext(), nullptr);

        QTemporaryDir folder;
        copyShippedLists(folder.path());
        ShippedResource::setSearchFolderForTesting(folder.path());
        writeHops(folder.path(), "1",
            { { "A0000000-0000-0000-0000-000000000001", "Untouched", "5.000000" },
                { "A0000000-0000-0000-0000-000000000002", "Edited", "6.000000" } });
        BRWShippedLibraries::installInitialState();
        Value edited = hopNamed("Edited");
        edited.set("Alpha", "9.900000");
        BRWHops::sharedInstance().updateItem(edited);

        // The record of the install as that clock would have dated it.
        const QString path = BRWShippedLibraries::recordsPath();
        Value records = PropertyList::readFile(path).mutableCopy();
        Value hops = records["Hops"].mutableCopy();
        hops.set("InstalledOn",
            Value::date(hopNamed("Edited")["DateLastModified"].dateValue() + clock.installAfterEdit));
        records.set("Hops", hops);
        ASSERT_TRUE(PropertyList::writeFile(path, records, PropertyList::Format::Binary));
        ASSERT_TRUE(model.saveAndClose());
        ASSERT_NE(model.mainObjectContext(), nullptr);

        writeHops(folder.path(), "2",
            { { "A0000000-0000-0000-0000-000000000001", "Untouched", "5.500000" },
                { "A0000000-0000-0000-0000-000000000002", "Edited", "6.500000" } });
        BRWShippedLibraries::checkVersionsAndUpdateIfNecessary();
        EXPECT_EQ(UserDefaults::standard().object("HopsVersion"), Value("2"));
        EXPECT_EQ(hopNamed("Untouched")["Alpha"], Value("5.500000"));
        EXPECT_EQ(hopNamed("Edited")["Alpha"], Value("9.900000"));
    }
}

// What the install records of each stored item is what the store file gives back for it, so a
// store closed and opened again finds every untouched shipped item untouched.
TEST_F(ShippedListsTest, InstalledItemsAreFoundUntouchedInTheReopenedStore)
{
    BRWShippedLibraries::installInitialState();
    ASSERT_TRUE(BRWCoreDataModel::sharedInstance().saveAndClose());
    ASSERT_NE(BRWCoreDataModel::sharedInstance().mainObjectContext(), nullptr);
    const Value records = PropertyList::readFile(BRWShippedLibraries::recordsPath());
    const struct {
        const char *list;
        BRWCachingModel &library;
    } lists[] = {
        { "Fermentables", BRWFermentables::sharedInstance() },
        { "Hops", BRWHops::sharedInstance() },
        { "OtherIngredients", BRWOtherIngredients::sharedInstance() },
        { "Yeasts", BRWYeasts::sharedInstance() },
        { "Mash Schedules", BRWMashSchedules::sharedInstance() },
        { "Profiles", BRWProfiles::sharedInstance() },
        { "Waters", BRWWaters::sharedInstance() },
    };
    for (const auto &l : lists) {
        SCOPED_TRACE(l.list);
        const Value installed = records[l.list]["Installed"];
        const Value items = l.library.allItems();
        ASSERT_EQ(installed.size(), items.size());
        for (const Value &item : items.items())
            EXPECT_EQ(installed[item["UUID"].toString()], Value(BRWShippedMerge::digestOf(item)))
                << item["UUID"].toString().toStdString();
    }
}

namespace
{

// The first run of a program: the store is made aside while the window is built, then opened,
// and the first run notes what it holds (as the application's first-run observer asks).
class StoreMadeAsideTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        model().setDataStorage(1);
    }
    static BRWCoreDataModel &model() { return BRWCoreDataModel::sharedInstance(); }
    // Opens the store as a start does (the lists read ahead of the claim when told, as the
    // program reads them before its window); true on a first run, whose install then runs.
    static bool start(bool makeAside, bool readAhead = false)
    {
        if (readAhead)
            model().readShippedListsAhead();
        QString reason;
        EXPECT_TRUE(model().reserveStoreFolder(&reason)) << reason.toStdString();
        if (makeAside)
            model().makeNewStoreAside();
        EXPECT_NE(model().mainObjectContext(), nullptr);
        if (model().firstRun())
            BRWShippedLibraries::installInitialState();
        else
            BRWShippedLibraries::checkVersionsAndUpdateIfNecessary();
        return model().firstRun();
    }
    // Every shipped list as stored, without the dates the install gave them.
    static Value storedLists()
    {
        Value lists = Value::dictionary();
        for (BRWCachingModel *library : std::initializer_list<BRWCachingModel *> {
                 &BRWFermentables::sharedInstance(), &BRWHops::sharedInstance(),
                 &BRWOtherIngredients::sharedInstance(), &BRWYeasts::sharedInstance(),
                 &BRWMashSchedules::sharedInstance(), &BRWProfiles::sharedInstance(),
                 &BRWWaters::sharedInstance(), &BRWSuppliers::sharedInstance() }) {
            Value items = library->allItems().mutableCopy();
            for (int i = 0; i < items.size(); ++i) {
                Value item = items[i].mutableCopy();
                item.remove("DateLastModified");
                items.set(i, item);
            }
            lists.set(library->entityClass(), items);
        }
        return lists;
    }
    // The records of the install, without the moment of each.
    static Value records()
    {
        Value records = PropertyList::readFile(BRWShippedLibraries::recordsPath()).mutableCopy();
        for (const QString &list : records.keys()) {
            Value record = records[list].mutableCopy();
            record.remove("InstalledOn");
            records.set(list, record);
        }
        return records;
    }
    QStringList storeFolderFiles() const
    {
        return QDir(dataHome() + "/Zymora2").entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

} // namespace

// The store made aside holds what an install in the opened store stores, the records and the
// defaults say the same, nothing of the making is left beside it, and there is nothing to undo.
TEST_F(StoreMadeAsideTest, HoldsWhatAnInstallInTheOpenStoreStores)
{
    ASSERT_TRUE(start(false));
    const Value inPlace = storedLists();
    const Value inPlaceRecords = records();
    Value inPlaceDefaults = Value::dictionary();
    for (const char *key : versionKeys)
        inPlaceDefaults.set(key, UserDefaults::standard().object(key));
    inPlaceDefaults.set("Checked", UserDefaults::standard().object(BRWShippedLibraries::checkedListsKey));
    ASSERT_EQ(inPlace["BRWYeastEntity"].size(), 577);
    EXPECT_FALSE(model().undoManager()->canUndo()) << "the lists a store starts with are no edit to undo";

    FreshHome other;
    other.enter();
    model().setDataStorage(1);
    ASSERT_TRUE(start(true));
    EXPECT_EQ(storedLists(), inPlace);
    EXPECT_EQ(records(), inPlaceRecords);
    for (const char *key : versionKeys)
        EXPECT_EQ(UserDefaults::standard().object(key), inPlaceDefaults[key]) << key;
    EXPECT_EQ(
        UserDefaults::standard().object(BRWShippedLibraries::checkedListsKey), inPlaceDefaults["Checked"]);
    EXPECT_FALSE(model().undoManager()->canUndo()) << "the lists a store starts with are no edit to undo";
    EXPECT_TRUE(storeFolderFiles().filter(".new").isEmpty()) << storeFolderFiles().join(' ').toStdString();
    other.leave();

    FreshHome readAhead;
    readAhead.enter();
    model().setDataStorage(1);
    ASSERT_TRUE(start(true, true));
    EXPECT_EQ(storedLists(), inPlace) << "the lists read ahead are the lists stored";
    EXPECT_EQ(records(), inPlaceRecords);
    EXPECT_EQ(BRWShippedLibraries::takeListsReadAhead(), nullptr) << "taken by the store made";
    // With a store there, nothing is read ahead; lists read ahead for a store another start made
    // meanwhile are let go of as the claim finds it there.
    ASSERT_TRUE(model().saveAndClose());
    model().resetForTesting();
    model().setDataStorage(1);
    model().readShippedListsAhead();
    EXPECT_EQ(BRWShippedLibraries::takeListsReadAhead(), nullptr);
    model().resetForTesting();
    model().setDataStorage(1);
    BRWShippedLibraries::readEveryListAhead();
    EXPECT_FALSE(start(true));
    EXPECT_EQ(BRWShippedLibraries::takeListsReadAhead(), nullptr);
    EXPECT_EQ(storedLists(), inPlace);
    readAhead.leave();
}

// A start ended (or killed) while its store was made aside leaves no store: the next start is a
// first run again, clears what was left and stores every list.
TEST_F(StoreMadeAsideTest, WhatAnEndedStartLeftIsMadeAgain)
{
    const QString folder = model().newV2Path();
    for (const char *name : { "Zymora.sqlite.new", "Zymora.sqlite.new-wal", "Zymora.sqlite.new-journal",
             "Zymora.sqlite.new.lock", "Zymora.sqlite.new.closed" }) {
        QFile file(folder + '/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("cut short");
    }
    ASSERT_TRUE(start(true));
    EXPECT_EQ(storedLists()["BRWFermentableEntity"].size(), 248);
    EXPECT_EQ(UserDefaults::standard().object("HopsVersion"), Value("1"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/Zymora.sqlite.new"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/Zymora.sqlite.new-wal"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/Zymora.sqlite.new-journal"));

    // With no list to read the store is made aside empty, and the next start merges the lists it
    // finds, as after any list that could not be read.
    FreshHome other;
    other.enter();
    model().setDataStorage(1);
    QTemporaryDir empty;
    ShippedResource::setSearchFolderForTesting(empty.path());
    ASSERT_TRUE(start(true));
    ShippedResource::setSearchFolderForTesting({});
    EXPECT_EQ(storedLists()["BRWHopEntity"].size(), 0);
    // The next start merges the lists it finds.
    ASSERT_TRUE(BRWCoreDataModel::sharedInstance().saveAndClose());
    model().resetForTesting();
    model().setDataStorage(1);
    EXPECT_FALSE(start(true));
    EXPECT_EQ(storedLists()["BRWHopEntity"].size(), 279);
    other.leave();
}

// Made from the program's start, a first run's store is made with the folder claimed at once; a
// later start, or a folder another program holds, is left as it is; a start that ends before its
// store opens leaves nothing of it and lets go of the folder.
TEST_F(StoreMadeAsideTest, MadeFromTheStartOnlyForAFirstRunInAFolderNothingHolds)
{
    enum class Before { Nothing, StoreThere, FolderHeld };
    const struct {
        const char *name;
        Before before;
        bool stopped; // the start ends before its store opens
        bool claimed;
        bool firstRun;
    } cases[] = {
        { "first run", Before::Nothing, false, true, true },
        { "later start", Before::StoreThere, false, false, false },
        { "folder held by another program", Before::FolderHeld, false, false, false },
        { "first run ended before its store opened", Before::Nothing, true, true, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FreshHome home;
        home.enter();
        model().setDataStorage(1);
        const QString lockFile = model().storePath() + ".lock";
        // What the store folder holds of a store, the lock apart.
        const auto storeFiles = [&] {
            QStringList files
                = QDir(model().newV2Path()).entryList({ "Zymora.sqlite*" }, QDir::Files | QDir::Hidden);
            files.removeAll("Zymora.sqlite.lock");
            return files;
        };
        if (c.before == Before::StoreThere) {
            ASSERT_TRUE(start(true));
            ASSERT_TRUE(model().saveAndClose());
            model().resetForTesting();
            model().setDataStorage(1);
        }
        FolderLock other;
        if (c.before == Before::FolderHeld) {
            ASSERT_EQ(other.lock(lockFile), FolderLock::Result::Held);
        }
        model().makeNewStoreFromTheStart();
        FolderLock probe;
        if (c.before != Before::FolderHeld) {
            EXPECT_EQ(probe.lock(lockFile), c.claimed ? FolderLock::Result::InUse : FolderLock::Result::Held);
        }
        probe.unlock();
        if (c.stopped) {
            model().stopOpening();
            EXPECT_EQ(probe.lock(lockFile), FolderLock::Result::Held) << "the folder is let go of";
            probe.unlock();
            EXPECT_EQ(storeFiles(), QStringList());
        } else if (c.before == Before::FolderHeld) {
            EXPECT_EQ(storeFiles(), QStringList());
            QString reason;
            bool inUse = false;
            EXPECT_FALSE(model().reserveStoreFolder(&reason, &inUse));
            EXPECT_TRUE(inUse);
        } else {
            EXPECT_EQ(start(true), c.firstRun);
            EXPECT_EQ(storedLists()["BRWYeastEntity"].size(), 577);
            EXPECT_TRUE(storeFolderFiles().filter(".new").isEmpty())
                << storeFolderFiles().join(' ').toStdString();
            ASSERT_TRUE(model().saveAndClose());
        }
        model().resetForTesting();
        home.leave();
    }
}
