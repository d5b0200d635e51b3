// SPDX-License-Identifier: GPL-3.0-or-later
// The suggest-a-beer report run and the order list, over a store with a few recipes and lots.
#include "RenderingFixtures.h"

#include "platform/NumberText.h"
#include "platform/StoreContext.h"
#include "platform/StoreDatabase.h"
#include "platform/StoreDigest.h"
#include "platform/WorkerThreads.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeEntity.h"
#include "rendering/BRWHTML.h"
#include "rendering/BRWPageText.h"
#include "rendering/BRWRecipeNeedsCache.h"
#include "rendering/BRWRecipeNeedsCacheWriter.h"
#include "rendering/BRWSuggestABeerGenerator.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWEntity.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QUuid>

#include <algorithm>
#include <cstring>

namespace
{

StoreContext *context()
{
    return BRWCoreDataModel::sharedInstance().mainObjectContext();
}

QString newUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

Value addition(const char *nameKey, const QString &name, const QString &uuid, const char *amount)
{
    return Value::dictionary({ { nameKey, name }, { "UUID", uuid }, { "Amount", amount } });
}

// The report's item of "Pale", short of Saaz and gypsum by these amounts and of two packs of US-05.
QString paleItem(const Value &saazShort, const Value &gypsumShort)
{
    return QStringLiteral("<li>Pale<ul>"
                          "<li>You require %1 of Saaz</li>"
                          "<li>You require %2 of Gypsum</li>"
                          "<li>You require 2 packs of US-05</li>"
                          "</ul></li>")
        .arg(BRWHTML::escape(BRWPageText::hopWeight(saazShort)),
            BRWHTML::escape(BRWPageText::weight(gypsumShort)));
}

class SuggestABeer : public testing::Test
{
protected:
    void SetUp() override
    {
        StoreContext *c = context();
        ASSERT_NE(c, nullptr);
        for (const char *entity : { "BRWRecipeBatchEntity", "BRWRecipeEntity", "BRWInventoryEntity" })
            for (StoreObject *object :
                c->fetch(QString::fromLatin1(entity)).value_or(std::vector<StoreObject *>()))
                c->deleteObject(object);
        ASSERT_TRUE(c->save());
    }

    // A stored recipe with the given additions; returns its UUID.
    QString addRecipe(const QString &title, const Value &fermentables, const Value &hops = Value::array(),
        const Value &yeasts = Value::array(), const Value &others = Value::array())
    {
        const QString uuid = newUUID();
        Value recipe = Value::dictionary(
            { { "RecipeTitle", title }, { "UUID", uuid }, { "FermentableIngredients", fermentables },
                { "HopIngredients", hops }, { "YeastIngredients", yeasts }, { "OtherIngredients", others } });
        auto *entity = dynamic_cast<BRWEntity *>(context()->insertObject(QStringLiteral("BRWRecipeEntity")));
        entity->updateWithDictionaryRepresentation(recipe, context());
        EXPECT_TRUE(context()->save());
        return uuid;
    }

    QString addBatch(const QString &recipeUUID, const Value &modifiedRecipe)
    {
        const QString uuid = newUUID();
        Value batch = Value::dictionary(
            { { "BatchTitle", "Batch" }, { "UUID", uuid }, { "ModifiedRecipe", modifiedRecipe } });
        auto *entity
            = dynamic_cast<BRWEntity *>(context()->insertObject(QStringLiteral("BRWRecipeBatchEntity")));
        entity->updateWithDictionaryRepresentation(batch, context());
        EXPECT_TRUE(context()->save());
        return uuid;
    }

