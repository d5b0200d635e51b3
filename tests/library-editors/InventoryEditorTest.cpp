// SPDX-License-Identifier: GPL-3.0-or-later
#include "LibraryEditorTestSupport.h"

#include "kit/TypedFields.h"
#include "library-editors/BRWCostPicker.h"
#include "library-editors/BRWInventoryFermentablesInsetViewController.h"
#include "library-editors/BRWInventoryHopsInsetViewController.h"
#include "library-editors/BRWInventoryMasterViewController.h"
#include "platform/NumberText.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWInventory.h"
#include "store/BRWYeasts.h"

#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>

#include <memory>

namespace
{

// Stands in for a click in the item list. The tests post this after the editor has its model
// class, and read the loaded rows straight afterwards.
void select(const QString &uuid)
{
    NotificationCenter::defaultCenter().post(
        QStringLiteral("ItemSelected"), nullptr, Value::dictionary({ { "UUID", uuid } }));
}

// Puts text in a field and commits it as a user would. The order matters: setText clears the
// modified mark and does not emit editingFinished, so the mark is set after the text and the
// signal is sent by hand.
void type(QLineEdit *field, const QString &text)
{
    field->setText(text);
    field->setModified(true); // as a key press marks it
    emit field->editingFinished();
}

} // namespace

class InventoryTest : public LibraryEditorTest
{
protected:
    // An inventory item for a new library ingredient, with lots of these amounts.
    Value stock(BRWCachingModel &library, const QString &nameKey, const QString &name,
        const QString &ingredientType, const QStringList &amounts)
    {
        const Value ingredient = makeItem(library, { { nameKey, name } });
        auto &inventory = BRWInventory::sharedInstance();
        const BRWSummary summary(name, ingredient["UUID"].toString(), 0);
        const QString uuid = inventory.createItemForIngredient(summary, ingredientType)["UUID"].toString();
        // The lots are first added without amounts and filled in below by position, so the amounts
        // follow the order of the list wherever a new lot is inserted.
        for (int i = 0; i < amounts.size(); ++i)
            inventory.addBatchToItemWithUUID(uuid);
        // Adding lots goes through the store by UUID, so the item is read again here to get them.
        Value item = inventory.itemWithUUID(uuid);
        for (int i = 0; i < amounts.size(); ++i) {
            // The lot shares its data with the item: setting a key on it changes the item, which
            // is what updateItem then stores.
            Value lot = item["Batches"][i];
            lot.set(QStringLiteral("AmountInStock"), amounts[i]);
            lot.set(QStringLiteral("BatchName"), QStringLiteral("Lot %1").arg(i));
        }
        inventory.updateItem(item);
        return inventory.itemWithUUID(uuid);
    }
};

TEST_F(InventoryTest, PackTextsFollowTheAmount)
{
    // The number is rounded before the wording is chosen: 0.995 becomes 1 and reads "1 pack", 2.4
    // becomes "2 packs", and zero takes the plural, "0 packs".
    const std::pair<const char *, int> cases[] = { { "1.0", 1 }, { "0.995", 1 }, { "2.4", 2 }, { "0.0", 0 } };
    for (const auto &[amount, packs] : cases) {
        const QString text = BRWInventoryMasterViewController::packText(Value(amount));
        EXPECT_EQ(text,
            packs == 1 && QString::fromUtf8(amount) != "2.4" ? QStringLiteral("1 pack")
                                                             : QStringLiteral("%1 packs").arg(packs))
            << amount;
    }
}

