// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingStore.h"

#include "formats/BRWFileImportExportManager.h"
#include "kit/BRWDefaultsCatalogue.h"
#include "kit/Workspace.h"
#include "platform/AlertService.h"
#include "platform/OperationQueue.h"
#include "platform/UserDefaults.h"
#include "shell/ImportHandOver.h"
#include "shell/ImportPanel.h"
#include "shell/ZymoraAppDelegate.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace
{

// Drives the application delegate through launch, menu use and quit against a recording store,
// then checks the store's call list, the recorded alerts, the defaults and the menu actions. Each
// test declares its store before its delegate, so the delegate is destroyed while the store still
// exists. Defaults, alerts, the main operation queue and the static hooks are shared by the whole
// process. The fixture resets only the first two, so a test that installs a hook capturing its own
// locals clears it at the end.
class StartupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The reset runs before the test body because the delegate's constructor may already read
        // defaults. A style choice stored by one test would otherwise decide the result of
        // another.
        UserDefaults::standard().resetForTesting();
        AlertService::clearRecorded();
    }
    void TearDown() override { AlertService::clearRecorded(); }
};

// Runs the launch as the program does: constructor, main window, launch finished.
void launch(ZymoraAppDelegate &delegate)
{
    // The first activation is not part of this helper, so a caller can check the state before it
    // and then call applicationDidBecomeActive itself.
    delegate.awakeFromNib();
    delegate.applicationDidFinishLaunching();
}

TEST_F(StartupTest, StorageModeObserversAndDefaultsComeBeforeTheStoreOpens)
{
    // Stored before the delegate exists, so the last check of this test proves that starting up
    // removes the value.
    UserDefaults::standard().set(BRWDefaultsCatalogue::LayoutDebuggingKey, Value(true));
    RecordingStore store(/*createdOnOpen=*/true);
    {
        ZymoraAppDelegate delegate(store);
        // The constructor alone sets the storage mode. Nothing is opened until launch runs.
        EXPECT_EQ(store.calls, QStringList { QStringLiteral("setDataStorage 1") });
        launch(delegate);
        // The first-run notification posted while opening reached the delegate's observer.
        EXPECT_EQ(store.calls,
            (QStringList { QStringLiteral("setDataStorage 1"), QStringLiteral("open"),
                QStringLiteral("installInitialState"), QStringLiteral("tidy pictures"),
                QStringLiteral("checkVersions") }));
    }
    // The keys are looked up in the list the store took when it opened, not in the defaults as
    // they stand now, so a key registered too late fails here.
    for (const QString &key : BRWDefaultsCatalogue::registeredKeys())
        EXPECT_TRUE(store.registeredKeysAtOpen.contains(key)) << key.toStdString();
    EXPECT_EQ(UserDefaults::standard().integer(BRWDefaultsCatalogue::PreferredStyleGuidelines), 1);
    EXPECT_FALSE(UserDefaults::standard().hasStoredValue(BRWDefaultsCatalogue::LayoutDebuggingKey));
}

TEST_F(StartupTest, StoredStyleGuidelinesChoiceIsKept)
{
    // Zero is the telling value: with nothing stored the previous test reads 1, so a start that
    // overwrote the brewer's choice would show up as 1.
    UserDefaults::standard().set(BRWDefaultsCatalogue::PreferredStyleGuidelines, Value(0));
    RecordingStore store;
    ZymoraAppDelegate delegate(store);
    EXPECT_EQ(UserDefaults::standard().integer(BRWDefaultsCatalogue::PreferredStyleGuidelines), 0);
}

