// SPDX-License-Identifier: GPL-3.0-or-later
// The editor in daily use: every popover opens inside the screen wherever its control stands, and
// a field stores what was typed, exactly, and nothing when it was merely passed through.
#include "IngredientFixture.h"

#include "editor/BRWActualStatsCellController.h"
#include "editor/BRWDatesCellController.h"
#include "editor/BRWEditIngredientAdditionViewController.h"
#include "editor/BRWImagesCellController.h"
#include "editor/BRWIngredientCellController.h"
#include "editor/BRWItemEditorDetailViewController.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeEntities.h"
#include "recipes/BRWRecipeEntity.h"
#include "store/BRWCoreDataModel.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace
{

const QString kHops = QStringLiteral("HopIngredients");
const QString kGrist = QStringLiteral("FermentableIngredients");

class PopoversAndFields : public IngredientFixture
{
protected:
    void SetUp() override
    {
        IngredientFixture::SetUp();
        libraryItem(kHops,
            Value::dictionary(
                { { "Variety", "Cascade" }, { "Alpha", "5.75" }, { "Description", "Citrus" } }));
        libraryItem(kGrist,
            Value::dictionary(
                { { "Ingredient", "Pale" }, { "Color", "3.0" }, { "Extract", "80.0" }, { "IsGrain", "1" } }));
    }

    // An editor window on the item with one hop and one malt addition.
    std::unique_ptr<BRWItemEditorDetailViewController> openEditor(const QString &uuid)
    {
        auto editor = std::make_unique<BRWItemEditorDetailViewController>(nullptr);
        editor->setUuid(uuid);
        for (const QString &list : { kGrist, kHops }) {
            BRWIngredientCellController *ingredients = cell(*editor, list);
            ingredients->actionButtonClicked(0);
            ingredients->removePopover();
        }
        editor->resize(700, 500);
        editor->show();
        drainEvents();
        return editor;
    }

    template <class Cell> static Cell *cellOf(BRWItemEditorDetailViewController &editor)
    {
        return editor.findChild<Cell *>();
    }

    static UndoManager &undo() { return *BRWCoreDataModel::sharedInstance().undoManager(); }

    // The recipe and the batch as the store keeps them, ingredient descriptions included (the
    // library hands the editor its items without them).
    Value keptInStore() const
    {
        return Value::dictionary(
            { { "recipe", BRWRecipeEntities::recipeWithUUID(recipeUUID)->dictionaryRepresentation() },
                { "batch", BRWRecipeEntities::batchWithUUID(batchUUID)->dictionaryRepresentation() } });
    }

    // The first addition of the list, edited in its popover: the amount typed, then left alone.
    void typeAmount(BRWItemEditorDetailViewController &editor, const QString &list, const QString &amount)
    {
        BRWIngredientCellController *ingredients = cell(editor, list);
        ingredients->editItem();
        auto *addition = qobject_cast<BRWEditIngredientAdditionViewController *>(ingredients->popover());
        ASSERT_NE(addition, nullptr);
        type(addition->amountTextField(), amount);
        ingredients->removePopover();
    }
};

// Opens the popover with its anchor at the top, the bottom, the left and the right edge of the
// screen's available area in turn; every time the whole popover lies inside that area.
void expectInsideTheScreen(
    BRWItemEditorCellController *cell, const std::function<void()> &open, const char *name)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    const QPoint edges[] = { { area.center().x(), area.top() + 2 }, { area.center().x(), area.bottom() - 2 },
        { area.left() + 2, area.center().y() }, { area.right() - 2, area.center().y() } };
    QWidget *window = cell->window();
    for (const QPoint &edge : edges) {
        open();
        ASSERT_NE(cell->popover(), nullptr) << name;
        const QRect anchor = cell->popoverAnchorArea();
        cell->removePopover();
        window->move(window->pos() + edge - anchor.center());
        open();
        ASSERT_NE(cell->popover(), nullptr) << name;
        const QRect frame = cell->popover()->frameGeometry();
        EXPECT_TRUE(area.contains(frame))
            << name << ": anchored at (" << edge.x() << ", " << edge.y() << ") the popover spans ("
            << frame.left() << ", " << frame.top() << ")-(" << frame.right() << ", " << frame.bottom() << ")";
        cell->removePopover();
    }
}

