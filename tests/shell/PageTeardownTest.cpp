// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/RecordingStore.h"

#include "library-editors/BRWGeneralPurposeMasterViewController.h"
#include "library-editors/BRWInsetViewController.h"
#include "library-editors/BRWMashSchedulesInsetViewController.h"
#include "library-editors/BRWOrdersMasterViewController.h"
#include "platform/AlertService.h"
#include "platform/NotificationCenter.h"
#include "platform/StoreContext.h"
#include "platform/UndoManager.h"
#include "shell/BRWDetailContainerViewController.h"
#include "shell/BRWMainWindowController.h"
#include "shell/BRWMasterViewController.h"
#include "shell/BRWSplitViewDetailView.h"
#include "shell/SourceListView.h"
#include "shell/SourceListWindow.h"
#include "store/BRWCoreDataModel.h"
#include "support/FreshHome.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Every file of the store folder with a hash of its bytes.
QMap<QString, QByteArray> storeFiles(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.insert(path, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return files;
}

void settle()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// The main window over a store holding the shipped libraries, as a new user first sees it.
class PageTeardownTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        m_home.enter();
        auto &model = BRWCoreDataModel::sharedInstance();
        model.setDataStorage(BRWDataStorageApplicationSupport);
        ASSERT_NE(model.mainObjectContext(), nullptr);
        model.installInitialState();
        model.save();
        // The shipped lists come in one commit, whose log is folded into the file aside: the
        // files are compared from once that fold has ended and a read has taken its place in the
        // log's index, as every later read does.
        model.mainObjectContext()->database().waitForCheckpoint();
        model.mainObjectContext()->database().tableNames();
        model.mainObjectContext()->undoManager()->removeAllActions();
        AlertService::installPresenter([](const AlertService::Alert &alert) { return alert.cancelButton; });
        NotificationCenter::defaultCenter().addObserver(
            this, CoreDataModelDidSaveNotification, nullptr, [this](const Notification &) { ++saves; });
    }

    void TearDown() override
    {
        window.reset();
        settle();
        NotificationCenter::defaultCenter().removeObserver(this);
        AlertService::installPresenter(nullptr);
        m_home.leave();
        QLocale::setDefault(m_savedLocale);
    }

    void openWindow()
    {
        window = std::make_unique<BRWMainWindowController>(store);
        list = attachSourceList(window.get());
        window->show();
        settle();
    }

    // The pages of the source list (the sync sheet and the calculators are windows, not pages).
    QStringList pages() const
    {
        QStringList identifiers;
        QTreeWidget *tree = list->sourceList();
        for (int g = 0; g < tree->topLevelItemCount(); ++g)
            for (int i = 0; i < tree->topLevelItem(g)->childCount(); ++i) {
                const QString identifier = tree->topLevelItem(g)->child(i)->data(0, Qt::UserRole).toString();
                if (!identifier.isEmpty() && identifier != QLatin1String("sync")
                    && identifier != QLatin1String("calculator"))
                    identifiers.append(identifier);
            }
        return identifiers;
    }

    void choose(const QString &identifier)
    {
        QTreeWidgetItem *row = list->rowForIdentifier(identifier);
        ASSERT_NE(row, nullptr) << identifier.toStdString();
        list->sourceList()->setCurrentItem(row);
        settle();
    }

    BRWSplitViewDetailView *split() const
    {
        return qobject_cast<BRWSplitViewDetailView *>(window->currentDetailViewController());
    }

    BRWInsetViewController *editor() const
    {
        auto *container = split()
            ? qobject_cast<BRWDetailContainerViewController *>(split()->rightViewController())
            : nullptr;
        return container ? qobject_cast<BRWInsetViewController *>(container->contentViewController())
                         : nullptr;
    }

    // Shows every item of the page's list in turn.
    void viewEveryItem()
    {
        auto *items = split()
            ? qobject_cast<BRWGeneralPurposeMasterViewController *>(split()->leftViewController())
            : nullptr;
        if (!items)
            return;
        for (int row = 0; row < items->tableView()->count(); ++row) {
            items->selectRows({ row });
            if (auto *schedules = qobject_cast<BRWMashSchedulesInsetViewController *>(editor()))
                for (int step = 0; step < schedules->tableView()->count(); ++step)
                    schedules->selectRows({ step });
            settle();
        }
    }

    // Types into the shown editor's first enabled text field without ending the edit; answers it.
    QLineEdit *typePending(const QString &text)
    {
        BRWInsetViewController *shown = editor();
        auto *items = split()
            ? qobject_cast<BRWGeneralPurposeMasterViewController *>(split()->leftViewController())
            : nullptr;
        if (shown && shown->item().isNull() && items && items->tableView()->count() > 0) {
            items->selectRows({ 0 });
            settle();
        }
        if (!shown || shown->item().isNull())
            return nullptr;
        for (QLineEdit *field : shown->findChildren<QLineEdit *>()) {
            if (field->isEnabled() && field->isVisible()) {
                field->setFocus();
                field->setText(text);
                field->setModified(true);
                return field;
            }
        }
        return nullptr;
    }

    UndoManager *undo() const
    {
        return BRWCoreDataModel::sharedInstance().mainObjectContext()->undoManager();
    }

    RecordingStore store;
    std::unique_ptr<BRWMainWindowController> window;
    BRWMasterViewController *list = nullptr;
    int saves = 0;

private:
    FreshHome m_home;
    QLocale m_savedLocale;
};

// A new user's first visit: every page is visited, every shipped item looked at, and every page
// left; then the window goes. The store is byte for byte what it was, with no undo step.
TEST_F(PageTeardownTest, ViewingEveryPageAndItemChangesNothing)
{
    const QString folder = BRWCoreDataModel::sharedInstance().newV2Path();
    const QMap<QString, QByteArray> before = storeFiles(folder);
    ASSERT_FALSE(before.isEmpty());
    openWindow();
    const QStringList identifiers = pages();
    ASSERT_GE(identifiers.size(), 13);
    for (const QString &identifier : identifiers) {
        SCOPED_TRACE(identifier.toStdString());
        choose(identifier);
        viewEveryItem();
    }
    choose(identifiers.first());
    window.reset();
    settle();
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(undo()->undoCount(), 0);
    EXPECT_FALSE(BRWCoreDataModel::sharedInstance().mainObjectContext()->hasChanges());
    EXPECT_EQ(storeFiles(folder), before);
}

// Leaving each page with an edit still typed stores it once, as the page goes; quitting from each
// page does the same. Nothing crashes on the way.
TEST_F(PageTeardownTest, LeavingAndQuittingWithAPendingEditStoresIt)
{
    openWindow();
    const QStringList identifiers = pages();
    for (const QString &identifier : identifiers) {
        SCOPED_TRACE(identifier.toStdString());
        choose(identifier);
        const int steps = undo()->undoCount();
        if (!typePending(QStringLiteral("Typed %1").arg(identifier)))
            continue;
        choose(identifier == identifiers.first() ? identifiers.last() : identifiers.first());
        EXPECT_EQ(undo()->undoCount(), steps + 1) << "the typed edit is one step";
    }
    window.reset();
    settle();

    for (const QString &identifier : identifiers) {
        SCOPED_TRACE(identifier.toStdString());
        openWindow();
        choose(identifier);
        const int steps = undo()->undoCount();
        const bool typed = typePending(QStringLiteral("Quit %1").arg(identifier)) != nullptr;
        window.reset(); // the program quits
        settle();
        EXPECT_EQ(undo()->undoCount(), steps + (typed ? 1 : 0));
    }
}
