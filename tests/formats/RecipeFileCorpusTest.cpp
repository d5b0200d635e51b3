// SPDX-License-Identifier: GPL-3.0-or-later
// Recipe files other programs wrote (tests/data/formats/corpus, each with its source in the README
// there): every recipe of every file imported, exported to each of the program's four recipe
// formats and imported again, its figures the same or what moves them named in that export's report;
// every BeerXML export holds what the BeerXML 1.0 standard requires of each record.
#include "BeerXMLStandard.h"
#include "FormatsFixture.h"

#include "formats/BRWFileImportExportManager.h"
#include "platform/AlertService.h"
#include "platform/OperationQueue.h"
#include "recipes/BRWRecipes.h"
#include "recipes/RecipeStoreImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>

namespace
{

// A figure of a recipe and the words of an export report that name what can move it.
struct Figure {
    const char *key;
    QStringList causes;
};

const std::vector<Figure> &figures()
{
    // What moves the gravity: the wort's volume, the extract a fermentable gives (its moisture,
    // whether it is mashed, when it goes in) and the mash type; the final gravity also the yeast's
    // attenuation; the bitterness also the hop times, forms and stand, and the boil.
    static const QStringList gravity { "the volumes", "the moisture", "the steeping", "the time \"",
        "the mash type" };
    static const QStringList finalGravity = gravity + QStringList { "the attenuation", "the yeast" };
    static const std::vector<Figure> list {
        { "ExpectedOriginalGravity", gravity },
        { "ExpectedFinalGravity", finalGravity },
        { "ExpectedColor", { "the volumes" } },
        { "ExpectedIBU", gravity + QStringList { "the hop stand", "bagged", "the boil time" } },
        { "ExpectedABV", finalGravity },
    };
    return list;
}

QSet<QString> storedUUIDs()
{
    QSet<QString> uuids;
    for (const BRWSummary &summary : BRWRecipes::sharedInstance().summariesForAllRecipes())
        uuids.insert(summary.uuid());
    return uuids;
}

} // namespace

// Every recipe of every corpus file, and every shipped example recipe, exported in each of the four
// formats and imported again.
TEST_F(FormatsTest, EveryCorpusRecipeGoesOutInEachFormatAndComesBackOrIsNamed)
{
    registerBitternessDefaults();
    const QDir corpus(fixture(QStringLiteral("corpus")));
    const QStringList files
        = corpus.entryList({ QStringLiteral("*.xml"), QStringLiteral("*.rec") }, QDir::Files);
    ASSERT_GE(files.size(), 8);
    // The figures come back as the store keeps them, "%f" text (a millionth), except through REC,
    // whose amounts, volumes and colours are single-precision numbers: a hundred-thousandth of the
    // figure (a float holds some seven digits, and the figures are worked out from several of them).
    const struct {
        qint32 type;
        const char *extension;
        double relative;
        double absolute;
    } formats[] = { { BRWExportFileTypeZMR, "zmr", 0, 2e-6 }, { BRWExportFileTypeZM2, "zm2", 0, 2e-6 },
        { BRWExportFileTypeBeerXML, "xml", 0, 2e-6 }, { BRWExportFileTypeREC, "rec", 1e-5, 2e-6 } };
    const auto roundTrip = [&](const std::string &source, const QString &uuid) {
        const Value first = BRWRecipes::sharedInstance().recipeForUUID(uuid);
        for (const auto &format : formats) {
            const std::string where = source + " as " + format.extension;
            const QString folder
                = scratch() + QLatin1Char('/') + uuid + QLatin1Char('.') + QLatin1String(format.extension);
            ASSERT_TRUE(QDir().mkpath(folder));
            AlertService::clearRecorded();
            BRWFileImportExportManager::sharedInstance().exportItems(
                Value::array({ first }), folder, format.type);
            OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
            QCoreApplication::processEvents();
            const QStringList written = QDir(folder).entryList(QDir::Files);
            ASSERT_EQ(written.size(), 1) << where;
            if (format.type == BRWExportFileTypeBeerXML) {
                EXPECT_EQ(BeerXMLStandard::problemsIn(readFile(QDir(folder).filePath(written.first()))),
                    QStringList())
                    << where;
            }
            // The report names what the format has no place for, in the run's one alert.
            const QString report
                = AlertService::recorded().isEmpty() ? QString() : AlertService::recorded().first().message;
            const QSet<QString> beforeAgain = storedUUIDs();
            importFiles({ QDir(folder).filePath(written.first()) });
            const QSet<QString> back = storedUUIDs() - beforeAgain;
            ASSERT_EQ(back.size(), 1) << where << ": " << reports.last().toStdString();
            const Value again = BRWRecipes::sharedInstance().recipeForUUID(*back.begin());
            for (const Figure &figure : figures()) {
                const double was = first[QString::fromLatin1(figure.key)].doubleValue();
                const double is = again[QString::fromLatin1(figure.key)].doubleValue();
                if (std::fabs(was - is) <= format.relative * std::fabs(was) + format.absolute)
                    continue;
                const bool named = std::any_of(figure.causes.begin(), figure.causes.end(),
                    [&report](const QString &cause) { return report.contains(cause); });
                EXPECT_TRUE(named) << where << ": " << figure.key << " " << was << " comes back " << is
                                   << " and the report names nothing that moves it: " << report.toStdString();
            }
            for (const char *list : { "FermentableIngredients", "HopIngredients", "OtherIngredients" })
                EXPECT_EQ(again[QLatin1String(list)].size(), first[QLatin1String(list)].size())
                    << where << " " << list;
            if (!report.contains(QLatin1String("the yeasts after the first"))) {
                EXPECT_EQ(again["YeastIngredients"].size(), first["YeastIngredients"].size()) << where;
            }
        }
    };
    int recipes = 0;
    for (const QString &file : files) {
        const QSet<QString> before = storedUUIDs();
        importFiles({ corpus.filePath(file) });
        ASSERT_EQ(failed.size(), 0) << file.toStdString() << ": " << reports.last().toStdString();
        const QSet<QString> imported = storedUUIDs() - before;
        ASSERT_FALSE(imported.isEmpty()) << file.toStdString();
        for (const QString &uuid : imported) {
            ++recipes;
            roundTrip(file.toStdString(), uuid);
        }
    }
    // Every recipe of every file: Brewtarget's file holds two.
    EXPECT_EQ(recipes, int(files.size()) + 1);

    // The example recipes the program ships, as the first start installs them.
    const QSet<QString> before = storedUUIDs();
    bool installed = false;
    BRWRecipes::sharedInstance().recipeStoreImport().unbundleExamplesWithProgressHandler(
        [](float) {}, [&installed] { installed = true; });
    while (!installed)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const QSet<QString> examples = storedUUIDs() - before;
    ASSERT_EQ(examples.size(), 8);
    for (const QString &uuid : examples)
        roundTrip("example "
                + BRWRecipes::sharedInstance().recipeForUUID(uuid)["RecipeTitle"].toString().toStdString(),
            uuid);
}
