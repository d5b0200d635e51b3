// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's standard keys, per window: key pressed in that window, action that answers.
#include "ProgramStoreAfresh.h"
#include "RecordingStore.h"
#include "SourceListWindow.h"

#include "editor/BRWRecipeInspectorController.h"
#include "kit/BRWBusyController.h"
#include "kit/BRWDefaultsCatalogue.h"
#include "kit/BRWNotificationNames.h"
#include "kit/WindowAdditions.h"
#include "platform/AlertService.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "recipes/BRWRecipes.h"
#include "shell/BRWGroupMasterViewController.h"
#include "shell/BRWMainWindowController.h"
#include "shell/BRWPrefController.h"
#include "shell/BRWSplitViewDetailView.h"
#include "shell/QuitSignals.h"
#include "shell/ZymoraAppDelegate.h"
#include "shell/ZymoraApplication.h"
#include "store/BRWCoreDataModel.h"
#include "tools/BRWNewCalculatorController.h"
#include "tools/BRWSyncDetailViewController.h"

#include "support/EventWatcher.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <csignal>
#include <functional>

namespace
{

using TestSupport::activate;

// A program with fresh defaults and its main window made, whose Quit item is watched (with a
// QSignalSpy) rather than left to close every window.
struct FreshDefaults {
    FreshDefaults() { UserDefaults::standard().resetForTesting(); }
};
struct QuitWatched : FreshDefaults {
    QuitWatched()
    {
        delegate.awakeFromNib();
        QObject::disconnect(delegate.mainMenu().quitAction, &QAction::triggered, qApp, nullptr);
    }
    RecordingStore store;
    ZymoraAppDelegate delegate { store };
};

TEST(Shortcuts, QuitUndoRedoAnswerInEveryWindowEscAndCloseWindowCloseTheOthers)
{
    UserDefaults::standard().resetForTesting();
    RecordingStore store;
    ZymoraAppDelegate delegate(store);
    QPointer<QWidget> preferences, calculators;
    ZymoraAppDelegate::WindowMakers makers;
    makers.preferences = [&preferences] { return preferences = new BRWPrefController; };
    makers.calculators = [&calculators] { return calculators = new BRWNewCalculatorController; };
    delegate.setWindowMakers(makers);
    delegate.awakeFromNib();
    delegate.showPrefWindow();
    delegate.showCalculatorWindow();
    ASSERT_TRUE(preferences && calculators);
    BRWRecipeInspectorController inspector;
    // The log closes for good (it is made anew each time); it is the last window the table uses.
    QPointer<QWidget> syncLog = BRWSyncDetailViewController::makeWindow();
    const BRWMainMenu &menu = delegate.mainMenu();
    // The test watches Quit rather than letting it close every window.
    QObject::disconnect(menu.quitAction, &QAction::triggered, qApp, nullptr);

    const QMap<QString, QWidget *> windows { { QStringLiteral("main"), delegate.mainWindowController() },
        { QStringLiteral("Calculators"), calculators }, { QStringLiteral("Preferences"), preferences },
        { QStringLiteral("Recipe Inspector"), inspector.window() }, { QStringLiteral("Sync Log"), syncLog } };
    const QMap<QString, QAction *> actions { { QStringLiteral("quit"), menu.quitAction },
        { QStringLiteral("undo"), menu.undoAction }, { QStringLiteral("redo"), menu.redoAction },
        { QStringLiteral("preferences"), menu.preferencesAction } };
    const QKeySequence Quit(Qt::CTRL | Qt::Key_Q);
    const struct {
        const char *window;
        QKeySequence keys;
        const char *action; // "close": the window closes
    } cases[] = {
        { "main", Quit, "quit" },
        { "main", QKeySequence::Undo, "undo" },
        { "main", QKeySequence::Redo, "redo" },
        { "main", QKeySequence(Qt::CTRL | Qt::Key_Comma), "preferences" },
        { "Calculators", Quit, "quit" },
        { "Calculators", QKeySequence::Undo, "undo" },
        { "Calculators", QKeySequence::Redo, "redo" },
        { "Preferences", Quit, "quit" },
        { "Preferences", QKeySequence::Undo, "undo" },
        { "Calculators", QKeySequence::Cancel, "close" },
        { "Preferences", QKeySequence::Cancel, "close" },
        { "Recipe Inspector", QKeySequence::Cancel, "close" },
        { "Calculators", QKeySequence::Close, "close" },
        { "Preferences", QKeySequence::Close, "close" },
        { "Recipe Inspector", QKeySequence::Close, "close" },
        { "Sync Log", QKeySequence::Undo, "undo" },
        { "Sync Log", QKeySequence::Cancel, "close" },
    };
    for (const auto &c : cases) {
        const std::string label = std::string(c.window) + " " + c.keys.toString().toStdString();
        QWidget *window = windows.value(QString::fromLatin1(c.window));
        ASSERT_TRUE(window) << label;
        ASSERT_TRUE(activate(window)) << label;
        // Undo and Redo are enabled by what the store can undo; here only their keys matter.
        menu.undoAction->setEnabled(true);
        menu.redoAction->setEnabled(true);
        if (QString::fromLatin1(c.action) == QLatin1String("close")) {
            const QPointer<QWidget> watched(window);
            QTest::keySequence(window, c.keys);
            EXPECT_TRUE(!watched || !watched->isVisible()) << label;
            continue;
        }
        QSignalSpy triggered(actions.value(QString::fromLatin1(c.action)), &QAction::triggered);
        QTest::keySequence(window, c.keys);
        EXPECT_EQ(triggered.count(), 1) << label;
    }
}

// Once the main window, whose menu bar carries the items, is closed, the keys still answer in the
// Calculators window: New Recipe brings the main window back to make the recipe in it.
TEST(Shortcuts, QuitCloseWindowAndNewRecipeAnswerInTheCalculatorsWindowAlone)
{
    QuitWatched program;
    QPointer<QWidget> calculators;
    ZymoraAppDelegate::WindowMakers makers;
    makers.calculators = [&calculators] { return calculators = new BRWNewCalculatorController; };
    program.delegate.setWindowMakers(makers);
    const BRWMainMenu &menu = program.delegate.mainMenu();
    // New Recipe's own work needs a store: here only that it is asked for, and where.
    QObject::disconnect(menu.newRecipeAction, &QAction::triggered, nullptr, nullptr);
    QWidget *main = program.delegate.mainWindowController();
    main->show();
    program.delegate.showCalculatorWindow();
    ASSERT_TRUE(calculators);
    main->close();
    ASSERT_FALSE(main->isVisible());
    ASSERT_TRUE(activate(calculators));
    QSignalSpy quit(menu.quitAction, &QAction::triggered);
    QTest::keySequence(calculators, QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(quit.count(), 1) << "Ctrl+Q";
    QSignalSpy newRecipe(menu.newRecipeAction, &QAction::triggered);
    QTest::keySequence(calculators, QKeySequence::New);
    EXPECT_EQ(newRecipe.count(), 1) << "Ctrl+N";
    main->close();
    ASSERT_TRUE(activate(calculators));
    QTest::keySequence(calculators, QKeySequence::Close);
    EXPECT_FALSE(calculators->isVisible()) << "Ctrl+W";
}

// A window closed by Close Window or by Quit while a field has the keyboard keeps what was typed
// there: the field takes it before the window goes.
TEST(Shortcuts, AWindowClosedWhileAFieldIsTypedInKeepsWhatWasTyped)
{
    QuitWatched program;
    BRWDefaultsCatalogue::registerApplicationDefaults();
    QPointer<BRWPrefController> preferences;
    ZymoraAppDelegate::WindowMakers makers;
    makers.preferences = [&preferences] { return preferences = new BRWPrefController; };
    program.delegate.setWindowMakers(makers);
    // Quit closes every window; the run is not ended here.
    QObject::connect(
        program.delegate.mainMenu().quitAction, &QAction::triggered, qApp, &QApplication::closeAllWindows);
    // The altitude, a text field, takes what was typed when its editing ends; the hop factor, a
    // number box, when it is hidden as well.
    const auto altitude = [&preferences]() -> QWidget * {
        preferences->changePane("General");
        return preferences->altitudeTextField();
    };
    const auto pellets = [&preferences]() -> QWidget * {
        preferences->changePane("Hops");
        return preferences->pane("Hops")->findChildren<QDoubleSpinBox *>().value(1);
    };
    const QKeySequence quit(Qt::CTRL | Qt::Key_Q);
    const struct {
        std::function<QWidget *()> field;
        QKeySequence keys;
        const char *typed;
        const char *key;
        double stored;
    } cases[] = {
        { altitude, QKeySequence::Close, "1000 m", "Altitude", 1000 },
        { altitude, quit, "500 m", "Altitude", 500 },
        { pellets, QKeySequence::Close, "1.125", "PelletHopAdjustment", 1.125 },
        { pellets, quit, "0.875", "PelletHopAdjustment", 0.875 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.keys.toString().toStdString());
        program.delegate.showPrefWindow();
        ASSERT_TRUE(preferences && activate(preferences));
        QWidget *field = c.field();
        ASSERT_NE(field, nullptr);
        field->setFocus();
        if (auto *line = qobject_cast<QLineEdit *>(field))
            line->selectAll();
        if (auto *box = qobject_cast<QDoubleSpinBox *>(field))
            box->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        QTest::keySequence(field, c.keys);
        EXPECT_FALSE(preferences->isVisible());
        EXPECT_NEAR(UserDefaults::standard().doubleValue(QString::fromLatin1(c.key)), c.stored, 1e-6);
    }
}

TEST(Shortcuts, QuitFromPreferencesClosesEveryWindow)
{
    UserDefaults::standard().resetForTesting();
    RecordingStore store;
    ZymoraAppDelegate delegate(store);
    QPointer<QWidget> preferences;
    ZymoraAppDelegate::WindowMakers makers;
    makers.preferences = [&preferences] { return preferences = new BRWPrefController; };
    delegate.setWindowMakers(makers);
    delegate.awakeFromNib();
    delegate.showPrefWindow();
    ASSERT_TRUE(preferences && activate(preferences));
    // The run ends: the event loop returns without the guard, which only stops a run that goes on.
    bool wentOn = false;
    QTimer::singleShot(0, preferences,
        [&preferences] { QTest::keySequence(preferences, QKeySequence(Qt::CTRL | Qt::Key_Q)); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [&wentOn] {
        wentOn = true;
        QCoreApplication::exit(1);
    });
    guard.start(10000);
    QApplication::exec();
    EXPECT_FALSE(wentOn) << "Quit from Preferences ended the run";
    EXPECT_FALSE(preferences->isVisible());
    EXPECT_FALSE(delegate.mainWindowController()->isVisible());
}

// An alert or another modal dialog blocks the window that carries the Quit item, and with it the
// item's keys: pressed in the dialog, they answer it as its cancel does and then quit.
TEST(Shortcuts, QuitAnswersInAModalDialog)
{
    QuitWatched app;
    ZymoraAppDelegate &delegate = app.delegate;
    const BRWMainMenu &menu = delegate.mainMenu();
    ASSERT_TRUE(activate(delegate.mainWindowController()));
    AlertService::Alert alert;
    alert.title = QStringLiteral("Delete Items");
    alert.message = QStringLiteral("Are you sure you want to delete the selected items?");
    alert.buttons = { QStringLiteral("Delete"), QStringLiteral("Cancel") };
    alert.cancelButton = 1;
    const struct {
        const char *what;
        std::function<int()> show; // what the dialog answered
        int answered;
    } cases[] = {
        { "an alert answers its cancel button, never Delete",
            [&] { return ZymoraApplication::presentAlert(alert); }, 1 },
        { "a dialog is rejected",
            [&] {
                QDialog dialog(delegate.mainWindowController());
                dialog.setLayout(new QVBoxLayout);
                dialog.layout()->addWidget(new QLineEdit);
                return dialog.exec();
            },
            int(QDialog::Rejected) },
    };
    for (const auto &c : cases) {
        QSignalSpy triggered(menu.quitAction, &QAction::triggered);
        bool pressed = false;
        QTimer press;
        // Once the dialog shows, the keys go to whatever it focuses; a dialog still up later is
        // closed with an answer that fails below.
        QObject::connect(&press, &QTimer::timeout, [&pressed] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (pressed) {
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->done(-2);
                return;
            }
            pressed = true;
            QWidget *focus = modal->focusWidget() ? modal->focusWidget() : modal;
            QTest::keySequence(focus, QKeySequence(Qt::CTRL | Qt::Key_Q));
        });
        press.start(100);
        EXPECT_EQ(c.show(), c.answered) << c.what;
        press.stop();
        EXPECT_EQ(triggered.count(), 1) << c.what;
    }
}

// A modal window that answers the Quit keys itself (the sync sheet asks before it aborts an
// exchange) keeps them: given the Quit item as well, the two matched one key, and Qt answered it
// with neither, so Quit did nothing while the sheet was open.
TEST(Shortcuts, QuitInASheetThatAnswersItItself)
{
    QuitWatched app;
    ZymoraAppDelegate &delegate = app.delegate;
    QPointer<QDialog> sheet;
    int answered = 0, ambiguous = 0;
    ZymoraAppDelegate::WindowMakers makers;
    makers.sync = [&] {
        sheet = new QDialog;
        sheet->setLayout(new QVBoxLayout);
        sheet->layout()->addWidget(new QLineEdit);
        auto *quit = new QShortcut(sheet);
        quit->setKeys(WindowAdditions::quitKeys());
        QObject::connect(quit, &QShortcut::activated, [&] { ++answered; });
        QObject::connect(quit, &QShortcut::activatedAmbiguously, [&] { ++ambiguous; });
        return sheet.data();
    };
    delegate.setWindowMakers(makers);
    ASSERT_TRUE(activate(delegate.mainWindowController()));
    delegate.showSyncWindow();
    ASSERT_TRUE(sheet && activate(sheet));
    QSignalSpy item(delegate.mainMenu().quitAction, &QAction::triggered);
    QWidget *focus = sheet->focusWidget() ? sheet->focusWidget() : sheet.data();
    QTest::keySequence(focus, QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(ambiguous, 0);
    EXPECT_EQ(item.count(), 0);
    delete sheet;
}

// The program opens an alert on its own (an import's report) while a Quit the brewer gave is still
// on its way: Qt hands no key to a window that a modal alert blocks, so the Quit must be answered
// whether it is handled before the alert would open or reaches the window the alert blocks.
TEST(Shortcuts, QuitGivenAsAnAlertOpensIsAnswered)
{
    QuitWatched app;
    ZymoraAppDelegate &delegate = app.delegate;
    const BRWMainMenu &menu = delegate.mainMenu();
    QWidget *window = delegate.mainWindowController();
    ASSERT_TRUE(activate(window));
    QWidget *focus = window->focusWidget() ? window->focusWidget() : window;
    AlertService::Alert report;
    report.title = QStringLiteral("Import Completed");
    report.message = QStringLiteral("3 recipes were imported.");
    report.buttons = { QStringLiteral("OK") };
    const auto quitKey
        = [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier, QStringLiteral("q")); };
    // An alert still up once the key has been handled is closed with an answer that fails below.
    const auto closeAnAlertLeftOpen = [] {
        QTimer::singleShot(0, qApp, [] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->done(-2);
        });
    };
    const auto giveQuitKey = [&] {
        QCoreApplication::postEvent(focus, quitKey());
        closeAnAlertLeftOpen();
    };
    const struct {
        const char *what;
        bool beforeAlert; // else the key reaches the main window once the alert shows
    } cases[] = {
        { "a key pressed before the alert opens: the alert never shows", true },
        { "a key that reaches the main window once the alert shows", false },
    };
    for (const auto &c : cases) {
        QSignalSpy triggered(menu.quitAction, &QAction::triggered);
        int shown = 0;
        EventWatcher showing([&](QObject *watched, QEvent *event) {
            if (event->type() != QEvent::Show || !qobject_cast<QDialog *>(watched))
                return;
            if (++shown == 1 && !c.beforeAlert)
                giveQuitKey();
        });
        if (c.beforeAlert)
            giveQuitKey();
        EXPECT_EQ(ZymoraApplication::presentAlert(report), 0) << c.what << ": answered as its cancel";
        EXPECT_EQ(triggered.count(), 1) << c.what;
        EXPECT_EQ(shown, c.beforeAlert ? 0 : 1) << c.what;
        QCoreApplication::processEvents();
    }
}

// The busy window ends as the task that held the main thread ends (an import's last file stored, an
// install done): a quit key pressed in it meanwhile is still unread. The window system hands a key
// to the native window it was pressed in, and the program reads it only once the main thread is
// back; a key whose native window has gone by then reaches no window of the program.
TEST(Shortcuts, QuitGivenAsTheBusyWindowEndsIsAnswered)
{
    QuitWatched app;
    ZymoraAppDelegate &delegate = app.delegate;
    const BRWMainMenu &menu = delegate.mainMenu();
    ASSERT_TRUE(activate(delegate.mainWindowController()));
    BRWBusyController &busy = BRWBusyController::sharedController();
    QDialog welcome(delegate.mainWindowController());
    welcome.resize(300, 200);
    const struct {
        const char *what;
        QWidget *over; // the window in front as the task starts
    } cases[] = {
        { "over the main window", delegate.mainWindowController() },
        { "over another window in front", &welcome },
        { "over the main window again, once it was stopped", delegate.mainWindowController() },
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(activate(c.over)) << c.what;
        ASSERT_TRUE(busy.startBusy(QStringLiteral("Importing..."), QString())) << c.what;
        ASSERT_TRUE(activate(busy.busyWindow())) << c.what;
        QWindow *pressedIn = busy.busyWindow()->windowHandle();
        const void *native = pressedIn->handle();
        QSignalSpy triggered(menu.quitAction, &QAction::triggered);
        busy.stopBusy();
        if (pressedIn->handle() == native)
            QTest::keySequence(pressedIn, QKeySequence(Qt::CTRL | Qt::Key_Q));
        EXPECT_EQ(triggered.count(), 1) << c.what;
        welcome.hide();
    }
}

// A logout's SIGTERM, a closed terminal's SIGHUP and Ctrl+C's SIGINT.
TEST(Shortcuts, LogoutHangUpAndCtrlCQuitAsQuitDoes)
{
    for (const int signal : { SIGTERM, SIGHUP, SIGINT }) {
        QEventLoop loop;
        int quits = 0;
        QuitSignals catcher([&] {
            ++quits;
            loop.quit();
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit); // a signal that never arrives fails below
        std::raise(signal);
        loop.exec();
        EXPECT_EQ(quits, 1) << signal;
    }
}

TEST(Shortcuts, NewRecipeAndFindStandInTheMenuBarAndAnswerOnEveryPageOfTheMainWindow)
{
    openProgramStoreAfresh();
    {
        RecordingStore store;
        ZymoraAppDelegate delegate(store);
        delegate.awakeFromNib();
        BRWMainWindowController *window = delegate.mainWindowController();
        attachSourceList(window);
        const BRWMainMenu &menu = delegate.mainMenu();
        EXPECT_TRUE(menu.fileMenu->actions().contains(menu.newRecipeAction.data()));
        EXPECT_TRUE(menu.editMenu->actions().contains(menu.findAction.data()));
        const auto browser = [window]() -> BRWGroupMasterViewController * {
            auto *split = qobject_cast<BRWSplitViewDetailView *>(window->currentDetailViewController());
            return split ? qobject_cast<BRWGroupMasterViewController *>(split->leftViewController())
                         : nullptr;
        };
        const auto show = [](const char *identifier) {
            NotificationCenter::defaultCenter().post(BRWNotificationNames::BRWShowSourceListItemNotification,
                nullptr, Value::dictionary({ { "identifier", Value(QString::fromLatin1(identifier)) } }));
        };
        ASSERT_TRUE(activate(window));
        const size_t before = BRWRecipes::sharedInstance().summariesForAllRecipes().size();
        // A library list keeps Ctrl+N for a new item of its own; New Recipe is in the menu.
        show("ingredients*hops");
        ASSERT_EQ(browser(), nullptr);
        EXPECT_TRUE(menu.newRecipeAction->shortcut().isEmpty());
        menu.newRecipeAction->trigger();
        ASSERT_NE(browser(), nullptr) << "New Recipe shows the recipes";
        EXPECT_EQ(BRWRecipes::sharedInstance().summariesForAllRecipes().size(), before + 1)
            << "New Recipe makes a recipe";
        EXPECT_EQ(browser()->selectedRowsInOrder().size(), 1);
        // Every batch: the key makes a recipe among every recipe.
        show("allBatches");
        ASSERT_NE(browser(), nullptr);
        EXPECT_EQ(menu.newRecipeAction->shortcut(), QKeySequence(QKeySequence::New));
        QTest::keySequence(window, QKeySequence::New);
        ASSERT_NE(browser(), nullptr);
        EXPECT_EQ(browser()->groupUUID(), QString());
        EXPECT_EQ(BRWRecipes::sharedInstance().summariesForAllRecipes().size(), before + 2);
        // A search that lists nothing: the recipe New makes is shown all the same.
        browser()->searchField()->setText(QStringLiteral("no such recipe"));
        browser()->searchTextChanged(false);
        // The rows change once the search index is in, which is read aside.
        ASSERT_TRUE(TestSupport::waitFor([&browser] { return !browser()->isSearching(); }));
        ASSERT_EQ(browser()->displayItems().size(), 0U);
        QTest::keySequence(window, QKeySequence::New);
        EXPECT_EQ(browser()->searchField()->text(), QString());
        EXPECT_EQ(browser()->displayItems().size(), before + 3);
        EXPECT_EQ(browser()->selectedRowsInOrder().size(), 1);
        browser()->outlineView()->setFocus();
        QTest::keySequence(window, QKeySequence::Find);
        EXPECT_TRUE(browser()->searchField()->hasFocus()) << "Find goes to the search field";
        show("ingredients*hops");
        ASSERT_EQ(browser(), nullptr);
        QTest::keySequence(window, QKeySequence::Find);
        ASSERT_NE(browser(), nullptr) << "Find shows the recipes";
        EXPECT_TRUE(browser()->searchField()->hasFocus());
    }
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    BRWCoreDataModel::sharedInstance().resetForTesting();
}

} // namespace
