// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/BRWRecipeListModel.h"

#include "calculations/LocalizedString.h"
#include "platform/FreedMemory.h"
#include "recipes/BRWRecipeBrowserList.h"

#include <algorithm>
#include <memory>
#include <utility>

// A top-level index carries 0 as its internal id, a batch row its recipe's row plus one.

BRWRecipeListModel::BRWRecipeListModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

BRWRecipeListModel::~BRWRecipeListModel()
{
    letGoOf(std::move(m_rows), std::move(m_rowOfUUID));
}

void BRWRecipeListModel::resetRows(std::vector<Row> rows)
{
    beginResetModel();
    letGoOf(std::exchange(m_rows, std::move(rows)), std::exchange(m_rowOfUUID, {}));
    m_rowOfUUIDStale = true;
    endResetModel();
}

void BRWRecipeListModel::letGoOf(std::vector<Row> rows, QHash<QString, int> rowOfUUID)
{
    if (rows.size() < BRWRecipeBrowserList::LetGoElsewhereFrom)
        return;
    FreedMemory::letGoOf(std::make_shared<const std::pair<std::vector<Row>, QHash<QString, int>>>(
        std::move(rows), std::move(rowOfUUID)));
}

void BRWRecipeListModel::insertRowAt(int row, Row value)
{
    row = std::clamp(row, 0, int(m_rows.size()));
    beginInsertRows(QModelIndex(), row, row);
    m_rows.insert(m_rows.begin() + row, std::move(value));
    m_rowOfUUIDStale = true;
    endInsertRows();
}

void BRWRecipeListModel::removeRowAt(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    m_rowOfUUIDStale = true;
    endRemoveRows();
}

void BRWRecipeListModel::renameRow(int row, const QString &name, int to)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    m_rows[size_t(row)].name = name;
    to = std::clamp(to, 0, int(m_rows.size()));
    if (to != row && to != row + 1) {
        beginMoveRows(QModelIndex(), row, row, QModelIndex(), to);
        Row moved = std::move(m_rows[size_t(row)]);
        m_rows.erase(m_rows.begin() + row);
        const int at = to > row ? to - 1 : to;
        m_rows.insert(m_rows.begin() + at, std::move(moved));
        m_rowOfUUIDStale = true;
        endMoveRows();
        row = at;
    }
    const QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed, { Qt::DisplayRole });
}

void BRWRecipeListModel::reloadBatches(int row, bool hasBatches)
{
    if (row < 0 || row >= int(m_rows.size()) || !m_batchReader)
        return;
    Row &recipe = m_rows[size_t(row)];
    if (!recipe.batches) {
        // Not read yet: the view asks again when it needs them.
        if (recipe.hasBatches == hasBatches)
            return;
        recipe.hasBatches = hasBatches;
        const QModelIndex changed = index(row, 0);
        emit dataChanged(changed, changed);
        return;
    }
    std::vector<BRWSummary> now = m_batchReader(recipe.uuid);
    std::vector<BRWSummary> &old = *recipe.batches;
    const QModelIndex parent = index(row, 0);
    // Batches gone, then batches added, then names changed: a batch that stays keeps its row
    // (and its selection).
    for (int i = int(old.size()) - 1; i >= 0; --i) {
        const bool kept = std::any_of(
            now.begin(), now.end(), [&](const BRWSummary &s) { return s.uuid() == old[size_t(i)].uuid(); });
        if (kept)
            continue;
        beginRemoveRows(parent, i, i);
        old.erase(old.begin() + i);
        endRemoveRows();
    }
    for (int i = 0; i < int(now.size()); ++i) {
        if (i < int(old.size()) && old[size_t(i)].uuid() == now[size_t(i)].uuid()) {
            if (old[size_t(i)].name() != now[size_t(i)].name()) {
                old[size_t(i)] = now[size_t(i)];
                emit dataChanged(index(i, 0, parent), index(i, 0, parent));
            }
            continue;
        }
        const auto found = std::find_if(old.begin() + i, old.end(),
            [&](const BRWSummary &s) { return s.uuid() == now[size_t(i)].uuid(); });
        if (found != old.end()) {
            const int from = int(found - old.begin());
            beginMoveRows(parent, from, from, parent, i);
            BRWSummary moved = *found;
            old.erase(found);
            old.insert(old.begin() + i, moved);
            endMoveRows();
            if (old[size_t(i)].name() != now[size_t(i)].name()) {
                old[size_t(i)] = now[size_t(i)];
                emit dataChanged(index(i, 0, parent), index(i, 0, parent));
            }
            continue;
        }
        beginInsertRows(parent, i, i);
        old.insert(old.begin() + i, now[size_t(i)]);
        endInsertRows();
    }
}

