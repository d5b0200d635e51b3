// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormatsFixture.h"

#include "calculations/Safety.h"
#include "formats/BRWFileImportExportManager.h"
#include "platform/AlertService.h"
#include "platform/NotificationCenter.h"
#include "platform/OperationQueue.h"
#include "platform/PropertyList.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "recipes/BRWRecipeDataStoreImportOperation.h"
#include "recipes/BRWRecipeServices.h"
#include "recipes/BRWRecipes.h"
#include "recipes/RecipeStoreImport.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWMashSchedules.h"
#include "store/BRWOtherIngredients.h"
#include "store/BRWProfiles.h"
#include "store/BRWYeasts.h"
#include "support/TestSupport.h"

#include <QFile>

using namespace FormatsFixtureIds;

namespace
{

Value item(std::initializer_list<std::pair<QString, Value>> entries)
{
    return Value::dictionary(entries);
}

void installLibraries()
{
    BRWFermentables::sharedInstance().addItemsFromArray(Value::array({
        item({ { "UUID", kPaleMalt }, { "Ingredient", "UK Pale Malt" }, { "Extract", "81" }, { "Color", "3" },
            { "IsGrain", "1" }, { "MustBeMashed", "1" }, { "Moisture", "4.0" } }),
        item({ { "UUID", kCrystal }, { "Ingredient", "US Caramel 40" }, { "Extract", "74" },
            { "Color", "40" }, { "IsGrain", "1" }, { "MustBeMashed", "0" }, { "Moisture", "4.0" } }),
    }));
    BRWHops::sharedInstance().addItemsFromArray(Value::array({
        item({ { "UUID", kCascade }, { "Variety", "Cascade" }, { "Alpha", "5.5" },
            { "Form", "Loose Whole Hops" } }),
        item({ { "UUID", kGoldings }, { "Variety", "East Kent Goldings" }, { "Alpha", "5.0" },
            { "Form", "Loose Whole Hops" } }),
    }));
    BRWYeasts::sharedInstance().addItemsFromArray(Value::array({
        item({ { "UUID", kUS05 }, { "Name", "Safale US-05" }, { "Attenuation", "77" }, { "YeastType", "Dry" },
            { "BeerType", "Ale" }, { "Description", "Flocculation: Medium" } }),
        item({ { "UUID", kWyeast1056 }, { "Name", "Wyeast 1056-American Ale" }, { "Attenuation", "75" },
            { "YeastType", "Liquid" }, { "BeerType", "Ale" }, { "Description", "Flocculation: Low" } }),
    }));
    BRWOtherIngredients::sharedInstance().addItemsFromArray(Value::array({
        item({ { "UUID", kIrishMoss }, { "Ingredient", "Irish Moss" } }),
    }));
    Value profile = BRWProfiles::tempProfile();
    profile.set("UUID", kProfile);
    profile.set("ProfileName", "Test Kit");
    profile.set("BoilDuration", "60");
    BRWProfiles::sharedInstance().addItemsFromArray(Value::array({ profile }));
    UserDefaults::standard().set("UUIDForDefaultProfile", kProfile);
    BRWMashSchedules::sharedInstance().addItemsFromArray(Value::array({
        item({ { "UUID", "F0000000-0000-4000-8000-000000000051" }, { "ScheduleName", " No Schedule Chosen" },
            { "Version", "3" }, { "Steps", Value::array() } }),
    }));
}

} // namespace

void FormatsTest::SetUp()
{
    m_home.enter();
    BRWRecipeServices::reset();
    BRWCoreDataModel::setOpenFailureHandler(
        [](const StoreError &error) { ADD_FAILURE() << error.description.toStdString(); });
    ASSERT_NE(BRWCoreDataModel::sharedInstance().mainObjectContext(), nullptr);
    AlertService::clearRecorded();
    installLibraries();
    BRWCoreDataModel::sharedInstance().undoManager()->removeAllActions();
    NotificationCenter::defaultCenter().addObserver(
        this, BRWImportOperationSucceededNotification, nullptr, [this](const Notification &n) {
            succeeded << n.userInfo[BRWImportOperationURLKey].toString();
            QStringList problems;
            for (const Value &p : n.userInfo[BRWImportOperationProblemsKey].items())
                problems << p.toString();
            reports << problems.join(QLatin1Char('\n'));
        });
    NotificationCenter::defaultCenter().addObserver(
        this, BRWImportOperationFailedNotification, nullptr, [this](const Notification &n) {
            failed << n.userInfo[BRWImportOperationURLKey].toString();
            reports << n.userInfo[BRWImportOperationReasonKey].toString();
        });
}

void FormatsTest::TearDown()
{
    OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
    NotificationCenter::defaultCenter().removeObserver(this);
    BRWRecipeServices::reset();
    m_home.leave();
}

void FormatsTest::importFiles(const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    BRWFileImportExportManager::sharedInstance().importFilesAtURLS(urls);
    OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
}

QString FormatsTest::writeScratch(const QString &name, const QByteArray &bytes) const
{
    const QString path = m_scratch.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(bytes);
    return path;
}

QByteArray FormatsTest::readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString FormatsTest::fixture(const QString &name)
{
    return TestSupport::dataFile(QStringLiteral("formats/") + name);
}

int FormatsTest::storedRecipeCount() const
{
    return int(BRWRecipes::sharedInstance().summariesForAllRecipes().size());
}

Value FormatsTest::storedRecipeTitled(const QString &title)
{
    Value found;
    int count = 0;
    for (const BRWSummary &summary : BRWRecipes::sharedInstance().summariesForAllRecipes()) {
        if (summary.name() == title) {
            found = BRWRecipes::sharedInstance().recipeForUUID(summary.uuid());
            ++count;
        }
    }
    return count == 1 ? found : Value();
}

void FormatsTest::registerBitternessDefaults()
{
    UserDefaults::standard().registerDefaults(Value::dictionary({
        { "HopFormula", Value(0u) },
        { "BaggedHopAdjustment", Value(0.9f) },
        { "PelletHopAdjustment", Value(1.1f) },
        { "BaggedPelletHopAdjustment", Value(1.0f) },
        { "Boiling Point", Value(100.0f) },
        { "MashHopAdjustment", Value(0.7f) },
        { "FirstWortHopAdjustment", Value(1.0f) },
    }));
}

void FormatsTest::importRecipeFile(const QString &name, const Value &recipe)
{
    importFiles({ writeScratch(name,
        name.endsWith(QLatin1String(".zm2")) ? Safety::safeDataWithJSONObject(recipe, true)
                                             : PropertyList::write(recipe, PropertyList::Format::XML)) });
}

std::shared_ptr<BRWRecipeDataStoreImportOperation> FormatsTest::importEarlierRecipes(const Value &recipes)
{
    const QString earlier = writeScratch(QStringLiteral("Recipes.plist"),
        PropertyList::write(Value::dictionary({ { "Recipes", recipes } }), PropertyList::Format::XML));
    RecipeStoreImport &import = BRWRecipes::sharedInstance().recipeStoreImport();
    import.unbundleRecipesFrom(earlier, [](float) {}, [] {});
    OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
    return import.importOp();
}
