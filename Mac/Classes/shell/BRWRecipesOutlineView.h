// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QStringList>
#include <QTreeWidget>

// What the recipes outline asks of the list that owns it (the recipe browser).
class BRWRecipesOutlineViewDelegate
{
public:
    virtual ~BRWRecipesOutlineViewDelegate() = default;
    // True for a recipe row (batch rows are not dragged onto groups).
    virtual bool isRecipeItem(const QTreeWidgetItem *item) const = 0;
    // Deletes the rows after asking the brewer.
    virtual void deleteRows(const QList<QTreeWidgetItem *> &rows) = 0;
    // The UUIDs a drag of these rows carries.
    virtual QStringList draggedUUIDs(const QList<QTreeWidgetItem *> &rows) const = 0;
};

// The recipe browser's outline: recipes with their batches beneath them. It drags the selected
// recipes to the source list's groups, with a drag image that counts them on a red badge, and
// deletes the selected rows with the delete and backspace keys.
class BRWRecipesOutlineView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit BRWRecipesOutlineView(QWidget *parent = nullptr);

    void setOutlineDelegate(BRWRecipesOutlineViewDelegate *delegate) { m_delegate = delegate; }
    BRWRecipesOutlineViewDelegate *outlineDelegate() const { return m_delegate; }

    // The rows a drag takes, in the order the outline shows them.
    QList<QTreeWidgetItem *> selectedRowsInOrder() const;
    // How many of the rows are recipes (0 without a delegate).
    int recipeCount(const QList<QTreeWidgetItem *> &rows) const;

    // The drag image: 64 by 64, the drag icon with, from two recipes on, the count on a badge
    // centred 48 points from the left and 48 from the bottom.
    static QImage dragImageForCount(int count);
    // Width max(22, text width + 10), height 14.
    static QSize sizeOfBadgeForNumber(qulonglong number);
    static void drawBadgeForNumber(QPainter &painter, qulonglong number, const QRectF &rect);
    // The icon of a dragged recipe, drawn for this program.
    static QImage dragIcon();

    // The drag's data (RecipePasteboard), or none without a delegate.
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    QStringList mimeTypes() const override;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    BRWRecipesOutlineViewDelegate *m_delegate = nullptr;
};
