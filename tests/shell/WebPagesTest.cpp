// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageText.h"
#include "RecordingStore.h"

#include "kit/BRWPagePrinter.h"
#include "kit/BRWWebViewDetailViewController.h"
#include "shell/BRWInstructionsDetailViewController.h"
#include "shell/BRWItemViewerDetailViewController.h"
#include "shell/BRWNoRecipeViewController.h"
#include "shell/ZymoraAppDelegate.h"
#include "support/TestSupport.h"
#include "web-views/BRWWebPage.h"
#include "web-views/PagePrinting.h"
#include "web/WebPageContent.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <memory>

#include <sys/stat.h>

namespace
{

const QString kRecipeUUID = QStringLiteral("11111111-2222-3333-4444-555555555555");
const QString kBatchUUID = QStringLiteral("66666666-7777-8888-9999-000000000000");

// A store of one recipe and one batch, and renderers that put the item's title on a page.
struct Fixture {
    QString recipeTitle = QStringLiteral("Best Bitter");
    int renders = 0;

    ItemPageSource source()
    {
        ItemPageSource s;
        s.recipeForUUID = [this](const QString &uuid) {
            return uuid == kRecipeUUID
                ? Value::dictionary({ { QStringLiteral("RecipeTitle"), Value(recipeTitle) },
                    { QStringLiteral("UUID"), Value(kRecipeUUID) } })
                : Value();
        };
        s.batchWithUUID = [](const QString &uuid) {
            return uuid == kBatchUUID
                ? Value::dictionary({ { QStringLiteral("BatchTitle"), Value(QStringLiteral("Batch 1")) },
                    { QStringLiteral("UUID"), Value(kBatchUUID) },
                    { QStringLiteral("ModifiedRecipe"), Value::dictionary() },
                    { QStringLiteral("Actuals"), Value::dictionary() } })
                : Value();
        };
        const auto page = [this](const QString &kind, const QString &title) {
            ++renders;
            return QStringLiteral("<html><body><h1>%1: %2</h1></body></html>").arg(kind, title);
        };
        s.renderRecipe
            = [page](const Value &r) { return page(QStringLiteral("Recipe"), r["RecipeTitle"].toString()); };
        s.renderBatch
            = [page](const Value &b) { return page(QStringLiteral("Batch"), b["BatchTitle"].toString()); };
        s.renderInstructions
            = [page](const Value &b) { return page(QStringLiteral("Brew day"), b["BatchTitle"].toString()); };
        return s;
    }
};

bool waitForText(QWidget *view, const QString &expected)
{
    return TestSupport::waitFor([&] { return pageText(view) == expected; }, 30000);
}

class WebPagesTest : public testing::Test
{
protected:
    void SetUp() override { UserDefaults::standard().resetForTesting(); }
    Fixture fixture;
};

// The web engine takes a page's text as an address of at most 2 MB, and is slow with one of hundreds
// of kilobytes; a larger page (a report of thousands of recipes) is served, shown whole all the
// same, and its bytes go with the page.
TEST_F(WebPagesTest, APageOfHundredsOfKilobytesOrMoreIsServedAndShownWhole)
{
    for (const int lines : { 1'250, 30'000 }) { // lines of 81 characters: 101 KB and 2.43 MB
        QString html = QStringLiteral("<html><body><p>first</p>\n");
        for (int i = 0; i < lines; ++i)
            html += QStringLiteral("<p>%1</p>\n").arg(QString(70, u'x'));
        html += QStringLiteral("<p>last</p></body></html>");
        auto page = std::make_unique<BRWWebViewDetailViewController>(nullptr);
        page->resize(600, 400);
        page->show();
        page->loadHTML(html);
        EXPECT_TRUE(TestSupport::waitFor(
            [&] {
                const QString text = pageText(page->webView());
                return text.startsWith(QStringLiteral("first")) && text.endsWith(QStringLiteral("last"));
            },
            30000))
            << lines;
        const QUrl served = qobject_cast<QWebEngineView *>(page->webView())->url();
        EXPECT_FALSE(WebPageContent::servedBytes(served).isEmpty()) << lines;
        page.reset();
        EXPECT_TRUE(WebPageContent::servedBytes(served).isEmpty()) << "the bytes go with the page";
    }
}

TEST_F(WebPagesTest, TheViewerRendersARecipeAndABatchByUUIDAndAgainWhenTheStoreReloads)
{
    BRWItemViewerDetailViewController viewer(nullptr);
    viewer.setSource(fixture.source());
    viewer.resize(600, 400);
    viewer.show();

    viewer.setUuid(kRecipeUUID);
    EXPECT_TRUE(waitForText(viewer.webView(), QStringLiteral("Recipe: Best Bitter")));

    fixture.recipeTitle = QStringLiteral("Best Bitter (undone)");
    NotificationCenter::defaultCenter().post(ProgramStore::ReloadNowNotification, nullptr);
    EXPECT_TRUE(waitForText(viewer.webView(), QStringLiteral("Recipe: Best Bitter (undone)")));

    viewer.setUuid(kBatchUUID);
    EXPECT_TRUE(waitForText(viewer.webView(), QStringLiteral("Batch: Batch 1")));

    const int renders = fixture.renders;
    viewer.setUuid(QStringLiteral("NO-SUCH-UUID"));
    EXPECT_EQ(fixture.renders, renders);
    EXPECT_EQ(viewer.loadedHTML(), QStringLiteral("<html><body><h1>Batch: Batch 1</h1></body></html>"))
        << "an unknown UUID leaves the page as it was";

    viewer.removeObservations();
    NotificationCenter::defaultCenter().post(ProgramStore::ReloadNowNotification, nullptr);
    EXPECT_EQ(fixture.renders, renders) << "no rendering after the observations ended";
}

TEST_F(WebPagesTest, TheInstructionsPageIsBlankForARecipe)
{
    BRWInstructionsDetailViewController instructions(nullptr);
    instructions.setSource(fixture.source());
    instructions.setUuid(kBatchUUID);
    EXPECT_TRUE(waitForText(instructions.webView(), QStringLiteral("Brew day: Batch 1")));
    instructions.setUuid(kRecipeUUID);
    EXPECT_EQ(instructions.loadedHTML(), QString()) << "the page goes blank";
    EXPECT_TRUE(waitForText(instructions.webView(), QString()));
    EXPECT_EQ(instructions.printableHTML(), QString());
}

TEST_F(WebPagesTest, PrintIsEnabledForTheItemPagesAndNotForThePlaceholder)
{
    RecordingStore store;
    ZymoraAppDelegate delegate(store);
    delegate.awakeFromNib();
    BRWMainWindowController *window = delegate.mainWindowController();
    struct Case {
        const char *page;
        BRWDetailViewController *controller;
        bool prints;
    };
    const Case cases[] = {
        { "viewer", new BRWItemViewerDetailViewController(window), true },
        { "instructions", new BRWInstructionsDetailViewController(window), true },
        { "no recipe", new BRWNoRecipeViewController(window), false },
    };
    for (const Case &c : cases) {
        window->masterViewDidSelectDetailViewController(c.controller, Value());
        EXPECT_EQ(delegate.mainMenu().printAction->isEnabled(), c.prints) << c.page;
    }
}

TEST_F(WebPagesTest, PagesRunNoScriptsAndReachNothingOutside)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString address = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
    const QString html = QStringLiteral(
        "<html><head><link rel='stylesheet' href='%1style.css'></head><body>"
        "<img src='%1image.png'><iframe src='%1frame.html'></iframe>"
        "<p id='text'>plain</p><script>document.getElementById('text').textContent = 'scripted';</script>"
        "</body></html>")
                             .arg(address);
    BRWWebPage page;
    ASSERT_TRUE(PagePrinting::loadAndWait(page, html, 30000));
    EXPECT_EQ(pageText(&page), QStringLiteral("plain"));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_FALSE(server.hasPendingConnections());