TEST_F(InventoryTest, PopoverOffersOnlyUnstockedIngredientsAndAddsTheChoice)
{
    auto &yeasts = BRWYeasts::sharedInstance();
    // In this store the first yeast in name order, "Alpha Ale", stands for no chosen yeast.
    for (const char *name : { "Alpha Ale", "Belgian Ale", "Cali Ale" })
        makeItem(yeasts, { { "Name", name } });
    // This yeast is already in the inventory, so the popover must leave it out, although it sits
    // between two offered names in the alphabet.
    stock(yeasts, "Name", "Belgian Stocked", "Yeast", { "1.0" });
    const QString placeholder = yeasts.allItems()[0]["Name"].toString();

    BRWInventoryMasterViewController list(nullptr);
    list.setIngredientType(QStringLiteral("Yeast"));
    list.loadViewIfNeeded();
    ASSERT_EQ(list.displayItems().size(), 1);
    // A search that matches no yeast is left in the field. Adding an item has to clear it, or the
    // new row would be filtered out of sight.
    list.searchField()->setText(QStringLiteral("nothing like it"));

    // The second click comes while the popover is open and must not add another child controller.
    list.clickSegmentedControl(0);
    list.clickSegmentedControl(0);
    ASSERT_NE(list.popover(), nullptr);
    EXPECT_EQ(list.childViewControllers().size(), 1) << "one popover at a time";
    QStringList offered;
    for (const BRWSummary &summary : list.popover()->possibleIngredients())
        offered.append(summary.name());
    EXPECT_EQ(placeholder, QStringLiteral("Alpha Ale"));
    EXPECT_EQ(offered, (QStringList { "Belgian Ale", "Cali Ale" }));
    // The lower-case search still keeps both "Belgian Ale" and "Cali Ale".
    list.popover()->searchField()->setText(QStringLiteral("ale"));
    EXPECT_EQ(list.popover()->displayItems().size(), 2);

    list.popover()->tableView()->setCurrentRow(1); // "Cali Ale"
    // Emptied so that the single entry expected below can come only from the item being added.
    selected.clear();
    // This adds the chosen yeast, closes the popover and selects the new inventory item. The list
    // returns null for the popover afterwards, so a pointer to it must not be kept across this
    // call.
    list.popover()->select();
    EXPECT_EQ(list.popover(), nullptr);
    EXPECT_TRUE(list.searchField()->text().isEmpty());
    EXPECT_EQ(list.displayItems().size(), 2);
    EXPECT_EQ(list.tableView()->count(), 2);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(BRWInventory::sharedInstance().itemWithUUID(selected[0])["Ingredient"].toString(),
        QStringLiteral("Cali Ale"));
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Add Item"));

    list.clickSegmentedControl(0);
    list.popover()->cancel();
    EXPECT_EQ(list.popover(), nullptr);
}

