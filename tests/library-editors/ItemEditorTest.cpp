// SPDX-License-Identifier: GPL-3.0-or-later
#include "LibraryEditorTestSupport.h"

#include "library-editors/BRWFermentableInsetViewController.h"
#include "library-editors/BRWHopInsetViewController.h"
#include "library-editors/BRWIngredientMasterViewController.h"
#include "library-editors/BRWSupplierInsetViewController.h"
#include "library-editors/BRWWaterInsetViewController.h"
#include "library-editors/BRWYeastInsetViewController.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWSuppliers.h"
#include "store/BRWWaters.h"
#include "store/BRWYeasts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>

namespace
{

// Plays the part of a library page for the editors of fermentables, hops, yeasts, waters and
// suppliers. A test stores an item with makeItem, builds an editor on that library, then announces
// the item through the "ItemSelected" notification; the editor has to exist by then, since it
// learns what to show from that post. Typing is imitated on the widgets, and the result is read
// back from the stored dictionary, the fixture's save counter and the text shown again. Edits are
// committed by the end of editing, by a switch to another item, or by the editor's destruction,
// and the tests cover each of these ways.
void select(const QString &uuid)
{
    NotificationCenter::defaultCenter().post(
        QStringLiteral("ItemSelected"), nullptr, Value::dictionary({ { "UUID", uuid } }));
}

// Types into the field and ends editing as Return would.
void type(QLineEdit *field, const QString &text)
{
    // setText clears Qt's modified flag and emits no editingFinished, so the flag is set after it
    // and the signal is sent by hand. With the first two swapped, the field would look untouched
    // by the user.
    field->setText(text);
    field->setModified(true); // as a key press marks it
    emit field->editingFinished();
}

// Hands the editor over in a unique_ptr so that a test can choose the moment of destruction with
// reset(), which is itself a way of committing. No item is shown until a selection is posted.
template <class Editor> std::unique_ptr<Editor> makeEditor(BRWCachingModel &library)
{
    auto editor = std::make_unique<Editor>(nullptr);
    editor->setModelClass(&library);
    return editor;
}

} // namespace

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class ItemEditorTest : public LibraryEditorTest
{
};

TEST_F(ItemEditorTest, PercentFieldsStoreInRangeAndRefuseOutside)
{
    // One typed text, whether it is accepted, and what the store holds afterwards. For a refused
    // text that is the starting value, 75.000000.
    struct Case {
        const char *typed;
        bool stored;
        const char *expected; // stored text afterwards
    };
    // A minus sign is read, so -5 lies outside the range; text without a number is no number.
    const Case cases[] = {
        { "100", true, "100.000000" },
        { "100.5", false, "75.000000" },
        { "-5", false, "75.000000" },
        { "abc", false, "75.000000" },
        { "0", true, "0.000000" },
    };
    auto &library = BRWFermentables::sharedInstance();
    for (const Case &c : cases) {
        // Each case gets its own malt, so a refused text is measured against 75 and not against
        // what the case before it stored.
        const Value malt = makeItem(library, { { "Ingredient", "Maris Otter" }, { "Extract", "75.000000" } });
        auto editor = makeEditor<BRWFermentableInsetViewController>(library);
        select(malt["UUID"].toString());
        // Counted after the item is made and selected, because making it saves too; only the
        // typing may add to the number.
        const int savesBefore = saves;
        type(editor->extractField, QString::fromUtf8(c.typed));
        const Value stored = library.itemWithUUID(malt["UUID"].toString());
        EXPECT_EQ(stored["Extract"].toString(), QString::fromUtf8(c.expected)) << c.typed;
        EXPECT_EQ(saves - savesBefore, c.stored ? 1 : 0) << c.typed;
        if (c.stored) {
            EXPECT_EQ(undo->undoActionName(), QStringLiteral("Edit Item"));
        } else {
            // The field shows one decimal and the unit while the store keeps six decimals, so a
            // refusal has to bring back the formatted "75.0 %" and not the stored text.
            EXPECT_EQ(editor->extractField->text().toStdString(), std::string("75.0 %"))
                << "refused text shown again";
        }
    }
}

