// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ZymoraAppDelegate.h"

#include "kit/BRWAppSettings.h"
#include "kit/BRWBusyController.h"
#include "kit/BRWDefaultsCatalogue.h"
#include "kit/BRWDetailViewController.h"
#include "kit/BRWNotificationNames.h"
#include "kit/BRWPageRoles.h"
#include "kit/FileDrop.h"
#include "kit/ProgramStore.h"
#include "kit/ProgramStrings.h"
#include "kit/WindowAdditions.h"
#include "kit/WindowFrames.h"
#include "kit/Workspace.h"
#include "platform/AlertService.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/OperationQueue.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "shell/BRWCrashReporter.h"
#include "shell/BRWGroupMasterViewController.h"
#include "shell/BRWImportRecipeStoreWindowController.h"
#include "shell/BRWMailer.h"
#include "shell/BRWMainWindowController.h"
#include "shell/BRWMasterViewController.h"
#include "shell/BRWNoRecipeViewController.h"
#include "shell/BRWSoftwareUpdater.h"
#include "shell/BRWSplitViewDetailView.h"
#include "shell/ImportHandOver.h"
#include "shell/ImportPanel.h"
#include "shell/ImportRun.h"
#include "shell/ProgramEnd.h"
#include "shell/QuitFromModalDialogs.h"

#include <QAction>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProgressBar>
#include <QUrl>

#include <algorithm>

using namespace BRWNotificationNames;

namespace
{

BRWPrintable *printable(BRWViewController *controller)
{
    return controller ? dynamic_cast<BRWPrintable *>(controller) : nullptr;
}

BRWContentHolder *holder(BRWViewController *controller)
{
    return controller ? dynamic_cast<BRWContentHolder *>(controller) : nullptr;
}

ZymoraAppDelegate *g_sharedDelegate = nullptr;

} // namespace

ZymoraAppDelegate *ZymoraAppDelegate::sharedDelegate()
{
    return g_sharedDelegate;
}

void ZymoraAppDelegate::setWindowMakers(WindowMakers makers)
{
    m_makers = std::move(makers);
    validateMenuItems();
}

ZymoraAppDelegate::ZymoraAppDelegate(ProgramStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    g_sharedDelegate = this;
    // Nothing may open the store before its mode is set.
    m_store.setDataStorage(1);
    UserDefaults &defaults = UserDefaults::standard();
    defaults.remove(BRWDefaultsCatalogue::LayoutDebuggingKey);
    // The store posts its first-run notification when it first opens, so the observers come first.
    observe(ProgramStore::DidSaveFailedNotification, &ZymoraAppDelegate::coreDataSaveFailed);
    observe(ProgramStore::FirstRunNotification, &ZymoraAppDelegate::persistentStoreCreated);
    observe(BRWImportQueueStatusChangedNotification, &ZymoraAppDelegate::importQueueChanged);
    observe(BRWImportOperationFailedNotification, &ZymoraAppDelegate::importFailed);
    observe(BRWImportOperationSucceededNotification, &ZymoraAppDelegate::importSucceeded);
    observe(BRWImportOperationProgressNotification, &ZymoraAppDelegate::importProgressed);
    observe(BRWDoOpenCalculatorsNotification, &ZymoraAppDelegate::openCalculators);
    observe(BRWDoOpenSyncNotification, &ZymoraAppDelegate::openSync);
    BRWDefaultsCatalogue::registerApplicationDefaults();
    if (defaults.object(BRWDefaultsCatalogue::PreferredStyleGuidelines).isNull()) {
        defaults.set(BRWDefaultsCatalogue::PreferredStyleGuidelines, Value(1));
        defaults.synchronize();
    }
}

ZymoraAppDelegate::~ZymoraAppDelegate()
{
    if (g_sharedDelegate == this)
        g_sharedDelegate = nullptr;
    NotificationCenter::defaultCenter().removeObserver(static_cast<const void *>(this));
    delete m_mainWindowController.data();
    for (QWidget *window : { m_calculatorController.data(), m_preferencesController.data(),
             m_syncController.data(), m_importWindow.data() })
        delete window;
}