TEST_F(InventoryTest, LotEditsKeepTheTotalAsTheSumOfTheLots)
{
    auto &inventory = BRWInventory::sharedInstance();
    const Value yeast = stock(BRWYeasts::sharedInstance(), "Name", "Dry Ale", "Yeast", { "2.0", "1.0" });
    BRWInventoryInsetViewController editor(nullptr);
    editor.setModelClass(&inventory);
    select(yeast["UUID"].toString());
    ASSERT_EQ(editor.tableView()->count(), 2);
    // Loading an item selects its first lot without a click.
    EXPECT_EQ(editor.selectedRows(), QList<int> { 0 });
    // Finds the row of the 1.0 lot instead of assuming the order. The later total depends on it:
    // changing that lot to 4 gives 2 + 4 = 6, while changing the other would give 1 + 4 = 5.
    const int lot = editor.item()["Batches"][0]["AmountInStock"].toString() == "2.0" ? 1 : 0;
    editor.selectRows({ lot });
    // Packs are whole: a fraction is refused, so what is shown, stored and totalled stays one figure.
    const int saved = saves;
    // Saves and refusals are running counts that earlier steps may have raised, so the checks
    // compare with the values taken here.
    const int refusals = TypedFields::refusalCount();
    type(editor.amountInStockTextField, QStringLiteral("1.4 packs"));
    EXPECT_EQ(saves, saved) << "a refused amount stores nothing";
    EXPECT_EQ(TypedFields::refusalCount(), refusals + 1) << "and says so with a beep";
    // The bare number is refused like the one with a unit, which makes two refusals and still no
    // save.
    type(editor.amountInStockTextField, QStringLiteral("2.5"));
    EXPECT_EQ(saves, saved);
    EXPECT_EQ(TypedFields::refusalCount(), refusals + 2);
    type(editor.amountInStockTextField, QStringLiteral("4 packs"));
    Value stored = inventory.itemWithUUID(yeast["UUID"].toString());
    EXPECT_EQ(NumberText::toDouble(stored["AmountInStock"].toString()), 6.0) << "2 + 4 packs";
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Edit Item"));

    const Value malt = stock(BRWFermentables::sharedInstance(), "Ingredient", "Pale", "Fermentable",
        { "10.5", "10.5", "1", "2", "3" });
    BRWInventoryFermentablesInsetViewController maltEditor(nullptr);
    maltEditor.setModelClass(&inventory);
    select(malt["UUID"].toString());
    ASSERT_EQ(maltEditor.tableView()->count(), 5);
    maltEditor.selectRows({ 2, 3 });
    maltEditor.segmentedControlClicked(1);
    // With rows 2 and 3 of five removed, three remain, and the selection lands on row 2, the place
    // of the first removed lot.
    EXPECT_EQ(maltEditor.selectedRows(), QList<int> { 2 });
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Remove Batch"));
    stored = inventory.itemWithUUID(malt["UUID"].toString());
    EXPECT_EQ(stored["Batches"].size(), 3);
    // The expected total is added up from the stored lots themselves, so the check holds whatever
    // order they are kept in.
    double sum = 0;
    for (int i = 0; i < 3; ++i)
        sum += NumberText::toDouble(stored["Batches"][i]["AmountInStock"].toString());
    EXPECT_DOUBLE_EQ(NumberText::toDouble(stored["AmountInStock"].toString()), sum);

    maltEditor.selectRows({ 0 });
    type(maltEditor.extractTextField, QStringLiteral("75"));
    // Reads the store anew on each call, so it shows what was saved and not what the editor holds.
    const auto extract
        = [&] { return inventory.itemWithUUID(malt["UUID"].toString())["Batches"][0]["Extract"].toString(); };
    EXPECT_EQ(extract(), QStringLiteral("75.000000"));
    // One value above 100, one below zero and one that is no number. Each leaves the stored 75
    // alone and puts the field back to its formatted text.
    for (const char *refused : { "101", "-5", "high" }) {
        type(maltEditor.extractTextField, QString::fromUtf8(refused));
        EXPECT_EQ(extract(), QStringLiteral("75.000000")) << refused;
        EXPECT_EQ(maltEditor.extractTextField->text(), QStringLiteral("75.0 %")) << refused;
    }
    const QString amount = stored["Batches"][0]["AmountInStock"].toString();
    for (const char *refused : { "-5 kg", "some" }) {
        type(maltEditor.amountInStockTextField, QString::fromUtf8(refused));
        EXPECT_EQ(
            inventory.itemWithUUID(malt["UUID"].toString())["Batches"][0]["AmountInStock"].toString(), amount)
            << refused;
    }

    // The new lot is also selected, which is why the name field shows "New Batch" and the table
    // goes from three rows to four.
    maltEditor.segmentedControlClicked(0);
    EXPECT_EQ(maltEditor.tableView()->count(), 4);
    EXPECT_EQ(maltEditor.batchNameTextField->text(), QStringLiteral("New Batch"));
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Add Batch"));
    undo->undo();
    // The reload notification makes the editor read the item again after the undo, so the count is
    // checked only after it is posted.
    BRWCoreDataModel::sharedInstance().postReloadNotification();
    EXPECT_EQ(maltEditor.tableView()->count(), 3);
}

