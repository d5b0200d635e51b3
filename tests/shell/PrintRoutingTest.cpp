// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingStore.h"

#include "kit/BRWPageRoles.h"
#include "shell/BRWDetailContainerViewController.h"
#include "shell/BRWSplitViewDetailView.h"
#include "shell/ZymoraAppDelegate.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QPointer>

namespace
{

// Lets go of the pages released with deleteLater.
bool released(const QPointer<QObject> &object)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return object.isNull();
}

// A page that prints (a recipe viewer, an inventory list) and one that does not (a library list).
class PrintingPage : public BRWDetailViewController, public BRWPrintable
{
public:
    using BRWDetailViewController::BRWDetailViewController;
    void printContents(QObject *) override { ++printed; }
    int printed = 0;
};

class PlainPage : public BRWDetailViewController
{
public:
    using BRWDetailViewController::BRWDetailViewController;
};

class PrintRoutingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        UserDefaults::standard().resetForTesting();
        delegate = std::make_unique<ZymoraAppDelegate>(store);
        delegate->awakeFromNib();
        window = delegate->mainWindowController();
    }
    bool printEnabled() const { return delegate->mainMenu().printAction->isEnabled(); }

    RecordingStore store;
    std::unique_ptr<ZymoraAppDelegate> delegate;
    BRWMainWindowController *window = nullptr;
};

TEST_F(PrintRoutingTest, PrintIsEnabledExactlyWhenThePageOnScreenPrints)
{
    EXPECT_FALSE(printEnabled()) << "nothing shown";

    auto *page = new PrintingPage(window);
    window->masterViewDidSelectDetailViewController(page, Value());
    EXPECT_TRUE(printEnabled());
    delegate->mainMenu().printAction->trigger();
    EXPECT_EQ(page->printed, 1);

    window->masterViewDidSelectDetailViewController(new PlainPage(window), Value());
    EXPECT_FALSE(printEnabled());
}

TEST_F(PrintRoutingTest, SplitPagesPrintTheLeftListElseTheRightPageElseThePageInsideTheRightContainer)
{
    auto *split = new BRWSplitViewDetailView(window);
    window->masterViewDidSelectDetailViewController(split, Value());

    // Library list beside its editor: nothing prints.
    split->setLeftViewController(new PlainPage(window));
    split->setRightViewController(new PlainPage(window));
    EXPECT_FALSE(printEnabled());

    // Recipe browser beside the container that shows the viewer.
    auto *container = new BRWDetailContainerViewController(window);
    split->setRightViewController(container);
    EXPECT_FALSE(printEnabled());
    auto *viewer = new PrintingPage(window);
    container->setContentViewController(viewer);
    EXPECT_TRUE(printEnabled());
    EXPECT_EQ(delegate->targetForPrint(), static_cast<BRWPrintable *>(viewer));

    // An inventory list on the left wins over the right side.
    auto *inventory = new PrintingPage(window);
    split->setLeftViewController(inventory);
    EXPECT_EQ(delegate->targetForPrint(), static_cast<BRWPrintable *>(inventory));
}

TEST_F(PrintRoutingTest, AContainerPrintsThePageItShows)
{
    auto *container = new BRWDetailContainerViewController(window);
    window->masterViewDidSelectDetailViewController(container, Value());
    container->setContentViewController(new PlainPage(window)); // the history page
    EXPECT_FALSE(printEnabled());
    container->setContentViewController(new PrintingPage(window)); // the suggest-a-beer page
    EXPECT_TRUE(printEnabled());
}

TEST_F(PrintRoutingTest, APageOfTheSameClassIsKeptAndOnlyGetsNewChildren)
{
    auto *first = new BRWSplitViewDetailView(window);
    EXPECT_EQ(window->masterViewDidSelectDetailViewController(first, Value()), first);
    QPointer<BRWSplitViewDetailView> second = new BRWSplitViewDetailView(window);
    EXPECT_EQ(window->masterViewDidSelectDetailViewController(second, Value()), first);
    EXPECT_TRUE(released(second.data())) << "the unused page is let go";

    QPointer<PlainPage> left = new PlainPage(window);
    first->setLeftViewController(left);
    first->setLeftViewController(left);
    EXPECT_EQ(first->childViewControllers().size(), 1);
    first->setLeftViewController(nullptr);
    EXPECT_TRUE(first->childViewControllers().isEmpty());
    EXPECT_TRUE(released(left.data()));

    QPointer<BRWSplitViewDetailView> replaced = first;
    auto *container = new BRWDetailContainerViewController(window);
    EXPECT_EQ(window->masterViewDidSelectDetailViewController(container, Value()), container);
    EXPECT_EQ(window->viewControllers(), QList<BRWViewController *> { container });
    EXPECT_TRUE(released(replaced.data()));
}

} // namespace
