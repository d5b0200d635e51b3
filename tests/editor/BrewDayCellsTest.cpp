// SPDX-License-Identifier: GPL-3.0-or-later
// The brew-day cells of a batch against the real store: measured volumes, gravity readings with
// temperature correction and refractometer conversion, the dates and their order, notes, and the
// deduction from stock.
#include "EditorFixture.h"

#include "editor/BRWActualStatsCellController.h"
#include "editor/BRWActualStatsGravityEntryController.h"
#include "editor/BRWActualVolumesCellController.h"
#include "editor/BRWDatesCellController.h"
#include "editor/BRWInventoryCellController.h"
#include "editor/BRWItemEditorDetailViewController.h"
#include "editor/BRWNotesCellController.h"
#include "kit/BRWDatePicker.h"
#include "kit/BRWPopoverViewControllerDelegate.h"
#include "platform/AlertService.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "store/BRWCoreDataModel.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

#include <memory>

namespace
{

class BrewDayCells : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // Metric units, Celsius and specific gravity, so typed numbers read as litres, degrees and SG.
        UserDefaults::standard().set(QStringLiteral("Units"), Value(2));
        UserDefaults::standard().set(QStringLiteral("TemperatureUnit"), Value(2));
        UserDefaults::standard().set(QStringLiteral("GravityUnit"), Value(0));
        editor = std::make_unique<BRWItemEditorDetailViewController>(nullptr);
        editor->setUuid(batchUUID);
    }
    void TearDown() override
    {
        editor->removeObservations();
        editor.reset();
        EditorFixture::TearDown();
    }
    template <class Cell> Cell *cell() { return editor->findChild<Cell *>(); }
    BRWActualStatsGravityEntryController *openGravity(int entryType)
    {
        auto *stats = cell<BRWActualStatsCellController>();
        stats->openEntryControllerWithType(entryType, stats->ogButton());
        return qobject_cast<BRWActualStatsGravityEntryController *>(stats->popover());
    }
    Value actuals() const { return storedBatch(batchUUID)["Actuals"]; }

    std::unique_ptr<BRWItemEditorDetailViewController> editor;
};

TEST_F(BrewDayCells, HydrometerReadingsAreCorrectedForTheSampleTemperature)
{
    BRWActualStatsGravityEntryController *entry = openGravity(1);
    ASSERT_NE(entry, nullptr);
    type(entry->calibrationTemperatureTextField(), "20");
    EXPECT_FLOAT_EQ(UserDefaults::standard().floatValue(QStringLiteral("HydrometerCalibrationTemp")), 20.0f);
    struct Case {
        const char *temperature;
        double corrected;
    };
    // At the calibration temperature no correction; at 30 °C the warm sample reads 0.00256 low.
    const Case cases[] { { "20", 1.0500 }, { "30", 1.05256 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.temperature);
        type(entry->gravityReadingTextField(), "1.050");
        type(entry->readingTemperatureTextField(), c.temperature);
        EXPECT_NEAR(actuals()["OG"].doubleValue(), c.corrected, 0.00005);
        EXPECT_NEAR(actuals()["OGHydroReading"].doubleValue(), 1.050, 1e-6);
    }
    EXPECT_EQ(
        cell<BRWActualStatsCellController>()->ogButton()->text(), entry->correctedGravityTextField()->text());
}

TEST_F(BrewDayCells, BrixReadingsNeedNoTemperatureCorrection)
{
    BRWActualStatsGravityEntryController *entry = openGravity(1);
    ASSERT_NE(entry, nullptr);
    type(entry->calibrationTemperatureTextField(), "20");
    type(entry->readingTemperatureTextField(), "35");
    type(entry->gravityReadingTextField(), "12 BRIX");
    const Value stored = actuals();
    EXPECT_EQ(stored["OGTemp"].doubleValue(), stored["HydrometerCalibratedAt"].doubleValue());
    // 12 °Brix is 11.538 °Plato of wort, SG 1.04644.
    EXPECT_NEAR(stored["OGHydroReading"].doubleValue(), 1.04644, 0.00005);
    EXPECT_NEAR(stored["OG"].doubleValue(), 1.04644, 0.00005);
}

