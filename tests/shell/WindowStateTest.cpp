// SPDX-License-Identifier: GPL-3.0-or-later
// The windows come back where the brewer left them: place, size and dividers go through the user
// defaults, and a place that is off the screen now comes back onto it.
#include "RecordingStore.h"

#include "kit/WindowFrames.h"
#include "platform/UserDefaults.h"
#include "shell/BRWMainWindowController.h"
#include "shell/BRWPrefController.h"
#include "tools/BRWNewCalculatorController.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>

#include <functional>
#include <memory>

namespace
{

class WindowState : public testing::Test
{
protected:
    void SetUp() override { UserDefaults::standard().resetForTesting(); }
    void TearDown() override { UserDefaults::standard().resetForTesting(); }

    static QRect screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

TEST_F(WindowState, TheMainWindowComesBackWithItsPlaceSizeAndDividers)
{
    RecordingStore store;
    const QRect left(screen().topLeft() + QPoint(40, 60), QSize(640, 420));
    {
        BRWMainWindowController window(store);
        EXPECT_FALSE(WindowFrames::hasPlace(&window)) << "nothing saved yet";
        window.show();
        window.setGeometry(left);
        window.splitView()->setSizes({ 250, 390 });
        window.close();
    }
    EXPECT_FALSE(
        UserDefaults::standard().object(WindowFrames::frameKey(QStringLiteral("MainWindow"))).isNull());

    BRWMainWindowController again(store);
    EXPECT_TRUE(WindowFrames::hasPlace(&again));
    again.show();
    EXPECT_EQ(again.geometry(), left);
    EXPECT_EQ(again.splitView()->sizes().value(0), 250);
    again.close();
}

// Saved on a larger screen, or at a place where no screen is now: restored onto the screen.
TEST_F(WindowState, AFrameOffTheScreenComesBackOntoIt)
{
    RecordingStore store;
    const QRect saved[] = {
        QRect(screen().bottomRight() + QPoint(2000, 1500), QSize(500, 400)), // where no screen is
        QRect(screen().center(), screen().size() + QSize(300, 200)), // partly off, and too large
    };
    for (const QRect &frame : saved) {
        {
            BRWMainWindowController window(store);
            window.show();
            window.setGeometry(frame);
            window.close();
        }
        BRWMainWindowController again(store);
        again.show();
        const QRect restored = again.geometry();
        EXPECT_TRUE(screen().contains(restored))
            << restored.x() << "," << restored.y() << " " << restored.width() << "x" << restored.height();
        again.close();
    }
}

// The secondary windows keep their places under their own names.
TEST_F(WindowState, PreferencesAndCalculatorsComeBackWhereTheyWere)
{
    const std::pair<const char *, std::function<QWidget *()>> windows[] = {
        { "Preferences", [] { return new BRWPrefController; } },
        { "Calculators", [] { return new BRWNewCalculatorController; } },
    };
    int shift = 0;
    for (const auto &[name, make] : windows) {
        const QPoint place = screen().topLeft() + QPoint(60 + shift, 50 + shift);
        shift += 20;
        {
            std::unique_ptr<QWidget> window(make());
            window->show();
            window->move(place);
            window->close();
        }
        std::unique_ptr<QWidget> again(make());
        EXPECT_TRUE(WindowFrames::hasPlace(again.get())) << name;
        again->show();
        EXPECT_EQ(again->pos(), place) << name;
        again->close();
    }
}

} // namespace