    const std::pair<const char *, bool> schemes[] = { { "data", true }, { "qrc", true }, { "about", true },
        { "http", false }, { "https", false }, { "file", false }, { "ftp", false } };
    for (const auto &[scheme, allowed] : schemes)
        EXPECT_EQ(BRWWebPage::isAllowedScheme(QString::fromLatin1(scheme)), allowed) << scheme;
}

TEST_F(WebPagesTest, APageBecomesAPdfAndAPageThatNeverLoadsGivesUpAtItsTimeLimit)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("recipe.pdf"));
    QString longPage = QStringLiteral("<html><body style='background:#eee'>");
    for (int i = 0; i < 300; ++i)
        longPage += QStringLiteral("<p>Mash step %1 at 66 &deg;C</p>").arg(i);
    longPage += QStringLiteral("</body></html>");
    // The PDF follows the umask as every other export does (0640 under 027), not owner-only.
    const mode_t umask = ::umask(027);
    const bool written = BRWPagePrinter::printToPdf(longPage, path);
    ::umask(umask);
    ASSERT_TRUE(written);
    struct stat status {
    };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_GE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2)
        << "a long page runs over several sheets";

    EXPECT_FALSE(BRWPagePrinter::printToPdf(longPage, folder.filePath(QStringLiteral("late.pdf")), 1, 1000));
}

} // namespace