void ZymoraAppDelegate::observe(const QString &name, void (ZymoraAppDelegate::*handler)(const Notification &))
{
    NotificationCenter::defaultCenter().addObserver(
        this, name, nullptr, [this, handler](const Notification &n) { (this->*handler)(n); });
}

void ZymoraAppDelegate::awakeFromNib()
{
    auto *window = new BRWMainWindowController(m_store);
    m_mainWindowController = window;
    // Files dropped on the window are imported as files handed over by the system are; once the drop
    // has ended, so that the program the files came from is not held while the import starts.
    connect(new FileDrop(window), &FileDrop::filesDropped, this, &ZymoraAppDelegate::openFiles,
        Qt::QueuedConnection);
    // The source list takes its place now; it reads the recipe library (which opens the store), so
    // it fills itself and composes the first page once the launch has opened the store.
    if (m_makers.sourceList) {
        m_sourceList = m_makers.sourceList(window);
        m_sourceList->setDelegate(window);
        window->setMasterViewController(m_sourceList);
    }
    window->masterViewDidSelectDetailViewController(new BRWNoRecipeViewController(window), Value());
    // The menu bar comes after the window's panes: as it is made the toolkit asks the desktop's
    // bus about the desktop's menus, and the connection to the bus is made aside meanwhile.
    m_menu = BRWMainMenu::build(window, this);
    // Quit stops the files still waiting to be imported at once, before the windows close: none of
    // them starts after Quit was asked for, and they are named when the program ends.
    connect(m_menu.quitAction, &QAction::triggered, this,
        [this] { m_notImportedAtQuit += ImportHandOver::stopWaitingImports(); });
    // The quit keys quit from an alert or any other modal dialog too, answering it as its cancel.
    new QuitFromModalDialogs(m_menu.quitAction, this);
    connect(
        window, &BRWMainWindowController::detailContentChanged, this, &ZymoraAppDelegate::validateMenuItems);
    connect(window, &BRWMainWindowController::detailContentChanged, this, &ZymoraAppDelegate::followPageKeys);
    connect(m_menu.fileMenu, &QMenu::aboutToShow, this, &ZymoraAppDelegate::validateMenuItems);
    connect(m_menu.editMenu, &QMenu::aboutToShow, this, &ZymoraAppDelegate::validateMenuItems);
    for (const QString &name : { ProgramStore::DidSaveNotification, ProgramStore::ReloadNowNotification,
             UndoManager::didUndoNotification, UndoManager::didRedoNotification,
             UndoManager::didCloseGroupNotification })
        NotificationCenter::defaultCenter().addObserver(
            this, name, nullptr, [this](const Notification &) { validateMenuItems(); });
    validateMenuItems();
    window->show();
    window->raise();
    window->activateWindow();
}

void ZymoraAppDelegate::applicationDidFinishLaunching()
{
    BRWCrashReporter &crashReporter = BRWCrashReporter::sharedReporter();
    crashReporter.setUsageMetricsEnabled(false);
    crashReporter.configure(BRWAppSettings::crashReporterIdentifier());
    crashReporter.setReportsFolder(QDir(m_store.storeFolder()).filePath(QStringLiteral("Crash Reports")));
    crashReporter.start();

    if (!m_store.openStore())
        return; // quitting during the store's upgrade
    // A welcome offer whose import never finished is made again.
    if (!m_storeCreated && UserDefaults::standard().boolValue(BRWDefaultsCatalogue::FirstRunOfferPending)) {
        m_offerAgain = true;
        if (m_makers.firstRunImport && !m_importWindow)
            m_importWindow = m_makers.firstRunImport();
    }
    m_store.removeUnreferencedPictureFiles();
    m_store.checkVersionsAndUpdateIfNecessary();
    if (m_sourceList && m_mainWindowController)
        m_sourceList->prepareWithWindowController(m_mainWindowController);

    if (QMenu *menu = m_menu.applicationMenu) {
        QAction *before = menu->actions().value(1);
        QAction *separator = new QAction(menu);
        separator->setSeparator(true);
        auto *check = new QAction(ProgramStrings::text(QStringLiteral("Check for Updates")), menu);
        connect(check, &QAction::triggered, this, &ZymoraAppDelegate::checkForUpdate);
        menu->insertAction(before, separator);
        menu->insertAction(before, check);
        m_menu.checkForUpdatesAction = check;
    }
    BRWSoftwareUpdater::sharedUpdater();
    m_launched = true;
}

