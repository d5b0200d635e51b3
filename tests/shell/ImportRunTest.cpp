// SPDX-License-Identifier: GPL-3.0-or-later
// The bookkeeping of one import run: the files handed over, the progress by queue count and by
// recipe, and the closing report.
#include "shell/ImportRun.h"
#include "kit/BRWNotificationNames.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <functional>
#include <vector>

using namespace BRWNotificationNames;

namespace
{

Value about(const QString &path, std::initializer_list<std::pair<QString, Value>> more = {})
{
    Value info = Value::dictionary(more);
    info.set(BRWImportOperationURLKey, QUrl::fromLocalFile(path).toString());
    return info;
}

Value imported(const QString &path, int recipes, int inFile, const QStringList &problems = {})
{
    return about(path,
        { { BRWImportOperationRecipeCountKey, Value(recipes) },
            { BRWImportOperationRecipesInFileKey, Value(inFile) },
            { BRWImportOperationProblemsKey, Value::arrayFrom(problems) } });
}

} // namespace

TEST(ImportRun, OnlyFilesThatCanBeHandedOverStartARun)
{
    ImportRun run;
    EXPECT_TRUE(run.start({}).isEmpty());
    EXPECT_TRUE(run.start({ QString() }).isEmpty());
    EXPECT_FALSE(run.isRunning());
    const QList<QUrl> urls
        = run.start({ QStringLiteral("/data/a.xml"), QString(), QStringLiteral("/data/b.zmr") });
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(urls[1], QUrl::fromLocalFile(QStringLiteral("/data/b.zmr")));
    EXPECT_TRUE(run.isRunning());
    EXPECT_EQ(run.files(), 2);
}

// Four files: the queue count gives 100 * (1 - count / 4), held within 0 to 100 when an export on
// the same queue makes the count larger than the run.
TEST(ImportRun, ProgressByQueueCount)
{
    ImportRun run;
    run.start({ QStringLiteral("/a.zmr"), QStringLiteral("/b.zmr"), QStringLiteral("/c.zmr"),
        QStringLiteral("/d.zmr") });
    const std::pair<int, double> cases[] = { { 4, 0.0 }, { 3, 25.0 }, { 1, 75.0 }, { 0, 100.0 }, { 6, 0.0 } };
    for (const auto &[count, percent] : cases)
        EXPECT_DOUBLE_EQ(run.progressForQueueCount(count), percent) << "count " << count;
}

// Two files, the first (3 recipes) done: 2 of the second's 5 recipes stored is
// (1 + 2/5) / 2 = 70 %, and 3 + 2 = 5 recipes imported so far.
TEST(ImportRun, ProgressByRecipe)
{
    ImportRun run;
    run.start({ QStringLiteral("/data/One.xml"), QStringLiteral("/data/Two.xml") });
    run.noteSuccess(imported(QStringLiteral("/data/One.xml"), 3, 3));
    const ImportRun::RecipeProgress progress
        = run.progressWithinFile(imported(QStringLiteral("/data/Two.xml"), 2, 5));
    EXPECT_DOUBLE_EQ(progress.percent, 70.0);
    EXPECT_EQ(progress.recipesImported, 5);
    // A file's pictures come after its recipes: with its one recipe and 30 of its 99 pictures
    // stored, (1 + 31 / 100) / 2 of the run is done.
    Value pictures = imported(QStringLiteral("/data/Two.xml"), 1, 1);
    pictures.set(BRWImportOperationPictureCountKey, 30);
    pictures.set(BRWImportOperationPicturesInFileKey, 99);
    const ImportRun::RecipeProgress withPictures = run.progressWithinFile(pictures);
    EXPECT_DOUBLE_EQ(withPictures.percent, 65.5);
    EXPECT_EQ(withPictures.picturesDone, 30);
    EXPECT_EQ(withPictures.pictures, 99);
}

