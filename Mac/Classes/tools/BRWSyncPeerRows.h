// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"
#include "sync/BRWSyncService.h"

#include <QString>

#include <vector>

class QTableWidget;

// The table of peers that the sync sheet and the sync log page share: one row per service the
// connecting side lists, titled with the service's name, with a subtitle that tells when this
// computer last finished an exchange with it (from the "SyncDevices" partner records).
namespace BRWSyncPeerRows
{
// "Never Synced" without a record; "Never Successfully Synced" before 2000-01-01 00:00 UTC (the
// distant past of a partner whose exchanges never finished) or without a date; otherwise
// "Last Sync: " and the date in the current locale's long date and time forms.
QString subtitle(const Value &partnerRecord);
// Rebuilds the table from the services, keeping the selected row when it is still there.
void reload(QTableWidget *table, const std::vector<BRWSyncService> &services);
// The one selected row when it names a listed service, else -1.
int selectedService(const QTableWidget *table, const std::vector<BRWSyncService> &services);
// The name of the listed service of the partner with that sync identity, or empty.
QString partnerName(const std::vector<BRWSyncService> &services, const QString &partnerUUID);
// A one-column table of two-line rows, as both pages show it.
QTableWidget *makeTable();
} // namespace BRWSyncPeerRows