    void addStock(const QString &uuid, const char *type, const char *amount)
    {
        Value lots = Value::array({ Value::dictionary(
            { { "UUID", newUUID() }, { "AmountInStock", amount }, { "BatchName", "Lot" } }) });
        Value item = Value::dictionary({ { "UUID", uuid }, { "IngredientType", type }, { "Batches", lots } });
        auto *entity
            = dynamic_cast<BRWEntity *>(context()->insertObject(QStringLiteral("BRWInventoryEntity")));
        entity->updateWithDictionaryRepresentation(item, context());
        ASSERT_TRUE(context()->save());
    }
};

} // namespace

TEST_F(SuggestABeer, ShortfallAgainstStock)
{
    const QString malt = newUUID();
    const QString hop = newUUID();
    const QString unheld = newUUID();
    const QString recipe = addRecipe(QStringLiteral("Pale"),
        Value::array({ addition("Ingredient", "Malt", malt, "5000.000000"),
            addition("Ingredient", "Unheld", unheld, "0.000000") }),
        Value::array({ addition("Variety", "Saaz", hop, "30.000000"),
            addition("Variety", "Saaz", hop, "20.000000") }));
    addStock(malt, "Fermentable", "5000.000000");
    addStock(hop, "Hop", "40.000000");

    const Value required = BRWSuggestABeerGenerator::ingredientsRequiredForRecipeWithUUID(recipe, context());
    ASSERT_EQ(required.size(), 3);
    EXPECT_EQ(required[2]["Amount"].toString(), QStringLiteral("50.000000"));
    EXPECT_EQ(required[2]["Ingredient"].toString(), QStringLiteral("Saaz"));
    EXPECT_EQ(required[2]["IngredientType"].toString(), QStringLiteral("Hop"));

    // 5000 g held for 5000 g needed is enough; 10 g of hops short; an unheld ingredient is
    // missing even at 0 g.
    Value missing = BRWSuggestABeerGenerator::ingredientsNotAvailableForRecipeWithUUID(recipe, context());
    ASSERT_EQ(missing.size(), 2);
    EXPECT_EQ(missing[0]["UUID"].toString(), unheld);
    EXPECT_EQ(missing[0]["Amount"].toString(), QStringLiteral("0.000000"));
    EXPECT_EQ(missing[1]["UUID"].toString(), hop);
    EXPECT_EQ(missing[1]["Amount"].toString(), QStringLiteral("10.000000"));

    // Batches count only where allowed.
    Value brewed = Value::dictionary(
        { { "FermentableIngredients", Value::array({ addition("Ingredient", "Malt", malt, "6000.0") }) } });
    const QString batch = addBatch(recipe, brewed);
    EXPECT_EQ(BRWSuggestABeerGenerator::ingredientsNotAvailableForRecipeWithUUID(batch, context()).size(), 0);
    missing = BRWSuggestABeerGenerator::ingredientsNotAvailableForRecipeOrBatchWithUUID(batch);
    ASSERT_EQ(missing.size(), 1);
    EXPECT_EQ(missing[0]["Amount"].toString(), QStringLiteral("1000.000000"));
}

TEST_F(SuggestABeer, OrderListCountsSlurryAsOnePackPerRecipe)
{
    const QString slurry = newUUID();
    const QString packs = newUUID();
    Value slurryYeast = Value::dictionary({ { "Name", "House" }, { "UUID", slurry },
        { "Amount", "200.000000" }, { "YeastAmountType", "Slurry" } });
    Value packYeast = Value::dictionary({ { "Name", "Dry" }, { "UUID", packs }, { "Amount", "2.000000" },
        { "YeastAmountType", "Commercial Pack" } });
    const QString a = addRecipe(
        QStringLiteral("A"), Value::array(), Value::array(), Value::array({ slurryYeast, packYeast }));
    const QString b = addRecipe(
        QStringLiteral("B"), Value::array(), Value::array(), Value::array({ slurryYeast, packYeast }));
    addStock(packs, "Yeast", "1.000000");

    const Value order
        = BRWSuggestABeerGenerator::ingredientsNotAvailableForRecipesWithUUIDs(Value::array({ a, b }));
    ASSERT_EQ(order.size(), 2);
    EXPECT_EQ(order[0],
        Value::dictionary({ { "UUID", slurry }, { "Amount", "2.000000" }, { "IngredientType", "Yeast" } }));
    EXPECT_EQ(order[1],
        Value::dictionary({ { "UUID", packs }, { "Amount", "3.000000" }, { "IngredientType", "Yeast" } }));
}

