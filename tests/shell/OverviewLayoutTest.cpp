// SPDX-License-Identifier: GPL-3.0-or-later
// The recipe and batch pages laid out by the web engine at the width the viewer has on a
// 1280 x 800 screen and on a 1600 x 1000 one, in English and in German: no figure of the overview
// breaks across lines and the page is no wider than the view.
#include "rendering/RenderingFixtures.h"

#include "platform/BoundedWait.h"
#include "platform/UserDefaults.h"
#include "rendering/RecipePages.h"
#include "web-views/BRWWebPage.h"
#include "web/WebPageContent.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace
{

// Every figure of the overviews and its caption (the recipe's lists, the batch's comparison of
// targets and measurements) whose text lies on more than one line, and whether the page runs past
// the view's right edge.
const QString kWrappedFigures = QStringLiteral(
    "(function() {"
    "  var wrapped = [];"
    "  document.querySelectorAll('dl.figures dt, dl.figures dd, table.compare td').forEach(function(e) {"
    "    var range = document.createRange();"
    "    range.selectNodeContents(e);"
    "    var lines = {};"
    "    Array.prototype.forEach.call(range.getClientRects(), function(r) {"
    "      if (r.width > 0) lines[Math.round(r.top)] = true;"
    "    });"
    "    if (Object.keys(lines).length > 1) wrapped.push(e.textContent);"
    "  });"
    "  var root = document.documentElement;"
    "  if (root.scrollWidth > root.clientWidth) wrapped.push('the page is wider than the view');"
    "  return wrapped.join(' | ');"
    "})()");

QString wrappedFigures(const QString &html, int width)
{
    QWebEngineView view;
    auto *page = new BRWWebPage(&view);
    view.setPage(page);
    view.resize(width, 700);
    view.show();
    WebPageContent content;
    {
        BoundedWait load(30000);
        QObject::connect(page, &QWebEnginePage::loadFinished, page, [&load](bool ok) { load.done(ok); });
        content.load(page, html);
        if (!load.run())
            return QStringLiteral("the page did not load");
    }
    QString wrapped = QStringLiteral("no answer");
    BoundedWait answer(30000);
    // The program's pages run no scripts of their own; ours runs beside the page.
    page->runJavaScript(kWrappedFigures, QWebEngineScript::ApplicationWorld, [&](const QVariant &result) {
        wrapped = result.toString();
        answer.done(true);
    });
    answer.run();
    return wrapped;
}

TEST(OverviewLayout, NoFigureOfTheOverviewBreaksAcrossLines)
{
    UserDefaults::standard().resetForTesting();
    RenderingFixtures::registerBrewingDefaults();
    // The viewer's share of the main window as it first opens (1200 pixels wide, on a 1280 x 800
    // screen and wider) and of the window filling a 1280 or a 1600 pixel wide screen: the source
    // list and the recipe browser take 540 pixels beside it, the frames and the scroll bar 20.
    const int widths[] = { 1200 - 560, 1280 - 560, 1600 - 560 };
    for (const char *locale : { "en_US", "de_DE" }) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        const QString pages[] = { RecipePages::renderRecipeToHTMLForWeb(RenderingFixtures::paleAleRecipe()),
            RecipePages::renderBatchToHTMLForWeb(RenderingFixtures::paleAleBatch()) };
        for (const int width : widths) {
            for (const QString &html : pages)
                EXPECT_EQ(wrappedFigures(html, width).toStdString(), "")
                    << locale << " at " << width << " pixels";
        }
    }
    QLocale::setDefault(QLocale::c());
    UserDefaults::standard().resetForTesting();
}

} // namespace
