// SPDX-License-Identifier: GPL-3.0-or-later
// What the recipe browser lists for the chosen set and what its search lets through, without
// the browser: the set in name order, the search at once or in the background, and a search made
// before the search index is in, which shows its rows once, when the index comes in.
#include "RecipeStoreFixture.h"

#include "recipes/BRWRecipeBrowserList.h"
#include "recipes/BRWRecipeSearchIndex.h"

#include <QEventLoop>
#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace
{

// Records what the list asks the browser to show, and lets a test wait for a search to finish.
class RecipeBrowserList : public RecipeStoreTest
{
protected:
    void SetUp() override
    {
        RecipeStoreTest::SetUp();
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        mild = withNotes("Mild", "Cascade in the boil");
        bitter = withNotes("Bitter", "Fuggles only");
        amber = withNotes("Amber", "cascade late, harvest ale");
        list = std::make_unique<BRWRecipeBrowserList>([this] { return term; },
            BRWRecipeBrowserList::Presenter { [this](const std::vector<int> *passing) {
                                                 ++shows;
                                                 shown = names(passing);
                                             },
                [this](bool fromUser) {
                    finished << fromUser;
                    if (waiting)
                        waiting->quit();
                } });
    }
    void TearDown() override
    {
        list.reset();
        BRWRecipeBrowserList::setBackgroundSearchFrom(2000);
        QLocale::setDefault(m_locale);
        RecipeStoreTest::TearDown();
    }

    QString withNotes(const char *title, const char *notes)
    {
        Value recipe = storedRecipe(QString::fromLatin1(title));
        recipe.set("Notes", notes);
        recipes.updateRecipe(recipe);
        return recipe["UUID"].toString();
    }
    // The names of the entries at the places, or of every entry.
    QStringList names(const std::vector<int> *places) const
    {
        QStringList out;
        const BRWRecipeBrowserList::Entries &entries = list->entries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (!places || std::find(places->begin(), places->end(), int(i)) != places->end())
                out << entries[i].name;
        return out;
    }
    // Waits for the search's end (its searchFinished), at most ten seconds.
    bool searchEnds()
    {
        if (!list->isSearching())
            return true;
        QEventLoop loop;
        waiting = &loop;
        QTimer::singleShot(10000, &loop, [&loop] { loop.exit(1); });
        const bool ended = loop.exec() == 0;
        waiting = nullptr;
        return ended;
    }

    QString mild, bitter, amber;
    QString term;
    std::unique_ptr<BRWRecipeBrowserList> list;
    int shows = 0;
    QStringList shown;
    QList<bool> finished;
    QEventLoop *waiting = nullptr;

private:
    QLocale m_locale;
};

} // namespace

TEST_F(RecipeBrowserList, TheChosenSetIsListedInNameOrderAndKeptAsItChanges)
{
    list->reload();
    EXPECT_EQ(shown, QStringList({ "Amber", "Bitter", "Mild" }));

    const QString group = recipeGroups.createGroup().uuid();
    recipeGroups.replaceRecipesInGroupWithUUID(group, { mild, amber });
    list->setGroupUUID(group);
    list->reload();
    EXPECT_EQ(shown, QStringList({ "Amber", "Mild" }));

    // The group as stored against the set listed: Bitter joins, Amber leaves.
    recipeGroups.replaceRecipesInGroupWithUUID(group, { mild, bitter });
    QStringList gone, added;
    list->groupMembershipChanges(gone, added);
    EXPECT_EQ(gone, QStringList({ amber }));
    EXPECT_EQ(added, QStringList({ bitter }));
    list->erase(list->indexOf(amber));
    list->insert({ QStringLiteral("Bitter"), bitter });
    ASSERT_EQ(list->entries().size(), 2u);
    EXPECT_EQ(list->entries()[0].uuid, bitter);
    EXPECT_EQ(list->entries()[1].uuid, mild);
    EXPECT_EQ(list->indexOf(amber), -1);
}

// "cascade" is in Amber's and Mild's notes; "cascade harvest" only in Amber's. A short list is
// searched at once, a long one (here, from one item on) in the background; either way the rows
// are shown once for each search.
TEST_F(RecipeBrowserList, SearchShowsWhatEveryWordIsFoundIn)
{
    BRWRecipeSearchIndex::sharedInstance().buildNow();
    for (const int from : { 2000, 1 }) {
        SCOPED_TRACE(from);
        BRWRecipeBrowserList::setBackgroundSearchFrom(from);
        term.clear();
        list->reload();
        const struct {
            const char *term;
            QStringList rows;
        } cases[] = { { "cascade", { "Amber", "Mild" } }, { "CASCADE harvest", { "Amber" } },
            { "  ", { "Amber", "Bitter", "Mild" } }, { "lager", {} } };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.term);
            term = QString::fromLatin1(c.term);
            shows = 0;
            finished.clear();
            list->search(true);
            ASSERT_TRUE(searchEnds());
            EXPECT_EQ(shows, 1);
            EXPECT_EQ(shown, c.rows);
            EXPECT_EQ(finished, QList<bool>({ true }));
        }
    }
}

// Before the search index is in, a search changes no row; when the index comes in the rows change
// once, to the whole result.
TEST_F(RecipeBrowserList, ASearchBeforeTheIndexIsInShowsItsRowsOnceWhenItComesIn)
{
    for (const int from : { 2000, 1 }) {
        SCOPED_TRACE(from);
        BRWRecipeBrowserList::setBackgroundSearchFrom(from);
        BRWRecipeSearchIndex::sharedInstance().invalidate();
        term.clear();
        list->reload();
        shows = 0;
        finished.clear();
        term = QStringLiteral("cascade");
        list->search(true);
        ASSERT_FALSE(BRWRecipeSearchIndex::sharedInstance().isComplete());
        EXPECT_TRUE(list->isSearching());
        EXPECT_EQ(shows, 0);
        ASSERT_TRUE(searchEnds());
        EXPECT_EQ(shows, 1);
        EXPECT_EQ(shown, QStringList({ "Amber", "Mild" }));
        EXPECT_EQ(finished, QList<bool>({ true }));
    }
}
