// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StoreUpgrade.h"

#include "platform/StoreMigrator.h"

#include <QFileInfo>
#include <QScopeGuard>

StoreUpgrade::StoreUpgrade(QString path, std::shared_ptr<const StoreSchema> schema)
    : m_path(std::move(path))
    , m_schema(std::move(schema))
{
}

bool StoreUpgrade::isNeeded(const QString &path, const StoreSchema &schema)
{
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0)
        return false;
    StoreDatabase file;
    if (!file.open(path, StoreDatabase::Mode::ReadOnly, nullptr, StoreDatabase::Check::None))
        return false;
    const int version = file.userVersion();
    return version > 0 && version < schema.version && StoreMigrator::refusal(file, schema).isEmpty();
}

bool StoreUpgrade::run(const std::function<void(double)> &progress, QString *error)
{
    const auto done = qScopeGuard([this] {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
        m_ended.notify_all();
    });
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopped || !m_db.open(m_path, StoreDatabase::Mode::ReadWrite, error)) {
            if (m_stopped)
                *error = QStringLiteral("the upgrade was stopped");
            return false;
        }
    }
    // The steps write their rows into the log; the commit and the fold of the log into the file at
    // the close take about as long again as the rows' writing, so the steps fill most of the
    // indicator and the rest moves after the commit and after the close.
    constexpr double StepsShare = 0.7;
    constexpr double Committed = 0.75;
    m_db.setProgressReceiver([this, &progress](double fraction) {
        if (m_stopped)
            return false;
        progress(fraction * StepsShare);
        return true;
    });
    // Everything that would refuse the file is read before the first write, as the opening does.
    QString message = StoreMigrator::refusal(m_db, *m_schema);
    const bool upgraded = message.isEmpty() && m_db.useWriteAheadLog(&message)
        && StoreMigrator::prepare(m_db, *m_schema, &message);
    m_db.setProgressReceiver({});
    if (upgraded)
        progress(Committed);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_db.close();
    }
    if (!upgraded)
        *error = m_stopped ? QStringLiteral("the upgrade was stopped") : message;
    else
        progress(1);
    return upgraded;
}

void StoreUpgrade::stop()
{
    m_stopped = true;
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_db.interrupt();
}

void StoreUpgrade::waitUntilDone()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ended.wait(lock, [this] { return m_done; });
}