TEST_F(InventoryTest, CostTextAndCostPickerWriteTheUnitCost)
{
    UserDefaults::standard().set(QStringLiteral("Units"), Value(2));
    const QLocale locale;
    // The stored cost is in cents per gram: 0.5 x 1000 g = 500 cents, or 5.00 per kg. For yeast it
    // is cents per pack, so 350 reads 3.50.
    EXPECT_EQ(BRWCostPicker::costText(Value("0.5"), QStringLiteral("Fermentable")),
        locale.toCurrencyString(5.0) + QStringLiteral(" per kg"));
    EXPECT_EQ(BRWCostPicker::costText(Value("350"), QStringLiteral("Yeast")),
        locale.toCurrencyString(3.5) + QStringLiteral(" per pack"));
    UserDefaults::standard().set(QStringLiteral("Units"), Value(0));
    // The same cost per pound: 0.5 x 453.59 g = 226.795 cents, shown as 2.27.
    EXPECT_EQ(BRWCostPicker::costText(Value("0.5"), QStringLiteral("Fermentable")),
        locale.toCurrencyString(0.5 * 453.59 / 100) + QStringLiteral(" per lb"));

    // Notes each key the picker reports. It is declared before the picker and so outlives it, as
    // the picker is given its address.
    struct Recorder : BRWPopoverViewControllerDelegate {
        QStringList keys;
        void valueChangedWithKey(const QString &key, BRWViewController *) override { keys.append(key); }
    } recorder;
    Value lot = Value::dictionary(
        { { "IngredientType", "Yeast" }, { "AmountInStock", "2.0" }, { "Cost", "100.000000" } });
    BRWCostPicker picker(nullptr);
    picker.setDelegate(&recorder);
    // The picker writes into this same lot, so the results are read from the local value without
    // asking the picker.
    picker.setRepresentedObject(lot);
    EXPECT_EQ(picker.amountField->text(), QStringLiteral("2"));
    picker.costField->setText(QStringLiteral("9"));
    picker.costField->setModified(true);
    picker.amountField->setText(QStringLiteral("3"));
    picker.amountField->setModified(true);
    // Both fields are filled before this one call: 9.00 over 3 packs is 300 cents a pack. The
    // typed amount serves only as the divisor.
    picker.valueChanged();
    EXPECT_DOUBLE_EQ(NumberText::toDouble(lot["Cost"].toString()), 300.0);
    EXPECT_EQ(lot["AmountInStock"].toString(), QStringLiteral("2.0")) << "the amount is never changed";
    EXPECT_EQ(recorder.keys, QStringList { "Cost" });
    // A zero amount cannot divide the price, so the unit cost drops from 300 to 0.
    picker.amountField->setText(QStringLiteral("0"));
    picker.amountField->setModified(true);
    picker.valueChanged();
    EXPECT_EQ(NumberText::toDouble(lot["Cost"].toString()), 0.0);

    // Small amounts of a costly ingredient: the unit cost is the price over the grams whenever
    // there are any (a price of 3.00 for 0.5 g is 600 cents per gram).
    Value pinch = Value::dictionary({ { "IngredientType", "Other" }, { "Amount", "0.5" }, { "Cost", "0" } });
    picker.setRepresentedObject(pinch);
    picker.costField->setText(QStringLiteral("3"));
    picker.costField->setModified(true);
    picker.amountField->setText(QStringLiteral("0.5 g"));
    picker.amountField->setModified(true);
    picker.valueChanged();
    EXPECT_DOUBLE_EQ(NumberText::toDouble(pinch["Cost"].toString()), 600.0);
    // Only the amount is typed again. The price of 3.00 still in the field is divided anew: 300
    // cents over 1 g.
    picker.amountField->setText(QStringLiteral("1 g"));
    picker.amountField->setModified(true);
    picker.valueChanged();
    EXPECT_DOUBLE_EQ(NumberText::toDouble(pinch["Cost"].toString()), 300.0);
}

// A price typed for an amount the field shows rounded is divided by the stored amount: 100 g
// shows as "3.53 oz" (100.08 g), 10 kg as "22lb 1oz" (10007.55 g).
TEST_F(InventoryTest, CostPickerWorksThePriceFromTheStoredAmount)
{
    const QLocale previous;
    // The expected texts have dollar signs and US number formats, so the default locale is fixed
    // for this test. The checks up to the restore are EXPECTs, which carry on after a failure; an
    // ASSERT among them would return early and leave en_US set for later tests.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    UserDefaults::standard().set(QStringLiteral("Units"), Value(0));
    const struct {
        const char *grams;
        const char *shown;
        const char *price;
        double cost; // cents per gram: 1200 / 100, 2500 / 10000
        const char *perLb; // 12 cents x 453.59 g
    } cases[] = {
        { "100.000000", "3.53 oz", "$12", 12.0, "$54.43 per lb" },
        { "10000.000000", "22lb 1oz", "$25", 0.25, "$1.13 per lb" },
    };
    BRWCostPicker picker(nullptr);
    for (const auto &c : cases) {
        Value lot = Value::dictionary(
            { { "IngredientType", "Fermentable" }, { "AmountInStock", c.grams }, { "Cost", "0" } });
        picker.setRepresentedObject(lot);
        EXPECT_EQ(picker.amountField->text(), QString::fromLatin1(c.shown));
        picker.costField->setText(QString::fromLatin1(c.price));
        // Only the price is marked as typed; the amount field stays unmodified, so the stored
        // grams are used. Dividing by the shown 3.53 oz would give 1200 / 100.08 = 11.99 instead
        // of 12.
        picker.costField->setModified(true);
        picker.valueChanged();
        EXPECT_EQ(lot["Cost"].toString(), NumberText::fromDouble(c.cost)) << c.price;
        EXPECT_EQ(picker.costField->text(), QString::fromLatin1(c.price) + QStringLiteral(".00"));
        EXPECT_EQ(BRWCostPicker::costText(lot["Cost"], QStringLiteral("Fermentable")),
            QString::fromLatin1(c.perLb));
    }
    QLocale::setDefault(previous);
}

