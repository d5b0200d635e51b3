// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/StoreDatabase.h"
#include "platform/StoreSchema.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// A store file of an earlier version brought to the schema's version through a connection of its
// own, before the writing context opens it: an upgrade that passes over every stored recipe takes
// seconds with tens of thousands of them, so it runs on a worker thread while the window answers
// and shows how far it is. The writing context then finds the file current (and sealed: it is not
// read through again). stop(), from any thread, gives the upgrade up: its transaction is rolled
// back and the file left as it was, to be upgraded at the next start.
//
// The caller holds the store's lock meanwhile; the connection takes none of its own.
class StoreUpgrade
{
public:
    StoreUpgrade(QString path, std::shared_ptr<const StoreSchema> schema);
    StoreUpgrade(const StoreUpgrade &) = delete;
    StoreUpgrade &operator=(const StoreUpgrade &) = delete;

    // Whether the file at path is a store of an earlier version of the schema, which opening it
    // for writing upgrades. Reads the file's header only; a missing, newer or foreign file (which
    // the opening refuses or creates) needs none.
    static bool isNeeded(const QString &path, const StoreSchema &schema);

    // Upgrades the file, telling progress (a fraction from 0 to 1) on the calling thread as it
    // goes; false with the reason when the file cannot be upgraded or stop() came first.
    bool run(const std::function<void(double fraction)> &progress, QString *error);
    void stop();
    bool isStopped() const { return m_stopped; }
    // Waits until run() has ended, once it has been handed to a thread: the store is not opened
    // for writing while its upgrade runs.
    void waitUntilDone();

private:
    const QString m_path;
    const std::shared_ptr<const StoreSchema> m_schema;
    std::mutex m_mutex; // guards the connection's opening and closing against stop()
    StoreDatabase m_db;
    std::atomic<bool> m_stopped { false };
    bool m_done = false; // guarded by m_mutex
    std::condition_variable m_ended;
};
