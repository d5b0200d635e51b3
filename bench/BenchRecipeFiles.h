// SPDX-License-Identifier: GPL-3.0-or-later
// A store of many recipes as a brewer's library is made: recipe files written by the program's
// own writers (BeerXML files of 1,000 recipes, and one recipe in 25 as a zm2 file of its own) and
// imported by the program's own import into a store holding the shipped lists, as a brewer
// bringing a library over does. Each recipe is one of the example recipes with its own name, a
// style of either guidelines, and ingredients drawn from the shipped lists (two to five
// fermentables, one to four hops, a yeast, up to two other ingredients), so names, styles,
// ingredients, amounts and notes vary as a real library's do. The inventory then holds every
// second item of each shipped ingredient list in plenty, so the suggest-a-beer report fills all
// four of its lists. The store is made once per size (the import of 50,000 recipes takes
// minutes) and kept under the system's temporary folder, then copied into the benchmark's home.
#pragma once

#include "BenchStore.h"

#include "calculations/Safety.h"
#include "formats/BRWFileImportExportManager.h"
#include "formats/beerxml/BRWBeerXML.h"
#include "platform/Bundle.h"
#include "platform/OperationQueue.h"
#include "platform/PropertyList.h"
#include "platform/StoreContext.h"
#include "platform/UndoManager.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWEntity.h"
#include "store/BRWShippedLibraries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <random>

namespace BenchRecipeFiles
{

inline QString cachedPath(int recipes)
{
    return QDir::temp().filePath(QStringLiteral("zymora-bench-recipe-files-%1.sqlite").arg(recipes));
}

// The items of a shipped list, in order of identity.
inline std::vector<Value> shippedItems(const char *file, const char *key)
{
    const Value list = PropertyList::readFile(Bundle::pathForResource(file, "plist"))[key];
    std::vector<Value> items;
    if (list.isDictionary())
        for (const auto &[uuid, item] : list.map())
            items.push_back(item);
    else
        items.assign(list.items().begin(), list.items().end());
    return items;
}

class RecipeMaker
{
public:
    RecipeMaker()
        : m_examples(PropertyList::readFile(Bundle::pathForResource("Examples", "plist"))["Recipes"])
        , m_fermentables(shippedItems("Fermentables", "Fermentables"))
        , m_hops(shippedItems("Hops", "Hops"))
        , m_yeasts(shippedItems("Yeasts", "Yeasts"))
        , m_others(shippedItems("OtherIngredients", "OtherIngredients"))
        , m_styles { shippedItems("BJCPStyles-2008", "Styles"), shippedItems("BJCPStyles-2015", "Styles") }
    {
        for (const Value &recipe : m_examples.items())
            for (const Value &other : recipe["OtherIngredients"].items())
                m_otherAddition = other;
    }

    Value recipe(int n)
    {
        static const char *const firsts[] = { "Amber", "Golden", "Old", "Dark", "Copper", "Hazy", "Little",
            "Red", "Black", "Foggy", "Quiet", "Harvest", "Winter", "Summer", "Crooked", "Lazy", "Wild",
            "Northern", "Smoky", "Bright", "Silver", "Rusty", "Velvet", "Stormy" };
        static const char *const seconds[] = { "Fox", "Harbour", "Mill", "Lantern", "Orchard", "Anchor",
            "Barrow", "Kettle", "Badger", "Meadow", "Ridge", "Heron", "Cellar", "Bridge", "Hollow", "Thistle",
            "Raven", "Wheel", "Hearth", "Creek", "Gate", "Otter", "Moor", "Beacon" };
        Value recipe = m_examples[n % m_examples.size()].mutableCopy();
        recipe.remove("Batches");
        const int guidelines = pick(2);
        const Value &style = m_styles[guidelines][pick(int(m_styles[guidelines].size()))];
        recipe.set("StyleUUID", style["UUID"]);
        recipe.set("StyleGuidelinesSource", number(guidelines));
        QString title = QStringLiteral("%1 %2 %3")
                            .arg(QLatin1String(firsts[pick(std::size(firsts))]),
                                QLatin1String(seconds[pick(std::size(seconds))]), style["Name"].toString());
        if (pick(3) == 0)
            title += QStringLiteral(" No. %1").arg(1 + pick(40));
        recipe.set("RecipeTitle", title);

        Value fermentables = Value::array();
        const int fermentableCount = 2 + pick(4);
        for (int k = 0; k < fermentableCount; ++k) {
            const Value &item = m_fermentables[pick(int(m_fermentables.size()))];
            Value addition
                = recipe["FermentableIngredients"][k % recipe["FermentableIngredients"].size()].mutableCopy();
            for (const char *key :
                { "UUID", "Ingredient", "Color", "Extract", "Moisture", "IsGrain", "MustBeMashed" })
                addition.set(key, item[key]);
            addition.set("Amount", number(k == 0 ? 2000 + pick(3000) : 100 + pick(700)));
            fermentables.append(addition);
        }
        Value hops = Value::array();
        const int hopCount = 1 + pick(4);
        for (int k = 0; k < hopCount; ++k) {
            const Value &item = m_hops[pick(int(m_hops.size()))];
            Value addition = recipe["HopIngredients"][k % recipe["HopIngredients"].size()].mutableCopy();
            for (const char *key : { "UUID", "Variety", "Alpha" })
                addition.set(key, item[key]);
            addition.set("Amount", number(5 + pick(55)));
            hops.append(addition);
        }
        const Value &yeast = m_yeasts[pick(int(m_yeasts.size()))];
        Value yeastAddition = recipe["YeastIngredients"][0].mutableCopy();
        for (const char *key : { "UUID", "Name", "Attenuation", "BeerType", "YeastType" })
            yeastAddition.set(key, yeast[key]);
        Value others = Value::array();
        const int otherCount = pick(3);
        for (int k = 0; k < otherCount; ++k) {
            const Value &item = m_others[pick(int(m_others.size()))];
            Value addition = m_otherAddition.mutableCopy();
            addition.set("UUID", item["UUID"]);
            addition.set("Ingredient", item["Ingredient"]);
            addition.set("Amount", number(1 + pick(20)));
            others.append(addition);
        }
        recipe.set("FermentableIngredients", fermentables);
        recipe.set("HopIngredients", hops);
        recipe.set("YeastIngredients", Value::array({ yeastAddition }));
        recipe.set("OtherIngredients", others);
        recipe.set("Notes",
            pick(4) == 0 ? QString()
                         : QStringLiteral("Brewed with %1 and %2; %3 %4 for the %5.")
                               .arg(fermentables[0]["Ingredient"].toString(), hops[0]["Variety"].toString(),
                                   QString::fromLatin1(firsts[pick(std::size(firsts))]).toLower(),
                                   QString::fromLatin1(seconds[pick(std::size(seconds))]).toLower(),
                                   yeast["Name"].toString()));
        return recipe;
    }

private:
    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(m_random); }
    static Value number(double value) { return Value(QString::number(value, 'f', 6)); }

