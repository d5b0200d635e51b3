// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/WindowAdditions.h"
#include "platform/NotificationCenter.h"
#include "shell/BRWDetailContainerViewController.h"
#include "shell/BRWSplitViewDetailView.h"

#include <gtest/gtest.h>

#include <QMainWindow>

namespace
{

// A page that counts the reload notifications it hears.
class ListeningPage : public BRWDetailViewController
{
public:
    explicit ListeningPage(BRWWindowController *window)
        : BRWDetailViewController(window)
    {
        NotificationCenter::defaultCenter().addObserver(
            this, QStringLiteral("TreeTestReload"), nullptr, [this](const Notification &) { ++heard; });
    }
    int heard = 0;
};

TEST(ViewTree, EndingObservationsReachesEveryPageInsideSplitsAndContainers)
{
    BRWWindowController window;
    BRWSplitViewDetailView split(&window);
    auto *list = new ListeningPage(&window);
    auto *container = new BRWDetailContainerViewController(&window);
    auto *viewer = new ListeningPage(&window);
    split.setLeftViewController(list);
    split.setRightViewController(container);
    container->setContentViewController(viewer);

    NotificationCenter::defaultCenter().post(QStringLiteral("TreeTestReload"));
    EXPECT_EQ(list->heard, 1);
    EXPECT_EQ(viewer->heard, 1);
    split.removeObservations();
    NotificationCenter::defaultCenter().post(QStringLiteral("TreeTestReload"));
    EXPECT_EQ(list->heard, 1);
    EXPECT_EQ(viewer->heard, 1);
}

TEST(ViewTree, WindowsAreCentredOverTheMainWindow)
{
    QMainWindow main;
    main.setGeometry(100, 80, 900, 700);
    main.show();
    WindowAdditions::setMainWindow(&main);
    QWidget preferences;
    preferences.resize(300, 200);
    WindowAdditions::centreAndShow(&preferences);
    EXPECT_TRUE(preferences.isVisible());
    EXPECT_LE((preferences.frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 2);
    WindowAdditions::setMainWindow(nullptr);
}

} // namespace