TEST_F(BrewDayCells, RefractometerFinalGravityUsesTheExpectedOGUntilOneIsMeasured)
{
    BRWActualStatsGravityEntryController entry(nullptr);
    Value readings = Value::dictionary();
    readings.set("OG", Value(QStringLiteral("1.000000")));
    readings.set("HydrometerCalibratedAt", Value(QStringLiteral("20.000000")));
    entry.setRepresentedObject(readings);
    entry.setEntryType(2);
    entry.setExpectedOG(QStringLiteral("1.050000"));
    type(entry.gravityReadingTextField(), "8 brix");
    // Against OG 1.050 (12.381 °Plato) 8 °Brix of beer is FG 1.0200; against 1.000 it would be 1.0499.
    EXPECT_EQ(readings["FGHydroReading"].toString(), QStringLiteral("1.0200"));
    EXPECT_EQ(readings["FGTemp"].toString(), QStringLiteral("20.000000"));
    EXPECT_FALSE(entry.noteLabel()->isHidden());
    EXPECT_TRUE(entry.noteLabel()->text().contains(QStringLiteral("expected OG")));

    // A measured OG takes over, and the note goes.
    readings.set("OG", Value(QStringLiteral("1.050000")));
    entry.setExpectedOG(QStringLiteral("1.080000"));
    type(entry.gravityReadingTextField(), "8 brix");
    EXPECT_EQ(readings["FGHydroReading"].toString(), QStringLiteral("1.0200"));
    EXPECT_TRUE(entry.noteLabel()->isHidden());

    // No OG at all: refused with a message, nothing stored.
    readings.set("OG", Value(QStringLiteral("1.000000")));
    entry.setExpectedOG(QStringLiteral("1.000000"));
    type(entry.gravityReadingTextField(), "6 brix");
    EXPECT_EQ(readings["FGHydroReading"].toString(), QStringLiteral("1.0200"));
    EXPECT_FALSE(entry.noteLabel()->isHidden());
}

TEST_F(BrewDayCells, RefractometerFinalGravityOfANewBatchIsConvertedAgainstItsRecipesOG)
{
    // A batch just made has no OG measured (1.000): the popover the cell opens takes the one its
    // recipe as brewed expects.
    Value batch = cell<BRWActualStatsCellController>()->item();
    batch["ModifiedRecipe"].set("ExpectedOriginalGravity", Value(QStringLiteral("1.050000")));
    BRWActualStatsGravityEntryController *entry = openGravity(2);
    ASSERT_NE(entry, nullptr);
    type(entry->gravityReadingTextField(), "8 brix");
    // Against OG 1.050 (12.381 °Plato) 8 °Brix of beer is FG 1.0200.
    EXPECT_EQ(entry->representedObject()["FGHydroReading"].toString(), QStringLiteral("1.0200"));
    EXPECT_TRUE(entry->noteLabel()->text().contains(QStringLiteral("expected OG")));
}