TEST_F(ItemEditorTest, UnchangedFieldSavesNothingAndSwitchingCommitsFirst)
{
    auto &library = BRWHops::sharedInstance();
    const Value cascade = makeItem(library, { { "Variety", "Cascade" }, { "Alpha", "5.500000" } });
    const Value saaz = makeItem(library, { { "Variety", "Saaz" }, { "Alpha", "3.500000" } });
    auto editor = makeEditor<BRWHopInsetViewController>(library);
    select(cascade["UUID"].toString());
    EXPECT_EQ(editor->nameField->text(), QStringLiteral("Cascade"));
    int before = saves;
    // Nothing was set on the field, so this is an end of editing with the text exactly as the
    // editor filled it in.
    emit editor->nameField->editingFinished();
    EXPECT_EQ(saves, before) << "nothing differs";
    select(cascade["UUID"].toString());
    EXPECT_EQ(saves, before) << "the same item again commits nothing";

    // Two edits are left pending, with no editingFinished for either, so that the switch to Saaz
    // is what has to commit them.
    editor->nameField->setText(QStringLiteral("Cascade US"));
    editor->nameField->setModified(true);
    editor->alphaField->setText(QStringLiteral("30.5")); // refused
    select(saaz["UUID"].toString());
    // The commit is judged field by field but saved once: the new name goes in, 30.5 is refused
    // and Alpha stays 5.500000. A refused field must not hold back the valid one next to it.
    EXPECT_EQ(saves, before + 1) << "one commit for the switch";
    const Value stored = library.itemWithUUID(cascade["UUID"].toString());
    EXPECT_EQ(stored["Variety"].toString(), QStringLiteral("Cascade US"));
    EXPECT_EQ(stored["Alpha"].toString(), QStringLiteral("5.500000"));
    // The pending text belonged to Cascade; once the switch is done the field shows Saaz, so
    // nothing typed for one item can land in the other.
    EXPECT_EQ(editor->nameField->text(), QStringLiteral("Saaz"));

    // Exactly 30 is accepted where 30.5 was refused, which pins the upper end of the range as
    // inclusive.
    type(editor->alphaField, QStringLiteral("30"));
    EXPECT_EQ(library.itemWithUUID(saaz["UUID"].toString())["Alpha"].toString(), QStringLiteral("30.000000"));
    undo->undo();
    // Posted by hand after the undo, so the field is checked against a fresh read of the store:
    // the 30 just typed gives way to the 3.5 from before.
    BRWCoreDataModel::sharedInstance().postReloadNotification();
    EXPECT_EQ(editor->alphaField->text(), QStringLiteral("3.5 %"));
}