TEST_F(SuggestABeer, ReportSortsRecipesIntoFourBuckets)
{
    // Recipe n lacks n ingredients (none of them is held); "Four Short" lacks four.
    Value lacking = Value::array();
    for (int i = 0; i < 4; ++i)
        lacking.append(addition("Ingredient", QStringLiteral("Malt %1").arg(i), newUUID(), "100.000000"));
    auto firstOf = [&](int n) {
        Value list = Value::array();
        for (int i = 0; i < n; ++i)
            list.append(lacking[i]);
        return list;
    };
    addRecipe(QStringLiteral("Two Short"), firstOf(2));
    addRecipe(QStringLiteral("All There"), firstOf(0));
    addRecipe(QStringLiteral("Four Short"), firstOf(4));
    addRecipe(QStringLiteral("One <Short>"), firstOf(1));
    addRecipe(QStringLiteral("Also All There"), firstOf(0));
    addRecipe(QStringLiteral("Three Short"), firstOf(3));
    addRecipe(QStringLiteral("Another One"), firstOf(1));
    addRecipe(QStringLiteral("Nothing Needed"), firstOf(0));
    addRecipe(QStringLiteral("Plain"), firstOf(0));
    addRecipe(QStringLiteral("Zed"), firstOf(0));

    std::vector<float> progress;
    QStringList pages;
    auto generator = BRWSuggestABeerGenerator::create();
    generator->generateWithProgressHandler(
        [&](float f) { progress.push_back(f); }, [&](const QString &page) { pages << page; });
    ASSERT_TRUE(TestSupport::waitFor([&] { return !pages.isEmpty(); }, 30000));
    // Wait with the main loop turning: the run's deliveries come through it.
    ASSERT_TRUE(TestSupport::waitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }));
    QCoreApplication::processEvents();

    ASSERT_EQ(pages.size(), 1);
    ASSERT_EQ(progress.size(), 11u);
    for (size_t i = 0; i < progress.size(); ++i)
        EXPECT_FLOAT_EQ(progress[i], float(i) / 10.0f);
    EXPECT_EQ(generator->completionHandler(), nullptr);
    EXPECT_NE(generator->progressHandler(), nullptr);

    const QString &page = pages.front();
    EXPECT_EQ(page, generator->html());
    auto section = [&](const char *from, const char *to) {
        const qsizetype start = page.indexOf(QString::fromLatin1(from));
        return page.mid(start, page.indexOf(QString::fromLatin1(to), start) - start);
    };
    const QString today = section("Ready to Go", "One Ingredient Needed");
    EXPECT_LT(today.indexOf(QStringLiteral("Also All There")), today.indexOf(QStringLiteral("Zed")));
    EXPECT_EQ(today.count(QStringLiteral("<li>")), 5);
    const QString one = section("One Ingredient Needed", "Two Ingredients Needed");
    EXPECT_TRUE(one.contains(QStringLiteral("<li>Another One<ul>")));
    EXPECT_TRUE(one.contains(QStringLiteral("<li>One &lt;Short&gt;<ul>")));
    EXPECT_TRUE(
        section("Two Ingredients Needed", "Three Ingredients Needed").contains(QStringLiteral("Two Short")));
    EXPECT_TRUE(section("Three Ingredients Needed", "</body>").contains(QStringLiteral("Three Short")));
    EXPECT_FALSE(page.contains(QStringLiteral("Four Short")));
}

