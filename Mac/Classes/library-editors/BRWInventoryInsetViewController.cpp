// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWInventoryInsetViewController.h"

#include "calculations/BRWDateValueTransformer.h"
#include "calculations/BRWHopWeightValueTransformer.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/BRWWeightValueTransformer.h"
#include "calculations/LocalizedNumbers.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSArrayExtensions.h"
#include "calculations/NSStringExtensions.h"
#include "kit/BRWDatePicker.h"
#include "kit/BRWIngredientTVRowView.h"
#include "kit/WindowAdditions.h"
#include "library-editors/BRWCostPicker.h"
#include "library-editors/BRWInventoryMasterViewController.h"
#include "library-editors/BRWListSelection.h"
#include "platform/NotificationCenter.h"
#include "store/BRWCachingModel.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWInventory.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace Key = BRWRecordKeys;

namespace
{

// Edits the stock lots of one inventory item, with a list of lots above a form for the selected
// one. The item's working copy is the shared state: selectedLot() hands out a lot inside it, the
// fields and popovers change that lot in place, and valueChanged() then commits. The list
// selection decides which lot the form shows, so a selection change refills the form. Store
// reloads arrive through undoRedo(), which reads the item again and restores the selection. Adding
// and removing lots go to the store directly, with the reload observer switched off meanwhile.
QString L(const QString &text)
{
    return Localized_String(text);
}

QString colon(const char *text)
{
    return NSStringExtensions::stringByAppendingColon(L(QString::fromUtf8(text)));
}

} // namespace

BRWInventoryInsetViewController::BRWInventoryInsetViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWPopoverInsetViewController(windowController, parent)
{
    m_tableView = new QListWidget(this);
    m_tableView->setAccessibleName(Localized_String(QStringLiteral("Inventory Lots")));
    // Several lots can be selected and removed together, but the form shows and edits just the
    // first of them.
    m_tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QHBoxLayout *buttons = addRemoveButtonRow(m_addButton, Localized_String(QStringLiteral("Add Batch")),
        m_removeButton, Localized_String(QStringLiteral("Delete Batch")));

    batchNameTextField = new QLineEdit(this);
    amountInStockTextField = new QLineEdit(this);
    costLabel = new QLabel(colon("Cost"), this);
    costButton = new QPushButton(this);
    purchasedButton = new QPushButton(this);
    expiryButton = new QPushButton(this);
    m_lotForm = new QFormLayout;
    m_lotForm->addRow(colon("Batch Name"), batchNameTextField);
    m_lotForm->addRow(colon("Amount In Stock"), amountInStockTextField);
    m_lotForm->addRow(costLabel, costButton);
    m_lotForm->addRow(colon("Purchased"), purchasedButton);
    m_lotForm->addRow(colon("Expires"), expiryButton);

    auto *lots = new QVBoxLayout;
    lots->addWidget(m_tableView, 1);
    lots->addLayout(buttons);
    lots->addLayout(m_lotForm);
    contentLayout()->insertLayout(1, lots, 1);
    setTextViewLabel(QString());
    descriptionTextView()->hide(); // inventory items hold no description

    connect(m_tableView, &QListWidget::itemSelectionChanged, this, [this] { tableViewSelectionDidChange(); });
    connect(m_addButton, &QToolButton::clicked, this, [this] { segmentedControlClicked(0); });
    connect(m_removeButton, &QToolButton::clicked, this, [this] { segmentedControlClicked(1); });
    // Each field names itself as the sender, so leaving it commits that field alone.
    connect(batchNameTextField, &QLineEdit::editingFinished, this, [this] { editMade(batchNameTextField); });
    connect(amountInStockTextField, &QLineEdit::editingFinished, this,
        [this] { editMade(amountInStockTextField); });
    connect(costButton, &QPushButton::clicked, this, [this] { costButtonClicked(); });
    connect(purchasedButton, &QPushButton::clicked, this, [this] { dateButtonClicked(purchasedButton); });
    connect(expiryButton, &QPushButton::clicked, this, [this] { dateButtonClicked(expiryButton); });
    // Both stay disabled until updateUI() finds an item to add to and a selected row to remove.
    m_addButton->setEnabled(false);
    m_removeButton->setEnabled(false);
}

BRWInventoryInsetViewController::~BRWInventoryInsetViewController()
{
    // The commit finds its lot through the list's selected rows, so it has to come before the
    // teardown below.
    finaliseEditsOnClose(); // while the lots table is still attached
    setModelClass(nullptr);
    // The list outlives this body, and a selection signal sent while it is being destroyed would
    // call into an object already partly gone.
    m_tableView->disconnect(this);
    NotificationCenter::defaultCenter().removeObserver(this);
    // An open picker has this object as its delegate, so it must not stay behind.
    removePopover();
}