TEST_F(ItemEditorTest, FlagsAndYeastWordsTakeTheirStoredFormOnlyWhenChanged)
{
    auto &fermentables = BRWFermentables::sharedInstance();
    // The flags start as "1" and "0", a different spelling from the "1.0" the editor writes, so an
    // unwanted rewrite of an untouched flag would show in the stored text.
    const Value malt
        = makeItem(fermentables, { { "Ingredient", "Malt" }, { "IsGrain", "1" }, { "MustBeMashed", "0" } });
    auto maltEditor = makeEditor<BRWFermentableInsetViewController>(fermentables);
    select(malt["UUID"].toString());
    EXPECT_TRUE(maltEditor->isGrainCheckbox->isChecked());
    EXPECT_FALSE(maltEditor->mustBeMashedCheckbox->isChecked());
    maltEditor->finaliseEdits();
    Value stored = fermentables.itemWithUUID(malt["UUID"].toString());
    EXPECT_EQ(stored["IsGrain"].toString(), QStringLiteral("1")) << "looking stores nothing";
    // click() toggles the box and emits clicked as a mouse would, and this alone stores the
    // change. MustBeMashed becomes "1.0", while IsGrain next to it keeps its old "1".
    maltEditor->mustBeMashedCheckbox->click();
    stored = fermentables.itemWithUUID(malt["UUID"].toString());
    EXPECT_EQ(stored["IsGrain"].toString(), QStringLiteral("1"));
    EXPECT_EQ(stored["MustBeMashed"].toString(), QStringLiteral("1.0"));

    auto &yeasts = BRWYeasts::sharedInstance();
    // An empty YeastType is shown as entry 0, and "Lager" as entry 1 of the beer types. Finalising
    // afterwards must leave the empty text alone and not replace it with the word for entry 0.
    const Value yeast
        = makeItem(yeasts, { { "Name", "US-05" }, { "YeastType", "" }, { "BeerType", "Lager" } });
    auto yeastEditor = makeEditor<BRWYeastInsetViewController>(yeasts);
    select(yeast["UUID"].toString());
    EXPECT_EQ(yeastEditor->yeastTypePopUp->currentIndex(), 0);
    EXPECT_EQ(yeastEditor->beerTypePopUp->currentIndex(), 1);
    yeastEditor->finaliseEdits();
    EXPECT_EQ(yeasts.itemWithUUID(yeast["UUID"].toString())["YeastType"].toString(), QString());
    yeastEditor->yeastTypePopUp->setCurrentIndex(1);
    const int before = saves;
    // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, so the
    // signal is sent by hand to imitate one.
    emit yeastEditor->yeastTypePopUp->activated(1);
    EXPECT_EQ(saves, before + 1);
    stored = yeasts.itemWithUUID(yeast["UUID"].toString());
    // The stored form is the word and not the index: entry 1 becomes "Dry".
    EXPECT_EQ(stored["YeastType"].toString(), QStringLiteral("Dry"));
    EXPECT_EQ(stored["BeerType"].toString(), QStringLiteral("Lager"));
}

TEST_F(ItemEditorTest, WaterIonsShowOneDecimalAndNotesGoUnderNotes)
{
    auto &waters = BRWWaters::sharedInstance();
    const Value water = makeItem(waters, { { "Name", "Dublin" }, { "Calcium", "7.260000" } });
    auto editor = makeEditor<BRWWaterInsetViewController>(waters);
    select(water["UUID"].toString());
    // 7.26 is rounded to 7.3 for display. The space in the expected prefix rules out further
    // decimals such as "7.30".
    EXPECT_TRUE(editor->calciumField->text().startsWith(QStringLiteral("7.3 ")))
        << editor->calciumField->text().toStdString();
    // Ions are amounts and not percentages, so 5000 has to pass without the limit of 100 that the
    // extract field has.
    type(editor->sodiumField, QStringLiteral("5000"));
    type(editor->sulfateField, editor->calciumField->text()); // "7.3 ppm" reads 7.3
    editor->descriptionTextView()->setPlainText(QStringLiteral("Soft and sweet"));
    // No focus moves in this test, so the end of editing in the text view is announced by calling
    // the editor directly.
    editor->textDidEndEditing();
    editor->finaliseEdits();
    const Value stored = waters.itemWithUUID(water["UUID"].toString());
    EXPECT_EQ(stored["Sodium"].toString(), QStringLiteral("5000.000000"));
    EXPECT_EQ(stored["Sulfate"].toString(), QStringLiteral("7.300000"));
    // Calcium was shown as 7.3 but never typed in. Sulfate, which received the same shown text as
    // typing, is stored as 7.300000, so the two fields together separate displayed text from typed
    // text.
    EXPECT_EQ(stored["Calcium"].toString(), QStringLiteral("7.260000"))
        << "shown rounded, never stored rounded";
    EXPECT_EQ(stored["Notes"].toString(), QStringLiteral("Soft and sweet"));
    EXPECT_FALSE(stored.contains(QStringLiteral("Description")));
}