// The report lists, for each recipe short of one to three ingredients, how much it lacks of
// each, named as its addition names it: 30 + 20 g of one hop against 40 g held lack 10 g; a yeast
// not held lacks its whole 2 packs; an ingredient held by two items counts as not held, and its
// 5 g are missing; 5000 g of malt against 5000 g held are enough.
TEST_F(SuggestABeer, ReportSaysHowMuchEachRecipeLacks)
{
    const QString malt = newUUID();
    const QString hop = newUUID();
    const QString salt = newUUID();
    addRecipe(QStringLiteral("Pale"),
        Value::array({ addition("Ingredient", "Pale Malt", malt, "5000.000000") }),
        Value::array(
            { addition("Variety", "Saaz", hop, "30.000000"), addition("Variety", "Saaz", hop, "20.000000") }),
        Value::array({ Value::dictionary({ { "Name", "US-05" }, { "UUID", newUUID() },
            { "Amount", "2.000000" }, { "YeastAmountType", "Commercial Pack" } }) }),
        Value::array({ addition("Ingredient", "Gypsum", salt, "5.000000") }));
    addStock(malt, "Fermentable", "5000.000000");
    addStock(hop, "Hop", "40.000000");
    addStock(salt, "Other", "100.000000");
    addStock(salt, "Other", "100.000000");

    QStringList pages;
    auto generator = BRWSuggestABeerGenerator::create();
    generator->generateWithProgressHandler(nullptr, [&](const QString &page) { pages << page; });
    ASSERT_TRUE(TestSupport::waitFor([&] { return !pages.isEmpty(); }, 30000));
    const QString expected = paleItem(Value("10.000000"), Value("5.000000"));
    const QString &page = pages.front();
    EXPECT_TRUE(page.contains(expected)) << page.toStdString();
    EXPECT_GT(page.indexOf(expected), page.indexOf(QStringLiteral("Three Ingredients Needed")));
}

