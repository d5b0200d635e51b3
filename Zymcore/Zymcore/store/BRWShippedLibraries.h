// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class StoreContext;
struct BRWShippedListsReadAhead;

// The lists a first run stored into a new store, each with its version and its record, for the
// records and the user defaults to note once the store is open.
struct BRWShippedListsStored {
    struct List {
        int index = -1;
        QString fingerprint;
        QString version;
        Value record;
    };
    std::vector<List> lists;
    // The records were written to their file beside the store as it was made.
    bool recordsWritten = false;
};

// The library lists that ship with the program: installed into the empty libraries of a new
// store, and merged again whenever a list's "Version" differs from the one last merged, so that
// corrected or added shipped items reach existing users.
//
// A merge never undoes the brewer's work: shipped items changed since they were installed stay as
// the brewer left them, and shipped items the brewer deleted are not brought back (see
// BRWShippedMerge). A list that is missing or unreadable is logged and skipped, its version left
// as it was, so the next launch tries it again; the other lists go on.
//
// These are the store's first-run and launch operations (BRWCoreDataModel installInitialState
// and checkVersionsAndUpdateIfNecessary); both run on the main thread and post
// CoreDataModelReloadNowNotification when something was installed. A store the program made aside
// (BRWCoreDataModel makeNewStoreAside) holds its lists already: its first run only notes them.
class BRWShippedLibraries
{
public:
    static void installInitialState();
    static void checkVersionsAndUpdateIfNecessary();
    // Every list read (on a worker thread, one after another) and stored into a store being made,
    // each as soon as it is read, on this thread, whose `open` creates the file beside the reading
    // and answers (null when it cannot); nothing is saved or noted. The context is used on this
    // thread alone. Lists that cannot be read are
    // left out, to be merged by the next launch's check.
    static BRWShippedListsStored storeEveryList(const std::function<StoreContext *()> &open,
        std::shared_ptr<BRWShippedListsReadAhead> readAhead = {});
    // Starts reading every list on a worker thread as the program starts, for the new store it
    // is about to make (BRWCoreDataModel readShippedListsAhead), so the reading runs beside the
    // making of the application and its window; storeEveryList() takes what was read from
    // takeListsReadAhead(). On the main thread.
    static void readEveryListAhead();
    // The lists being read ahead, once; null when none are. Dropping them lets go of them.
    static std::shared_ptr<BRWShippedListsReadAhead> takeListsReadAhead();
    // Writes the records of the lists stored into a new store to their file (at path: recordsPath()
    // as the main thread named it), off the main thread; false when it cannot be written.
    static bool writeRecords(const BRWShippedListsStored &stored, const QString &path);

    // What each list has placed in the store is kept in a file beside it (recordsPath()), read
    // only when a list is merged: hundreds of kilobytes once every list is installed, which in the
    // user defaults (read whole at every start) cost every start their reading. An earlier version
    // kept them in the user default installRecordsKey; the first check moves them to the file.
    static const QString installRecordsKey;
    static QString recordsPath();
    // The user default that keeps, for each list, a hash of the bytes last checked and the version
    // then merged.
    static const QString checkedListsKey;

private:
    struct Records;
    // A list's fingerprint and, once read, its root dictionary.
    struct ListFile {
        QString fingerprint;
        Value plist;
        bool read = false;
    };
    struct ReadList {
        Value items;
        QString version;
    };
    friend struct BRWShippedListsReadAhead;
    // A list's fingerprint and root dictionary.
    static ListFile readListFile(int list);
    // Every list's, one after another.
    static std::vector<ListFile> readEveryList();
    // Into the main context when `open` is empty.
    static BRWShippedListsStored readAndStoreEveryList(const std::function<StoreContext *()> &open,
        std::shared_ptr<BRWShippedListsReadAhead> readAhead = {});
    // The list's items and version; nothing when it is missing, unreadable or without either.
    static bool readList(int list, const ListFile &file, ReadList *read);
    // Stores what of the shipped items the store lacks or holds untouched (BRWShippedMerge), the
    // record noting what the brewer owns, and answers the items as stored, for the record to finish.
    static Value storeItems(
        int list, const Value &items, const Value &present, Value &record, StoreContext *context);
    // The defaults' version of the list and the bytes checked for it.
    static void noteMerged(int list, const QString &fingerprint, const QString &version);
    static bool installList(int list, Records &records, const QString &fingerprint);
    static Value readRecords();
    // Writes the records to their file when they changed or are still in the user defaults,
    // which then let them go; in the user defaults again when the file cannot be written.
    static void keepRecords(Records &records);
};
