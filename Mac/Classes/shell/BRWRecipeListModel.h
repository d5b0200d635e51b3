// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWSummary.h"

#include <QAbstractItemModel>
#include <QHash>

#include <functional>
#include <optional>
#include <vector>

// The rows of the recipe browser: the recipes (or, in the all-batches set, the batches) that the
// browser lists, each recipe with its batches beneath it. A row holds only its name and identity;
// the batch rows of a recipe are read from the store when the view first asks for them (as the
// recipe's row comes into sight), so a list of tens of thousands of recipes costs one summary
// each and the view draws only what is on screen.
//
// The browser changes the rows one at a time as the store's saves tell it (insert, remove, move,
// rename, batches read again), so a save touches only the rows of what it changed and the view
// keeps its selection and expanded rows.
class BRWRecipeListModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Role { UUIDRole = Qt::UserRole, BatchRole };

    struct Row {
        QString name;
        QString uuid;
        // The recipe's batches, read at the first look; a batch row (all-batches set) has none.
        mutable std::optional<std::vector<BRWSummary>> batches;
        // Until they are read: whether it has any (the view asks this of every row it lays out).
        bool hasBatches = false;
    };
    using BatchReader = std::function<std::vector<BRWSummary>(const QString &recipeUUID)>;

    explicit BRWRecipeListModel(QObject *parent = nullptr);
    ~BRWRecipeListModel() override;

    // Without a reader the rows have no children (the all-batches set).
    void setBatchReader(BatchReader reader) { m_batchReader = std::move(reader); }

    const std::vector<Row> &rows() const { return m_rows; }
    void resetRows(std::vector<Row> rows);
    void insertRowAt(int row, Row value);
    void removeRowAt(int row);
    // Renames the row and moves it to where the new name belongs (before the row now at `to`,
    // counted before the move), keeping its selection and expansion.
    void renameRow(int row, const QString &name, int to);
    // Reads the recipe's batches again when they were read at all; until then the row only
    // learns whether it has any.
    void reloadBatches(int row, bool hasBatches);

    // The top-level row of the UUID, or -1.
    int rowOfUUID(const QString &uuid) const;
    // The index of a recipe or batch row by UUID (a batch only among batches already read).
    QModelIndex indexOfUUID(const QString &uuid) const;
    static QString uuidOf(const QModelIndex &index) { return index.data(UUIDRole).toString(); }
    static bool isBatchRow(const QModelIndex &index) { return index.data(BatchRole).toBool(); }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The column's name: the outline hides its header, but a screen reader still names it.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    const std::vector<BRWSummary> &batchesOf(const Row &row) const;
    // Lets go of rows that are no longer shown, a whole library's on another thread: the window would
    // stand still while its tens of thousands of names are freed.
    void letGoOf(std::vector<Row> rows, QHash<QString, int> rowOfUUID);

    std::vector<Row> m_rows;
    BatchReader m_batchReader;
    mutable QHash<QString, int> m_rowOfUUID; // rebuilt at the next look after rows move
    mutable bool m_rowOfUUIDStale = true;
};
