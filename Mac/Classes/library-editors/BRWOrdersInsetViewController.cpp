// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWOrdersInsetViewController.h"

#include "calculations/BRWDateValueTransformer.h"
#include "calculations/BRWHopWeightValueTransformer.h"
#include "calculations/BRWMaltColorValueTransformer.h"
#include "calculations/BRWPercentValueTransformer.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/BRWWeightValueTransformer.h"
#include "calculations/LocalizedNumbers.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSArrayExtensions.h"
#include "calculations/NSStringExtensions.h"
#include "kit/BRWDatePicker.h"
#include "kit/BRWIngredientTVRowView.h"
#include "kit/PopUpButtons.h"
#include "kit/WindowAdditions.h"
#include "library-editors/BRWCostPicker.h"
#include "library-editors/BRWInventoryInsetViewController.h"
#include "library-editors/BRWInventoryMasterViewController.h"
#include "library-editors/BRWLibrarySummaries.h"
#include "library-editors/BRWListSelection.h"
#include "platform/AlertService.h"
#include "platform/NameOrder.h"
#include "platform/NotificationCenter.h"
#include "platform/NumberText.h"
#include "store/BRWInventory.h"
#include "store/BRWOrders.h"
#include "store/BRWSuppliers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Key = BRWRecordKeys;

namespace
{

const QString kOrderItems = Key::OrderItems;
// The spellings stored under Key::Form, not the shown text. The index ties the two together: the
// constructor fills hopFormPopUp in this order, showItemFields turns a stored spelling into an
// index and editMade turns the index back. Reordering one side alone would store the wrong form.
const QStringList kForms = { QStringLiteral("Whole"), QStringLiteral("Pellets") };

QString L(const char *text)
{
    return Localized_String(QString::fromUtf8(text));
}

QString colon(const char *text)
{
    return NSStringExtensions::stringByAppendingColon(L(text));
}

// The ingredient of an order item in its library, or null.
Value ingredientOf(const Value &orderItem)
{
    // A type without a library gives a null Value, just as an ingredient missing from its library
    // may, so callers need one null check for both cases.
    BRWCachingModel *library
        = BRWInventory::libraryForIngredientType(orderItem[Key::IngredientType].toString());
    return library ? library->itemWithUUID(orderItem[Key::IngredientUUID].toString()) : Value();
}

// Libraries keep an ingredient's name under their own key, so the item's type is needed to find
// the library and then the key. Without a library the name is empty.
QString ingredientName(const Value &orderItem, const Value &ingredient)
{
    BRWCachingModel *library
        = BRWInventory::libraryForIngredientType(orderItem[Key::IngredientType].toString());
    return library ? ingredient[library->nameKeyInRecords()].toString() : QString();
}

// The text for the amount field. Yeast is counted in whole packs: 1 gives "1 pack" and 3 gives "3
// packs". Hops have a weight converter of their own, and the remaining types share the general
// one.
QString orderAmountText(const Value &orderItem)
{
    const QString type = orderItem[Key::IngredientType].toString();
    if (type == QLatin1String("Yeast")) {
        const int packs = orderItem[Key::Amount].intValue();
        // The translated text keeps the "%ld" marker, so the number is put in by replacing that
        // marker as plain text. A translation that drops it would show no number.
        return packs == 1 ? L("1 pack")
                          : L("%ld packs").replace(QStringLiteral("%ld"), QString::number(packs));
    }
    if (type == QLatin1String("Hop"))
        return BRWHopWeightValueTransformer::convertForDisplay(orderItem[Key::Amount]);
    return BRWWeightValueTransformer::convertForDisplay(orderItem[Key::Amount]);
}

} // namespace