TEST_F(PopoversAndFields, EveryPopoverOfTheEditorOpensInsideASmallScreen)
{
    for (const QString &uuid : { recipeUUID, batchUUID }) {
        SCOPED_TRACE(uuid == recipeUUID ? "recipe" : "batch");
        auto editor = openEditor(uuid);
        BRWIngredientCellController *hops = cell(*editor, kHops);
        BRWIngredientCellController *grist = cell(*editor, kGrist);
        expectInsideTheScreen(
            hops, [hops] { hops->editItem(); }, "hop addition");
        expectInsideTheScreen(
            grist, [grist] { grist->editItem(); }, "malt addition");
        expectInsideTheScreen(
            hops, [hops] { hops->quickEditClicked(); }, "hop quick editor");
        expectInsideTheScreen(
            grist, [grist] { grist->quickEditClicked(); }, "grist quick editor");
        if (uuid == batchUUID) {
            auto *stats = cellOf<BRWActualStatsCellController>(*editor);
            expectInsideTheScreen(
                stats, [stats] { stats->openEntryControllerWithType(1, stats->ogButton()); }, "gravity");
            auto *dates = cellOf<BRWDatesCellController>(*editor);
            expectInsideTheScreen(
                dates, [dates] { dates->dateButtonClicked(0); }, "date");
            auto *images = cellOf<BRWImagesCellController>(*editor);
            QTemporaryDir folder;
            QImage photo(1200, 900, QImage::Format_RGB32);
            photo.fill(Qt::darkYellow);
            ASSERT_TRUE(photo.save(folder.filePath(QStringLiteral("photo.png"))));
            ASSERT_EQ(images->addImageFromFile(folder.filePath(QStringLiteral("photo.png"))), QString());
            expectInsideTheScreen(
                images, [images] { images->didOpenTileAtIndex(0); }, "picture");
        }
        editor->removeObservations();
    }
}

// Tabbing through a field is focus in, focus out, and the end of editing; the editor showed every
// value rounded and converted, so reading any of them back would change the record.
TEST_F(PopoversAndFields, PassingThroughEveryFieldStoresNothing)
{
    UserDefaults::standard().set(QStringLiteral("Units"), Value(0)); // pounds and gallons: rounded
    UserDefaults::standard().set(QStringLiteral("HopUnits"), Value(0));
    UserDefaults::standard().set(QStringLiteral("TemperatureUnit"), Value(1));
    for (const QString &uuid : { recipeUUID, batchUUID }) {
        SCOPED_TRACE(uuid == recipeUUID ? "recipe" : "batch");
        {
            // Amounts and an alpha acid that the US units show rounded: 20 g as 0.71 oz, 4.5 kg as
            // 9 lb 15 oz, 5.75 % as 5.8 %. Then a fresh editor, as when the item is opened again.
            auto typing = openEditor(uuid);
            typeAmount(*typing, kHops, QStringLiteral("20 g"));
            typeAmount(*typing, kGrist, QStringLiteral("4.5 kg"));
            typing->removeObservations();
        }
        auto editor = std::make_unique<BRWItemEditorDetailViewController>(nullptr);
        editor->setUuid(uuid);
        editor->resize(700, 500);
        editor->show();
        for (const QString &list : { kGrist, kHops })
            cell(*editor, list)->tableView()->setCurrentRow(0);
        // Focus into and out of every field under root, and every pop-up menu chosen again at
        // what it shows: the store and the undo steps stay as they were.
        const auto passThrough = [&](QWidget *root, const char *where) {
            drainEvents();
            const Value before = keptInStore();
            const int stepsBefore = undo().undoCount();
            for (QLineEdit *field : root->findChildren<QLineEdit *>()) {
                field->setFocus();
                QCoreApplication::processEvents();
                emit field->editingFinished();
            }
            for (QComboBox *popUp : root->findChildren<QComboBox *>()) {
                if (!popUp->isEnabled() || popUp->currentIndex() < 0)
                    continue;
                const Value beforeChoice = keptInStore();
                emit popUp->activated(popUp->currentIndex());
                drainEvents();
                QObject *owner = popUp->parent();
                while (owner && !qobject_cast<BRWViewController *>(owner))
                    owner = owner->parent();
                EXPECT_TRUE(keptInStore() == beforeChoice)
                    << where << ": " << (owner ? owner->metaObject()->className() : "?") << " "
                    << popUp->currentText().toStdString();
            }
            drainEvents();
            EXPECT_EQ(undo().undoCount(), stepsBefore) << where;
            EXPECT_TRUE(keptInStore() == before) << where;
        };
        passThrough(editor.get(), "cells");
        BRWIngredientCellController *hops = cell(*editor, kHops);
        BRWIngredientCellController *grist = cell(*editor, kGrist);
        struct Popover {
            BRWItemEditorCellController *owner;
            std::function<void()> open;
            const char *name;
        };
        // The quick editors first, while the store still holds the ingredients' descriptions.
        std::vector<Popover> popovers { { hops, [hops] { hops->quickEditClicked(); }, "hop quick editor" },
            { grist, [grist] { grist->quickEditClicked(); }, "grist quick editor" },
            { hops, [hops] { hops->editItem(); }, "hop addition" },
            { grist, [grist] { grist->editItem(); }, "malt addition" } };
        if (uuid == batchUUID) {
            auto *stats = cellOf<BRWActualStatsCellController>(*editor);
            popovers.push_back(
                { stats, [stats] { stats->openEntryControllerWithType(1, stats->ogButton()); }, "gravity" });
        }
        for (const Popover &popover : popovers) {
            const Value before = keptInStore();
            const int stepsBefore = undo().undoCount();
            popover.open();
            ASSERT_NE(popover.owner->popover(), nullptr) << popover.name;
            passThrough(popover.owner->popover(), popover.name);
            popover.owner->removePopover();
            drainEvents();
            // Opening and closing it changed nothing either.
            EXPECT_EQ(undo().undoCount(), stepsBefore) << popover.name;
            EXPECT_TRUE(keptInStore() == before) << popover.name;
        }
        editor->removeObservations();
    }
}