    std::mt19937 m_random { 75 };
    Value m_examples;
    std::vector<Value> m_fermentables;
    std::vector<Value> m_hops;
    std::vector<Value> m_yeasts;
    std::vector<Value> m_others;
    std::vector<Value> m_styles[2];
    Value m_otherAddition;
};

// The recipe files of `recipes` recipes in the folder, as the program writes them.
inline QList<QUrl> writeRecipeFiles(int recipes, const QString &folder)
{
    RecipeMaker maker;
    QList<QUrl> urls;
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
            urls.append(QUrl::fromLocalFile(path));
    };
    const int single = recipes / 25;
    QByteArray xml;
    int inFile = 0;
    for (int n = 0; n < recipes; ++n) {
        const Value recipe = maker.recipe(n);
        if (n < single) {
            write(QStringLiteral("recipe-%1.zm2").arg(n), Safety::safeDataWithJSONObject(recipe, true));
            continue;
        }
        if (inFile == 0)
            xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RECIPES>";
        const QByteArray one = BRWBeerXML::dataForRecipe(recipe);
        const qsizetype start = one.indexOf("<RECIPE>");
        const qsizetype end = one.lastIndexOf("</RECIPE>") + qsizetype(qstrlen("</RECIPE>"));
        xml += one.mid(start, end - start);
        if (++inFile == BRWBeerXML::kMaximumRecipesPerFile || n + 1 == recipes) {
            write(QStringLiteral("recipes-%1.xml").arg(n), xml + "\n</RECIPES>\n");
            inFile = 0;
        }
    }
    return urls;
}

// Every second item of each shipped ingredient list (in order of identity) held in plenty.
inline void stockEverySecondShippedItem()
{
    StoreContext *context = BRWCoreDataModel::sharedInstance().mainObjectContext();
    static const std::pair<const char *, const char *> lists[] = { { "Fermentables", "Fermentable" },
        { "Hops", "Hop" }, { "OtherIngredients", "Other" }, { "Yeasts", "Yeast" } };
    for (const auto &[list, type] : lists) {
        const std::vector<Value> items = shippedItems(list, list);
        for (size_t n = 0; n < items.size(); n += 2) {
            const Value lots = Value::array(
                { Value::dictionary({ { "AmountInStock", "100000.000000" }, { "BatchName", "Lot" } }) });
            auto *entity
                = dynamic_cast<BRWEntity *>(context->insertObject(QStringLiteral("BRWInventoryEntity")));
            entity->updateWithDictionaryRepresentation(Value::dictionary({ { "UUID", items[n]["UUID"] },
                                                           { "IngredientType", type }, { "Batches", lots } }),
                context);
        }
    }
    context->save();
}

// Opens the store of `recipes` recipes imported from files in the benchmark's home (any store
// open before is closed first); false when it could not be made.
inline bool openStoreOf(int recipes)
{
    return BenchStore::openCachedStore(cachedPath(recipes), recipes, [recipes] {
        BRWCoreDataModel &model = BRWCoreDataModel::sharedInstance();
        model.mainObjectContext();
        BRWShippedLibraries::installInitialState();
        QTemporaryDir files;
        BRWFileImportExportManager::sharedInstance().importFilesAtURLS(
            writeRecipeFiles(recipes, files.path()));
        OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
        model.undoManager()->removeAllActions();
        stockEverySecondShippedItem();
    });
}

} // namespace BenchRecipeFiles