// Builds the order's fields, the table of its items and the fields of the selected item, and
// connects them last. After that viewItem loads an order, updateUI shows it, and editMade reads
// typed and chosen values back into it. Table row n stands for element n of the order's item
// array, so any change to that array must be followed by a matching change to the table.
BRWOrdersInsetViewController::BRWOrdersInsetViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWPopoverInsetViewController(windowController, parent)
{
    setTextViewKey(Key::Notes);
    setTextViewLabel(L("Notes"));

    nameTextField = new QLineEdit(this);
    supplierPopUp = PopUpButtons::make(this);
    orderedButton = new QPushButton(this);
    deliveredTitleTextField = new QLabel(colon("Delivered"), this);
    deliveredButton = new QPushButton(this);
    formLayout()->addRow(colon("Name"), nameTextField);
    formLayout()->addRow(colon("Supplier"), supplierPopUp);
    formLayout()->addRow(colon("Ordered"), orderedButton);
    formLayout()->addRow(deliveredTitleTextField, deliveredButton);

    m_tableView = new QListWidget(this);
    m_tableView->setAccessibleName(Localized_String(QStringLiteral("Order Items")));
    QHBoxLayout *buttons = addRemoveButtonRow(m_addButton, Localized_String(QStringLiteral("Add Item")),
        m_removeButton, Localized_String(QStringLiteral("Remove Item")));
    // With an instant popup a press opens the menu at once, so this button has no clicked
    // connection as the remove button has.
    m_addButton->setPopupMode(QToolButton::InstantPopup);

    ingredientPopUp = PopUpButtons::make(this);
    amountTextField = new QLineEdit(this);
    costButton = new QPushButton(this);
    extractOrAlphaTitleTextField = new QLabel(this);
    extractOrAlphaTextField = new QLineEdit(this);
    colorOrHopFormTitleTextField = new QLabel(this);
    colorTextField = new QLineEdit(this);
    hopFormPopUp = new QComboBox(this);
    fillPopUp(hopFormPopUp, { Localized_String(kForms[0]), Localized_String(kForms[1]) });
    auto *colorOrForm = new QHBoxLayout;
    colorOrForm->setContentsMargins(0, 0, 0, 0);
    colorOrForm->addWidget(colorTextField);
    colorOrForm->addWidget(hopFormPopUp);
    auto *itemForm = new QFormLayout;
    itemForm->addRow(colon("Ingredient"), ingredientPopUp);
    itemForm->addRow(colon("Amount"), amountTextField);
    itemForm->addRow(colon("Cost"), costButton);
    itemForm->addRow(extractOrAlphaTitleTextField, extractOrAlphaTextField);
    itemForm->addRow(colorOrHopFormTitleTextField, colorOrForm);

    auto *items = new QVBoxLayout;
    items->addWidget(m_tableView, 1);
    items->addLayout(buttons);
    items->addLayout(itemForm);
    contentLayout()->insertLayout(1, items, 2);

    // The add menu is the button's popup: it opens on the button only, never with the editor's
    // other controls.
    m_addMenu = new QMenu(m_addButton);
    m_addMenu->addAction(
        L("Add Fermentable"), this, [this] { addIndividualItemOfType(QStringLiteral("Fermentable")); });
    m_addMenu->addAction(L("Add Hop"), this, [this] { addIndividualItemOfType(QStringLiteral("Hop")); });
    m_addMenu->addAction(L("Add Other"), this, [this] { addIndividualItemOfType(QStringLiteral("Other")); });
    m_addMenu->addAction(L("Add Yeast"), this, [this] { addIndividualItemOfType(QStringLiteral("Yeast")); });
    m_addButton->setMenu(m_addMenu);
    m_removeButton->setEnabled(false);

    connect(m_tableView, &QListWidget::itemSelectionChanged, this, [this] { tableViewSelectionDidChange(); });
    connect(m_removeButton, &QToolButton::clicked, this, [this] { deleteItem(); });
    // Each field passes itself as the sender, so editMade reads back that field alone and leaves
    // the others as they are.
    for (QLineEdit *field : { nameTextField, amountTextField, extractOrAlphaTextField, colorTextField })
        connect(field, &QLineEdit::editingFinished, this, [this, field] { editMade(field); });
    // activated is sent only when the user picks an entry, not when code fills the pop-up or sets
    // its index. The refilling done by updateUI therefore cannot come back as an edit.
    for (QComboBox *popUp : { supplierPopUp, ingredientPopUp, hopFormPopUp })
        connect(popUp, &QComboBox::activated, this, [this, popUp] { editMade(popUp); });
    connect(costButton, &QPushButton::clicked, this, [this] { costButtonClicked(); });
    connect(orderedButton, &QPushButton::clicked, this, [this] { orderedDateButtonClicked(); });
    connect(deliveredButton, &QPushButton::clicked, this, [this] { markDelivered(); });
}

// The order matters: pending edits are finished while the fields and the model class are still in
// place, and only then are the observers and the model class let go.
BRWOrdersInsetViewController::~BRWOrdersInsetViewController()
{
    finaliseEditsOnClose();
    NotificationCenter::defaultCenter().removeObserver(this);
    setModelClass(nullptr);
    // The table is a child widget and is destroyed after this destructor body has run. Cutting the
    // connection keeps a late selection signal from calling into an editor that is already partly
    // gone.
    m_tableView->disconnect(this);
    removePopover();
}

