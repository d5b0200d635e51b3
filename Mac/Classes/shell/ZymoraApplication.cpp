// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ZymoraApplication.h"

#include "kit/Charts.h"
#include "kit/ProgramAccessibility.h"
#include "kit/ProgramStore.h"
#include "kit/ProgramStrings.h"
#include "kit/WebViews.h"
#include "kit/WindowAdditions.h"
#include "platform/Bundle.h"
#include "platform/DesktopBus.h"
#include "platform/ExpectedMessages.h"
#include "platform/FreedMemory.h"
#include "platform/OperationQueue.h"
#include "platform/ProgramModules.h"
#include "platform/ReadablePaths.h"
#include "platform/RuntimeFolder.h"
#include "platform/StoreDatabase.h"
#include "platform/WebEngineModule.h"
#include "platform/WebEngineSandbox.h"
#include "shell/AlertDetails.h"
#include "shell/AlertText.h"
#include "shell/BRWImportRecipeStoreWindowController.h"
#include "shell/BRWMainWindowController.h"
#include "shell/BRWMasterViewController.h"
#include "shell/BRWPrefController.h"
#include "shell/FontConfigPreload.h"
#include "shell/ProgramEnd.h"
#include "shell/QuitFromModalDialogs.h"
#include "shell/QuitSignals.h"
#include "shell/ShellIcons.h"
#include "shell/SingleInstance.h"
#include "shell/ZymoraAppDelegate.h"
#include "sync/BRWSyncServer.h"
#include "sync/BRWSyncSlave.h"
#include "tools/BRWNewCalculatorController.h"
#include "tools/BRWSyncWindowController.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace
{

// The start-up times and the resources folder, for the measuring script and the installed-program
// test; quiet unless asked for with QT_LOGGING_RULES=zymora.startup.info=true.
Q_LOGGING_CATEGORY(lcStartup, "zymora.startup", QtWarningMsg)

QStringList fileArguments(int argc, char **argv)
{
    QStringList files;
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-')
            files.append(ReadablePaths::forNativePath(QByteArray(argv[i])));
    return files;
}

QString instanceName()
{
    return SingleInstance::socketPathForDataFolder(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

// The start-up times in the log (zymora.startup), from the start of main(): "shown" at the main
// window's first paint, "settled" at its first paint once the launch has read the store and shown
// the list; the measuring script reads the wall-clock stamps. ZYMORA_EXIT_AFTER_START_MS (for that
// script and the installed-program test only) quits that many milliseconds after the window settled.
void logStartup(const QElapsedTimer &sinceStart, const char *what)
{
    // The processor time the main thread has taken since the process began (loading the libraries
    // included): what a busy machine lengthens the wall-clock time by is told apart from what the
    // program itself spent.
    timespec busy {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &busy);
    const QString line = QStringLiteral(
        "startup: main window %1 at %2 ms since 1970 (%3 ms after start, main thread busy %4 ms)")
                             .arg(QString::fromLatin1(what))
                             .arg(QDateTime::currentMSecsSinceEpoch())
                             .arg(sinceStart.elapsed())
                             .arg(qint64(busy.tv_sec) * 1000 + busy.tv_nsec / 1000000);
    qCInfo(lcStartup).noquote() << line;
}

void quitLaterWhenMeasuring()
{
    bool ok = false;
    const int exitAfter = qEnvironmentVariableIntValue("ZYMORA_EXIT_AFTER_START_MS", &ok);
    // It quits as the Quit item does, and quits even while a window such as the first-run
    // welcome is still on its way in.
    if (ok)
        QTimer::singleShot(exitAfter, qApp, [] {
            QApplication::closeAllWindows();
            QCoreApplication::quit();
        });
}

// Calls back once, after the watched window's first paint.
class FirstPaintWatcher : public QObject
{
public:
    FirstPaintWatcher(QWidget *window, std::function<void()> painted)
        : m_painted(std::move(painted))
    {
        if (window)
            window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_painted) {
            watched->removeEventFilter(this);
            std::exchange(m_painted, nullptr)();
        }
        return false;
    }

private:
    std::function<void()> m_painted;
};

// The alerts showing now that their sender may close (AlertService::dismiss), by id.
std::map<quint64, QPointer<QMessageBox>> &dismissableAlerts()
{
    static std::map<quint64, QPointer<QMessageBox>> boxes;
    return boxes;
}

// Set while the event loop runs: a process that exits then was ended from inside (the web engine
// ends it when it cannot start its helpers), and says so instead of vanishing.
bool g_running = false;

void reportUnexpectedExit()
{
    if (g_running)
        std::fputs("Zymora was ended while running, by the web engine or a library it uses; the lines above "
                   "say why.\n",
            stderr);
}

// The phases of a run, in their order.

// The program's names, and what Qt and the web engine need set before the application object.
void prepareProcess()
{
    QCoreApplication::setOrganizationName(QStringLiteral("marrowdale.com"));
    QCoreApplication::setApplicationName(QStringLiteral("Zymora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZYMORA_VERSION));
    // The web engine makes one OpenGL context for the whole program as the application starts,
    // page or no page, and that context loads the GPU stack (on a machine without a GPU, a
    // software renderer with a compiler of its own): most of the program's memory, and much of
    // its start. The program's pages are static text and tables, so they are composited in
    // software, and no GPU stack is loaded at all. A variable set in the environment wins.
    // Qt and the engine each note that choice on standard error; so does the engine when the
    // sandbox is off, which the program has said itself. Those notes are left out.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) {
        qputenv("QT_XCB_GL_INTEGRATION", "none");
        ExpectedMessages::expect(QStringLiteral(
            "QXcbIntegration: Cannot create platform OpenGL context, neither GLX nor EGL are enabled"));
        ExpectedMessages::expect(QStringLiteral("No suitable graphics backend found"));
    }
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    // The web engine is a module loaded at the first page (WebViews), long after the application
    // object; what the engine needs set before that object is set here.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (!WebEngineSandbox::prepare().isEmpty())
        ExpectedMessages::expect(QStringLiteral("Sandboxing disabled by user."));
    ExpectedMessages::install();
}

// What the desktop learns of the program once the application object exists.
void prepareDesktop()
{
    QGuiApplication::setDesktopFileName(QStringLiteral("Zymora"));
    QApplication::setWindowIcon(ShellIcons::applicationIcon());
    ProgramAccessibility::install();
}

// The run's end when the folders the environment names cannot be reached by name.
int refuseUnreachableFolders(const QStringList &unnamed)
{
    AlertService::installPresenter(&ZymoraApplication::presentAlert, &ZymoraApplication::dismissAlert);
    const QString reason = ProgramStrings::text(
        QStringLiteral("Zymora keeps its data, settings and cache in the folders these variables name, "
                       "and their names are not UTF-8, so it cannot reach them by name:\n\n%1\n\nNothing "
                       "has been changed. Rename the folders, or set the variables to folders whose names "
                       "are UTF-8, then start Zymora again."))
                               .arg(unnamed.join(QLatin1Char('\n')));
    qCritical().noquote() << reason;
    AlertService::show(ProgramStrings::text(QStringLiteral("Zymora Cannot Reach Its Folders")), reason,
        { ProgramStrings::text(QStringLiteral("Quit")) }, AlertService::Style::Critical);
    return 1;
}

// What of the program's own parts is missing, empty when nothing is: without its helper program
// the engine would end the program at the first page; without the program's web modules there
// would be no page, and without its charts module no graph.
QString missingParts()
{
    QString missing = WebEngineSandbox::missingHelperProgram();
    if (const QStringList modules
        = ProgramModules::missing({ QString::fromLatin1(WebEngineModule::ModuleName),
            QString::fromLatin1(WebViews::ModuleName), QString::fromLatin1(Charts::ModuleName) });
        missing.isEmpty() && !modules.isEmpty())
        missing = QStringLiteral("Zymora's modules are not installed: %1.")
                      .arg(modules.join(QStringLiteral(", ")));
    return missing;
}

// The run's end when a part is missing.
int refuseWithoutParts(const QString &missing)
{
    qCritical().noquote() << missing;
    AlertService::show(ProgramStrings::text(QStringLiteral("Zymora Cannot Show Its Pages")), missing,
        { ProgramStrings::text(QStringLiteral("Quit")) }, AlertService::Style::Critical);
    return 1;
}

// The delegate's windows, its sync stopper, and what it answers: files handed over by a later
// start, the quit, the program becoming active.
void connectDelegate(ZymoraAppDelegate &delegate, SingleInstance &instance, QApplication &app)
{
    // Between two queued files the keys and clicks that arrived meanwhile are handled first, so a
    // Quit pressed while one file was read stops the files after it.
    OperationQueue::mainQueue().setBeforeEachStart([] { QCoreApplication::processEvents(); });

    // Every running exchange is aborted, and so rolled back, before the store is saved at quit.
    delegate.setSyncStopper([] {
        BRWSyncServer::abortRunningExchanges();
        BRWSyncSlave::sharedInstance().stop();
    });
    ZymoraAppDelegate::WindowMakers makers;
    makers.calculators = [] { return new BRWNewCalculatorController; };
    makers.preferences = [] { return new BRWPrefController; };
    makers.firstRunImport = [] { return new BRWImportRecipeStoreWindowController; };
    makers.sync = [] { return new BRWSyncWindowController; };
    makers.sourceList = [](BRWMainWindowController *window) { return new BRWMasterViewController(window); };
    delegate.setWindowMakers(makers);
    QObject::connect(
        &instance, &SingleInstance::filesReceived, &delegate, [&delegate](const QStringList &received) {
            if (!received.isEmpty())
                delegate.openFiles(received);
            WindowAdditions::bringToFront(WindowAdditions::mainWindow());
        });
    // From the quit on, neither SQLite nor the program hands anything it frees back: the program
    // ends as soon as the store is closed, and the system takes the memory back whole.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [] {
        if (ProgramEnd::maySkipTakeDown()) {
            StoreDatabase::programEnds();
            FreedMemory::programEnds();
        }
    });
    QObject::connect(
        &app, &QCoreApplication::aboutToQuit, &delegate, &ZymoraAppDelegate::applicationWillTerminate);
    QObject::connect(
        &app, &QGuiApplication::applicationStateChanged, &delegate, [&delegate](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                delegate.applicationDidBecomeActive();
        });
}

// A logout's or a closed terminal's quit.
void quitBySignal(ZymoraAppDelegate &delegate)
{
    delegate.quitBySignal();
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->hide();
    QCoreApplication::quit();
}

// The launch's end, once: the store, the shipped libraries and the files to open.
void finishLaunching(ZymoraAppDelegate &delegate, const QStringList &files, const QElapsedTimer &sinceStart)
{
    logStartup(sinceStart, "shown");
    const QString resources = Bundle::resourcesDirectory();
    qCInfo(lcStartup).noquote() << QStringLiteral("startup: resources in %1").arg(resources);
    delegate.applicationDidFinishLaunching();
    // The list the launch filled is on screen at the window's next paint.
    const auto settled = [&sinceStart] {
        logStartup(sinceStart, "settled");
        quitLaterWhenMeasuring();
        // The first page (at a recipe chosen, or once the files handed over are imported)
        // then finds the engine's files in memory.
        WebEngineModule::readFilesAhead();
    };
    if (QWidget *window = delegate.mainWindowController()) {
        (new FirstPaintWatcher(window, settled))->setParent(qApp);
        window->update();
    } else {
        settled();
    }
    // A desktop without window activation (a bare X server) still gets the first-run offer.
    QTimer::singleShot(0, &delegate, [&delegate] {
        if (delegate.isLaunched())
            delegate.applicationDidBecomeActive();
    });
    if (!files.isEmpty())
        delegate.openFiles(files);
}

} // namespace