// Leaving an inventory page right after adding a lot, and with an amount still typed, stores the
// typed amount once and nothing else.
TEST_F(InventoryTest, LeavingRightAfterAddingALotStoresOnlyWhatWasTyped)
{
    auto &inventory = BRWInventory::sharedInstance();
    const Value hops = stock(BRWHops::sharedInstance(), "Variety", "Saaz", "Hop", { "50" });
    QString lotUUID;
    {
        QWidget page;
        auto *editor = new BRWInventoryHopsInsetViewController(nullptr, &page);
        editor->setModelClass(&inventory);
        // Shown before the field is given focus, because a widget in a hidden window does not get
        // the keyboard.
        page.show();
        select(hops["UUID"].toString());
        editor->segmentedControlClicked(0);
        // The lot just added is the selected one. Its UUID is kept so that it can be found later
        // without relying on its position.
        lotUUID = editor->selectedLot()["UUID"].toString();
        // Counted after the lot was added, so the one further step expected below is the typed
        // amount alone.
        const int steps = undo->undoCount();
        editor->amountInStockTextField->setFocus();
        editor->amountInStockTextField->setText(QStringLiteral("20 g"));
        editor->amountInStockTextField->setModified(true);
        // No editingFinished was sent for the typed text, so this call has to commit it itself.
        editor->removeObservations(); // the page leaves
        EXPECT_EQ(undo->undoCount(), steps + 1);
        EXPECT_EQ(undo->undoActionName(), QStringLiteral("Edit Item"));
    }
    const Value lots = inventory.itemWithUUID(hops["UUID"].toString())["Batches"];
    ASSERT_EQ(lots.size(), 2);
    for (int i = 0; i < lots.size(); ++i) {
        if (lots[i]["UUID"].toString() == lotUUID) {
            EXPECT_EQ(lots[i]["AmountInStock"].toString(), QStringLiteral("20.000000"));
        }
    }
    // The old lot of 50 g and the typed 20 g.
    EXPECT_EQ(
        NumberText::toDouble(inventory.itemWithUUID(hops["UUID"].toString())["AmountInStock"].toString()),
        70.0);
}

// A removal the store did not make (the item went meanwhile) leaves the rows and says so.
TEST_F(InventoryTest, LotsLeaveTheTableOnlyWhenTheStoreRemovedThem)
{
    auto &inventory = BRWInventory::sharedInstance();
    const Value malt
        = stock(BRWFermentables::sharedInstance(), "Ingredient", "Pale", "Fermentable", { "1", "2" });
    BRWInventoryFermentablesInsetViewController editor(nullptr);
    editor.setModelClass(&inventory);
    select(malt["UUID"].toString());
    // The item is removed directly in the store while the editor still has it open.
    inventory.removeItemWithUUID(malt["UUID"].toString());
    editor.selectRows({ 0 });
    // Cleared so that the one alert counted is the one raised by the failed removal.
    alerts.clear();
    editor.segmentedControlClicked(1);
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_TRUE(editor.item().isNull()) << "the editor shows what is stored: nothing";
    EXPECT_EQ(editor.tableView()->count(), 0);
}