QToolButton *BRWOrdersInsetViewController::segmentButton(int segment) const
{
    return segment == 0 ? m_addButton : segment == 1 ? m_removeButton : nullptr;
}

// Returns a reference to a member list that recomputeOptions replaces, so a caller that needs the
// list beyond that must copy it, as addIndividualItemOfType does. A type other than hop, other or
// yeast gets the fermentables.
const std::vector<BRWSummary> &BRWOrdersInsetViewController::optionsOfType(const QString &type) const
{
    if (type == QLatin1String("Hop"))
        return m_hopOptions;
    if (type == QLatin1String("Other"))
        return m_otherOptions;
    if (type == QLatin1String("Yeast"))
        return m_yeastOptions;
    return m_fermentablesOptions;
}

QList<int> BRWOrdersInsetViewController::selectedRows() const
{
    return BRWListSelection::selectedRows(m_tableView);
}

void BRWOrdersInsetViewController::selectRows(const QList<int> &rows)
{
    BRWListSelection::selectRows(m_tableView, rows);
}

// With several rows selected the first one in the list counts. The result is null when there is no
// order, no selection, or a row past the end of the item array, so callers test for null instead
// of checking rows themselves.
Value BRWOrdersInsetViewController::selectedOrderItem() const
{
    const QList<int> rows = selectedRows();
    const Value items = item()[kOrderItems];
    if (item().isNull() || rows.isEmpty() || rows.first() >= items.size())
        return Value();
    return items[rows.first()];
}

// Refreshes the item names from the libraries, then sorts by type and, within a type, by name. It
// changes which item a row stands for, so callers reload the table afterwards. The result goes
// back through a local Value and not through setItem, which relies on copies of a Value sharing
// their contents.
void BRWOrdersInsetViewController::sortOrderItems()
{
    Value items = item()[kOrderItems];
    if (!items.isArray())
        return;
    QList<Value> sorted;
    for (int i = 0; i < items.size(); ++i) {
        Value orderItem = items[i];
        const Value ingredient = ingredientOf(orderItem);
        // An item whose ingredient cannot be found keeps the name it was stored with, so it still
        // sorts under that name.
        if (!ingredient.isNull())
            orderItem.set(Key::Name, ingredientName(orderItem, ingredient));
        sorted.append(orderItem);
    }
    // Types compare as plain strings: a Fermentable named "Wheat" comes before a Hop named
    // "Cascade", because the name only decides between items of the same type. Items equal in both
    // keep their present order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Value &a, const Value &b) {
        const QString ta = a[Key::IngredientType].toString(), tb = b[Key::IngredientType].toString();
        return ta != tb ? ta < tb : NameOrder::lessThan(a[Key::Name].toString(), b[Key::Name].toString());
    });
    items.clear();
    for (const Value &orderItem : sorted)
        items.append(orderItem);
}

// The name is looked up in the library, not taken from the item's stored one, so an item whose
// ingredient is gone reads "Unknown Ingredient" even if it still has a stored name.
QWidget *BRWOrdersInsetViewController::viewForRow(int row) const
{
    const Value orderItem = item()[kOrderItems][row];
    auto *view = new BRWIngredientTVRowView;
    const Value ingredient = ingredientOf(orderItem);
    view->textField()->setText(
        ingredient.isNull() ? L("Unknown Ingredient") : ingredientName(orderItem, ingredient));
    view->subtitle()->setText(
        L("Cost: %@")
            .replace(QStringLiteral("%@"),
                BRWCostPicker::costText(orderItem[Key::Cost], orderItem[Key::IngredientType].toString())));
    view->value()->setText(orderItem[Key::IngredientType].toString() == QLatin1String("Yeast")
            ? BRWInventoryMasterViewController::packText(orderItem[Key::Amount])
            : BRWInventoryMasterViewController::amountText(
                orderItem[Key::Amount], orderItem[Key::IngredientType].toString()));
    return view;
}

// Without an order the count is zero, so the table is emptied. The row callback reads the item
// array by row number, so the order must be set and sorted before this runs.
void BRWOrdersInsetViewController::reloadTable()
{
    const int count = item().isNull() ? 0 : item()[kOrderItems].size();
    BRWListSelection::reloadRows(m_tableView, count, [this](int row) { return viewForRow(row); });
}

// Redraws only the selected rows. It is enough after an edit to the selected item's values, but
// not after items were added, removed or reordered.
void BRWOrdersInsetViewController::reloadSelectedCells()
{
    BRWListSelection::reloadSelectedRows(m_tableView, [this](int row) { return viewForRow(row); });
}