TEST_F(BrewDayCells, BadReadingsAndVolumesAreRefusedAndKept)
{
    BRWActualStatsGravityEntryController *entry = openGravity(2);
    ASSERT_NE(entry, nullptr);
    type(entry->gravityReadingTextField(), "1.012");
    for (const char *typed : { "abc", "-1.010", "nan", "7.5" }) {
        SCOPED_TRACE(typed);
        type(entry->gravityReadingTextField(), typed);
        EXPECT_NEAR(actuals()["FGHydroReading"].doubleValue(), 1.012, 1e-6);
    }
    auto *volumes = cell<BRWActualVolumesCellController>();
    ASSERT_NE(volumes, nullptr);
    const QString target = storedBatch(batchUUID)["ModifiedRecipe"]["VolumeAtPitching"].toString();
    EXPECT_EQ(volumes->title(), QStringLiteral("Actual Volumes"));
    type(volumes->transferredField(), "18 l");
    type(volumes->pitchingTextField(), "20 l");
    EXPECT_NEAR(actuals()["VolumeWaterAdded"].doubleValue(), 2000, 0.5);
    type(volumes->waterAddedTextField(), "5 l");
    EXPECT_NEAR(actuals()["VolumeWaterAdded"].doubleValue(), 2000, 0.5);
    for (const char *typed : { "lots", "-3", "inf" }) {
        SCOPED_TRACE(typed);
        type(volumes->pitchingTextField(), typed);
        EXPECT_NEAR(actuals()["VolumeAtPitching"].doubleValue(), 20000, 0.5);
    }
    // The recipe's target volumes are not touched.
    EXPECT_EQ(storedBatch(batchUUID)["ModifiedRecipe"]["VolumeAtPitching"].toString(), target);
}

TEST(ActualStats, BitternessRatio)
{
    struct Case {
        const char *ibu;
        const char *og;
        const char *shown;
    };
    const Case cases[] { { "30", "1.050", "0.60" }, { "0", "1.050", "-" }, { "30", "1.001", "-" },
        { "45", "1.060", "0.75" } };
    for (const Case &c : cases) {
        Value actuals = Value::dictionary();
        actuals.set("IBU", Value(QString::fromLatin1(c.ibu)));
        actuals.set("OG", Value(QString::fromLatin1(c.og)));
        EXPECT_EQ(BRWActualStatsCellController::bitternessRatioText(actuals), QString::fromLatin1(c.shown))
            << c.ibu;
    }
}

// Dates as days of January 2026; 0 for a missing date.
Value batchWithDays(std::initializer_list<int> days)
{
    Value batch = Value::dictionary();
    int index = 0;
    for (int day : days) {
        if (day > 0)
            batch.set(BRWDatesCellController::dateKeys()[index],
                Value::fromDateTime(QDateTime(QDate(2026, 1, day), QTime(12, 0))));
        ++index;
    }
    return batch;
}