// The lists of a library larger than one portion of work: by name in character order, recipes of
// one name in the order stored, two recipes that share an identity ready to brew with nothing
// listed (a look-up by that identity finds no recipe), and the 150 recipes short of four
// ingredients on no list. Progress rises to 1 in at most 101 steps.
TEST_F(SuggestABeer, ReportListsEveryRecipeByNameOnce)
{
    const QString held = newUUID();
    addStock(held, "Fermentable", "1000.000000");
    Value unheld = Value::array();
    for (int i = 0; i < 4; ++i)
        unheld.append(addition("Ingredient", QStringLiteral("Malt %1").arg(i), newUUID(), "100.000000"));
    auto lacking = [&](int n) {
        Value list = Value::array({ addition("Ingredient", "Held", held, "500.000000") });
        for (int i = 0; i < n; ++i)
            list.append(unheld[i]);
        return list;
    };
    auto store = [&](const QString &title, const QString &uuid, const Value &fermentables) {
        auto *entity = dynamic_cast<BRWEntity *>(context()->insertObject(QStringLiteral("BRWRecipeEntity")));
        entity->updateWithDictionaryRepresentation(
            Value::dictionary(
                { { "RecipeTitle", title }, { "UUID", uuid }, { "FermentableIngredients", fermentables } }),
            context());
    };
    for (int i = 0; i < 75; ++i)
        store(QStringLiteral("Filler %1").arg(i), newUUID(), lacking(4));
    store(QStringLiteral("bitter"), newUUID(), lacking(0));
    store(QStringLiteral("Porter"), newUUID(), lacking(2));
    const QString shared = newUUID();
    store(QStringLiteral("Twin"), shared, lacking(3));
    store(QStringLiteral("Amber"), newUUID(), lacking(1));
    store(QStringLiteral("Porter"), newUUID(), lacking(0));
    store(QStringLiteral("Bock"), shared, lacking(4));
    for (int i = 75; i < 150; ++i)
        store(QStringLiteral("Filler %1").arg(i), newUUID(), lacking(4));
    ASSERT_TRUE(context()->save());

    std::vector<float> progress;
    QStringList pages;
    auto generator = BRWSuggestABeerGenerator::create();
    generator->generateWithProgressHandler(
        [&](float f) { progress.push_back(f); }, [&](const QString &page) { pages << page; });
    ASSERT_TRUE(TestSupport::waitFor([&] { return !pages.isEmpty(); }, 60000));
    ASSERT_TRUE(TestSupport::waitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }));
    QCoreApplication::processEvents();
    ASSERT_GE(progress.size(), 2u);
    EXPECT_LE(progress.size(), 101u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.front(), 0.0f);
    EXPECT_EQ(progress.back(), 1.0f);

    const QString &page = pages.front();
    auto lacks = [](const QStringList &malts) {
        QString lines;
        for (const QString &malt : malts)
            lines += QStringLiteral("<li>You require %1 of %2</li>")
                         .arg(BRWHTML::escape(BRWPageText::weight(Value("100.000000"))), malt);
        return QStringLiteral("<ul>") + lines + QStringLiteral("</ul>");
    };
    // By name as people read them: "bitter" among the B's, whatever its case.
    const QString lists
        = QStringLiteral("<ul>\n<li>bitter</li><li>Bock</li><li>Porter</li><li>Twin</li></ul>\n")
        + QStringLiteral("<ul>\n<li>Amber") + lacks({ "Malt 0" }) + QStringLiteral("</li></ul>\n")
        + QStringLiteral("<ul>\n<li>Porter") + lacks({ "Malt 0", "Malt 1" }) + QStringLiteral("</li></ul>\n")
        + QStringLiteral("<ul><li>No Recipes</li></ul>\n");
    QString shown;
    for (qsizetype at = page.indexOf(QStringLiteral("<ul>")); at >= 0;
         at = page.indexOf(QStringLiteral("<ul>"), at)) {
        // Each list runs to the "</ul>" that closes it.
        int depth = 0;
        qsizetype end = at;
        do {
            const qsizetype open = page.indexOf(QStringLiteral("<ul>"), end);
            const qsizetype close = page.indexOf(QStringLiteral("</ul>"), end);
            if (open >= 0 && open < close) {
                ++depth;
                end = open + 4;
            } else {
                --depth;
                end = close + 5;
            }
        } while (depth > 0);
        shown += page.mid(at, end - at) + QLatin1Char('\n');
        at = end;
    }
    EXPECT_EQ(shown, lists);
    EXPECT_FALSE(page.contains(QStringLiteral("Filler")));
}

TEST_F(SuggestABeer, NoRecipesGiveFourEmptyBuckets)
{
    QStringList pages;
    auto generator = BRWSuggestABeerGenerator::create();
    generator->generateWithProgressHandler(nullptr, [&](const QString &page) { pages << page; });
    ASSERT_TRUE(TestSupport::waitFor([&] { return !pages.isEmpty(); }, 30000));
    EXPECT_EQ(pages.front().count(QStringLiteral("<ul><li>No Recipes</li></ul>")), 4);
}