TEST_F(StartupTest, FirstRunWindowAppearsAtTheFirstActivationOfTheLaunchThatCreatedTheStore)
{
    // The last row is a store that already existed with an offer still pending: the maker is
    // called once and the window shows at activation. In the second row the maker is also called
    // once but gives null, so nothing counts as offered.
    struct Case {
        bool created;
        bool makerGivesWindow;
        bool shown;
        bool pending = false; // an earlier launch made the store and its offer was never answered
    };
    // A maker that gives no window offers nothing: "offered" means a window is on screen.
    for (const Case &c : { Case { true, true, true }, Case { true, false, false },
             Case { false, true, false }, Case { false, true, true, true } }) {
        // SetUp runs once for the whole loop. An offer left pending by the two rows that create a
        // store would make the third row, which expects no window, show one.
        UserDefaults::standard().resetForTesting();
        if (c.pending)
            UserDefaults::standard().set(BRWDefaultsCatalogue::FirstRunOfferPending, Value(true));
        RecordingStore store(c.created);
        ZymoraAppDelegate delegate(store);
        int made = 0;
        // Turns null by itself if the widget is deleted, so the checks below hold whoever destroys
        // the window.
        QPointer<QWidget> window;
        ZymoraAppDelegate::WindowMakers makers;
        makers.firstRunImport = [&]() -> QWidget * {
            // Counted before the choice of giving a window, which keeps "the maker was asked"
            // apart from "a window was shown".
            ++made;
            if (c.makerGivesWindow)
                window = new QWidget;
            return window;
        };
        // The makers must be in place before launch, because the first-run maker is called during
        // it and not at the activation.
        delegate.setWindowMakers(makers);
        launch(delegate);
        EXPECT_EQ(delegate.storeCreatedThisLaunch(), c.created);
        // The condition groups as (created or pending), then 1 or 0. The window is thus built once
        // during launch and stays hidden until the activation.
        EXPECT_EQ(made, c.created || c.pending ? 1 : 0);
        EXPECT_FALSE(delegate.firstRunImportOffered()) << "not before the activation";
        EXPECT_FALSE(window && window->isVisible()) << "not before the activation";
        delegate.applicationDidBecomeActive();
        EXPECT_EQ(delegate.firstRunImportOffered(), c.shown);
        EXPECT_EQ(window && window->isVisible(), c.shown);
        EXPECT_FALSE(delegate.isLaunched());
        // A later activation of the same run shows nothing again.
        if (window)
            window->hide();
        // The window was hidden just before, otherwise the one left on screen by the first
        // activation would pass for a second showing.
        delegate.applicationDidBecomeActive();
        EXPECT_FALSE(window && window->isVisible());
    }
}

TEST_F(StartupTest, WindowItemsAreDisabledUntilTheirWindowExists)
{
    RecordingStore store;
    ZymoraAppDelegate delegate(store);
    delegate.awakeFromNib();
    const BRWMainMenu &menu = delegate.mainMenu();
    for (QAction *item :
        { menu.preferencesAction.data(), menu.calculatorsAction.data(), menu.syncAction.data() })
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    // Without a window maker the source list's Sync row says so rather than doing nothing.
    AlertService::clearRecorded();
    delegate.showSyncWindow();
    // An assertion that stops the test, because first() on the next line needs a list that is not
    // empty.
    ASSERT_EQ(AlertService::recorded().size(), 1);
    EXPECT_EQ(AlertService::recorded().first().title, QStringLiteral("Sync Is Not Available"));
    ZymoraAppDelegate::WindowMakers makers;
    makers.preferences = [] { return new QWidget; };
    makers.calculators = [] { return new QWidget; };
    makers.sync = [] { return new QWidget; };
    // The menu already exists and validateMenuItems is not called afterwards, so setting the
    // makers must itself enable the three items.
    delegate.setWindowMakers(makers);
    for (QAction *item :
        { menu.preferencesAction.data(), menu.calculatorsAction.data(), menu.syncAction.data() })
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
}

TEST_F(StartupTest, FileImportOpensThePanelAndImportsTheChosenFiles)
{
    RecordingStore store;
    ZymoraAppDelegate delegate(store);
    delegate.awakeFromNib();
    QList<QUrl> handed;
    // Takes the place of the import, so the paths below need not exist on disk.
    ImportHandOver::setHandler([&handed](const QList<QUrl> &urls) { handed = urls; });
    QStringList chosen;
    // Captures the list by reference: the first trigger gets an empty choice, which counts as a
    // cancel, and the second gets the two paths assigned in between.
    ImportPanel::setChooser([&chosen](QWidget *) { return chosen; });
    QAction *item = delegate.mainMenu().importAction;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    item->trigger(); // cancelled
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_EQ(delegate.filesToImport(), 0);
    chosen = { QStringLiteral("/tmp/a.xml"), QStringLiteral("/tmp/b.zmr") };
    item->trigger();
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(handed[0].toLocalFile(), QStringLiteral("/tmp/a.xml"));
    // The handler only keeps the addresses, so this 2 counts files handed over, not imports
    // completed.
    EXPECT_EQ(delegate.filesToImport(), 2);
    // Both hooks are static and refer to locals of this test. Left installed, a later import in
    // the same process would use variables that no longer exist.
    ImportPanel::setChooser({});
    ImportHandOver::setHandler({});
}

TEST_F(StartupTest, QuitStopsSyncBeforeSaving)
{
    RecordingStore store;
    ZymoraAppDelegate delegate(store);
    // Writes into the store's own call list, which puts the sync stop and the save in one sequence
    // whose order can be compared.
    delegate.setSyncStopper([&store] { store.calls << QStringLiteral("stop sync"); });
    delegate.applicationWillTerminate();
    // Skips the first entry, the "setDataStorage 1" written by the constructor. No launch took
    // place, so there is no "open" to skip.
    EXPECT_EQ(
        store.calls.mid(1), (QStringList { QStringLiteral("stop sync"), QStringLiteral("save and close") }));
}