int BRWRecipeListModel::rowOfUUID(const QString &uuid) const
{
    if (m_rowOfUUIDStale) {
        m_rowOfUUID.clear();
        m_rowOfUUID.reserve(qsizetype(m_rows.size()));
        for (int i = 0; i < int(m_rows.size()); ++i)
            m_rowOfUUID.insert(m_rows[size_t(i)].uuid, i);
        m_rowOfUUIDStale = false;
    }
    return m_rowOfUUID.value(uuid, -1);
}

QModelIndex BRWRecipeListModel::indexOfUUID(const QString &uuid) const
{
    if (const int row = rowOfUUID(uuid); row >= 0)
        return index(row, 0);
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const auto &batches = m_rows[size_t(r)].batches;
        if (!batches)
            continue;
        for (int b = 0; b < int(batches->size()); ++b)
            if ((*batches)[size_t(b)].uuid() == uuid)
                return index(b, 0, index(r, 0));
    }
    return QModelIndex();
}

const std::vector<BRWSummary> &BRWRecipeListModel::batchesOf(const Row &row) const
{
    static const std::vector<BRWSummary> none;
    if (!m_batchReader)
        return none;
    if (!row.batches)
        row.batches = m_batchReader(row.uuid);
    return *row.batches;
}

QModelIndex BRWRecipeListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return QModelIndex();
    if (!parent.isValid())
        return row < int(m_rows.size()) ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    if (parent.internalId() != 0 || parent.row() >= int(m_rows.size()))
        return QModelIndex();
    if (row >= int(batchesOf(m_rows[size_t(parent.row())]).size()))
        return QModelIndex();
    return createIndex(row, 0, quintptr(parent.row()) + 1);
}

QModelIndex BRWRecipeListModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return QModelIndex();
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int BRWRecipeListModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_rows.size());
    if (parent.internalId() != 0 || parent.row() >= int(m_rows.size()))
        return 0;
    return int(batchesOf(m_rows[size_t(parent.row())]).size());
}

int BRWRecipeListModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant BRWRecipeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return Localized_String(QStringLiteral("Name"));
    return QAbstractItemModel::headerData(section, orientation, role);
}

bool BRWRecipeListModel::hasChildren(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return !m_rows.empty();
    if (parent.internalId() != 0 || parent.row() >= int(m_rows.size()) || !m_batchReader)
        return false;
    const Row &row = m_rows[size_t(parent.row())];
    return row.batches ? !row.batches->empty() : row.hasBatches;
}

QVariant BRWRecipeListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const bool batch = index.internalId() != 0;
    const int top = batch ? int(index.internalId() - 1) : index.row();
    if (top >= int(m_rows.size()))
        return QVariant();
    const Row &row = m_rows[size_t(top)];
    if (batch) {
        const std::vector<BRWSummary> &batches = batchesOf(row);
        if (index.row() >= int(batches.size()))
            return QVariant();
        const BRWSummary &summary = batches[size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole:
            return QStringLiteral("   ") + summary.name();
        case UUIDRole:
            return summary.uuid();
        case BatchRole:
            return true;
        default:
            return QVariant();
        }
    }
    switch (role) {
    case Qt::DisplayRole:
        return row.name;
    case UUIDRole:
        return row.uuid;
    case BatchRole:
        return false;
    default:
        return QVariant();
    }
}

Qt::ItemFlags BRWRecipeListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (index.internalId() != 0 || !m_batchReader)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}
