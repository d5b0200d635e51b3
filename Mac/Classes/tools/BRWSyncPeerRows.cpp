// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/BRWSyncPeerRows.h"

#include "calculations/LocalizedString.h"
#include "kit/BRWIngredientTVRowView.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>

namespace BRWSyncPeerRows
{

QString subtitle(const Value &record)
{
    if (!record.isDictionary())
        return Localized_String(QStringLiteral("Never Synced"));
    const Value lastSync = record["LastSync"];
    // The cutoff is in UTC, so the computer's time zone does not shift it. The comparison is
    // strict: 1999-12-31 23:59:59 UTC still counts as never successful, while midnight itself is
    // shown as a sync.
    const QDateTime firstPossible(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    if (!lastSync.isDate() || lastSync.toDateTime() < firstPossible)
        return Localized_String(QStringLiteral("Never Successfully Synced"));
    const QLocale locale;
    // Date and time are both taken from the local moment, so they agree near midnight: 23:30 UTC
    // reads as 00:30 on the next day at UTC+1.
    const QDateTime local = lastSync.toDateTime().toLocalTime();
    const QString when = locale.toString(local.date(), QLocale::LongFormat) + QLatin1Char(' ')
        + locale.toString(local.time(), QLocale::LongFormat);
    // The date goes in after the lookup, so a translation can put %@ wherever its grammar needs
    // it.
    return Localized_String(QStringLiteral("Last Sync: %@")).replace(QStringLiteral("%@"), when);
}

// The table has no parent yet; whoever calls this must place it in a layout or window, or delete
// it.
QTableWidget *makeTable()
{
    auto *table = new QTableWidget(0, 1);
    table->setHorizontalHeaderLabels({ Localized_String(QStringLiteral("Device")) });
    table->setAccessibleName(Localized_String(QStringLiteral("Devices")));
    table->horizontalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setVisible(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    return table;
}

void reload(QTableWidget *table, const std::vector<BRWSyncService> &services)
{
    // Read before clearContents(), which resets the selection and the current row with it.
    const int selected = table->currentRow();
    const Value records = UserDefaults::standard().object(QStringLiteral("SyncDevices"));
    table->clearContents();
    table->setRowCount(int(services.size()));
    for (int row = 0; row < int(services.size()); ++row) {
        const BRWSyncService &service = services[size_t(row)];
        auto *cell = new BRWIngredientTVRowView;
        // Names come from the network: shown as they are, never as markup.
        cell->textField()->setTextFormat(Qt::PlainText);
        cell->subtitle()->setTextFormat(Qt::PlainText);
        cell->textField()->setText(service.name);
        // Without a dictionary of records an empty Value is passed, which ends in the "Never
        // Synced" branch of subtitle().
        cell->subtitle()->setText(subtitle(records.isDictionary() ? records[service.partnerID()] : Value()));
        table->setItem(row, 0, new QTableWidgetItem);
        // The table takes ownership of the cell and deletes the one it replaces, so no pointer to
        // a cell may be kept across reloads.
        table->setCellWidget(row, 0, cell);
        table->setRowHeight(row, 44);
    }
    // With no earlier row, selected is -1. If row 2 was selected and only two services remain,
    // nothing is selected again.
    if (selected >= 0 && selected < table->rowCount())
        table->selectRow(selected);
}

int selectedService(const QTableWidget *table, const std::vector<BRWSyncService> &services)
{
    const QList<QModelIndex> rows
        = table->selectionModel() ? table->selectionModel()->selectedRows() : QList<QModelIndex>();
    if (rows.size() != 1)
        return -1;
    const int row = rows.first().row();
    // The connecting side empties its list when it starts over; a row it no longer holds is not used.
    return row >= 0 && row < int(services.size()) ? row : -1;
}

QString partnerName(const std::vector<BRWSyncService> &services, const QString &partnerUUID)
{
    // An empty identity matches nothing, not even a service whose own uuid is empty. Otherwise the
    // first match in list order wins.
    for (const BRWSyncService &service : services)
        if (!partnerUUID.isEmpty() && service.uuid() == partnerUUID)
            return service.name;
    return QString();
}

} // namespace BRWSyncPeerRows