TEST_F(SuggestABeer, AReleasedGeneratorReportsNothing)
{
    addRecipe(QStringLiteral("Any"), Value::array());
    int calls = 0;
    {
        auto generator = BRWSuggestABeerGenerator::create();
        generator->generateWithProgressHandler([&](float) { ++calls; }, [&](const QString &) { ++calls; });
    }
    // Wait with the main loop turning: the run's deliveries come through it.
    ASSERT_TRUE(TestSupport::waitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

namespace
{

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Where a part of the needs file begins, from the counts in its header.
qsizetype needsAt(const QByteArray &file)
{
    BRWRecipeNeedsCacheLayout::Header h;
    std::memcpy(&h, file.constData(), sizeof h);
    return qsizetype(sizeof h) + (h.identities + 1) * 4 + h.identityBytes + (h.texts + 1) * 4 + h.textBytes
        + h.numbers * 8 + h.recipes * 32;
}

qsizetype detailsAt(const QByteArray &file)
{
    BRWRecipeNeedsCacheLayout::Header h;
    std::memcpy(&h, file.constData(), sizeof h);
    return needsAt(file) + h.needs * 8;
}

} // namespace

// Each list holds the recipes short of exactly its number of ingredients, by name: recipes "0" to
// "4" lack 0, 1, 3, 1 and 4 ingredients (none held), so the lists hold "0"; "1" and "3"; none;
// "2"; and "4" is on none.
TEST_F(SuggestABeer, BucketsHoldExactlyThatManyShortfalls)
{
    Value lacking = Value::array();
    for (int i = 0; i < 4; ++i)
        lacking.append(addition("Ingredient", QStringLiteral("Malt %1").arg(i), newUUID(), "100.000000"));
    const int lacks[] = { 0, 1, 3, 1, 4 };
    for (int n = 4; n >= 0; --n) { // stored in the reverse of the names' order
        Value list = Value::array();
        for (int i = 0; i < lacks[n]; ++i)
            list.append(lacking[i]);
        addRecipe(QString::number(n), list);
    }
    const QString page = RenderingFixtures::suggestABeerReport();
    const QString captions[]
        = { QStringLiteral("One Ingredient Needed"), QStringLiteral("Two Ingredients Needed"),
              QStringLiteral("Three Ingredients Needed"), QStringLiteral("</body>") };
    QStringList lists;
    qsizetype from = page.indexOf(QStringLiteral("<h2>Ready to Go"));
    for (const QString &caption : captions) {
        const qsizetype to = page.indexOf(caption, from);
        const QString list = page.mid(from, to - from);
        QStringList names;
        for (qsizetype at = list.indexOf(QStringLiteral("<li>")); at >= 0;
             at = list.indexOf(QStringLiteral("<li>"), at + 1))
            names << list.mid(at + 4, 1);
        lists << names.join(QLatin1Char(','));
        from = to;
    }
    // An item with what it lacks holds an <li> for each; the names are the items' first characters.
    EXPECT_EQ(lists,
        QStringList({ QStringLiteral("0"), QStringLiteral("1,Y,3,Y"), QStringLiteral("N"),
            QStringLiteral("2,Y,Y,Y") }));
}

// The needs kept beside the store stand for the stored recipes they were worked out from, and only
// for those: they are found by the stored bytes, a recipe stored anew is read afresh, and the
// report from kept needs is the report the recipes give.
TEST_F(SuggestABeer, KeptNeedsStandForTheStoredRecipeTheyCameFrom)
{
    const QString malt = newUUID();
    const QString hop = newUUID();
    // Names by "Ingredient", "Variety" and "Name"; amounts as text, as a real number and as a
    // whole number; two additions of one hop; an addition without an identity.
    const Value hops = Value::array({ addition("Variety", "Saaz", hop, "30.000000"),
        Value::dictionary({ { "Variety", "Saaz" }, { "UUID", hop }, { "Amount", 20.5 } }) });
    const Value yeast = Value::array({ Value::dictionary({ { "Name", "US-05" }, { "UUID", newUUID() },
        { "Amount", "2.000000" }, { "YeastAmountType", "Commercial Pack" } }) });
    const Value salt = Value::array({ Value::dictionary({ { "Ingredient", "Gypsum" }, { "Amount", 5 } }) });
    Value pale = Value::dictionary({ { "RecipeTitle", "Pale" }, { "UUID", newUUID() },
        { "FermentableIngredients",
            Value::array({ addition("Ingredient", "Pale Malt", malt, "5000.000000") }) },
        { "HopIngredients", hops }, { "YeastIngredients", yeast }, { "OtherIngredients", salt } });
    auto *entity = dynamic_cast<BRWEntity *>(context()->insertObject(QStringLiteral("BRWRecipeEntity")));
    entity->updateWithDictionaryRepresentation(pale, context());
    ASSERT_TRUE(context()->save());
    Value lacking = Value::array();
    for (int i = 0; i < 5; ++i)
        lacking.append(addition("Ingredient", QStringLiteral("Malt %1").arg(i), newUUID(), "100.000000"));
    addRecipe(QStringLiteral("Five Short"), lacking);
    addStock(malt, "Fermentable", "5000.000000");
    addStock(hop, "Hop", "40.000000");

    const QString path = BRWRecipeNeedsCache::pathBeside(BRWCoreDataModel::sharedInstance().storePath());
    ASSERT_FALSE(path.isEmpty());
    QFile::remove(path);
    // 30 g and 20.5 g of Saaz against 40 g held: 10.5 g short; the gypsum (no identity) and the
    // yeast are not held; the malt is.
    const QString fresh = RenderingFixtures::suggestABeerReport();
    EXPECT_TRUE(fresh.contains(paleItem(Value("10.500000"), Value(5)))) << fresh.toStdString();
    BRWRecipeNeedsCache kept;
    ASSERT_TRUE(kept.read(path));
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(RenderingFixtures::suggestABeerReport(), fresh);

    // A file that says Pale needs 100 g of Saaz is believed while Pale's stored bytes are those
    // it was written for ...
    const qint64 paleAt = kept.needs(0)->size() == 4 ? 0 : 1;
    std::vector<BRWRecipeNeeds::Kept> needs = *kept.needs(paleAt);
    ASSERT_EQ(needs[1].name.toString(), QStringLiteral("Saaz"));
    needs[1].amount = Value("100.000000");
    BRWRecipeNeedsCacheWriter writer;
    writer.add(kept.key(paleAt), needs);
    ASSERT_TRUE(writer.write(path));
    const QString hundred = BRWHTML::escape(BRWPageText::hopWeight(Value("60.000000")));
    EXPECT_TRUE(RenderingFixtures::suggestABeerReport().contains(
        QStringLiteral("You require %1 of Saaz").arg(hundred)));
    // ... and no longer once Pale is stored anew: 30 g and 15 g against 40 g.
    Value hops2 = hops.mutableCopy();
    hops2.items()[1].set("Amount", 15.0);
    pale.set("HopIngredients", hops2);
    entity->updateWithDictionaryRepresentation(pale, context());
    ASSERT_TRUE(context()->save());
    const QString changed = RenderingFixtures::suggestABeerReport();
    EXPECT_TRUE(changed.contains(QStringLiteral("You require %1 of Saaz")
                                     .arg(BRWHTML::escape(BRWPageText::hopWeight(Value("5.000000"))))))
        << changed.toStdString();
    QFile::remove(path);
    EXPECT_EQ(RenderingFixtures::suggestABeerReport(), changed); // the same, every recipe read afresh
}

// A store written before recipes kept the digest of their archive beside them: opened, every recipe
// is given its digest, the report is the same, and the needs kept before are found by the digests
// alone (the needs file is not written again, as it is once a recipe is read afresh).
TEST_F(SuggestABeer, AStoreOfTheEarlierVersionGivesTheSameReport)
{
    const QString hop = newUUID();
    addRecipe(QStringLiteral("Pale"),
        Value::array({ addition("Ingredient", "Malt", newUUID(), "4000.000000") }),
        Value::array({ addition("Variety", "Saaz", hop, "30.000000") }));
    addRecipe(QStringLiteral("Amber"),
        Value::array({ addition("Ingredient", "Crystal", newUUID(), "300.000000") }));
    addStock(hop, "Hop", "10.000000");
    BRWCoreDataModel &model = BRWCoreDataModel::sharedInstance();
    const QString store = model.storePath();
    const QString needs = BRWRecipeNeedsCache::pathBeside(store);
    QFile::remove(needs);
    const QString expected = RenderingFixtures::suggestABeerReport();
    ASSERT_TRUE(model.saveAndClose());
    {
        StoreDatabase earlier;
        QString error;
        ASSERT_TRUE(earlier.open(store, StoreDatabase::Mode::ReadWrite, &error)) << error.toStdString();
        for (const char *statement : { "DROP INDEX \"BRWRecipeEntity_listing\"",
                 "ALTER TABLE \"BRWRecipeEntity\" DROP COLUMN \"dataDigest\"",
                 "CREATE INDEX \"BRWRecipeEntity_listing\" ON \"BRWRecipeEntity\" (\"name\", \"uuid\")" })
            ASSERT_TRUE(earlier.exec(QString::fromLatin1(statement), &error)) << error.toStdString();
        ASSERT_TRUE(earlier.setUserVersion(3, &error));
    }
    const QDateTime written = QDateTime::currentDateTimeUtc().addDays(-1);
    {
        QFile file(needs);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    model.resetForTesting();
    ASSERT_NE(context(), nullptr);
    StoreDatabase &file = context()->database();
    EXPECT_EQ(file.userVersion(), 4);
    StoreDatabase::Statement *rows
        = file.statement(QStringLiteral("SELECT \"data\", \"dataDigest\" FROM \"BRWRecipeEntity\""));
    int digests = 0;
    while (rows->next()) {
        EXPECT_EQ(rows->bytes(1).toByteArray().toHex(), StoreDigest::of(rows->bytes(0)).toHex());
        ++digests;
    }
    rows->reset();
    EXPECT_EQ(digests, 2);
    EXPECT_EQ(RenderingFixtures::suggestABeerReport(), expected);
    EXPECT_EQ(QFileInfo(needs).lastModified().toSecsSinceEpoch(), written.toSecsSinceEpoch());
}

// A needs file that is not whole or not sound is not trusted: the report is the one the recipes
// give, and the file is made anew.
TEST_F(SuggestABeer, ADamagedNeedsFileIsMadeAnew)
{
    const QString hop = newUUID();
    addRecipe(QStringLiteral("Pale"),
        Value::array({ addition("Ingredient", "Malt", newUUID(), "4000.000000") }),
        Value::array({ addition("Variety", "Saaz", hop, "30.000000") }));
    addRecipe(QStringLiteral("Amber"),
        Value::array({ addition("Ingredient", "Crystal", newUUID(), "300.000000") }),
        Value::array({ addition("Variety", "Fuggle", newUUID(), "25.000000") }));
    addStock(hop, "Hop", "10.000000");
    const QString path = BRWRecipeNeedsCache::pathBeside(BRWCoreDataModel::sharedInstance().storePath());
    QFile::remove(path);
    const QString expected = RenderingFixtures::suggestABeerReport();
    const QByteArray good = fileBytes(path);
    ASSERT_FALSE(good.isEmpty());

    const auto patched = [&good](qsizetype at, quint32 value) {
        QByteArray bytes = good;
        std::memcpy(bytes.data() + at, &value, sizeof value);
        return bytes;
    };
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        { "empty", QByteArray() },
        { "cut short", good.left(good.size() - 3) },
        { "longer than its parts", good + QByteArray(8, '\0') },
        { "not a needs file", QByteArray(good).replace(0, 8, "ZYMNEEDX") },
        { "another version", patched(8, 99) },
        { "counts beyond the file", patched(36, 0xffffffffu) },
        { "an identity not in its table", patched(needsAt(good), 4096) },
        { "a kind of value that does not exist", patched(detailsAt(good) + 12, 9) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(path, c.bytes);
        EXPECT_EQ(RenderingFixtures::suggestABeerReport(), expected);
        BRWRecipeNeedsCache kept;
        EXPECT_TRUE(kept.read(path));
        EXPECT_EQ(kept.size(), 2);
    }
}