void ZymoraAppDelegate::applicationDidBecomeActive()
{
    if (m_launched && (m_storeCreated || m_offerAgain)) {
        if (auto *window = qobject_cast<BRWImportRecipeStoreWindowController *>(m_importWindow.data()))
            window->present();
        else if (m_importWindow)
            WindowAdditions::centreAndShow(m_importWindow);
        // Offered means shown: a window that could not be made or shown offers nothing.
        m_firstRunOffered = m_importWindow && m_importWindow->isVisible();
        if (!m_firstRunOffered)
            qWarning() << "first run: the welcome window could not be shown";
    }
    m_launched = false;
}

void ZymoraAppDelegate::applicationWillTerminate()
{
    // The file being imported is stored whole, or not at all when Quit came while it was read; that
    // file and those still waiting are not imported, and the user is told which (each once, though
    // the Quit item already asked), once the store is safely closed.
    QStringList notImported = m_notImportedAtQuit + ImportHandOver::stopWaitingImports();
    notImported.removeDuplicates();
    if (m_syncStopper)
        m_syncStopper();
    m_ending = true;
    m_storeClosed = m_store.saveAndClose();
    // The windows' places, kept as they closed, are written with the store.
    UserDefaults::standard().synchronize();
    if (!notImported.isEmpty()) {
        QStringList names;
        for (const QString &path : notImported)
            names << QDir::toNativeSeparators(path);
        qWarning().noquote() << "Quit before these files were imported:" << names.join(QStringLiteral(", "));
        if (m_quitBySignal)
            return;
        // The program is ending: a quit key pressed again (as a second press of one that seemed
        // slow) has nothing left to quit, and takes nothing of this report away.
        if (m_menu.quitAction)
            m_menu.quitAction->setEnabled(false);
        AlertService::show(ProgramStrings::text(QStringLiteral("Some Files Were Not Imported")),
            ProgramStrings::text(
                QStringLiteral("Zymora was quit before these files were imported. Everything "
                               "imported until then has been kept; open these files again to "
                               "import them:\n\n%1"))
                .arg(names.join(QLatin1Char('\n'))),
            { ProgramStrings::text(QStringLiteral("OK")) }, AlertService::Style::Warning);
    }
}

bool ZymoraAppDelegate::mayEndWhereItStands()
{
    if (m_importRun.isRunning() || OperationQueue::mainQueue().operationCount() > 0
        || m_store.hasUnsavedChanges() || !ProgramEnd::maySkipTakeDown())
        return false;
    WindowFrames::keepPlacesOnScreen();
    UserDefaults::standard().synchronize();
    return true;
}

bool ZymoraAppDelegate::reserveStoreFolder(const QStringList &files)
{
    QString reason;
    bool inUse = false;
    if (m_store.reserveStoreFolder(&reason, &inUse))
        return true;
    // Files handed to a program that stops here are not imported, and the user is told which.
    if (!files.isEmpty()) {
        QStringList names;
        for (const QString &path : files)
            names << QDir::toNativeSeparators(path);
        reason += ProgramStrings::text(QStringLiteral("\n\nThese files were not imported:\n%1"))
                      .arg(names.join(QLatin1Char('\n')));
    }
    qCritical().noquote() << reason;
    AlertService::show(inUse
            ? ProgramStrings::text(QStringLiteral("Zymora Is Already Using This Data Folder"))
            : ProgramStrings::text(QStringLiteral("The Data Folder Cannot Be Written")),
        reason, { ProgramStrings::text(QStringLiteral("Quit")) }, AlertService::Style::Critical);
    return false;
}

void ZymoraAppDelegate::openFiles(const QStringList &paths)
{
    qInfo().noquote() << "Called openFiles with" << paths.value(0);
    importFiles(paths);
}