// Lists, for each type, the library's ingredients that the order does not hold yet, so that an
// ingredient is not offered twice. With A and B on the order and A and C in the hop library, the
// hop options are just C.
void BRWOrdersInsetViewController::recomputeOptions()
{
    QStringList ordered;
    const Value items = item()[kOrderItems];
    for (int i = 0; i < items.size(); ++i)
        ordered.append(items[i][Key::IngredientUUID].toString());
    const auto options = [&](const QString &type) {
        std::vector<BRWSummary> list = BRWLibrarySummaries::forIngredientType(type);
        std::erase_if(list, [&](const BRWSummary &s) { return ordered.contains(s.uuid()); });
        return list;
    };
    m_fermentablesOptions = options(QStringLiteral("Fermentable"));
    m_hopOptions = options(QStringLiteral("Hop"));
    m_otherOptions = options(QStringLiteral("Other"));
    m_yeastOptions = options(QStringLiteral("Yeast"));
}

// The entries of the ingredient pop-up: the unused ingredients plus the item's own, which
// recomputeOptions left out because it is on the order. showItemFields fills the pop-up from this
// list and editMade uses the chosen index in it, so both must see the same options: recomputing
// them without refilling the pop-up would make an index point at another ingredient.
std::vector<BRWSummary> BRWOrdersInsetViewController::ingredientChoices(const Value &orderItem) const
{
    const QString type = orderItem[Key::IngredientType].toString();
    std::vector<BRWSummary> choices = optionsOfType(type);
    const QString own = orderItem[Key::IngredientUUID].toString();
    for (const BRWSummary &summary : BRWLibrarySummaries::forIngredientType(type)) {
        if (summary.uuid() == own) {
            choices.push_back(summary);
            // The own ingredient was added at the end, so the list is sorted again to put it in
            // its place by name.
            std::stable_sort(choices.begin(), choices.end(), [](const BRWSummary &a, const BRWSummary &b) {
                return NameOrder::lessThan(a.name(), b.name());
            });
            break;
        }
    }
    return choices;
}

void BRWOrdersInsetViewController::rebuildSupplierPopUp()
{
    // Read on every showing, so that a supplier made or synced meanwhile is offered.
    m_suppliers = BRWSuppliers::sharedInstance().summariesForAllSuppliers();
    // Entry i of the pop-up is m_suppliers[i], and editMade relies on that to turn the chosen
    // index into a supplier's UUID.
    supplierPopUp->clear();
    for (const BRWSummary &supplier : m_suppliers)
        supplierPopUp->addItem(supplier.name());
    const QString stored = item()[Key::SupplierUUID].toString();
    int index = -1; // an order with no supplier, or a deleted one, shows none
    for (size_t i = 0; i < m_suppliers.size(); ++i)
        if (m_suppliers[i].uuid() == stored)
            index = int(i);
    // An order of a deleted supplier names it, until another supplier is chosen.
    const QString kept = item()[Key::SupplierName].toString();
    // Qt shows the placeholder of a pop-up only while no entry is current, so the text is needed
    // just when the index is -1. An order that never had a supplier has no stored UUID and gets an
    // empty placeholder.
    supplierPopUp->setPlaceholderText(index < 0 && !stored.isEmpty() && !kept.isEmpty()
            ? Localized_String(QStringLiteral("%1 (deleted)")).arg(kept)
            : QString());
    BRWTypedEntry::show(supplierPopUp, index);
}

void BRWOrdersInsetViewController::showNoOrder()
{
    for (QLineEdit *field : { nameTextField, amountTextField, extractOrAlphaTextField, colorTextField })
        BRWTypedEntry::show(field, QString());
    // The hop form pop-up is not cleared: its two entries are filled once, in the constructor, and
    // nothing would put them back. It is only set to show no entry.
    for (QComboBox *popUp : { supplierPopUp, ingredientPopUp })
        popUp->clear();
    supplierPopUp->setPlaceholderText(QString());
    for (QComboBox *popUp : { supplierPopUp, ingredientPopUp, hopFormPopUp })
        BRWTypedEntry::show(popUp, -1);
    for (QPushButton *button : { orderedButton, deliveredButton, costButton })
        button->setText(QString());
    deliveredTitleTextField->hide();
}