TEST(DatesOrder, LaterDatesMoveForwardAndMissingOnesStayMissing)
{
    struct Case {
        std::initializer_list<int> before;
        std::initializer_list<int> after;
        bool changed;
    };
    const Case cases[] {
        { { 1, 5, 9, 20 }, { 1, 5, 9, 20 }, false },
        { { 10, 5, 9, 20 }, { 10, 10, 10, 20 }, true }, // brewed after racked pushes the later ones
        { { 1, 5, 3, 4 }, { 1, 5, 5, 5 }, true }, // packaged before racked; racked never moves back
        { { 1, 0, 3, 2 }, { 1, 0, 3, 3 }, true }, // a missing date is skipped, not invented
        { { 8, 0, 0, 2 }, { 8, 0, 0, 8 }, true },
        { { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, false },
    };
    for (const Case &c : cases) {
        Value batch = batchWithDays(c.before);
        EXPECT_EQ(BRWDatesCellController::keepDatesInOrder(batch), c.changed);
        int index = 0;
        for (int day : c.after) {
            const Value date = batch[BRWDatesCellController::dateKeys()[index++]];
            SCOPED_TRACE(index);
            if (day == 0) {
                EXPECT_FALSE(date.isDate());
            } else {
                EXPECT_EQ(date.toDateTime().date(), QDate(2026, 1, day));
            }
        }
    }
}

class Recorder : public QObject, public BRWPopoverViewControllerDelegate
{
public:
    void valueChangedWithKey(const QString &key, BRWViewController *) override { keys << key; }
    QStringList keys;
};

TEST(DatePicker, WritesTheDayInRangeAndReportsOnlyToALiveDelegate)
{
    Value lot = Value::dictionary();
    BRWDatePicker picker(nullptr);
    auto *recorder = new Recorder;
    picker.setKeyName(QStringLiteral("ExpiresOn"));
    picker.setDelegate(recorder);
    picker.setRepresentedObject(lot);
    picker.setDate(Value::fromDateTime(QDateTime(QDate(2026, 3, 1), QTime(9, 30))));
    EXPECT_FALSE(lot.contains(QStringLiteral("ExpiresOn")));
    picker.datePicker()->setSelectedDate(QDate(2026, 3, 4));
    EXPECT_EQ(lot["ExpiresOn"].toDateTime().toLocalTime(), QDateTime(QDate(2026, 3, 4), QTime(9, 30)));
    EXPECT_EQ(recorder->keys, QStringList { QStringLiteral("ExpiresOn") });
    // Days before 1900 or more than a century ahead cannot be chosen.
    picker.datePicker()->setSelectedDate(QDate(1850, 1, 1));
    picker.datePicker()->setSelectedDate(QDate::currentDate().addYears(500));
    EXPECT_GE(picker.date().toDateTime().date(), QDate(1900, 1, 1));
    EXPECT_LE(picker.date().toDateTime().date(), QDate::currentDate().addYears(100));
    delete recorder;
    EXPECT_EQ(picker.delegate(), nullptr);
    picker.datePicker()->setSelectedDate(QDate(2026, 3, 6));
    EXPECT_EQ(lot["ExpiresOn"].toDateTime().toLocalTime().date(), QDate(2026, 3, 6));
}

TEST_F(BrewDayCells, DatesCellKeepsTheOrderWhenThePickerCloses)
{
    auto *dates = cell<BRWDatesCellController>();
    ASSERT_NE(dates, nullptr);
    dates->dateButtonClicked(0);
    ASSERT_NE(dates->datePicker(), nullptr);
    const QDate later = storedBatch(batchUUID)["DateRacked"].toDateTime().toLocalTime().date().addDays(3);
    dates->datePicker()->datePicker()->setSelectedDate(later);
    dates->removePopover();
    dates->datePickerDidClose();
    const Value stored = storedBatch(batchUUID);
    for (const QString &key : BRWDatesCellController::dateKeys())
        EXPECT_GE(stored[key].toDateTime().toLocalTime().date(), later) << key.toStdString();
}

TEST_F(BrewDayCells, NotesGoUnderTheirKeysAndGeneralNotesIntoTheBatchRecipe)
{
    const QString recipeNotes = storedRecipe(recipeUUID)["Notes"].toString();
    const QList<BRWNotesCellController *> cells = editor->findChildren<BRWNotesCellController *>();
    ASSERT_EQ(cells.size(), 6);
    for (BRWNotesCellController *notes : cells) {
        SCOPED_TRACE(notes->keyName().toStdString());
        notes->textDidBeginEditing();
        notes->textView()->setPlainText(notes->title() + QStringLiteral("\nsecond line"));
        notes->textView()->document()->setModified(true); // as typing marks it
        notes->textDidEndEditing();
    }
    const Value batch = storedBatch(batchUUID);
    EXPECT_EQ(batch["ModifiedRecipe"]["Notes"].toString(), QStringLiteral("General Notes\nsecond line"));
    EXPECT_EQ(batch["BatchNotes"].toString(), QStringLiteral("Mash Notes\nsecond line"));
    EXPECT_EQ(batch["TastingNotes"].toString(), QStringLiteral("Tasting Notes\nsecond line"));
    EXPECT_EQ(storedRecipe(recipeUUID)["Notes"].toString(), recipeNotes);
}

// A new batch shows no measured alcohol or bitterness: nothing was measured to work them out from.
// Each figure appears with the readings it needs (bitterness with the OG, alcohol with OG and FG).
TEST_F(BrewDayCells, MeasuredFiguresWaitForTheirReadings)
{
    auto *stats = cell<BRWActualStatsCellController>();
    ASSERT_NE(stats, nullptr);
    const auto figures = [stats] {
        return QStringList { stats->ogButton()->text(), stats->fgButton()->text(),
            stats->abvTextField()->text(), stats->abwTextField()->text(),
            stats->attenuationTextField()->text(), stats->ibuTextField()->text() };
    };
    const QString none = QStringLiteral("-");
    EXPECT_EQ(figures(), QStringList({ none, none, none, none, none, none }));
    type(openGravity(1)->gravityReadingTextField(), "1.050");
    stats->removePopover();
    QStringList shown = figures();
    EXPECT_EQ(shown.mid(1, 4), QStringList({ none, none, none, none }));
    EXPECT_NE(shown[0], none);
    EXPECT_NE(shown[5], none);
    type(openGravity(2)->gravityReadingTextField(), "1.010");
    stats->removePopover();
    shown = figures();
    EXPECT_FALSE(shown.contains(none));
}

// Keys as the brewer presses them in the widget that has the focus.
void press(QWidget *widget, int key, const QString &text = QString(),
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &up);
}