QToolButton *BRWInventoryInsetViewController::segmentButton(int segment) const
{
    // Uses the same numbering as segmentedControlClicked(): 0 adds, 1 removes, and other numbers
    // have no button.
    return segment == 0 ? m_addButton : segment == 1 ? m_removeButton : nullptr;
}

QString BRWInventoryInsetViewController::ingredientType() const
{
    return item()[Key::IngredientType].toString();
}

void BRWInventoryInsetViewController::turnOnObserver()
{
    // Registered under this object, so that turnOffObserver() can remove it by observer and name.
    NotificationCenter::defaultCenter().addObserver(
        this, CoreDataModelReloadNowNotification, nullptr, [this](const Notification &) { undoRedo(); });
}

void BRWInventoryInsetViewController::turnOffObserver()
{
    NotificationCenter::defaultCenter().removeObserver(this, CoreDataModelReloadNowNotification);
}

QList<int> BRWInventoryInsetViewController::selectedRows() const
{
    return BRWListSelection::selectedRows(m_tableView);
}

void BRWInventoryInsetViewController::selectRows(const QList<int> &rows)
{
    BRWListSelection::selectRows(m_tableView, rows);
}

Value BRWInventoryInsetViewController::selectedLot() const
{
    const QList<int> rows = selectedRows();
    const Value lots = item()[Key::Batches];
    // The row can lie past the end while the list still shows an older state of the item, as in
    // undoRedo() before the table is rebuilt. With row 2 selected and two lots left, 2 >= 2 gives
    // null.
    if (item().isNull() || rows.isEmpty() || rows.first() >= lots.size())
        return Value();
    return lots[rows.first()];
}

QWidget *BRWInventoryInsetViewController::viewForRow(int row) const
{
    const Value lot = item()[Key::Batches][row];
    auto *view = new BRWIngredientTVRowView;
    if (lot.contains(Key::BatchName))
        view->textField()->setText(lot[Key::BatchName].toString());
    view->value()->setText(
        BRWInventoryMasterViewController::amountText(lot[Key::AmountInStock], ingredientType()));
    // Passing all four texts to one arg() call fills the places in a single pass, so a percent
    // sign inside a text is not taken for a placeholder.
    view->subtitle()->setText(QStringLiteral("%1: %2, %3: %4")
                                  .arg(L(QStringLiteral("Purchased")),
                                      BRWDateValueTransformer::convertForDisplay(lot[Key::DeliveredOn]),
                                      L(QStringLiteral("Expires")),
                                      BRWDateValueTransformer::convertForDisplay(lot[Key::ExpiresOn])));
    return view;
}

void BRWInventoryInsetViewController::reloadTable()
{
    // Without an item the count is 0, which empties the list.
    const int count = item().isNull() ? 0 : item()[Key::Batches].size();
    BRWListSelection::reloadRows(m_tableView, count, [this](int row) { return viewForRow(row); });
}

void BRWInventoryInsetViewController::reloadSelectedCells()
{
    BRWListSelection::reloadSelectedRows(m_tableView, [this](int row) { return viewForRow(row); });
}

void BRWInventoryInsetViewController::updateUI()
{
    BRWInsetViewController::updateUI();
    // Removing needs a selected row, while adding needs only an item, so the first lot can be
    // added to an empty list.
    m_removeButton->setEnabled(!selectedRows().isEmpty());
    m_addButton->setEnabled(!item().isNull());
    const Value lot = selectedLot();
    const bool shown = !lot.isNull();
    for (QWidget *control : { static_cast<QWidget *>(batchNameTextField),
             static_cast<QWidget *>(amountInStockTextField), static_cast<QWidget *>(costButton),
             static_cast<QWidget *>(purchasedButton), static_cast<QWidget *>(expiryButton) })
        control->setEnabled(shown);
    // The buttons carry the lot's cost and dates as their text, so they are emptied along with the
    // fields.
    if (!shown) {
        BRWTypedEntry::show(batchNameTextField, QString());
        BRWTypedEntry::show(amountInStockTextField, QString());
        costButton->setText(QString());
        purchasedButton->setText(QString());
        expiryButton->setText(QString());
        return;
    }
    BRWTypedEntry::show(batchNameTextField, lot[Key::BatchName].toString());
    // Also what takes a refused entry off the screen: editMade() calls updateUI() after a field's
    // commit, and the lot still holds its former amount.
    BRWTypedEntry::show(amountInStockTextField,
        BRWInventoryMasterViewController::amountText(lot[Key::AmountInStock], ingredientType()));
    purchasedButton->setText(BRWDateValueTransformer::convertForDisplay(lot[Key::DeliveredOn]));
    expiryButton->setText(BRWDateValueTransformer::convertForDisplay(lot[Key::ExpiresOn]));
    costButton->setText(BRWCostPicker::costText(lot[Key::Cost], ingredientType()));
}