// Shows the current order, or an empty and disabled editor without one. It does not fill the
// table, so reloadTable must come first whenever the order or its list of items has changed.
void BRWOrdersInsetViewController::updateUI()
{
    BRWInsetViewController::updateUI();
    const bool shown = !item().isNull();
    for (QWidget *control : { static_cast<QWidget *>(nameTextField), static_cast<QWidget *>(supplierPopUp),
             static_cast<QWidget *>(orderedButton), static_cast<QWidget *>(m_tableView),
             static_cast<QWidget *>(m_addButton) })
        control->setEnabled(shown);
    // Needs a selection as well as an order, unlike the controls above. The delivered button is
    // also kept out of that list, because it depends on the delivery date.
    m_removeButton->setEnabled(shown && !selectedRows().isEmpty());
    if (!shown) {
        deliveredButton->setEnabled(false);
        showItemFields(Value());
        showNoOrder();
        return;
    }
    if (selectedRows().isEmpty() && item()[kOrderItems].size() > 0) {
        selectRows({ 0 }); // its selection change shows the item through updateUI again
        return;
    }
    rebuildSupplierPopUp();
    // Must run before showItemFields, which builds the ingredient pop-up from these lists.
    recomputeOptions();
    BRWTypedEntry::show(nameTextField, item()[Key::Name].toString());
    // A delivery date is what marks an order as delivered. A pending order shows an enabled button
    // reading "Delivered" and no title. A delivered one shows the title, with the date on a
    // disabled button.
    const bool delivered = !item()[Key::DeliveryDate].isNull();
    deliveredTitleTextField->setVisible(delivered);
    deliveredButton->setEnabled(!delivered);
    deliveredButton->setText(
        delivered ? BRWDateValueTransformer::convertForDisplay(item()[Key::DeliveryDate]) : L("Delivered"));
    orderedButton->setText(BRWDateValueTransformer::convertForDisplay(item()[Key::OrderDate]));
    showItemFields(selectedOrderItem());
}

// Shows one item, or empties, disables and hides the fields when it is null. The two shared rows
// change with the type: extract and color for a fermentable, alpha and form for a hop, and neither
// for the rest.
void BRWOrdersInsetViewController::showItemFields(const Value &orderItem)
{
    QWidget *typed[] = { extractOrAlphaTitleTextField, extractOrAlphaTextField, colorOrHopFormTitleTextField,
        colorTextField, hopFormPopUp };
    const bool shown = !orderItem.isNull();
    for (QWidget *control :
        { static_cast<QWidget *>(ingredientPopUp), static_cast<QWidget *>(amountTextField),
            static_cast<QWidget *>(costButton), static_cast<QWidget *>(extractOrAlphaTextField),
            static_cast<QWidget *>(colorTextField), static_cast<QWidget *>(hopFormPopUp) })
        control->setEnabled(shown);
    if (!shown) {
        ingredientPopUp->clear();
        BRWTypedEntry::show(ingredientPopUp, -1);
        BRWTypedEntry::show(amountTextField, QString());
        costButton->setText(QString());
        for (QWidget *control : typed)
            control->hide();
        return;
    }
    const auto choices = ingredientChoices(orderItem);
    ingredientPopUp->clear();
    int own = -1;
    for (size_t i = 0; i < choices.size(); ++i) {
        ingredientPopUp->addItem(choices[i].name());
        if (choices[i].uuid() == orderItem[Key::IngredientUUID].toString())
            own = int(i);
    }
    BRWTypedEntry::show(ingredientPopUp, own >= 0 ? own : (choices.empty() ? -1 : 0));
    const QString type = orderItem[Key::IngredientType].toString();
    costButton->setText(BRWCostPicker::costText(orderItem[Key::Cost], type));
    BRWTypedEntry::show(amountTextField, orderAmountText(orderItem));
    if (type == QLatin1String("Fermentable")) {
        extractOrAlphaTitleTextField->setText(colon("Extract"));
        BRWTypedEntry::show(
            extractOrAlphaTextField, BRWPercentValueTransformer::convertForDisplay(orderItem[Key::Extract]));
        colorOrHopFormTitleTextField->setText(colon("Color"));
        BRWTypedEntry::show(
            colorTextField, BRWMaltColorValueTransformer::convertForDisplay(orderItem[Key::Color]));
        // Color and hop form share one row of the form, so exactly one of them is visible here.
        // The hop branch below does the reverse.
        for (QWidget *control : typed)
            control->setVisible(control != hopFormPopUp);
    } else if (type == QLatin1String("Hop")) {
        extractOrAlphaTitleTextField->setText(colon("Alpha"));
        BRWTypedEntry::show(
            extractOrAlphaTextField, BRWPercentValueTransformer::convertForDisplay(orderItem[Key::Alpha]));
        colorOrHopFormTitleTextField->setText(colon("Hop Form"));
        const qsizetype form = kForms.indexOf(orderItem[Key::Form].toString());
        // A hop with no form, or with an unknown one, is shown with the first entry. This only
        // sets the display; the item is written when the user chooses a form.
        BRWTypedEntry::show(hopFormPopUp, form < 0 ? 0 : int(form));
        for (QWidget *control : typed)
            control->setVisible(control != colorTextField);
    } else {
        for (QWidget *control : typed)
            control->hide();
    }
}