// Edit > Undo while the caret is in a note: the note shows the stored text again, leaving it
// writes nothing back, and Redo is still there. Tab and Shift+Tab leave a note.
TEST_F(BrewDayCells, AnUndoWhileTheCaretIsInANoteHolds)
{
    editor->resize(700, 500);
    editor->show();
    editor->activateWindow();
    drainEvents();
    BRWNotesCellController *notes = nullptr;
    for (BRWNotesCellController *candidate : editor->findChildren<BRWNotesCellController *>())
        if (candidate->keyName() == QLatin1String("TastingNotes"))
            notes = candidate;
    ASSERT_NE(notes, nullptr);
    QPlainTextEdit *view = notes->textView();
    UndoManager &undo = *BRWCoreDataModel::sharedInstance().undoManager();
    const QString before = storedBatch(batchUUID)["TastingNotes"].toString();
    view->setFocus();
    ASSERT_TRUE(view->hasFocus());
    for (const QChar letter : QStringLiteral("Malty"))
        press(view, letter.unicode(), QString(letter));
    press(view, Qt::Key_Tab, QStringLiteral("\t"));
    ASSERT_FALSE(view->hasFocus());
    ASSERT_EQ(storedBatch(batchUUID)["TastingNotes"].toString(), before + QStringLiteral("Malty"));
    const int steps = undo.undoCount();

    view->setFocus();
    ASSERT_TRUE(view->hasFocus());
    undo.undo();
    drainEvents();
    EXPECT_EQ(view->toPlainText(), before);
    press(view, Qt::Key_Backtab, QString(), Qt::ShiftModifier);
    EXPECT_FALSE(view->hasFocus());
    drainEvents();
    EXPECT_EQ(storedBatch(batchUUID)["TastingNotes"].toString(), before);
    EXPECT_EQ(undo.undoCount(), steps - 1);
    EXPECT_TRUE(undo.canRedo());
}

TEST_F(BrewDayCells, TheInventoryIsDeductedOnceAndTheButtonThenDisabled)
{
    auto *inventory = cell<BRWInventoryCellController>();
    ASSERT_NE(inventory, nullptr);
    EXPECT_TRUE(inventory->adjustButton()->isEnabled());
    AlertService::clearRecorded();
    inventory->adjustInventory();
    const auto alerts = AlertService::recorded();
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts[0].title, QStringLiteral("Adjust Inventory?"));
    // The inventory holds none of the batch's ingredients: the brewer is told nothing was taken.
    EXPECT_EQ(alerts[1].title, QStringLiteral("Nothing Deducted"));
    EXPECT_TRUE(storedBatch(batchUUID)["AdjustedInventory"].boolValue());
    EXPECT_FALSE(inventory->adjustButton()->isEnabled());
    // Once deducted, nothing is asked or deducted again.
    inventory->adjustInventory();
    EXPECT_EQ(AlertService::recorded().size(), alerts.size());

    Value batch = Value::dictionary();
    batch.set("Cost", Value(QStringLiteral("1234")));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(BRWInventoryCellController::costText(batch), QStringLiteral("$12.34"));
}

} // namespace
