// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QModelIndexList>
#include <QSize>
#include <QStringList>
#include <QTreeView>

class QMimeData;

// What the recipes outline asks of the list that owns it (the recipe browser).
class BRWRecipesOutlineViewDelegate
{
public:
    virtual ~BRWRecipesOutlineViewDelegate() = default;
    // True for a recipe row (batch rows are not dragged onto groups).
    virtual bool isRecipeItem(const QModelIndex &item) const = 0;
    // Deletes the rows after asking the brewer.
    virtual void deleteRows(const QModelIndexList &rows) = 0;
    // The UUIDs a drag of these rows carries.
    virtual QStringList draggedUUIDs(const QModelIndexList &rows) const = 0;
};

// The recipe browser's outline: recipes with their batches beneath them. It drags the selected
// recipes to the source list's groups, with a drag image that counts them on a red badge, and
// deletes the selected rows with the delete and backspace keys. It shows a model of any size:
// rows are all of one height, so only those on screen are laid out.
class BRWRecipesOutlineView : public QTreeView
{
    Q_OBJECT
public:
    explicit BRWRecipesOutlineView(QWidget *parent = nullptr);

    void setOutlineDelegate(BRWRecipesOutlineViewDelegate *delegate) { m_delegate = delegate; }

    // The selected rows (those a drag takes), in the order the outline shows them.
    QModelIndexList selectedRowsInOrder() const;
    // How many of the rows are recipes (0 without a delegate).
    int recipeCount(const QModelIndexList &rows) const;

    // The drag image: 64 by 64, the drag icon with, from two recipes on, the count on a badge
    // centred 48 points from the left and 48 from the bottom.
    static QImage dragImageForCount(int count);
    // Width max(22, text width + 10), height 14.
    static QSize sizeOfBadgeForNumber(qulonglong number);
    static void drawBadgeForNumber(QPainter &painter, qulonglong number, const QRectF &rect);
    // The icon of a dragged recipe, drawn for this program.
    static QImage dragIcon();

    // The drag's data (RecipePasteboard), or none without a delegate.
    QMimeData *mimeData(const QModelIndexList &rows) const;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    BRWRecipesOutlineViewDelegate *m_delegate = nullptr;
};
