// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculations/BRWBatchView.h"
#include "kit/BRWPopoverViewControllerDelegate.h"
#include "kit/BRWViewController.h"
#include "kit/PopoverPlacement.h"
#include "platform/Value.h"

#include <QPointer>
#include <QRect>

class BRWItemEditorControllerDelegate;
class QGroupBox;
class QVBoxLayout;

// The base of every cell of the recipe and batch editor: one row of the editor's list, framed by
// a titled box whose title is the cell's title.
//
// The shared dictionary. The editor hands every cell the very same item (the recipe or the batch
// dictionary it loaded from the recipe library) with setItem(); Value containers are shared
// handles, so nothing is ever copied. representedObject() is the dictionary inside the item that
// this cell shows: the item itself by default; a cell that edits the recipe part of a batch points
// it at the batch's modifiedRecipe() in its prepareCell(), the measured cells at its actuals()
// (BRWBatchView).
//
// The driving order. The editor calls, on every cell in list order and one pass at a time:
// setDelegate(), setItem(), setIsBatchWithObject(), prepareCell(), updateCell(). After any change
// anywhere it calls updateCell() on every cell; after the store reloaded under it (undo, redo,
// sync) it calls setItem() with the fresh item, prepareCell() and updateCell() again, so
// prepareCell() must rebuild (menus, lists), never append.
//
// The change road. On a user's change a cell writes stored text ("%f" in the C locale, or what a
// value transformer's convertForStorage gives) into representedObject() or item() in place, then
// calls reportChange(key): that is valueChangedForKey(key, title()) on the editor. The cell never
// recalculates or stores; the editor recalculates the recipe (and for a batch its
// "ModifiedRecipe", then the batch), calls updateCell() on every cell and stores the item as one
// undo step. updateCell() only shows values; it must never write (controls are filled under a
// QSignalBlocker, and cells react to user signals only: activated, editingFinished, sliderReleased).
//
// Popovers. A cell shows at most one popover (startPopoverWithViewController). A popover editor
// reports to the cell through BRWPopoverViewControllerDelegate::valueChangedWithKey, which this base
// passes on to the editor with the cell's title.
class BRWItemEditorCellController : public BRWViewController, public BRWPopoverViewControllerDelegate
{
    Q_OBJECT
public:
    explicit BRWItemEditorCellController(BRWWindowController *windowController, QWidget *parent = nullptr);
    ~BRWItemEditorCellController() override;

    QString title() const;
    void setTitle(const QString &title);
    QGroupBox *box() const { return m_box; }

    // The notes key or the ingredient list key that the editor gives some cells right after
    // creating them; other cells ignore it.
    QString keyName() const { return m_keyName; }
    virtual void setKeyName(const QString &key) { m_keyName = key; }

    Value item() const { return m_item; }
    // For a batch: its recipe as brewed, and its measurements.
    Value batchRecipe() const { return BRWBatchView(m_item).modifiedRecipe(); }
    Value batchActuals() const { return BRWBatchView(m_item).actuals(); }
    // A different dictionary is held and becomes the represented object; the same one again
    // changes nothing.
    virtual void setItem(const Value &item);
    Value representedObject() const { return m_representedObject; }
    void setRepresentedObject(const Value &object) { m_representedObject = object; }
    bool isBatch() const { return m_isBatch; }
    void setIsBatchWithObject(const Value &number) { m_isBatch = number.boolValue(); }
    BRWItemEditorControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(BRWItemEditorControllerDelegate *delegate) { m_delegate = delegate; }

    virtual void prepareCell();
    virtual void updateCell();

    BRWViewController *popover() const { return m_popover; }
    // Shows the popover by the anchor (or by anchorRect, in the anchor's coordinates, when given),
    // on its top edge unless another side is asked for.
    void startPopoverWithViewController(BRWViewController *controller, QWidget *anchor,
        const QRect &anchorRect = QRect(), PopoverPlacement::Side side = PopoverPlacement::Side::Above);
    // Where the shown popover points, in screen coordinates; empty without a popover.
    QRect popoverAnchorArea() const;
    void removePopover();
    void popoverDidClose(BRWViewController *closed);
    void cleanUpUI();

    // A popover's report, passed on to the editor with this cell's title.
    void valueChangedWithKey(const QString &key, BRWViewController *controller) override;

protected:
    // The layout inside the titled box where a cell puts its controls.
    QVBoxLayout *contentLayout() const { return m_contentLayout; }
    // Reports a change to the delegate: valueChangedForKey(key, title()).
    void reportChange(const QString &key);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGroupBox *m_box = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QString m_keyName;
    Value m_item;
    Value m_representedObject;
    bool m_isBatch = false;
    BRWItemEditorControllerDelegate *m_delegate = nullptr;
    QPointer<BRWViewController> m_popover;
    QPointer<QWidget> m_popoverAnchor;
    QRect m_popoverAnchorRect;
};