void ZymoraAppDelegate::importFiles(const QStringList &paths)
{
    const QList<QUrl> urls = m_importRun.start(paths);
    if (urls.isEmpty())
        return;
    BRWBusyController &busy = BRWBusyController::sharedController();
    busy.startBusy(ProgramStrings::text(QStringLiteral("Importing...")), QString());
    busy.setIndicatorDeterminate(true);
    busy.setProgress(0);
    ImportHandOver::importFilesAtURLs(urls);
}

void ZymoraAppDelegate::importFilesFromPanel()
{
    const QStringList paths = ImportPanel::chooseFiles(m_mainWindowController);
    if (!paths.isEmpty())
        importFiles(paths);
}

void ZymoraAppDelegate::importQueueChanged(const Notification &notification)
{
    if (!m_importRun.isRunning())
        return;
    const int count = notification.userInfo[BRWQueueStatusCountKey].intValue();
    BRWBusyController &busy = BRWBusyController::sharedController();
    busy.setProgress(m_importRun.progressForQueueCount(count));
    if (count > 0)
        return;
    const ImportRun::Report report = m_importRun.finish();
    busy.stopBusy();
    if (report.isEmpty())
        return;
    // The report asks nothing: files handed over while it is open are imported at once.
    AlertService::Alert alert { report.title, report.text, { ProgramStrings::text(QStringLiteral("OK")) },
        AlertService::Style::Warning };
    alert.waitsForAnswer = false;
    AlertService::show(alert);
}

void ZymoraAppDelegate::importFailed(const Notification &notification)
{
    m_importRun.noteFailure(notification.userInfo);
}

void ZymoraAppDelegate::importSucceeded(const Notification &notification)
{
    m_importRun.noteSuccess(notification.userInfo);
}

void ZymoraAppDelegate::importProgressed(const Notification &notification)
{
    if (!m_importRun.isRunning())
        return;
    const ImportRun::RecipeProgress progress = m_importRun.progressWithinFile(notification.userInfo);
    BRWBusyController &busy = BRWBusyController::sharedController();
    busy.setProgress(progress.percent);
    if (QProgressBar *bar = busy.progressIndicator();
        bar && (!m_progressPainted.isValid() || m_progressPainted.elapsed() >= kProgressPaintEveryMs)) {
        bar->repaint();
        m_progressPainted.start();
    }
    busy.setStatusText(progress.picturesDone > 0
            ? ProgramStrings::text(QStringLiteral("Pictures imported: %1 of %2"))
                  .arg(progress.picturesDone)
                  .arg(progress.pictures)
            : ProgramStrings::text(QStringLiteral("Recipes imported: %1")).arg(progress.recipesImported));
}

void ZymoraAppDelegate::coreDataSaveFailed(const Notification &)
{
    // The system's own words (a full disk, a folder that cannot be written) tell the brewer what
    // to mend; the changes stay in memory for the next save.
    const QString cause = m_store.lastSaveFailure();
    const QString title = ProgramStrings::text(QStringLiteral("Failed to Save"));
    const QString message
        = QStringLiteral("An error occured while saving. \n\nWhen you quit the app, you will lose any "
                         "changes you make from now on.\n\nIf this happens again contact ")
        + BRWAppSettings::supportContact()
        + (cause.isEmpty() ? QString() : QStringLiteral("\n\nThe system said: ") + cause);
    const QStringList ok { ProgramStrings::text(QStringLiteral("OK")) };
    // During the run it asks nothing, and the program's work goes on; the quit's own save failing
    // is the last thing the program shows, and is held until read.
    if (m_ending)
        AlertService::show(title, message, ok, AlertService::Style::Critical);
    else
        AlertService::report(title, message, ok, AlertService::Style::Critical);
}

void ZymoraAppDelegate::persistentStoreCreated(const Notification &)
{
    // Noted first, so that the install's writing of the settings holds it too and the one below
    // finds nothing left to write.
    UserDefaults::standard().set(BRWDefaultsCatalogue::FirstRunOfferPending, Value(true));
    m_store.installInitialState();
    m_storeCreated = true;
    UserDefaults::standard().synchronize();
    // SEAM(first run): the first-run import window comes from its own window maker.
    if (m_makers.firstRunImport && !m_importWindow)
        m_importWindow = m_makers.firstRunImport();
}