// Reads edits back into the order and its selected item. With a sender only that control is read;
// with a null sender, every field the user has edited. Each value is written only if it differs
// from the stored one, and valueChanged is called at most once, at the end, however many fields
// changed.
void BRWOrdersInsetViewController::editMade(QObject *sender)
{
    if (!m_tableView || item().isNull() || isClosing())
        return;
    Value order = item();
    bool changed = false;
    // Comparing first means that retyping the stored value counts as no change. The target is
    // passed by value and still has to change the order itself, so this too relies on copies of a
    // Value sharing their contents.
    const auto write = [&changed](Value target, const QString &key, const QString &text) {
        if (!(target[key] == Value(text))) {
            target.set(key, text);
            changed = true;
        }
    };
    // Only what the user changed is read back: the fields show rounded, converted values, and a
    // pop-up is written only when the user chose from it.
    const auto typed = [sender](QLineEdit *field) {
        return !sender || sender == field ? BRWTypedEntry::take(field) : std::nullopt;
    };
    // No value means the typed text was not accepted. The refusal is reported and nothing is
    // written, so the stored value stays, and the updateUI at the end shows the order as stored.
    const auto refusedIfNone = [](const std::optional<QString> &stored) {
        if (!stored)
            BRWTypedEntry::refuse();
        return stored;
    };
    const auto chosen = [sender](QComboBox *popUp) {
        return (sender == popUp || (!sender && BRWTypedEntry::isEdited(popUp))) && popUp->currentIndex() >= 0;
    };
    if (const std::optional<QString> name = typed(nameTextField)) {
        if (const auto stored = refusedIfNone(BRWTypedEntry::accepted(nameStorage(*name))))
            write(order, Key::Name, *stored);
    }
    if (chosen(supplierPopUp) && supplierPopUp->currentIndex() < int(m_suppliers.size()))
        write(order, Key::SupplierUUID, m_suppliers[supplierPopUp->currentIndex()].uuid());
    Value orderItem = selectedOrderItem();
    if (!orderItem.isNull()) {
        const QString type = orderItem[Key::IngredientType].toString();
        if (chosen(ingredientPopUp)) {
            const auto choices = ingredientChoices(orderItem);
            const int index = ingredientPopUp->currentIndex();
            // Choosing the ingredient the item already has does nothing, which keeps an extract,
            // color or alpha the user has typed for this item.
            if (index < int(choices.size())
                && choices[index].uuid() != orderItem[Key::IngredientUUID].toString()) {
                orderItem.set(Key::IngredientUUID, choices[index].uuid());
                orderItem.set(Key::Name, choices[index].name());
                const Value ingredient = ingredientOf(orderItem);
                // A new ingredient brings its own figures from the library, replacing those of the
                // old one. Amount, cost and hop form stay. The typed fields are handled further
                // down, so a value typed for the item wins over the copied one.
                if (!ingredient.isNull() && type == QLatin1String("Fermentable")) {
                    orderItem.set(Key::Color, ingredient[Key::Color]);
                    orderItem.set(Key::Extract, ingredient[Key::Extract]);
                } else if (!ingredient.isNull() && type == QLatin1String("Hop")) {
                    orderItem.set(Key::Alpha, ingredient[Key::Alpha]);
                }
                // These values were set directly, without the write helper, so the change has to
                // be noted by hand.
                changed = true;
            }
        }
        if (const std::optional<QString> amount = typed(amountTextField)) {
            if (const auto stored
                = refusedIfNone(BRWInventoryInsetViewController::typedAmount(*amount, type)))
                write(orderItem, Key::Amount, *stored);
        }
        const bool fermentable = type == QLatin1String("Fermentable");
        const std::optional<QString> percent = typed(extractOrAlphaTextField);
        // Extract and alpha share one text field, so the item's type decides both the limits the
        // number is checked against and the key it is stored under.
        if (percent && (fermentable || type == QLatin1String("Hop"))) {
            if (const auto stored = refusedIfNone(BRWTypedEntry::quantity(
                    *percent, fermentable ? BRWTypedQuantity::kPercent : BRWTypedQuantity::kAlpha)))
                write(orderItem, fermentable ? Key::Extract : Key::Alpha, *stored);
        }
        const std::optional<QString> color = typed(colorTextField);
        if (color && fermentable) {
            const auto lovibond = [](const QString &text) -> Value {
                return BRWMaltColorValueTransformer::convertForStorage(Value(text));
            };
            if (const auto stored
                = refusedIfNone(BRWTypedEntry::quantity(*color, lovibond, BRWTypedQuantity::kColor)))
                write(orderItem, Key::Color, *stored);
        }
        if (chosen(hopFormPopUp) && type == QLatin1String("Hop")
            && hopFormPopUp->currentIndex() < kForms.size())
            write(orderItem, Key::Form, kForms[hopFormPopUp->currentIndex()]);
        if (changed) {
            orderItem.set(Key::DateLastModified, Value::now());
            reloadSelectedCells();
        }
    }
    if (changed)
        valueChanged();
    // The redraw puts the stored values back in the fields in their display form. With no sender
    // that is left to the caller, which may be about to show another order.
    if (sender)
        updateUI();
}