// A choice in the addition popover stores the choice, and the amount stays exactly what was typed.
TEST_F(PopoversAndFields, AChoiceKeepsTheTypedAmountExactly)
{
    UserDefaults::standard().set(QStringLiteral("Units"), Value(0));
    UserDefaults::standard().set(QStringLiteral("HopUnits"), Value(0));
    for (const QString &uuid : { recipeUUID, batchUUID }) {
        SCOPED_TRACE(uuid == recipeUUID ? "recipe" : "batch");
        auto editor = openEditor(uuid);
        BRWIngredientCellController *hops = cell(*editor, kHops);
        hops->editItem();
        auto *addition = qobject_cast<BRWEditIngredientAdditionViewController *>(hops->popover());
        ASSERT_NE(addition, nullptr);
        type(addition->amountTextField(), QStringLiteral("20 g"));
        const auto choose = [](QComboBox *popUp, int index) {
            popUp->setCurrentIndex(index);
            emit popUp->activated(index);
        };
        choose(addition->whensPopUp(), 12); // 30 Min From End
        const int form = addition->hopFormPopUp()->currentIndex() == 0 ? 3 : 0;
        choose(addition->hopFormPopUp(), form);
        hops->removePopover();
        drainEvents();
        const Value recipe
            = uuid == recipeUUID ? storedRecipe(recipeUUID) : storedBatch(batchUUID)["ModifiedRecipe"];
        const Value hop = recipe[kHops][0];
        EXPECT_EQ(hop["Amount"].toString(), QStringLiteral("20.000000"));
        EXPECT_EQ(hop["Alpha"].toString(), QStringLiteral("5.750000")); // as the library keeps it
        EXPECT_EQ(hop["When"].toString(), QStringLiteral("30 Min From End"));
        EXPECT_EQ(hop["Minutes"].toString(), QStringLiteral("30"));
        EXPECT_EQ(hop["Form"].toString(),
            form == 0 ? QStringLiteral("Loose Whole Hops") : QStringLiteral("Bagged Pellet Hops"));
        editor->removeObservations();
    }
}

// 4.5 kg is 4500 g, whatever the editor then shows (9 lb 15 oz in US units) and however often the
// field is left again.
TEST_F(PopoversAndFields, TypedKilogramsStayExactlyWhatWasTyped)
{
    UserDefaults::standard().set(QStringLiteral("Units"), Value(0));
    auto editor = openEditor(recipeUUID);
    BRWIngredientCellController *grist = cell(*editor, kGrist);
    grist->editItem();
    auto *addition = qobject_cast<BRWEditIngredientAdditionViewController *>(grist->popover());
    ASSERT_NE(addition, nullptr);
    type(addition->amountTextField(), QStringLiteral("4.5 kg"));
    EXPECT_EQ(storedRecipe(recipeUUID)[kGrist][0]["Amount"].toString(), QStringLiteral("4500.000000"));
    const int steps = undo().undoCount();
    emit addition->amountTextField()->editingFinished(); // leaving the field once more
    grist->removePopover();
    grist->editItem(); // and opening it again
    emit qobject_cast<BRWEditIngredientAdditionViewController *>(grist->popover())
        ->amountTextField()
        ->editingFinished();
    grist->removePopover();
    drainEvents();
    EXPECT_EQ(undo().undoCount(), steps);
    EXPECT_EQ(storedRecipe(recipeUUID)[kGrist][0]["Amount"].toString(), QStringLiteral("4500.000000"));
    editor->removeObservations();
}

} // namespace