bool BRWInventoryInsetViewController::handleEdits(QObject *sender)
{
    // The lot shares its data with the item, so each set() below already changes the working copy
    // that valueChanged() commits.
    Value lot = selectedLot();
    if (lot.isNull())
        return false;
    bool changed = false;
    // Only what the user changed is read back: the fields show rounded, converted values.
    const auto typed = [sender](QLineEdit *field) {
        return !sender || sender == field ? BRWTypedEntry::take(field) : std::nullopt;
    };
    // The name is stored as typed, without a check or conversion.
    if (const std::optional<QString> name = typed(batchNameTextField)) {
        if (!(lot[Key::BatchName] == Value(*name))) {
            lot.set(Key::BatchName, *name);
            reloadSelectedCells();
            changed = true;
        }
    }
    if (const std::optional<QString> amount = typed(amountInStockTextField)) {
        // The typed text is compared in its stored form, so another spelling of the same amount
        // causes no commit.
        const std::optional<QString> stored = typedAmount(*amount, ingredientType());
        if (!stored)
            BRWTypedEntry::refuse();
        else if (!(lot[Key::AmountInStock] == Value(*stored))) {
            lot.set(Key::AmountInStock, *stored);
            // The total must follow before editMade() commits, so that lot and total are saved
            // together. With lots of 100 and 50, changing the first to 80 brings the total from
            // 150 to 130.
            recalculateTotalAmount();
            reloadSelectedCells();
            changed = true;
        }
    }
    return changed;
}

std::optional<QString> BRWInventoryInsetViewController::typedAmount(
    const QString &typed, const QString &ingredientType)
{
    // Yeast is counted in packs, so its text skips the weight conversion below.
    if (ingredientType == QLatin1String("Yeast"))
        return BRWTypedQuantity::stored(typed, BRWTypedQuantity::kPacks);
    const bool hop = ingredientType == QLatin1String("Hop");
    // Hops have a weight converter of their own, but both kinds end as grams and share the kWeight
    // range.
    const auto grams = [hop](const QString &text) {
        return hop ? BRWHopWeightValueTransformer::convertForStorage(Value(text), true)
                   : BRWWeightValueTransformer::convertForStorage(Value(text), false);
    };
    return BRWTypedQuantity::stored(typed, grams, BRWTypedQuantity::kWeight);
}

void BRWInventoryInsetViewController::editMade(QObject *sender)
{
    if (!m_tableView || item().isNull() || isClosing())
        return;
    // This virtual call also covers the fields a subclass adds, so one valueChanged() commits
    // everything that was read.
    if (handleEdits(sender))
        valueChanged();
    // A commit of all fields is not followed by a refill here; viewItem(), for instance, refills
    // the form itself once it has changed the item.
    if (sender)
        updateUI();
}

void BRWInventoryInsetViewController::recalculateTotalAmount()
{
    BRWInventory::recalculateAmountInStock(item());
}

void BRWInventoryInsetViewController::viewItem(const Value &userInfo)
{
    const Value uuid = userInfo[Key::UUID];
    // Selecting the item already shown changes nothing, which keeps the selected lot and any text
    // being typed.
    if (!item().isNull() && uuid.isString() && item()[Key::UUID].toString() == uuid.toString())
        return;
    // Must come before setItem(): the fields still hold text for the old item and would otherwise
    // be read into the new one.
    finaliseEdits();
    // Without a UUID text or a model the item becomes null, and the calls below empty the list and
    // the form.
    setItem(uuid.isString() && modelClass() ? modelClass()->itemWithUUID(uuid.toString()) : Value());
    reloadTable();
    updateUI();
    // Selecting the first row refills the form through the selection signal; the updateUI() above
    // covers items that have no lots.
    if (!item().isNull() && item()[Key::Batches].size() > 0)
        selectRows({ 0 });
}

void BRWInventoryInsetViewController::undoRedo()
{
    if (item().isNull() || !modelClass())
        return;
    // The new copy brings its own lot values, so whatever still holds a lot of the old copy, such
    // as an open popover, has to be given the new one.
    setItem(modelClass()->itemWithUUID(item()[Key::UUID].toString()));
    const Value lot = selectedLot();
    if (popover() && !lot.isNull()) {
        // An open popover goes on editing the lot that will be committed.
        if (auto *cost = qobject_cast<BRWCostPicker *>(popover()))
            cost->setRepresentedObject(lot);
        else if (auto *date = qobject_cast<BRWDatePicker *>(popover()))
            date->setRepresentedObject(lot);
    }
    // Taken before reloadTable() rebuilds the rows, since the selection is restored from these
    // numbers.
    const QList<int> rows = selectedRows();
    reloadTable();
    {
        // Holds back the selection signal while the rows are restored, so the form is refilled
        // once, by the updateUI() at the end.
        const QSignalBlocker blocker(m_tableView);
        const int count = item().isNull() ? 0 : item()[Key::Batches].size();
        QList<int> kept;
        // Rows beyond the new end are dropped: with rows 1 and 3 selected and three lots left,
        // only row 1 is selected again.
        for (int row : rows)
            if (row < count)
                kept.append(row);
        selectRows(kept);
    }
    updateUI();
}