BRWPrintable *ZymoraAppDelegate::targetForPrint() const
{
    if (!m_mainWindowController)
        return nullptr;
    BRWDetailViewController *detail = m_mainWindowController->currentDetailViewController();
    if (!detail)
        return nullptr;
    if (auto *split = qobject_cast<BRWSplitViewDetailView *>(detail)) {
        if (BRWPrintable *left = printable(split->leftViewController()))
            return left;
        if (BRWPrintable *right = printable(split->rightViewController()))
            return right;
        if (BRWContentHolder *container = holder(split->rightViewController()))
            return printable(container->contentViewController());
        return nullptr;
    }
    if (BRWPrintable *page = printable(detail))
        return page;
    if (BRWContentHolder *container = holder(detail))
        return printable(container->contentViewController());
    return nullptr;
}

void ZymoraAppDelegate::validateMenuItems()
{
    // Windows not built yet leave their items disabled.
    if (m_menu.preferencesAction)
        m_menu.preferencesAction->setEnabled(bool(m_makers.preferences));
    if (m_menu.calculatorsAction)
        m_menu.calculatorsAction->setEnabled(bool(m_makers.calculators));
    if (m_menu.syncAction)
        m_menu.syncAction->setEnabled(bool(m_makers.sync));
    if (m_menu.printAction)
        m_menu.printAction->setEnabled(targetForPrint() != nullptr);
    UndoManager *undo = m_store.undoManager();
    if (m_menu.undoAction) {
        m_menu.undoAction->setEnabled(undo && undo->canUndo());
        const QString name = undo ? undo->undoActionName() : QString();
        m_menu.undoAction->setText(name.isEmpty()
                ? ProgramStrings::text(QStringLiteral("Undo"))
                : ProgramStrings::text(QStringLiteral("Undo %1")).arg(name));
    }
    if (m_menu.redoAction) {
        m_menu.redoAction->setEnabled(undo && undo->canRedo());
        const QString name = undo ? undo->redoActionName() : QString();
        m_menu.redoAction->setText(name.isEmpty()
                ? ProgramStrings::text(QStringLiteral("Redo"))
                : ProgramStrings::text(QStringLiteral("Redo %1")).arg(name));
    }
}

void ZymoraAppDelegate::print()
{
    if (BRWPrintable *target = targetForPrint())
        target->printContents(this);
}

void ZymoraAppDelegate::undo()
{
    if (UndoManager *undo = m_store.undoManager(); undo && undo->canUndo())
        undo->undo();
    validateMenuItems();
}

void ZymoraAppDelegate::redo()
{
    if (UndoManager *undo = m_store.undoManager(); undo && undo->canRedo())
        undo->redo();
    validateMenuItems();
}

void ZymoraAppDelegate::showAbout()
{
    AlertService::report(QStringLiteral("Zymora %1").arg(BRWAppSettings::installedVersion()),
        ProgramStrings::text(QStringLiteral("A brewing program for home brewers: recipes, batches, "
                                            "ingredient libraries and stock.")),
        { ProgramStrings::text(QStringLiteral("OK")) }, AlertService::Style::Informational);
}

void ZymoraAppDelegate::showOwnWindow(QPointer<QWidget> &window, const std::function<QWidget *()> &maker)
{
    if (!window && maker) {
        window = maker();
        m_menu.answerIn(window);
    }
    if (!window || window->isActiveWindow())
        return;
    // A window the brewer has placed before comes back where it was.
    if (WindowFrames::hasPlace(window))
        WindowAdditions::bringToFront(window);
    else
        WindowAdditions::centreAndShow(window);
}

void ZymoraAppDelegate::showPrefWindow()
{
    showOwnWindow(m_preferencesController, m_makers.preferences);
}

void ZymoraAppDelegate::showCalculatorWindow()
{
    showOwnWindow(m_calculatorController, m_makers.calculators);
}