// A file still waiting when Quit came (which cancels every operation) is named as not imported:
// in an alert after Quit from the menu, in the log only after a signal, which asks nothing.
TEST_F(StartupTest, TheFilesAQuitLeftUnimportedAreNamedInAnAlertUnlessASignalQuit)
{
    for (const bool bySignal : { false, true }) {
        SCOPED_TRACE(bySignal ? "signal" : "menu");
        AlertService::clearRecorded();
        RecordingStore store;
        ZymoraAppDelegate delegate(store);
        BRWFileImportExportManager::sharedInstance().importFilesAtURLS(
            { QUrl::fromLocalFile(QStringLiteral("/tmp/Waiting.xml")) });
        // The only difference between the two turns. It must come before applicationWillTerminate,
        // which decides whether to show the alert.
        if (bySignal)
            delegate.quitBySignal();
        // Cancelled before the delegate is told to terminate, so the file's name has to outlast
        // the cancelling of its import.
        OperationQueue::mainQueue().cancelAllOperations();
        delegate.applicationWillTerminate();
        if (bySignal) {
            EXPECT_TRUE(AlertService::recorded().isEmpty());
        } else {
            ASSERT_EQ(AlertService::recorded().size(), 1);
            EXPECT_EQ(AlertService::recorded().first().title, QStringLiteral("Some Files Were Not Imported"));
            EXPECT_TRUE(
                AlertService::recorded().first().message.endsWith(QStringLiteral("\n\n/tmp/Waiting.xml")));
        }
        // The queue is shared, so it is drained while this turn's delegate and store still exist,
        // and nothing is carried into the next turn.
        OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
    }
}

TEST_F(StartupTest, FailedSaveShowsTheCriticalAlertWithTheSupportContact)
{
    RecordingStore store;
    ZymoraAppDelegate delegate(store);
    // Posts the notification directly instead of making a save fail. There was no launch, so the
    // delegate must be listening from its constructor on.
    NotificationCenter::defaultCenter().post(ProgramStore::DidSaveFailedNotification, &store);
    ASSERT_EQ(AlertService::recorded().size(), 1);
    const AlertService::Alert alert = AlertService::recorded().first();
    EXPECT_EQ(alert.title, QStringLiteral("Failed to Save"));
    EXPECT_EQ(alert.message,
        QStringLiteral("An error occured while saving. \n\nWhen you quit the app, you will lose "
                       "any changes you make from now on.\n\nIf this happens again contact "
                       "support@marrowdale.com"));
    EXPECT_EQ(alert.buttons, QStringList { QStringLiteral("OK") });
    EXPECT_EQ(alert.style, AlertService::Style::Critical);
}

// A full disk or a folder that cannot be written: the alert carries the system's own words.
TEST_F(StartupTest, FailedSaveNamesTheCauseTheSystemGave)
{
    RecordingStore store;
    // Set before the post, because the notification is given only its name and the store. The
    // cause has to be fetched from the store.
    store.saveFailure
        = QStringLiteral("Inserting BRWRecipeEntity #7: database or disk is full (No space left on device)");
    ZymoraAppDelegate delegate(store);
    NotificationCenter::defaultCenter().post(ProgramStore::DidSaveFailedNotification, &store);
    ASSERT_EQ(AlertService::recorded().size(), 1);
    EXPECT_EQ(AlertService::recorded().first().title, QStringLiteral("Failed to Save"));
    // Matching from the contact line on shows that the cause is added after the usual text, behind
    // a blank line, and does not replace it.
    EXPECT_TRUE(AlertService::recorded().first().message.endsWith(QStringLiteral(
        "support@marrowdale.com\n\nThe system said: Inserting BRWRecipeEntity #7: database or disk is full "
        "(No space left on device)")))
        << AlertService::recorded().first().message.toStdString();
}

