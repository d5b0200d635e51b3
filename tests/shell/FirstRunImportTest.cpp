// SPDX-License-Identifier: GPL-3.0-or-later
// The first-run welcome window against the real store: the folder import's progress (10 per
// library list, then the recipes), lists it cannot read, a folder that is no data folder, and the
// example recipes.
#include "ProgramStoreAfresh.h"
#include "kit/BRWBusyController.h"
#include "kit/BRWDefaultsCatalogue.h"
#include "kit/WindowAdditions.h"
#include "platform/AlertService.h"
#include "platform/Bundle.h"
#include "platform/OperationQueue.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "recipes/BRWRecipeGroups.h"
#include "recipes/BRWRecipes.h"
#include "shell/BRWImportRecipeStoreWindowController.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWHops.h"
#include "store/BRWYeasts.h"
#include "support/FreshHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

namespace
{

const QString HopUUID = QStringLiteral("E1000000-0000-4000-8000-000000000001");

QString recipeUUID(int i)
{
    return QStringLiteral("E2000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
}

QByteArray sourceFile(const char *path)
{
    QFile file(QDir(qEnvironmentVariable("ZYMORA_SOURCE_DIR", QStringLiteral(ZYMORA_TEST_SOURCE_DIR)))
                   .filePath(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FirstRunImport : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The lists taken over here (thousands of recipes) stay in a home of their own, not in the
        // store the later tests of this program open.
        home.enter();
        openProgramStoreAfresh();
        ASSERT_NE(BRWCoreDataModel::sharedInstance().mainObjectContext(), nullptr);
        WindowAdditions::setMainWindow(&mainWindow);
        AlertService::clearRecorded();
        window = std::make_unique<BRWImportRecipeStoreWindowController>();
        QObject::connect(window.get(), &BRWImportRecipeStoreWindowController::progressChanged, window.get(),
            [this](double percent) { progress.push_back(percent); });
        QObject::connect(window.get(), &BRWImportRecipeStoreWindowController::importFinished, window.get(),
            [this] { ++finished; });
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        WindowAdditions::setMainWindow(nullptr);
        AlertService::clearRecorded();
        BRWCoreDataModel::sharedInstance().resetForTesting();
        home.leave();
    }

    void writeList(const QString &name, const Value &root)
    {
        ASSERT_TRUE(
            PropertyList::writeFile(folder.filePath(name + ".plist"), root, PropertyList::Format::XML));
    }
    // A folder of all seven lists (one hop in the hop list) and two recipes.
    void writeWholeFolder()
    {
        for (const QString &name : BRWImportRecipeStoreWindowController::storeNames())
            writeList(name, Value::dictionary({ { name, Value::dictionary() } }));
        writeList(QStringLiteral("Hops"),
            Value::dictionary({ { "Hops",
                Value::dictionary({ { HopUUID,
                    Value::dictionary({ { "UUID", HopUUID }, { "Variety", "Old Favourite" },
                        { "Alpha", "5.5" } }) } }) } }));
        Value recipes = Value::array();
        for (int i = 0; i < 2; ++i)
            recipes.append(Value::dictionary(
                { { "UUID", recipeUUID(i) }, { "RecipeTitle", QStringLiteral("Old %1").arg(i) } }));
        writeList(QStringLiteral("Recipes"), Value::dictionary({ { "Recipes", recipes } }));
    }
    bool runImport()
    {
        OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
        return finished == 1;
    }

    QTemporaryDir folder;
    FreshHome home;
    QWidget mainWindow;
    std::unique_ptr<BRWImportRecipeStoreWindowController> window;
    std::vector<double> progress;
    int finished = 0;
};

} // namespace

TEST_F(FirstRunImport, AFolderImportShowsTenPerListThenTheRecipesAndEndsHidden)
{
    writeWholeFolder();
    window->installFromFolder(folder.path());
    ASSERT_TRUE(runImport());
    // 0 at the start, 10 to 70 as the seven lists finish, 70 + 30 × the recipes' share (1/2, 1),
    // then 100 at the end.
    const std::vector<double> expected { 0, 10, 20, 30, 40, 50, 60, 70, 85, 100, 100 };
    EXPECT_EQ(progress, expected);
    EXPECT_EQ(window->completedOperations(), 7);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->importFolderPath().isEmpty());
    EXPECT_TRUE(window->skippedFiles().isEmpty());
    EXPECT_TRUE(AlertService::recorded().isEmpty());
    EXPECT_EQ(BRWHops::sharedInstance().itemWithUUID(HopUUID)["Variety"].toString(), "Old Favourite");
    EXPECT_EQ(BRWRecipes::sharedInstance().recipeForUUID(recipeUUID(1))["RecipeTitle"].toString(), "Old 1");
    QDialog *busy = BRWBusyController::sharedController().busyWindow();
    EXPECT_TRUE(!busy || !busy->isVisible()) << "the busy window is closed";
}

// Where nothing at all came in (the lists left are empty and the recipes cannot be read either),
// the report says so rather than that the import completed.
TEST_F(FirstRunImport, UnreadableListsAreSkippedNamedAndLeaveTheStoreAsItWas)
{
    const struct {
        const char *name;
        bool recipesDamaged;
        int recipesIn;
        const char *title;
        const char *opening;
    } cases[] = {
        { "the rest comes in", false, 2, "Import Completed",
            "Everything that could be read was imported. These files were skipped:\n\n" },
        { "nothing comes in", true, 0, "Nothing Was Imported", "Nothing could be imported:\n\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeWholeFolder();
        const int hopsBefore = int(BRWHops::sharedInstance().allItems().size());
        const int yeastsBefore = int(BRWYeasts::sharedInstance().allItems().size());
        const int recipesBefore
            = BRWCoreDataModel::sharedInstance().mainObjectContext()->count("BRWRecipeEntity");
        // Damaged, foreign (another program's list) and missing; the other four lists are empty.
        QFile damaged(folder.filePath("Hops.plist"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("<?xml version=\"1.0\"?><plist><dict><key>Hops</key><dict>");
        damaged.close();
        writeList(QStringLiteral("Yeasts"), Value::dictionary({ { "Tracks", Value::array({ 1, 2 }) } }));
        QFile::remove(folder.filePath("Inventory.plist"));
        if (c.recipesDamaged) {
            QFile recipes(folder.filePath("Recipes.plist"));
            ASSERT_TRUE(recipes.open(QIODevice::WriteOnly | QIODevice::Truncate));
            recipes.write("<?xml version=\"1.0\"?><plist><dict><key>Recipes</key><array>");
            recipes.close();
        }
        AlertService::clearRecorded();
        finished = 0;

        window->installFromFolder(folder.path());
        ASSERT_TRUE(runImport());
        EXPECT_EQ(progress.back(), 100);
        EXPECT_EQ(window->completedOperations(), 7) << "every list counts as a step";
        EXPECT_EQ(int(BRWHops::sharedInstance().allItems().size()), hopsBefore);
        EXPECT_EQ(int(BRWYeasts::sharedInstance().allItems().size()), yeastsBefore);
        EXPECT_EQ(
            BRWCoreDataModel::sharedInstance().mainObjectContext()->count("BRWRecipeEntity") - recipesBefore,
            c.recipesIn);

        const QStringList skipped = window->skippedFiles();
        ASSERT_EQ(skipped.size(), c.recipesDamaged ? 4 : 3);
        EXPECT_TRUE(skipped[0].startsWith("Hops.plist: it is damaged")) << skipped[0].toStdString();
        EXPECT_EQ(skipped[1], "Yeasts.plist: it holds no Yeasts list");
        EXPECT_EQ(skipped[2], "Inventory.plist: the file is missing");
        if (c.recipesDamaged)
            EXPECT_TRUE(skipped[3].startsWith("Recipes.plist: it is damaged")) << skipped[3].toStdString();
        ASSERT_EQ(AlertService::recorded().size(), 1);
        EXPECT_EQ(AlertService::recorded().first().title.toStdString(), c.title);
        EXPECT_EQ(AlertService::recorded().first().message.toStdString(),
            c.opening + skipped.join(QLatin1Char('\n')).toStdString());
    }
}

// Lists that expand far beyond any brewer's data, by arrays sharing their children (binary) or by
// a record of sheer count (XML), are read within the import bound: skipped and named, with nothing
// stored.
TEST_F(FirstRunImport, ListsBeyondTheImportBoundAreSkippedAndNamed)
{
    const struct {
        const char *list;
        QByteArray bytes;
    } cases[] = {
        { "Recipes", sourceFile("tests/data/formats/shared-arrays.zmr") },
        { "Hops",
            "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Hops</key><dict><key>H</key><array>"
                + QByteArray("<true/>").repeated(250'001) + "</array></dict></dict></plist>" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        writeWholeFolder();
        const int hopsBefore = int(BRWHops::sharedInstance().allItems().size());
        QFile list(folder.filePath(QString::fromLatin1(c.list) + ".plist"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        list.write(c.bytes);
        list.close();
        AlertService::clearRecorded();
        finished = 0;
        window->installFromFolder(folder.path());
        ASSERT_TRUE(runImport());
        const QStringList skipped = window->skippedFiles();
        ASSERT_EQ(skipped.size(), 1);
        EXPECT_TRUE(skipped[0].startsWith(QString::fromLatin1(c.list) + ".plist: it is damaged"))
            << skipped[0].toStdString();
        EXPECT_TRUE(skipped[0].contains("values")) << skipped[0].toStdString();
        ASSERT_EQ(AlertService::recorded().size(), 1);
        EXPECT_TRUE(AlertService::recorded().first().message.contains(skipped[0]));
        if (QByteArray(c.list) == "Hops") {
            EXPECT_EQ(int(BRWHops::sharedInstance().allItems().size()), hopsBefore);
        }
    }
}

// The earlier version kept every recipe in one file: a brewer's thousands of recipes come over
// whole, while a recipe beyond what one may make, or a list blown up by shared arrays, is refused.
TEST_F(FirstRunImport, AnEarlierRecipeListComesOverWholeWithEachRecipeHeldToTheBound)
{
    const Value examples = PropertyList::readFile(Bundle::pathForResource("Examples", "plist"))["Recipes"];
    ASSERT_EQ(examples.size(), 8);
    // 1,500 recipes, one in eight with its batch: some 340,000 values, more than any other file
    // may make; and 2,500, some 570,000 values, more than a list read whole could make.
    const auto recipeList = [&examples](int count, int first) {
        Value many = Value::array();
        for (int i = first; i < first + count; ++i) {
            Value recipe = examples[i % 8].mutableCopy();
            // Identities of their own, apart from the two recipes the other tests import.
            recipe.set("UUID", recipeUUID(10'000 + i));
            recipe.set("RecipeTitle", QStringLiteral("Old %1").arg(i));
            for (int b = 0; b < recipe["Batches"].size(); ++b)
                recipe["Batches"][b].set(
                    "UUID", QStringLiteral("E3000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')));
            many.append(recipe);
        }
        return PropertyList::write(Value::dictionary({ { "Recipes", many } }), PropertyList::Format::XML);
    };
    Value huge = examples[1].mutableCopy();
    huge.set("UUID", recipeUUID(9'999));
    Value notes = Value::array();
    for (int i = 0; i < 250'000; ++i)
        notes.append(Value(true));
    huge.set("Notes", notes);
    const struct {
        const char *name;
        QByteArray bytes;
        int imported;
        QString reason;
    } cases[] = {
        { "1,500 recipes", recipeList(1'500, 0), 1'500, QString() },
        { "2,500 recipes", recipeList(2'500, 1'500), 2'500, QString() },
        { "a recipe of 250,300 values",
            PropertyList::write(
                Value::dictionary({ { "Recipes", Value::array({ huge }) } }), PropertyList::Format::Binary),
            0,
            "Recipes.plist: it is damaged (one of its records makes more than 250000 values, more than a "
            "record may)" },
        { "shared arrays of 2,272,651 values", sourceFile("fuzz/corpus/property_list_binary/shared-children"),
            0, "Recipes.plist: it is damaged (it makes more than 450000 values, more than a list may)" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeWholeFolder();
        QFile list(folder.filePath("Recipes.plist"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        list.write(c.bytes);
        list.close();
        const int before = BRWCoreDataModel::sharedInstance().mainObjectContext()->count("BRWRecipeEntity");
        finished = 0;
        window->installFromFolder(folder.path());
        ASSERT_TRUE(runImport());
        EXPECT_EQ(BRWCoreDataModel::sharedInstance().mainObjectContext()->count("BRWRecipeEntity") - before,
            c.imported);
        EXPECT_EQ(window->skippedFiles(), c.reason.isEmpty() ? QStringList() : QStringList { c.reason });
    }
}

TEST_F(FirstRunImport, AChosenFolderWithoutRecipesStartsNothingAndSaysSo)
{
    writeWholeFolder();
    QFile::remove(folder.filePath("Recipes.plist"));
    window->setFolderChooser([this] { return folder.path(); });
    window->installFromMoved();
    OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(window->completedOperations(), 0);
    EXPECT_TRUE(window->isVisible()) << "the offer stays";
    ASSERT_EQ(AlertService::recorded().size(), 1);
    EXPECT_EQ(AlertService::recorded().first().title, "No Zymora Data");
    // Cancelling the panel does nothing at all.
    AlertService::clearRecorded();
    window->setFolderChooser([] { return QString(); });
    window->installFromMoved();
    EXPECT_TRUE(AlertService::recorded().isEmpty());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(FirstRunImport, TheExamplesFillTheLibraryWithProgressFromNoughtToAHundred)
{
    BRWRecipes &recipes = BRWRecipes::sharedInstance();
    // The store file may keep what earlier tests put in it.
    const size_t recipesBefore = recipes.summariesForAllRecipes().size();
    const size_t groupsBefore = recipes.recipeGroups().summariesForAllGroups().size();
    window->installExamples();
    ASSERT_TRUE(runImport());
    // The shipped examples are 8 recipes in 4 groups: 12.5 per recipe.
    const std::vector<double> expected { 0, 12.5, 25, 37.5, 50, 62.5, 75, 87.5, 100, 100 };
    EXPECT_EQ(progress, expected);
    EXPECT_EQ(recipes.summariesForAllRecipes().size(), recipesBefore + 8);
    EXPECT_EQ(recipes.recipeGroups().summariesForAllGroups().size(), groupsBefore + 4);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(FirstRunImport, TheDefaultFolderButtonShowsOnlyWhenTheEarlierFolderHoldsRecipes)
{
    const QString old = BRWImportRecipeStoreWindowController::oldAppSupportFolder();
    EXPECT_EQ(old, QDir::home().filePath("Library/Application Support/Zymora"));
    EXPECT_FALSE(window->defaultButton()->isVisibleTo(window.get()));
    EXPECT_TRUE(window->movedButton()->isVisibleTo(window.get()));
    EXPECT_EQ(window->windowTitle(), "Welcome");
    EXPECT_EQ(window->examplesButton()->text(), "Install the example recipes");
    ASSERT_TRUE(QDir().mkpath(old));
    ASSERT_TRUE(PropertyList::writeFile(
        QDir(old).filePath("Recipes.plist"), Value::dictionary(), PropertyList::Format::XML));
    BRWImportRecipeStoreWindowController withData;
    EXPECT_TRUE(withData.defaultButton()->isVisibleTo(&withData));
    QDir(QDir::home().filePath("Library")).removeRecursively();
    // "Do not install anything" hides the window.
    window->nothingButton()->click();
    EXPECT_FALSE(window->isVisible());
}
