// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingStore.h"

#include "formats/export/BRWExportFailureReport.h"
#include "kit/BRWBusyController.h"
#include "kit/BRWNotificationNames.h"
#include "kit/ProgramStore.h"
#include "kit/Workspace.h"
#include "platform/AlertService.h"
#include "platform/NotificationCenter.h"
#include "platform/OperationQueue.h"
#include "platform/ReadablePaths.h"
#include "shell/ImportHandOver.h"
#include "shell/SingleInstance.h"
#include "shell/ZymoraAppDelegate.h"
#include "shell/ZymoraApplication.h"
#include "support/EventWatcher.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QUuid>

using namespace BRWNotificationNames;

namespace
{

class ImportProgressTest : public testing::Test
{
protected:
    void SetUp() override
    {
        UserDefaults::standard().resetForTesting();
        AlertService::clearRecorded();
        ImportHandOver::setHandler([this](const QList<QUrl> &urls) { handedOver += urls; });
        delegate = std::make_unique<ZymoraAppDelegate>(store);
        delegate->awakeFromNib();
    }
    void TearDown() override
    {
        BRWBusyController::sharedController().stopBusy();
        delegate.reset();
        ImportHandOver::setHandler({});
        AlertService::clearRecorded();
    }

    void postCount(int count)
    {
        NotificationCenter::defaultCenter().post(BRWImportQueueStatusChangedNotification, this,
            Value::dictionary({ { QStringLiteral("count"), Value(count) } }));
    }
    void postFailure(const QString &path)
    {
        NotificationCenter::defaultCenter().post(BRWImportOperationFailedNotification, this,
            Value::dictionary({ { BRWImportOperationURLKey, Value(QUrl::fromLocalFile(path).toString()) } }));
    }
    int progress() const
    {
        QProgressBar *bar = BRWBusyController::sharedController().progressIndicator();
        return bar ? bar->value() : -1;
    }
    bool busyShown() const
    {
        QDialog *window = BRWBusyController::sharedController().busyWindow();
        return window && window->isVisible();
    }

