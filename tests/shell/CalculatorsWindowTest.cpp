// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/CalculatorTestSupport.h"

#include "kit/BRWNotificationNames.h"
#include "platform/NotificationCenter.h"
#include "shell/RecordingStore.h"
#include "shell/ZymoraAppDelegate.h"
#include "support/TestSupport.h"
#include "tools/BRWMashPaneController.h"
#include "tools/BRWSGPaneController.h"
#include "tools/BRWUnitsPaneController.h"

#include <QAction>
#include <QPushButton>
#include <QToolBar>

using CalculatorsWindow = CalculatorWindowTest;

// The fixture supplies `window`, so each test begins with one nobody has navigated yet. View 0 is
// the start page and the other 11 of the 12 views are the calculators. The readings at the end are
// the panes' reset values: not all are zero, as the units pane rests at a gravity of 1.0.
TEST_F(CalculatorsWindow, OpensOnTheStartPageWithEveryPaneReset)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Select a Calculator"));
    EXPECT_EQ(window->displayController()->currentViewIndex(), 0);
    EXPECT_EQ(window->centralWidget(), window->buttonsView);
    EXPECT_EQ(window->displayController()->views().size(), 12);
    EXPECT_EQ(window->unitsPaneController->sg(), 1.0f);
    EXPECT_EQ(window->SGPaneController->temperature(), 15.0);
    EXPECT_EQ(window->SGPaneController->correctionTemperature(), 20.0);
}

// The start page stays out of the cycle: Back and Forward do nothing on it, and the calculators
// wrap among themselves between 1 and 11.
TEST_F(CalculatorsWindow, BackAndForwardCycleThroughTheCalculatorsOnly)
{
    BRWSysPrefsStylePaneController *pages = window->displayController();
    struct Step {
        qint64 from;
        void (BRWSysPrefsStylePaneController::*action)();
        qint64 to;
    };
    // Each row first selects its own `from`, so rows don't depend on one another. From 1, Back
    // gives 11 rather than 0, and from 11, Forward gives 1.
    const Step steps[] = {
        { 0, &BRWSysPrefsStylePaneController::toolbarGoBack, 0 },
        { 0, &BRWSysPrefsStylePaneController::toolbarGoForward, 0 },
        { 1, &BRWSysPrefsStylePaneController::toolbarGoBack, 11 },
        { 11, &BRWSysPrefsStylePaneController::toolbarGoForward, 1 },
        { 5, &BRWSysPrefsStylePaneController::toolbarGoForward, 6 },
        { 5, &BRWSysPrefsStylePaneController::toolbarGoBack, 4 },
        { 7, &BRWSysPrefsStylePaneController::toolbarShowAll, 0 },
    };
    for (const Step &step : steps) {
        pages->selectViewAtIndex(static_cast<quint64>(step.from));
        (pages->*step.action)();
        EXPECT_EQ(pages->currentViewIndex(), step.to) << step.from;
        EXPECT_EQ(window->windowTitle(), pages->views().at(step.to).title());
    }
}

// The 500 typed into the units pane serves as a probe: a page change would reset it to 0, so
// finding it intact shows that the request was ignored altogether, not just that the title stayed.
TEST_F(CalculatorsWindow, EveryPageChangeResetsThePanesButAnUnknownTitleChangesNothing)
{
    window->showUnitsCalculator();
    window->unitsPaneController->setG(500);
    window->displayController()->selectViewWithTitle(QStringLiteral("No Such Calculator"));
    EXPECT_EQ(window->unitsPaneController->g(), 500.0f);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Units"));
    // With 12 views the last valid index is 11, so 99 must be ignored just like an unknown title.
    window->displayController()->selectViewAtIndex(99);
    EXPECT_EQ(window->unitsPaneController->g(), 500.0f);

    // Show All on the start page selects it again, resetting the panes once more.
    window->displayController()->toolbarShowAll();
    // The window is already on the start page here, so the index can't change. The 500 must still
    // go back to 0, which shows that the reset follows the selection itself and not a change of
    // index.
    window->unitsPaneController->setG(500);
    window->displayController()->toolbarShowAll();
    EXPECT_EQ(window->unitsPaneController->g(), 0.0f);
}

TEST_F(CalculatorsWindow, ClosingReturnsToTheStartPageWithThePanesReset)
{
    // A window that was never shown is not visible either, so it is shown first to give the
    // visibility check after closing a meaning.
    window->show();
    window->showMashCalcsCalculator();
    window->mashPaneController->setA(3000);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->displayController()->currentViewIndex(), 0);
    EXPECT_EQ(window->mashPaneController->a(), 0.0f);
}

// The start page's buttons are found by object name, which here equals the title of the calculator
// they open. Renaming a button object breaks this look-up.
TEST_F(CalculatorsWindow, StartPageButtonsOpenTheirCalculators)
{
    auto *button = window->buttonsView->findChild<QPushButton *>(QStringLiteral("Pitching Rates"));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Pitching Rates"));
    EXPECT_EQ(window->centralWidget(), window->pitchingRatesView);
}