// A data folder refused at start: its own title for each cause, the cause as given, and the files
// this program was asked to open named as not imported.
TEST_F(StartupTest, RefusedDataFolderSaysWhyAndNamesTheFilesNotImported)
{
    const struct {
        bool inUse;
        const char *title;
    } cases[] = {
        { true, "Zymora Is Already Using This Data Folder" },
        { false, "The Data Folder Cannot Be Written" },
    };
    // Both rows give the same refusal text, so only the in-use flag can account for the different
    // titles.
    for (const auto &c : cases) {
        AlertService::clearRecorded();
        RecordingStore store;
        store.reserveRefusal = QStringLiteral("The folder /data cannot be written (Permission denied).");
        store.reserveInUse = c.inUse;
        ZymoraAppDelegate delegate(store);
        // The refusal returns false and raises its alert at once. The message is the cause, a
        // blank line, a heading and then the path.
        EXPECT_FALSE(delegate.reserveStoreFolder({ QStringLiteral("/home/brewer/ipa.zm2") }));
        ASSERT_EQ(AlertService::recorded().size(), 1);
        EXPECT_EQ(AlertService::recorded().first().title, QString::fromLatin1(c.title));
        EXPECT_EQ(AlertService::recorded().first().message,
            QStringLiteral(
                "The folder /data cannot be written (Permission denied).\n\nThese files were not imported:\n"
                "/home/brewer/ipa.zm2"));
    }
}

TEST_F(StartupTest, CheckForUpdatesIsTheThirdItemOfTheApplicationMenu)
{
    RecordingStore store;
    ZymoraAppDelegate delegate(store);
    launch(delegate);
    const QList<QAction *> items = delegate.mainMenu().applicationMenu->actions();
    // Separators count as actions, so the third item is index 2, and the list must hold at least
    // three for the reads below.
    ASSERT_GE(items.size(), 3);
    EXPECT_TRUE(items.at(1)->isSeparator());
    EXPECT_EQ(items.at(2)->text(), QStringLiteral("Check for Updates"));
}

TEST_F(StartupTest, UndoAndRedoActOnTheStoreUndoManagerAndCarryItsActionNames)
{
    RecordingStore store;
    ZymoraAppDelegate delegate(store);
    delegate.awakeFromNib();
    int value = 0;
    store.undo.beginUndoGrouping();
    value = 1;
    std::function<void()> undoChange;
    std::function<void()> redoChange;
    // Each change registers its opposite when it runs. Undoing takes value from 1 to 0 and
    // registers the redo, which would take it back to 1. Both functions are declared first because
    // each refers to the other.
    undoChange = [&] {
        value = 0;
        store.undo.registerUndo(redoChange);
    };
    redoChange = [&] {
        value = 1;
        store.undo.registerUndo(undoChange);
    };
    store.undo.registerUndo(undoChange);
    // Named while the group is still open, so the name belongs to this group and appears in the
    // menu texts.
    store.undo.setActionName(QStringLiteral("Update Recipe"));
    store.undo.endUndoGrouping();
    delegate.validateMenuItems();
    EXPECT_TRUE(delegate.mainMenu().undoAction->isEnabled());
    EXPECT_EQ(delegate.mainMenu().undoAction->text(), QStringLiteral("Undo Update Recipe"));
    delegate.mainMenu().undoAction->trigger();
    EXPECT_EQ(value, 0);
    // validateMenuItems is not called again after the trigger, so undoing must itself refresh both
    // items.
    EXPECT_FALSE(delegate.mainMenu().undoAction->isEnabled());
    EXPECT_EQ(delegate.mainMenu().redoAction->text(), QStringLiteral("Redo Update Recipe"));
}

} // namespace

namespace
{

TEST_F(StartupTest, HelpReleaseNotesFeedbackAndAcknowledgementsOpenTheirAddresses)
{
    QList<QUrl> opened;
    // Records the address and reports success, so no browser or mail program starts.
    Workspace::setOpener([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    RecordingStore store;
    ZymoraAppDelegate delegate(store);
    delegate.awakeFromNib();
    const BRWMainMenu &menu = delegate.mainMenu();
    struct Case {
        QAction *item;
        QString address;
    };
    const Case cases[] = {
        { menu.helpAction, QStringLiteral("https://zymora.marrowdale.com/manual.shtml") },
        { menu.releaseNotesAction, QStringLiteral("https://zymora.marrowdale.com/releaseNotes.shtml") },
        { menu.feedbackAction,
            QStringLiteral("mailto:feedback@marrowdale.com?subject=Zymora%20%28Desktop%29-" ZYMORA_VERSION
                           "%20Feedback&body=") },
    };
    for (const Case &c : cases) {
        c.item->trigger();
        ASSERT_FALSE(opened.isEmpty());
        // Taking the entry out leaves the list empty for the next turn and for the single-entry
        // check after the loop. The fully encoded form keeps escapes such as %20, which a display
        // form could decode.
        EXPECT_EQ(opened.takeLast().toString(QUrl::FullyEncoded), c.address);
    }
    menu.acknowledgementsAction->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().isLocalFile());
    EXPECT_TRUE(opened.first().toLocalFile().endsWith(QStringLiteral("/Acknowledgements.html")));
    // The opener refers to the local list, so it must not outlive this test.
    Workspace::setOpener({});
}

} // namespace