// A failure is a file that failed or left recipes out; what is said of a file imported whole is a
// note, and a report of notes alone says so. A run that brought nothing in is not "completed".
TEST(ImportRun, TheReportListsFailuresAndNotesApartOnceAndTheNextRunStartsAfresh)
{
    const QString failures = QStringLiteral("The import completed with some failures:\n\n");
    const QString notes = QStringLiteral("The import completed with some notes:\n\n");
    const QString nothing = QStringLiteral("Nothing could be imported:\n\n");
    const auto whole
        = [](ImportRun &run) { run.noteSuccess(imported(QStringLiteral("/d/Whole.xml"), 3, 3)); };
    const auto cut = [](ImportRun &run) {
        run.noteSuccess(imported(
            QStringLiteral("/d/Cut.xml"), 2, 2, { QStringLiteral("Recipe \"A\": texts too long were cut") }));
    };
    const auto shortFile = [](ImportRun &run) {
        run.noteSuccess(
            imported(QStringLiteral("/d/Club.xml"), 3, 4, { QStringLiteral("Recipe \"Lone\": no boil") }));
    };
    const auto broken = [](ImportRun &run) {
        run.noteFailure(about(QStringLiteral("/d/Broken.xml"),
            { { BRWImportOperationReasonKey, Value(QStringLiteral("it is not an XML document")) } }));
    };
    const auto pack = [](ImportRun &run) {
        run.noteSuccess(imported(
            QStringLiteral("/d/Hops.ing"), 0, 0, { QStringLiteral("only the first 5000 were installed") }));
    };
    struct Case {
        const char *what;
        std::vector<std::function<void(ImportRun &)>> files;
        QString report;
        QStringList failedWhileRunning;
        bool nothingIn = false;
    } cases[] = {
        { "all imported", { whole }, QString(), {} },
        { "a failure without a reason",
            { [](ImportRun &run) { run.noteFailure(about(QStringLiteral("/d/One.zmr"))); } },
            nothing + QStringLiteral("One.zmr\n"), { QStringLiteral("/d/One.zmr") }, true },
        { "every file refused or without a recipe imported",
            { broken,
                [](ImportRun &run) { run.noteSuccess(imported(QStringLiteral("/d/None.xml"), 0, 2)); } },
            nothing
                + QStringLiteral(
                    "Broken.xml: it is not an XML document\nNone.xml: 0 of 2 recipes imported\n"),
            { QStringLiteral("/d/Broken.xml") }, true },
        { "only failures: a short file and a failure, 3 + 3 = 6 recipes", { whole, shortFile, broken },
            failures
                + QStringLiteral("Club.xml: 3 of 4 recipes imported\n    Recipe \"Lone\": no boil\n"
                                 "Broken.xml: it is not an XML document\n\nRecipes imported: 6"),
            { QStringLiteral("/d/Broken.xml") } },
        { "only notes, 2 recipes and a pack", { cut, pack },
            notes
                + QStringLiteral(
                    "Cut.xml: 2 of 2 recipes imported\n    Recipe \"A\": texts too long were cut\n"
                    "Hops.ing\n    only the first 5000 were installed\n\nRecipes imported: 2"),
            {} },
        { "both, 2 + 3 = 5 recipes", { cut, broken, shortFile },
            failures
                + QStringLiteral(
                    "Broken.xml: it is not an XML document\n"
                    "Club.xml: 3 of 4 recipes imported\n    Recipe \"Lone\": no boil\n"
                    "\nNotes:\nCut.xml: 2 of 2 recipes imported\n    Recipe \"A\": texts too long were cut\n"
                    "\nRecipes imported: 5"),
            { QStringLiteral("/d/Broken.xml") } },
        { "a name that reads like a placeholder stays as it is",
            { [](ImportRun &run) { run.noteSuccess(imported(QStringLiteral("/d/100%2 %3.xml"), 1, 2)); } },
            failures + QStringLiteral("100%2 %3.xml: 1 of 2 recipes imported\n\nRecipes imported: 1"), {} },
    };
    ImportRun run;
    // What an earlier run left is not reported by the next.
    run.start({ QStringLiteral("/d/Old.zmr") });
    run.noteFailure(about(QStringLiteral("/d/Old.zmr")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        run.start({ QStringLiteral("/d/x"), QStringLiteral("/d/y"), QStringLiteral("/d/z") });
        for (const auto &file : c.files)
            file(run);
        EXPECT_EQ(run.failedFiles(), c.failedWhileRunning);
        const ImportRun::Report report = run.finish();
        EXPECT_EQ(report.text, c.report);
        if (!c.report.isEmpty())
            EXPECT_EQ(report.title,
                c.nothingIn ? QStringLiteral("Nothing Was Imported") : QStringLiteral("Import Completed"));
        EXPECT_FALSE(run.isRunning());
        EXPECT_TRUE(run.failedFiles().isEmpty());
        EXPECT_TRUE(run.finish().isEmpty()) << "reported once";
    }
}