void ZymoraAppDelegate::showSyncWindow()
{
    if (!m_makers.sync) {
        // The source list's Sync row reaches here too; say why nothing opens.
        AlertService::report(ProgramStrings::text(QStringLiteral("Sync Is Not Available")),
            ProgramStrings::text(QStringLiteral("This copy of Zymora was started without its sync window.")),
            { ProgramStrings::text(QStringLiteral("OK")) }, AlertService::Style::Informational);
        return;
    }
    if (QWidget *old = m_syncController) {
        old->close();
        old->deleteLater();
    }
    QWidget *sheet = m_makers.sync();
    m_syncController = sheet;
    if (!sheet)
        return;
    if (m_mainWindowController)
        sheet->setParent(m_mainWindowController, sheet->windowFlags() | Qt::Sheet);
    sheet->setWindowModality(Qt::WindowModal);
    WindowAdditions::centreAndShow(sheet);
}

void ZymoraAppDelegate::followPageKeys()
{
    if (!m_menu.newRecipeAction || !m_mainWindowController)
        return;
    // A page with a New of its own (a library list's Create) keeps the key: two items of one
    // window with one key would both be silent. New Recipe is then chosen from the menu.
    const QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::New);
    bool pageHasNew = false;
    if (BRWDetailViewController *page = m_mainWindowController->currentDetailViewController())
        for (const QAction *action : page->findChildren<QAction *>())
            for (const QKeySequence &key : keys)
                pageHasNew = pageHasNew || action->shortcuts().contains(key);
    m_menu.newRecipeAction->setShortcuts(pageHasNew ? QList<QKeySequence> {} : keys);
}

BRWGroupMasterViewController *ZymoraAppDelegate::recipeBrowser(bool toAddTo)
{
    const auto shown = [this]() -> BRWGroupMasterViewController * {
        auto *split = m_mainWindowController
            ? qobject_cast<BRWSplitViewDetailView *>(m_mainWindowController->currentDetailViewController())
            : nullptr;
        return split ? qobject_cast<BRWGroupMasterViewController *>(split->leftViewController()) : nullptr;
    };
    BRWGroupMasterViewController *browser = shown();
    if (browser && !(toAddTo && browser->groupUUID() == BRWGroupMasterViewController::AllBatchesGroupUUID))
        return browser;
    // Every recipe; the source list shows them at once, unless a sync holds it.
    NotificationCenter::defaultCenter().post(BRWShowSourceListItemNotification, this,
        Value::dictionary({ { "identifier", Value(QStringLiteral("allRecipes")) } }));
    browser = shown();
    return browser && browser->groupUUID().isEmpty() ? browser : nullptr;
}

void ZymoraAppDelegate::newRecipe()
{
    // Asked for in another window (the main window may be closed): the recipe is made where it shows.
    if (m_mainWindowController && !m_mainWindowController->isActiveWindow())
        WindowAdditions::bringToFront(m_mainWindowController);
    if (BRWGroupMasterViewController *browser = recipeBrowser(true))
        browser->addRecipe();
}

void ZymoraAppDelegate::findRecipes()
{
    if (BRWGroupMasterViewController *browser = recipeBrowser(false))
        browser->focusSearchField();
}

void ZymoraAppDelegate::showHelp()
{
    Workspace::openUrl(BRWAppSettings::helpAddress());
}

void ZymoraAppDelegate::showReleaseNotes()
{
    Workspace::openUrl(BRWAppSettings::releaseNotesAddress());
}

void ZymoraAppDelegate::showFeedbackWindow()
{
    BRWMailer::mailAndEditMessage(QStringLiteral("%1 Feedback").arg(BRWAppSettings::productTag()), QString(),
        BRWAppSettings::feedbackAddress());
}

void ZymoraAppDelegate::showAcknowledgements()
{
    const QString path = Bundle::pathForResource(QStringLiteral("Acknowledgements"), QStringLiteral("html"));
    if (!path.isEmpty())
        Workspace::openUrl(QUrl::fromLocalFile(path));
}

void ZymoraAppDelegate::checkForUpdate()
{
    BRWSoftwareUpdater::sharedUpdater().checkForUpdates();
}
