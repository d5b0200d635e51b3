// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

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
// CoreDataModelReloadNowNotification when something was installed.
class BRWShippedLibraries
{
public:
    static void installInitialState();
    static void checkVersionsAndUpdateIfNecessary();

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
    static bool installList(int list, bool firstRun, Records &records, ListFile file);
    static Value readRecords();
    // Writes the records to their file when they changed or are still in the user defaults,
    // which then let them go; in the user defaults again when the file cannot be written.
    static void keepRecords(Records &records);
};
