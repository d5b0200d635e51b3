// SPDX-License-Identifier: GPL-3.0-or-later
// The run's first web view starts the web engine, half a second and more in which neither the
// window nor Quit nor SIGTERM is answered. It is never made inside an import, nor for a page
// that Quit has hidden; a program that goes on makes it once the run has ended. Its own process
// (a CTest entry of its own), so that no earlier test has started the engine. That start is
// marked as a hold of the main thread, in which a quit signal is answered all the same.
#include "PageText.h"

#include "kit/BRWWebViewDetailViewController.h"
#include "platform/MainThreadHold.h"
#include "platform/OperationQueue.h"
#include "platform/WebEngineModule.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include <utility>
#include <vector>

namespace
{

// What the event loop would deliver over a few turns, timers due now included.
void turns()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

class FirstWebPageTest : public testing::Test
{
};

TEST_F(FirstWebPageTest, TheEngineStartsOnlyOnceNoImportRunsAndThePageIsOnScreen)
{
    ASSERT_FALSE(WebEngineModule::isEngineStarted()) << "an earlier test in this process started the engine";
    // Each hold of the main thread as it begins and ends, with whether the engine had started.
    std::vector<std::pair<bool, bool>> holds;
    MainThreadHold::setObserver(
        [&holds](bool held) { holds.emplace_back(held, WebEngineModule::isEngineStarted()); });
    QWidget window;
    auto *page = new BRWWebViewDetailViewController(nullptr, &window);
    (new QVBoxLayout(&window))->addWidget(page);

    // A page whose window Quit has hidden (a Quit or SIGTERM that came while it was asked for).
    page->loadHTML(QStringLiteral("<html><body><p>one</p></body></html>"));
    turns();
    EXPECT_FALSE(page->hasWebView());
    EXPECT_FALSE(WebEngineModule::isEngineStarted());

    // Shown and given a page while an import runs, which answers events between its portions.
    bool madeInRun = true;
    OperationQueue::mainQueue().addOperation([&] {
        window.show();
        turns();
        page->loadHTML(QStringLiteral("<html><body><p>two</p></body></html>"));
        turns();
        madeInRun = page->hasWebView() || WebEngineModule::isEngineStarted();
    });
    OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
    EXPECT_FALSE(madeInRun);

    // Once the run has ended, the page is shown with the text last given.
    ASSERT_TRUE(TestSupport::waitFor([&] { return page->hasWebView(); }));
    EXPECT_TRUE(WebEngineModule::isEngineStarted());
    // The engine started within one hold of the main thread, which a quit signal is answered in.
    MainThreadHold::setObserver(nullptr);
    const std::vector<std::pair<bool, bool>> started { { true, false }, { false, true } };
    EXPECT_EQ(holds, started);
    EXPECT_TRUE(
        TestSupport::waitFor([&] { return pageText(page->webView()) == QStringLiteral("two"); }, 30000));
}

} // namespace
