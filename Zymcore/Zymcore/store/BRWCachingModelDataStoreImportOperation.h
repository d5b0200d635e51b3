// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Operation.h"
#include "platform/Value.h"

#include <QString>

#include <functional>
#include <vector>

// Imports one whole list of an earlier version's data into one library: every item of a
// BRWLibraryDictionary is inserted, or overwrites the stored item with the same "UUID" (an item
// without one gets a new identity, so no two are merged). The work runs on the main thread (started
// elsewhere, it waits for the main thread), saves once, then empties the undo history, since an
// import cannot be undone. The finished state changes once, after the save; observers added with
// addFinishedObserver() are told then. Add it to OperationQueue::mainQueue(), or call start().
class BRWCachingModelDataStoreImportOperation : public Operation
{
public:
    BRWCachingModelDataStoreImportOperation(const Value &dictionary, const QString &entityClass);

    // Runs the work at once (on the main thread), as the queue would.
    void start() { main(); }
    void main() override;

    bool isExecuting() const { return m_executing; }
    bool isFinished() const { return m_finished; }
    // Only the tests call this: they check an import's progress reaches its end.
    double percentDone() const { return m_percentDone; }
    QString entityClass() const { return m_entityClass; }
    // The items stored, new or replacing one of the same identity: what came in.
    int importedItems() const { return m_imported; }

    void addFinishedObserver(std::function<void()> observer)
    {
        m_finishedObservers.push_back(std::move(observer));
    }

private:
    void run();

    bool m_finished = false;
    bool m_executing = false;
    bool m_started = false;
    int m_imported = 0;
    double m_percentDone = 0;
    Value m_storeToImport;
    QString m_entityClass;
    std::vector<std::function<void()>> m_finishedObservers;
};