TEST_F(ItemEditorTest, UnknownItemStoresNothingAndClosingCommitsOnce)
{
    auto &suppliers = BRWSuppliers::sharedInstance();
    const Value shop = makeItem(suppliers, { { "Name", "Hop Shop" }, { "Location", "Leeds" } });
    auto editor = makeEditor<BRWSupplierInsetViewController>(suppliers);
    select(shop["UUID"].toString());
    // For suppliers the large text view holds the Location.
    EXPECT_EQ(editor->descriptionTextView()->toPlainText(), QStringLiteral("Leeds"));
    // Left without an editingFinished, so only the destruction below can store it. The spaces at
    // both ends are there to show that the text is kept as typed.
    editor->emailTextField->setText(QStringLiteral("  sales@example.org "));
    editor->emailTextField->setModified(true);
    int before = saves;
    editor.reset();
    EXPECT_EQ(saves, before + 1);
    EXPECT_EQ(suppliers.itemWithUUID(shop["UUID"].toString())["Email"].toString(),
        QStringLiteral("  sales@example.org "));

    editor = makeEditor<BRWSupplierInsetViewController>(suppliers);
    // The UUID matches no supplier, so the editor ends up with a null item and the name typed next
    // has nowhere to go.
    select(QStringLiteral("no-such-supplier"));
    EXPECT_TRUE(editor->item().isNull());
    type(editor->nameTextField, QStringLiteral("Ghost"));
    // Counted after the typing, so the check below is about the closing alone.
    before = saves;
    editor.reset();
    EXPECT_EQ(saves, before);
}

// A page that goes away as a whole (list and editor in one parent) with an edit still typed: the
// edit is stored, and the list beside the editor is not rebuilt while the page is half destroyed.
TEST_F(ItemEditorTest, ClosingAWholePageStoresTheTypedEdit)
{
    auto &hops = BRWHops::sharedInstance();
    for (const char *name : { "Saaz", "Cascade" })
        makeItem(hops, { { "Variety", name }, { "Alpha", "5.000000" } });
    // Declared outside the block because the editor that supplies it is gone by the time the store
    // is checked.
    QString shown;
    {
        QWidget page;
        // Both controllers are children of the page and are deleted with it at the end of the
        // block, so neither may be deleted here. The editor must exist before the list selects a
        // row, or it would miss the selection.
        auto *editor = new BRWHopInsetViewController(nullptr, &page);
        editor->setModelClass(&hops);
        auto *list = new BRWIngredientMasterViewController(nullptr, &page);
        list->setModelClass(&hops);
        list->setNameKey(QStringLiteral("Variety"));
        list->setIngredientType(QStringLiteral("Hop"));
        list->loadViewIfNeeded();
        list->selectRows({ 0 });
        // Read from the editor, so the test needs no assumption about which of the two hops is
        // listed first.
        shown = editor->item()["UUID"].toString();
        page.show();
        editor->nameField->setText(QStringLiteral("Cascade US"));
        editor->nameField->setModified(true);
    }
    EXPECT_EQ(hops.itemWithUUID(shown)["Variety"].toString(), QStringLiteral("Cascade US"));
}

// Merely looking: switching items, a pop-up opening anywhere and closing the editor store nothing,
// add no undo step and stamp no date, though every field shows a rounded, converted value.
TEST_F(ItemEditorTest, ViewingItemsAndLeavingChangesNothing)
{
    auto &fermentables = BRWFermentables::sharedInstance();
    // 7.26 and 80.55 have more decimals than an editor showing one would display, and Vienna has
    // no Color at all; writing the shown text back would alter the stored values.
    const Value first = makeItem(fermentables,
        { { "Ingredient", "Munich" }, { "Color", "7.26" }, { "Extract", "80.55" }, { "IsGrain", "1" },
            { "MustBeMashed", "0" } });
    const Value second = makeItem(fermentables, { { "Ingredient", "Vienna" }, { "Extract", "78.123456" } });
    // A copy from before the editor exists. The final comparison covers the whole library, so a
    // change to any key of either malt would be noticed.
    const Value before = fermentables.allItems().duplicate();
    const int steps = undo->undoCount();
    const int savesBefore = saves;
    auto editor = makeEditor<BRWFermentableInsetViewController>(fermentables);
    select(first["UUID"].toString());
    editor->popUpWillOpen();
    emit editor->extractField->editingFinished(); // focus passing through a field
    select(second["UUID"].toString());
    select(first["UUID"].toString());
    // The observers are removed before the editor is destroyed, the order of a page being left.
    // Neither step may commit, since no field was typed in.
    editor->removeObservations(); // the page leaves
    editor.reset();
    EXPECT_EQ(saves, savesBefore);
    EXPECT_EQ(undo->undoCount(), steps);
    EXPECT_EQ(fermentables.allItems(), before);
}

