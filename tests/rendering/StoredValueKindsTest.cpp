// SPDX-License-Identifier: GPL-3.0-or-later
// A damaged or hostile record (a recipe file is a property list that may hold a date anywhere, a
// peer may send any value) keeps a date, data, a list or a dictionary where a figure belongs: every
// page still shows, with "–" for the figures that cannot be read.
#include "RenderingFixtures.h"

#include "platform/UserDefaults.h"
#include "rendering/BrewDayInstructions.h"
#include "rendering/RecipePages.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using namespace RenderingFixtures;

namespace
{

class StoredValueKinds : public testing::Test
{
protected:
    void SetUp() override
    {
        UserDefaults::standard().resetForTesting();
        registerBrewingDefaults();
    }
    void TearDown() override { UserDefaults::standard().resetForTesting(); }
};

// Every stored figure of the tree ("4500.000000", "60", ...) replaced by the value, in place:
// gravities, volumes, temperatures, amounts of the additions, boil and mash times, the actuals.
void replaceFigures(Value &tree, const Value &bad)
{
    static const QRegularExpression figure(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    if (tree.isDictionary()) {
        for (const QString &key : tree.keys()) {
            Value child = tree[key];
            if (child.isString() && figure.match(child.toString()).hasMatch())
                tree.set(key, bad);
            else
                replaceFigures(child, bad);
        }
    } else if (tree.isArray()) {
        for (Value &child : tree.items())
            replaceFigures(child, bad);
    }
}

struct Kind {
    const char *name;
    Value value;
};

struct Page {
    const char *name;
    std::function<Value()> record;
    std::function<QString(const Value &)> render;
    bool leavesRecordAlone;
    // The clipboard text keeps the recipe's notes as written, markers included.
    bool fillsEveryMarker;
};

} // namespace

TEST_F(StoredValueKinds, FiguresOfAnotherKindShowAsDashesOnEveryPage)
{
    const Kind kinds[] = {
        { "date", Value::date(7.0e8) },
        { "data", Value(QByteArray("\x01\x02", 2)) },
        { "array", Value::array({ Value("1.050000") }) },
        { "dictionary", Value::dictionary({ { "OG", "1.050000" } }) },
    };
    const Page pages[] = {
        { "recipe page", paleAleRecipe, &RecipePages::renderRecipeToHTMLForWeb, false, true },
        { "recipe clipboard", paleAleRecipe, &RecipePages::renderRecipeToStringForClipboard, false, false },
        { "batch page", paleAleBatch, &RecipePages::renderBatchToHTMLForWeb, false, true },
        { "brew-day instructions", paleAleBatch, &BrewDayInstructions::renderToHTMLBatchInstructions, true,
            true },
    };
    for (const Kind &kind : kinds) {
        for (const Page &page : pages) {
            SCOPED_TRACE(std::string(kind.name) + " on the " + page.name);
            Value record = page.record();
            replaceFigures(record, kind.value);
            const Value before = record.duplicate();
            QString shown;
            EXPECT_NO_THROW(shown = page.render(record));
            EXPECT_FALSE(shown.isEmpty());
            EXPECT_TRUE(shown.contains(QStringLiteral("–")));
            if (page.fillsEveryMarker) {
                EXPECT_EQ(leftoverMarkers(shown), QStringList());
            }
            EXPECT_FALSE(showsNotANumber(shown));
            if (page.leavesRecordAlone) {
                EXPECT_EQ(record, before);
            }
        }
    }
}