void BRWOrdersInsetViewController::viewItem(const Value &userInfo)
{
    // A supplier group of the outline, or nothing, is no order: the editor is then empty and
    // takes no typing, which would be stored nowhere.
    const Value uuid = userInfo[Key::UUID];
    if (!item().isNull() && uuid.isString() && item()[Key::UUID].toString() == uuid.toString()) {
        // The order is already loaded, so it is only shown again. Loading it anew would sort the
        // items and rebuild the table under the user's selection.
        updateUI();
        return;
    }
    // Must come before setItem: the fields still hold edits to the old order, and after the switch
    // they would be written to the new one.
    finaliseEdits();
    setItem(uuid.isString() && modelClass() ? modelClass()->itemWithUUID(uuid.toString()) : Value());
    if (!item().isNull())
        sortOrderItems();
    reloadTable();
    updateUI();
}

// Reads the order again from the model and selects the same item as before. If the order no longer
// exists, the table is emptied and updateUI shows the empty editor.
void BRWOrdersInsetViewController::undoRedo()
{
    if (item().isNull() || !modelClass())
        return;
    const QList<int> rows = selectedRows();
    // Taken before setItem replaces the order, since the item's UUID is the only way to find it
    // again.
    const Value old = selectedOrderItem();
    setItem(modelClass()->itemWithUUID(item()[Key::UUID].toString()));
    if (!item().isNull())
        sortOrderItems();
    reloadTable();
    if (!rows.isEmpty() && !item().isNull() && item()[kOrderItems].size() > 0) {
        // The item is found by UUID and not by its old row, because the reload may have moved it:
        // selected in row 2 before, it may be in row 1 now. If it is gone, the first row is
        // selected.
        long long row
            = NSArrayExtensions::indexOfObjectWithUUID(item()[kOrderItems], old[Key::UUID].toString());
        if (row == NSArrayExtensions::kNotFound)
            row = 0;
        {
            // Blocked so that the selection does not run updateUI before the popover has its new
            // object. The call at the end shows everything once.
            const QSignalBlocker blocker(m_tableView);
            selectRows({ int(row) });
        }
        // An open picker still holds the object of the order as it was before the reload, so it is
        // handed the new one: the item for a cost, the whole order for a date.
        if (auto *cost = qobject_cast<BRWCostPicker *>(popover()))
            cost->setRepresentedObject(item()[kOrderItems][int(row)]);
        else if (auto *date = qobject_cast<BRWDatePicker *>(popover()))
            date->setRepresentedObject(item());
    }
    updateUI();
}

void BRWOrdersInsetViewController::tableViewSelectionDidChange()
{
    updateUI();
}

// Adds the first ingredient of the type that the order does not hold yet; the user can then change
// it in the pop-up. Nothing happens when the library has none left to offer.
void BRWOrdersInsetViewController::addIndividualItemOfType(const QString &type)
{
    if (item().isNull())
        return;
    recomputeOptions();
    const std::vector<BRWSummary> options = optionsOfType(type);
    if (options.empty())
        return;
    const QString orderUUID = item()[Key::UUID].toString();
    // This editor stops observing while the store creates the item, so that it is not notified of
    // its own change halfway through. setUpNotifications must follow before any return, or later
    // changes from elsewhere would go unseen.
    NotificationCenter::defaultCenter().removeObserver(this);
    const Value made = BRWOrders::sharedInstance().createOrderItemForOrderWithUUID(
        orderUUID, options.front().uuid(), type);
    setUpNotifications();
    Value order = item();
    // The stored items replace the shown ones as a mutable copy, because sortOrderItems empties
    // and refills the array in place.
    order.set(kOrderItems, BRWOrders::sharedInstance().orderItemsForOrderWithUUID(orderUUID).mutableCopy());
    sortOrderItems();
    reloadTable();
    // Sorting decides where the new item lands, so its row is looked up by UUID after the sort and
    // not assumed to be the last.
    const long long row
        = NSArrayExtensions::indexOfObjectWithUUID(order[kOrderItems], made[Key::UUID].toString());
    if (row != NSArrayExtensions::kNotFound) {
        selectRows({ int(row) });
        m_tableView->scrollToItem(m_tableView->item(int(row)));
    } else {
        updateUI();
    }
}