    RecordingStore store;
    std::unique_ptr<ZymoraAppDelegate> delegate;
    QList<QUrl> handedOver;
};

TEST_F(ImportProgressTest, ProgressFollowsTheQueueAndTheWindowClosesWhenItEmpties)
{
    delegate->openFiles(
        { QStringLiteral("/tmp/a.zmr"), QStringLiteral("/tmp/b.xml"), QStringLiteral("/tmp/c.rec") });
    ASSERT_EQ(handedOver.size(), 3);
    EXPECT_EQ(handedOver.at(1), QUrl::fromLocalFile(QStringLiteral("/tmp/b.xml")));
    EXPECT_TRUE(busyShown());
    EXPECT_EQ(BRWBusyController::sharedController().mainText(), QStringLiteral("Importing..."));
    EXPECT_EQ(progress(), 0);
    EXPECT_EQ(BRWBusyController::sharedController().progressIndicator()->maximum(), 100);

    // A table of queue counts and the progress each shows; an export on the same queue can make
    // the count exceed the files of the import.
    const std::pair<int, int> steps[] = { { 2, 33 }, { 1, 67 }, { 5, 0 }, { 1, 67 } };
    for (const auto &[count, shown] : steps) {
        postCount(count);
        EXPECT_EQ(progress(), shown) << "count " << count;
        EXPECT_TRUE(busyShown());
    }
    postCount(0);
    EXPECT_FALSE(busyShown());
    EXPECT_EQ(delegate->filesToImport(), 0);
    EXPECT_TRUE(AlertService::recorded().isEmpty()) << "no alert without failures";
}

TEST_F(ImportProgressTest, FailuresAreListedOnceWhenTheQueueEmpties)
{
    delegate->openFiles({ QStringLiteral("/data/One.zmr"), QStringLiteral("/data/Two.xml") });
    postFailure(QStringLiteral("/data/One.zmr"));
    postCount(1);
    postFailure(QStringLiteral("/data/Two.xml"));
    EXPECT_TRUE(AlertService::recorded().isEmpty());
    postCount(0);
    ASSERT_EQ(AlertService::recorded().size(), 1);
    // Every file was refused: nothing came in, and the report does not call that completed.
    EXPECT_EQ(AlertService::recorded().first().title, QStringLiteral("Nothing Was Imported"));
    EXPECT_EQ(AlertService::recorded().first().message,
        QStringLiteral("Nothing could be imported:\n\nOne.zmr\nTwo.xml\n"));
    EXPECT_TRUE(delegate->failedImports().isEmpty());
}

TEST_F(ImportProgressTest, TheReportNamesReasonsAndCountsRecipes)
{
    delegate->openFiles({ QStringLiteral("/data/Club.xml"), QStringLiteral("/data/Broken.xml"),
        QStringLiteral("/data/Whole.xml") });
    const auto post = [this](const QString &name, const QString &path, const Value &info) {
        Value userInfo = info;
        userInfo.set(BRWImportOperationURLKey, QUrl::fromLocalFile(path).toString());
        NotificationCenter::defaultCenter().post(name, this, userInfo);
    };
    // Progress counts recipes: one file of three done and two of four recipes of the next.
    post(BRWImportOperationSucceededNotification, QStringLiteral("/data/Whole.xml"),
        Value::dictionary({ { BRWImportOperationRecipeCountKey, Value(3) },
            { BRWImportOperationRecipesInFileKey, Value(3) },
            { BRWImportOperationProblemsKey, Value::array() } }));
    post(BRWImportOperationProgressNotification, QStringLiteral("/data/Club.xml"),
        Value::dictionary({ { BRWImportOperationRecipeCountKey, Value(2) },
            { BRWImportOperationRecipesInFileKey, Value(4) } }));
    EXPECT_EQ(progress(), 50); // (1 + 2/4) / 3
    EXPECT_EQ(BRWBusyController::sharedController().statusText(), QStringLiteral("Recipes imported: 5"));
    post(BRWImportOperationSucceededNotification, QStringLiteral("/data/Club.xml"),
        Value::dictionary({ { BRWImportOperationRecipeCountKey, Value(3) },
            { BRWImportOperationRecipesInFileKey, Value(4) },
            { BRWImportOperationProblemsKey,
                Value::arrayFrom({ QStringLiteral("Recipe \"Lone\": it has no BOIL_SIZE element") }) } }));
    post(BRWImportOperationFailedNotification, QStringLiteral("/data/Broken.xml"),
        Value::dictionary({ { BRWImportOperationReasonKey, QStringLiteral("it is not an XML document") } }));
    postCount(0);
    ASSERT_EQ(AlertService::recorded().size(), 1);
    EXPECT_EQ(AlertService::recorded().first().message,
        QStringLiteral("The import completed with some failures:\n\n"
                       "Club.xml: 3 of 4 recipes imported\n    Recipe \"Lone\": it has no BOIL_SIZE element\n"
                       "Broken.xml: it is not an XML document\n"
                       "\nRecipes imported: 6"));
}

TEST_F(ImportProgressTest, ASecondImportStartsAFreshFailureList)
{
    delegate->openFiles({ QStringLiteral("/data/Old.zmr") });
    postFailure(QStringLiteral("/data/Old.zmr"));
    delegate->openFiles({ QStringLiteral("/data/New.zm2") });
    postFailure(QStringLiteral("/data/New.zm2"));
    postCount(0);
    ASSERT_EQ(AlertService::recorded().size(), 1);
    EXPECT_EQ(
        AlertService::recorded().first().message, QStringLiteral("Nothing could be imported:\n\nNew.zm2\n"));
}

TEST_F(ImportProgressTest, QueueChangesOutsideAnImportChangeNothing)
{
    postCount(3);
    postCount(0);
    EXPECT_FALSE(busyShown());
    EXPECT_TRUE(AlertService::recorded().isEmpty());
}

TEST_F(ImportProgressTest, TheImportManagerReportsTheFilesItCouldNotReadWhenTheQueueEmpties)
{
    ImportHandOver::setHandler({});
    QTemporaryDir folder;
    const QString garbage = folder.filePath(QStringLiteral("Garbage.zmr"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a recipe");
    file.close();
    // Two names that are not UTF-8 and read alike: the text of either names neither.
    // A file whose name is not UTF-8 is named by its bytes, not by the link that reached it.
    const QList<QByteArray> twins { "Twin\xfe.zmr", "Twin\xfd.zmr", "Broken\xff.zmr" };
    TestSupport::makeNativeEntries(QFile::encodeName(folder.path()), twins);
    delegate->openFiles({ garbage, folder.filePath(QStringLiteral("Missing.ing")),
        folder.filePath(QStringLiteral("Twin\uFFFD.zmr")),
        ReadablePaths::forNativePath(QFile::encodeName(folder.path()) + "/Broken\xff.zmr") });
    ASSERT_TRUE(TestSupport::waitFor([] { return !AlertService::recorded().isEmpty(); }, 20000));
    TestSupport::removeNativeEntries(QFile::encodeName(folder.path()), twins);
    EXPECT_FALSE(busyShown());
    EXPECT_EQ(delegate->filesToImport(), 0);
    EXPECT_EQ(AlertService::recorded().last().message,
        QStringLiteral(
            "Nothing could be imported:\n\n"
            "Garbage.zmr: it is not a ZMR recipe, or it is damaged\n"
            "Missing.ing: it could not be found\n"
            "Twin\uFFFD.zmr: its name is not UTF-8, and more than one file of its folder has a name "
            "that reads as it\n"
            "Broken\\xFF.zmr: it is not a ZMR recipe, or it is damaged\n"));
}

// The report of an import asks nothing: a later start that hands over a file while it is open has
// the file imported at once, the report still open, rather than waiting until OK is pressed. The
// file's import is an operation on the main queue, which starts no operation under a modal
// dialog's own event loop. A report that held one would be answered after 10 s, and the file
// imported only then.
TEST_F(ImportProgressTest, AFileHandedOverWhileTheReportIsOpenIsImportedAtOnce)
{
    AlertService::installPresenter(&ZymoraApplication::presentAlert, &ZymoraApplication::dismissAlert);
    const auto restore = qScopeGuard([] { AlertService::installPresenter({}, {}); });
    const auto openReport = [] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        return box && box->isVisible() && box->text() == QLatin1String("Nothing Was Imported") ? box
                                                                                               : nullptr;
    };
    QEventLoop imported;
    bool ran = false;
    bool reportWasOpen = false;
    const QString name = QStringLiteral("zymora-test-") + QUuid::createUuid().toString(QUuid::Id128);
    SingleInstance running(name);
    ASSERT_TRUE(running.listen());
    QObject::connect(&running, &SingleInstance::filesReceived, delegate.get(), &ZymoraAppDelegate::openFiles);

    delegate->openFiles({ QStringLiteral("/data/One.zmr") });
    postFailure(QStringLiteral("/data/One.zmr"));
    // The next file's import is an operation on the main queue, as the import manager makes it.
    ImportHandOver::setHandler([&](const QList<QUrl> &urls) {
        handedOver += urls;
        OperationQueue::mainQueue().addOperation([&] {
            ran = true;
            reportWasOpen = openReport() != nullptr;
            imported.quit();
        });
    });
    // The later start hands over as the report opens.
    QTimer::singleShot(0, [&name] { SingleInstance(name).handOver({ QStringLiteral("/data/Two.zmr") }); });
    QTimer answerAfter;
    answerAfter.setSingleShot(true);
    QObject::connect(&answerAfter, &QTimer::timeout, [&openReport] {
        if (QMessageBox *box = openReport())
            box->accept();
    });
    answerAfter.start(10000);
    postCount(0);
    if (!ran)
        imported.exec();
    EXPECT_TRUE(reportWasOpen);
    ASSERT_EQ(handedOver.size(), 2);
    EXPECT_EQ(handedOver.last(), QUrl::fromLocalFile(QStringLiteral("/data/Two.zmr")));
    QMessageBox *report = openReport();
    ASSERT_NE(report, nullptr) << "the report is still open";
    EXPECT_TRUE(report->informativeText().contains(QStringLiteral("One.zmr")));
    QEventLoop closed;
    QObject::connect(report, &QObject::destroyed, &closed, &QEventLoop::quit);
    report->accept();
    closed.exec();
    EXPECT_EQ(openReport(), nullptr);
}

QMessageBox *openAlert(const QString &title)
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    return box && box->isVisible() && box->text().startsWith(title) ? box : nullptr;
}

// Every alert that only reports stays open beside the program's work: a file a later start hands
// over meanwhile is imported at once, in the application's own event loop as in the program (the
// queue starts nothing under a deeper loop). An alert holding a loop of its own is answered after
// 5 s, and the file imported only then.
TEST_F(ImportProgressTest, AFileHandedOverWhileAnyReportIsOpenIsImportedAtOnce)
{
    AlertService::installPresenter(&ZymoraApplication::presentAlert, &ZymoraApplication::dismissAlert);
    Workspace::setOpener([](const QUrl &) { return false; });
    const auto restore = qScopeGuard([] {
        AlertService::installPresenter({}, {});
        Workspace::setOpener({});
    });
    const QString name = QStringLiteral("zymora-test-") + QUuid::createUuid().toString(QUuid::Id128);
    SingleInstance running(name);
    ASSERT_TRUE(running.listen());
    QObject::connect(&running, &SingleInstance::filesReceived, delegate.get(), &ZymoraAppDelegate::openFiles);
    const QString handed = QStringLiteral("/data/Handed.zmr");
    const struct {
        const char *title;
        std::function<void()> open;
    } cases[] = {
        { "Nothing Was Imported",
            [this] {
                delegate->openFiles({ QStringLiteral("/data/One.zmr") });
                postFailure(QStringLiteral("/data/One.zmr"));
                postCount(0);
            } },
        { "Nothing Could Open It",
            [] { Workspace::openUrl(QUrl(QStringLiteral("https://example.org/help"))); } },
        { "Sync Is Not Available", [this] { delegate->showSyncWindow(); } },
        { "Zymora ", [this] { delegate->showAbout(); } },
        { "Export Finished",
            [] {
                BRWExportFailureReport::addNote(QStringLiteral("/data/Out.xml"), QStringLiteral("no notes"));
                BRWExportFailureReport::flush();
            } },
        { "Failed to Save",
            [this] {
                NotificationCenter::defaultCenter().post(ProgramStore::DidSaveFailedNotification, &store);
            } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        const QString title = QString::fromLatin1(c.title);
        bool reportWasOpen = false;
        ImportHandOver::setHandler([&](const QList<QUrl> &urls) {
            handedOver += urls;
            if (!urls.contains(QUrl::fromLocalFile(handed)))
                return;
            OperationQueue::mainQueue().addOperation([&] {
                reportWasOpen = openAlert(title) != nullptr;
                QCoreApplication::exit(0);
            });
        });
        QTimer answerAfter;
        answerAfter.setSingleShot(true);
        QObject::connect(&answerAfter, &QTimer::timeout, [&title] {
            if (QMessageBox *box = openAlert(title))
                box->accept();
        });
        answerAfter.start(5000);
        // The later start hands over as the report opens.
        QTimer::singleShot(0, qApp, [&] {
            QTimer::singleShot(0, qApp, [&] { SingleInstance(name).handOver({ handed }); });
            c.open();
        });
        QApplication::exec();
        EXPECT_TRUE(reportWasOpen);
        EXPECT_EQ(handedOver.value(handedOver.size() - 1), QUrl::fromLocalFile(handed));
        QMessageBox *report = openAlert(title);
        ASSERT_NE(report, nullptr) << "the report is still open";
        QEventLoop closed;
        QObject::connect(report, &QObject::destroyed, &closed, &QEventLoop::quit);
        report->accept();
        closed.exec();
    }
}

// A question holds the code that asked it, and with it the files handed over meanwhile: they are
// imported once it is answered. A Quit given in it names them in an alert the brewer answers before
// the program ends; the main window's closing posts a Quit of its own beside the Quit item's, which
// must not end that alert unread.
TEST_F(ImportProgressTest, FilesHandedOverWhileAQuestionIsOpenAreImportedOnceAnsweredOrNamedAtQuit)
{
    AlertService::installPresenter(&ZymoraApplication::presentAlert, &ZymoraApplication::dismissAlert);
    const auto restore = qScopeGuard([] { AlertService::installPresenter({}, {}); });
    const QString name = QStringLiteral("zymora-test-") + QUuid::createUuid().toString(QUuid::Id128);
    SingleInstance running(name);
    ASSERT_TRUE(running.listen());
    QObject::connect(&running, &SingleInstance::filesReceived, delegate.get(), &ZymoraAppDelegate::openFiles);
    AlertService::Alert question;
    question.title = QStringLiteral("Delete Items");
    question.message = QStringLiteral("Are you sure you want to delete the selected items?");
    question.buttons = { QStringLiteral("Delete"), QStringLiteral("Cancel") };
    question.cancelButton = 1;
    const QString handed = QStringLiteral("/data/Waiting.zmr");
    for (const bool quit : { false, true }) {
        SCOPED_TRACE(quit ? "Quit in the question" : "the question answered");
        bool imported = false;
        if (quit)
            ImportHandOver::setHandler({}); // the import manager, whose waiting files Quit stops
        else
            ImportHandOver::setHandler([&](const QList<QUrl> &urls) {
                handedOver += urls;
                OperationQueue::mainQueue().addOperation([&] {
                    imported = openAlert(question.title) == nullptr;
                    QCoreApplication::exit(0);
                });
            });
        QString named;
        bool answered = false;
        bool answeredBeforeTheEnd = false;
        EventWatcher shown([&](QObject *watched, QEvent *event) {
            auto *box = qobject_cast<QMessageBox *>(watched);
            if (event->type() != QEvent::Show || !box)
                return;
            if (box->text() == question.title) {
                QTimer::singleShot(0, qApp, [&] { SingleInstance(name).handOver({ handed }); });
            } else if (box->text() == QLatin1String("Some Files Were Not Imported")) {
                named = box->informativeText();
                QTimer::singleShot(0, box, [box, &answered] {
                    answered = true;
                    box->accept();
                });
            }
        });
        QObject received;
        QObject::connect(&running, &SingleInstance::filesReceived, &received, [&] {
            QTimer::singleShot(0, qApp, [&] {
                if (quit)
                    delegate->mainMenu().quitAction->trigger();
                else if (QMessageBox *box = openAlert(question.title))
                    box->reject();
            });
        });
        // The program's end, as the application connects it; the Quit the main window's closing
        // posts may come before or after the run's loop returns, here after.
        QObject ending;
        if (quit) {
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, &ending,
                [] { QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit)); });
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, &ending,
                [this] { delegate->applicationWillTerminate(); });
            QObject::connect(
                qApp, &QCoreApplication::aboutToQuit, &ending, [&] { answeredBeforeTheEnd = answered; });
        }
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        guard.start(10000);
        QTimer::singleShot(0, qApp, [&] { EXPECT_EQ(ZymoraApplication::presentAlert(question), 1); });
        EXPECT_EQ(QApplication::exec(), 0);
        if (quit) {
            // The run goes on after all, as after a Quit a window kept: new work says so.
            OperationQueue::mainQueue().addOperation([] {});
            OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
            EXPECT_TRUE(answeredBeforeTheEnd) << "the alert naming the files was read";
            EXPECT_TRUE(named.contains(handed)) << named.toStdString();
        } else {
            EXPECT_TRUE(imported);
            EXPECT_EQ(handedOver.value(handedOver.size() - 1), QUrl::fromLocalFile(handed));
        }
    }
}

} // namespace