TEST_F(CalculatorsWindow, ToolbarHoldsTheThreeItemsAndBareItemsForUnknownIdentifiers)
{
    QToolBar *toolbar = window->displayController()->toolbar();
    EXPECT_EQ(toolbar->objectName(), QStringLiteral("sysPrefsToolbar"));
    QStringList identifiers;
    // Actions without an object name are skipped, so only named items are compared, and in toolbar
    // order.
    for (QAction *action : toolbar->actions())
        if (!action->objectName().isEmpty())
            identifiers << action->objectName();
    EXPECT_EQ(identifiers,
        (QStringList { QStringLiteral("Show All"), QStringLiteral("Back"), QStringLiteral("Forward") }));
    // An identifier the toolbar doesn't know still yields an action, not null. It carries the
    // identifier as its object name but has neither text nor icon.
    QAction *bare = window->displayController()->toolbarItemForItemIdentifier(QStringLiteral("Other"));
    EXPECT_EQ(bare->objectName(), QStringLiteral("Other"));
    EXPECT_TRUE(bare->text().isEmpty());
    EXPECT_TRUE(bare->icon().isNull());
}

TEST_F(CalculatorsWindow, ThePageSizeIsTakenAndTheTopEdgeStays)
{
    window->show();
    // Height of the window beyond its page. It is measured once, on the start page, and must hold
    // for each page tried below.
    const int chrome = window->geometry().height() - window->centralWidget()->height();
    for (QWidget *page : { window->mashCalcsView, window->SGView, window->unitsView }) {
        const int top = window->geometry().top();
        // The size is read before the page is selected, because a main window's layout may resize
        // its central widget once the page is installed.
        const QSize pageSize = page->size();
        window->displayController()->selectViewAtIndex(static_cast<quint64>(page == window->mashCalcsView ? 2
                : page == window->SGView                                                                  ? 7
                                         : 1));
        // The three conditions must hold together, and are waited for because a resize may take
        // effect only after events are processed.
        EXPECT_TRUE(TestSupport::waitFor([&] {
            return window->geometry().top() == top && window->geometry().width() == pageSize.width()
                && window->geometry().height() == pageSize.height() + chrome;
        })) << window->windowTitle().toStdString();
    }
}

TEST(CalculatorsCalibration, TheCorrectionPaneStoresTheCalibrationTemperatureAtOnce)
{
    // The reset comes before the registration, so the 20.0 read below can only be the registered
    // default and not a value left by another test.
    UserDefaults::standard().resetForTesting();
    BRWDefaultsCatalogue::registerApplicationDefaults();
    BRWSGPaneController pane;
    // Making the pane reads the setting but neither writes it nor recalculates.
    EXPECT_FALSE(UserDefaults::standard().hasStoredValue(QStringLiteral("HydrometerCalibrationTemp")));
    EXPECT_EQ(pane.correctionTemperature(), 20.0);
    EXPECT_EQ(pane.correctedSG(), 0.0);
    pane.setCorrectionTemperature(15.56);
    EXPECT_TRUE(UserDefaults::standard().hasStoredValue(QStringLiteral("HydrometerCalibrationTemp")));
    EXPECT_EQ(UserDefaults::standard().floatValue(QStringLiteral("HydrometerCalibrationTemp")), 15.56f);
    // A new pane (and every reset) starts from what the setting holds.
    BRWSGPaneController next;
    // The setting is read as a float. Neighbouring floats near 15.56 lie about 1e-6 apart, so a
    // tolerance of 1e-5 absorbs the rounding that an exact comparison with a double would trip
    // over.
    EXPECT_NEAR(next.correctionTemperature(), 15.56, 1e-5);
}

TEST(CalculatorsWindowLifetime, TheApplicationMakesTheWindowOnceForTheRun)
{
    UserDefaults::standard().resetForTesting();
    BRWDefaultsCatalogue::registerApplicationDefaults();
    RecordingStore store;
    ZymoraAppDelegate delegate(store);
    int made = 0;
    QPointer<QWidget> madeWindow;
    ZymoraAppDelegate::WindowMakers makers;
    makers.calculators = [&]() -> QWidget * {
        ++made;
        madeWindow = new BRWNewCalculatorController;
        return madeWindow;
    };
    delegate.setWindowMakers(makers);
    for (int i = 0; i < 3; ++i) {
        // Only the first post may call the maker. The later ones find a window that was closed in
        // between, and must use it again.
        NotificationCenter::defaultCenter().post(
            BRWNotificationNames::BRWDoOpenCalculatorsNotification, nullptr);
        if (madeWindow)
            madeWindow->close();
    }
    EXPECT_EQ(made, 1);
    // A QPointer becomes null when its object is deleted, so this shows that closing the window
    // did not destroy it. It has no parent, and the test deletes it.
    ASSERT_TRUE(madeWindow);
    delete madeWindow.data();
}