// A field's second end of editing after the editor refreshed it commits nothing more, and an empty
// name is refused with the previous one shown again.
TEST_F(ItemEditorTest, OnlyTypedTextIsStoredAndAnEmptyNameIsRefused)
{
    auto &hops = BRWHops::sharedInstance();
    const Value cascade = makeItem(hops, { { "Variety", "Cascade" }, { "Alpha", "5.550000" } });
    auto editor = makeEditor<BRWHopInsetViewController>(hops);
    select(cascade["UUID"].toString());
    int before = saves;
    type(editor->alphaField, QStringLiteral("6"));
    // Qt can report the end of editing twice, for Return and again when focus leaves. By now the
    // editor has refilled the field, so the text is no longer typed text and the saves stay at
    // one.
    emit editor->alphaField->editingFinished();
    EXPECT_EQ(saves, before + 1);
    EXPECT_EQ(hops.itemWithUUID(cascade["UUID"].toString())["Alpha"].toString(), QStringLiteral("6.000000"));

    before = saves;
    // A name made only of spaces counts as empty too. Both refusals happen inside type(), so the
    // old name is already back when the next line looks.
    for (const char *blank : { "", "   " }) {
        type(editor->nameField, QString::fromUtf8(blank));
        EXPECT_EQ(editor->nameField->text(), QStringLiteral("Cascade")) << "the previous name is shown again";
    }
    EXPECT_EQ(saves, before);
    EXPECT_EQ(hops.itemWithUUID(cascade["UUID"].toString())["Variety"].toString(), QStringLiteral("Cascade"));
}

// With no item shown (the shown one deleted, an unknown one selected) the fields are empty and
// take no typing, which would be stored nowhere.
TEST_F(ItemEditorTest, NoItemShownLeavesEmptyDisabledFields)
{
    auto &yeasts = BRWYeasts::sharedInstance();
    const Value yeast = makeItem(
        yeasts, { { "Name", "US-05" }, { "Attenuation", "77.000000" }, { "Description", "Clean" } });
    auto editor = makeEditor<BRWYeastInsetViewController>(yeasts);
    select(yeast["UUID"].toString());
    // Proves the fields start out enabled, so the disabled state below is a result of the item
    // going away.
    EXPECT_TRUE(editor->nameField->isEnabled());
    yeasts.removeItemWithUUID(yeast["UUID"].toString());
    // The editor notices the removal when it reads the store again, and this notification is what
    // makes it do so.
    BRWCoreDataModel::sharedInstance().postReloadNotification();
    EXPECT_TRUE(editor->item().isNull());
    for (QLineEdit *field : { editor->nameField, editor->attenuationField }) {
        EXPECT_TRUE(field->text().isEmpty());
        EXPECT_FALSE(field->isEnabled());
    }
    // Index 0 would still be a real choice, the one shown for an empty stored word, so having no
    // item needs -1.
    EXPECT_EQ(editor->yeastTypePopUp->currentIndex(), -1);
    EXPECT_FALSE(editor->yeastTypePopUp->isEnabled());
    EXPECT_TRUE(editor->descriptionTextView()->toPlainText().isEmpty());
    EXPECT_FALSE(editor->descriptionTextView()->isEnabled());
}