void ZymoraApplication::dismissAlert(quint64 id)
{
    const auto found = dismissableAlerts().find(id);
    if (found == dismissableAlerts().end())
        return;
    if (found->second)
        found->second->reject();
    else
        dismissableAlerts().erase(found); // dismissed before it opened
}

int ZymoraApplication::presentAlert(const AlertService::Alert &alert)
{
    const QStringList buttons
        = alert.buttons.isEmpty() ? QStringList { QStringLiteral("OK") } : alert.buttons;
    // Esc and the window's close button answer the alert's cancel button: never a delete.
    const int dismissed = alert.cancelButton >= 0 && alert.cancelButton < buttons.size()
        ? alert.cancelButton
        : int(buttons.size()) - 1;
    // A Quit given as the alert came (an import's report, opened as the last file was stored) is
    // answered rather than blocked by it: the alert is then answered as its cancel, unopened.
    // What it asks about may go by meanwhile.
    if (alert.id != 0)
        dismissableAlerts()[alert.id] = nullptr;
    const auto forget = qScopeGuard([&alert] {
        if (alert.waitsForAnswer)
            dismissableAlerts().erase(alert.id);
    });
    // Outside the run's event loop (a refusal before it starts, the quit's own report once it has
    // ended) the alert is the program's last word. A Quit still on its way then (the last window's
    // closing posts one beside the Quit item's own) has been answered already: handled with the
    // input before the alert, it would end every event loop, the alert's at once, unread.
    if (QThread::currentThread()->loopLevel() == 0)
        QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::Quit);
    if (QuitFromModalDialogs::quitGivenBeforeAlert()
        || (alert.id != 0 && dismissableAlerts().count(alert.id) == 0)) {
        dismissableAlerts().erase(alert.id);
        return dismissed;
    }
    // A report that asks nothing stays open beside the program's work, modal to the main window
    // only and without an event loop of its own: the import queue goes on while it is open.
    auto *box = new QMessageBox(WindowAdditions::mainWindow());
    std::unique_ptr<QMessageBox> owned(alert.waitsForAnswer ? box : nullptr);
    if (alert.id != 0)
        dismissableAlerts()[alert.id] = box;
    switch (alert.style) {
    case AlertService::Style::Informational:
        box->setIcon(QMessageBox::Information);
        break;
    case AlertService::Style::Warning:
        box->setIcon(QMessageBox::Warning);
        break;
    case AlertService::Style::Critical:
        box->setIcon(QMessageBox::Critical);
        break;
    }
    box->setWindowTitle(QStringLiteral("Zymora"));
    box->setText(alert.title);
    const AlertText::Shown shown = AlertText::forMessage(alert.message);
    box->setInformativeText(shown.informative);
    AlertDetails::giveWhenAsked(box, shown.details);
    QList<QAbstractButton *> made;
    for (int i = 0; i < buttons.size(); ++i)
        made.append(box->addButton(
            buttons.at(i), i == dismissed ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    box->setDefaultButton(qobject_cast<QPushButton *>(made.first()));
    box->setEscapeButton(made.at(dismissed));
    if (!alert.waitsForAnswer) {
        const quint64 id = alert.id;
        QObject::connect(box, &QDialog::finished, box, [box, id] {
            if (id != 0)
                dismissableAlerts().erase(id);
            box->deleteLater();
        });
        box->setWindowModality(box->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
        box->show();
        return dismissed;
    }
    box->exec();
    const int chosen = int(made.indexOf(box->clickedButton()));
    return chosen < 0 ? dismissed : chosen;
}

int ZymoraApplication::run(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    // Before anything asks Qt for it (the single-instance socket, the data folder's lock).
    RuntimeFolder::nameWhereUnset();
    prepareProcess();
    // Read beside the setting up below, ready for the main window's first text. Started only
    // once the environment above is written: fontconfig reads it on its own thread, and a
    // variable set meanwhile can move the environment under that read.
    FontConfigPreload fontConfig;
    // Before anything names a folder through Qt, which would make another in its place.
    const QStringList unnamed = ReadablePaths::environmentFoldersNotText();
    // A first start's new store, with every shipped list, is made beside the making of the
    // application and its window. The store folder is named as the delegate will set it.
    if (unnamed.isEmpty()) {
        ProgramStore::standard().setDataStorage(1);
        ProgramStore::standard().prepareNewStore();
    }
    // A start that ends before its store opens leaves no store and lets go of the folder.
    auto stopOpening = qScopeGuard([] { ProgramStore::standard().stopOpening(); });
    QApplication app(argc, argv);
    fontConfig.readFontDatabase();
    const auto fontsRead = qScopeGuard([&fontConfig] { fontConfig.finish(); });
    prepareDesktop();

    if (!unnamed.isEmpty())
        return refuseUnreachableFolders(unnamed);
    // Qt has taken its own options out of argv by now.
    const QStringList files = fileArguments(argc, argv);
    SingleInstance instance(instanceName());
    // A running Zymora takes the files (or, with none, just comes to the front, minimised or
    // not); one store, one program.
    if (instance.handOver(files))
        return 0;
    // Ready for the menu bar, which asks the bus as the window is built. Only once this start runs:
    // a start that hands its files over ends at once, and a connection still being made aside as it
    // ends is taken down under the bus library's own thread (a crash in one hand-over of four).
    DesktopBus::connectAside();

    AlertService::installPresenter(&ZymoraApplication::presentAlert, &ZymoraApplication::dismissAlert);
    if (const QString missing = missingParts(); !missing.isEmpty())
        return refuseWithoutParts(missing);

    ZymoraAppDelegate delegate(ProgramStore::standard());
    // With no socket to hand over to (another runtime folder, a home shared by two computers), the
    // data folder's own lock tells that another Zymora has it; this one then leaves it alone.
    if (!delegate.reserveStoreFolder(files))
        return 1;
    stopOpening.dismiss();
    instance.listen();
    connectDelegate(delegate, instance, app);
    // A logout ends the run as Quit does, keeping every window's place, but asks nothing: an
    // exchange still running is aborted and rolled back before the store is saved.
    QuitSignals quitSignals([&delegate] { quitBySignal(delegate); });
    // A signal that the web engine's start keeps from the event loop ends the program there when
    // that loses nothing; else it waits for the start, and the quit above answers it.
    quitSignals.endWhenHeld(
        [&delegate] { return !BRWSyncServer::exchangeRunning() && delegate.mayEndWhereItStands(); },
        [] { ProgramEnd::whileHeld(); });

    fontConfig.wait();
    delegate.awakeFromNib();
    // The launch finishes (store, shipped libraries, files to open) once the main window has been
    // painted, so the window appears before the store is read; without a paint (a display that
    // never exposes the window) it finishes after a short wait all the same.
    bool finished = false;
    const auto finish = [&delegate, &finished, files, &sinceStart] {
        if (!finished) {
            finished = true;
            finishLaunching(delegate, files, sinceStart);
        }
    };
    FirstPaintWatcher watcher(
        delegate.mainWindowController(), [finish] { QTimer::singleShot(0, qApp, finish); });
    QTimer::singleShot(1000, qApp, finish);
    g_running = true;
    std::atexit(reportUnexpectedExit);
    const int status = app.exec();
    g_running = false;
    // The quit has saved and closed the store and written the settings: the program ends here,
    // leaving its windows, lists and web engine to the system rather than taking them down.
    if (delegate.storeClosedAtQuit() && ProgramEnd::maySkipTakeDown()) {
        instance.close();
        ProgramEnd::now(status);
    }
    return status;
}