void BRWInventoryInsetViewController::tableViewSelectionDidChange()
{
    updateUI();
}

void BRWInventoryInsetViewController::segmentedControlClicked(int segment)
{
    if (segment == 0)
        addLot();
    else if (segment == 1)
        removeSelectedLots();
}

void BRWInventoryInsetViewController::addLot()
{
    if (item().isNull() || !modelClass())
        return;
    const QString uuid = item()[Key::UUID].toString();
    // A reload announced during the store call would run undoRedo() halfway through; the steps
    // below refresh the list instead.
    turnOffObserver();
    const Value lot = BRWInventory::sharedInstance().addBatchToItemWithUUID(uuid);
    turnOnObserver();
    // The lot was added in the store by the item's UUID, so the working copy is read again to
    // contain it.
    setItem(modelClass()->itemWithUUID(uuid));
    // The row is looked up by UUID, so the new lot need not be the last one.
    const long long row
        = NSArrayExtensions::indexOfObjectWithUUID(item()[Key::Batches], lot[Key::UUID].toString());
    // With no new lot to select, the list and form simply show the item as just read.
    if (lot.isNull() || row == NSArrayExtensions::kNotFound) {
        reloadTable();
        updateUI();
        return;
    }
    reloadTable(); // the rows before the new one keep their lots; the new one appears in its place
    // The selection signal fills the form with the new lot, so no updateUI() call is needed on
    // this path.
    selectRows({ int(row) });
    m_tableView->scrollToItem(m_tableView->item(int(row)));
}

void BRWInventoryInsetViewController::removeSelectedLots()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty() || item().isNull() || !modelClass())
        return;
    // Without this, a reload during the removal could rebuild the list while the row numbers in
    // rows are still needed.
    turnOffObserver();
    const bool stored = BRWInventory::sharedInstance().removeLotsFromItem(item(), rows);
    turnOnObserver();
    // The list is brought back to the stored state before the message appears, so the user sees
    // the lots that remain.
    if (!stored) {
        // The item is not stored as shown (removed or doubled elsewhere): show what is.
        undoRedo();
        reportRemovalFailed();
        return;
    }
    {
        // Taking rows out can change the selection; the signal waits so that the form does not
        // follow each step.
        const QSignalBlocker blocker(m_tableView);
        // Goes from the last row to the first, so the remaining numbers stay valid: for rows 1 and
        // 3, taking 1 first would move 3 to 2. takeItem() gives up ownership, hence the delete.
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            delete m_tableView->takeItem(*it);
    }
    // Selection starts again from where the first removed row stood, and the callback refills the
    // form for the lot selected then.
    BRWListSelection::selectAfterRemoval(
        m_tableView, rows.first(), [this] { tableViewSelectionDidChange(); });
}

void BRWInventoryInsetViewController::costButtonClicked()
{
    const Value lot = selectedLot();
    if (lot.isNull())
        return;
    auto *picker = new BRWCostPicker(windowController());
    // As the delegate, this editor hears of a change through valueChangedWithKey().
    picker->setDelegate(this);
    picker->setRepresentedObject(lot); // the very lot inside the item: the change lands there
    startPopoverWithViewController(picker, costButton);
}

void BRWInventoryInsetViewController::dateButtonClicked(QPushButton *sender)
{
    const Value lot = selectedLot();
    if (lot.isNull())
        return;
    auto *picker = new BRWDatePicker(windowController());
    // Both date buttons share this method, and the sender decides which date is edited. The key
    // must be set before setDate(), whose argument is read through keyName().
    picker->setKeyName(sender == expiryButton ? Key::ExpiresOn : Key::DeliveredOn);
    picker->setDelegate(this);
    picker->setRepresentedObject(lot);
    picker->setDate(lot[picker->keyName()]);
    startPopoverWithViewController(picker, sender);
}

void BRWInventoryInsetViewController::valueChangedWithKey(const QString &, BRWViewController *)
{
    // The picker has already changed the lot in place, so no field is read here: the row is
    // redrawn, the item committed and the button texts refreshed. The key is not needed, because
    // all of the lot's values are shown again.
    reloadSelectedCells();
    valueChanged();
    updateUI();
}