// Removes the first selected item only. The store goes first, and the array and the table follow
// only if it succeeds, so a failed removal leaves nothing to take back here.
void BRWOrdersInsetViewController::deleteItem()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty() || item().isNull())
        return;
    Value items = item()[kOrderItems];
    const QString uuid = items[rows.first()][Key::UUID].toString();
    NotificationCenter::defaultCenter().removeObserver(this);
    const bool removed = BRWOrders::sharedInstance().removeOrderItemWithUUID(uuid);
    setUpNotifications();
    if (!removed) {
        // Not stored as shown (removed elsewhere): show what is.
        undoRedo();
        reportRemovalFailed();
        return;
    }
    items.removeAt(rows.first());
    {
        // Taking a row out can move the selection, which would run updateUI in the middle of the
        // removal. The new selection is made below, once the array and the table match again.
        const QSignalBlocker blocker(m_tableView);
        // takeItem hands the item over to the caller, so it has to be deleted here.
        delete m_tableView->takeItem(rows.first());
    }
    BRWListSelection::selectAfterRemoval(
        m_tableView, rows.first(), [this] { tableViewSelectionDidChange(); });
}

void BRWOrdersInsetViewController::costButtonClicked()
{
    const Value orderItem = selectedOrderItem();
    if (orderItem.isNull())
        return;
    auto *picker = new BRWCostPicker(windowController());
    // As the delegate, this editor takes the picker's changes in valueChangedWithKey.
    picker->setDelegate(this);
    picker->setRepresentedObject(orderItem);
    startPopoverWithViewController(picker, costButton);
}

void BRWOrdersInsetViewController::orderedDateButtonClicked()
{
    if (item().isNull())
        return;
    auto *picker = new BRWDatePicker(windowController());
    picker->setKeyName(Key::OrderDate);
    picker->setDelegate(this);
    picker->setRepresentedObject(item());
    picker->setDate(item()[Key::OrderDate]);
    startPopoverWithViewController(picker, orderedButton);
}

void BRWOrdersInsetViewController::markDelivered()
{
    if (item().isNull() || !modelClass())
        return;
    // Finishes typing first, so that an amount still being edited is part of the order when it is
    // delivered.
    finaliseEdits();
    // What is stored decides: an order delivered meanwhile (another window, a sync) is not
    // delivered again.
    const QString uuid = item()[Key::UUID].toString();
    if (!BRWOrders::sharedInstance().isOrderPending(uuid)) {
        undoRedo();
        return;
    }
    // Esc or the close box cancels: the order stays pending and nothing is stored.
    AlertService::Alert question;
    question.title = L("Delivered");
    question.message
        = L("This order has been marked as delivered. Would you like to add the items to the inventory?");
    question.buttons = { L("Add"), L("Don't Add"), L("Cancel") };
    question.style = AlertService::Style::Informational;
    // The answer is an index into the buttons: 0 adds the items to the inventory, 1 delivers
    // without adding them, 2 cancels. Changing the order of the buttons means changing this line
    // and the tests below.
    question.cancelButton = 2;
    const int answer = AlertService::show(question);
    if (answer != 0 && answer != 1) {
        updateUI();
        return;
    }
    BRWOrders::sharedInstance().markOrderDelivered(uuid, answer == 0);
    // Show the stored order at once, so the delivered button cannot deliver it a second time;
    // unless the outline moved on meanwhile (a delivered order leaves the pending view).
    if (item().isNull() || item()[Key::UUID].toString() != uuid)
        return;
    setItem(modelClass()->itemWithUUID(uuid));
    if (!item().isNull())
        sortOrderItems();
    reloadTable();
    updateUI();
}

// Ignores which key changed and who reports it, and writes nothing to the order itself. The caller
// must therefore have set the new value already; this redraws the row, passes the change on and
// refreshes the fields and buttons.
void BRWOrdersInsetViewController::valueChangedWithKey(const QString &, BRWViewController *)
{
    reloadSelectedCells();
    valueChanged();
    updateUI();
}
