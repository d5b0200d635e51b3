// SPDX-License-Identifier: GPL-3.0-or-later
// The library base over a hop library and a supplier library of the test's own: look-up by
// identity, create, duplicate, update, the two removal paths with their order clean-ups in the
// caller's undo group, summaries, closest-name matching, bulk insertion, the sync operations and
// the import operation.
#include "StoreTestSupport.h"

#include "platform/InternalInconsistencyException.h"
#include "platform/NotificationCenter.h"
#include "platform/OperationQueue.h"
#include "platform/StoreContext.h"
#include "platform/UndoManager.h"
#include "store/BRWCachingModel.h"
#include "store/BRWCachingModelDataStoreImportOperation.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWEntity.h"
#include "store/BRWOrders.h"
#include "store/EasyFetching.h"

#include <QLocale>

#include <functional>

namespace
{

class TestHops : public BRWCachingModel
{
public:
    TestHops() { setNameKeyInRecords("Variety"); }
    QString entityClass() const override { return "BRWHopEntity"; }
    void prepareNewItem(Value &item) override
    {
        item.set("Variety", "New Hop");
        item.set("Alpha", "0.000000");
        item.set("Description", "");
    }
};

class TestSuppliers : public BRWCachingModel
{
public:
    TestSuppliers() { setNameKeyInRecords("Name"); }
    QString entityClass() const override { return "BRWSupplierEntity"; }
    void prepareNewItem(Value &item) override { item.set("Name", "New Supplier"); }
};

class BRWCachingModelTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        BRWCoreDataModel::sharedInstance().setDataStorage(1);
        context = BRWCoreDataModel::sharedInstance().mainObjectContext();
        ASSERT_NE(context, nullptr);
        undo = context->undoManager();
    }

    BRWEntity *insert(const QString &entityName, const QString &uuid, const QString &name = QString())
    {
        auto *entity = dynamic_cast<BRWEntity *>(context->insertObject(entityName));
        entity->setUuid(uuid);
        if (!name.isNull())
            entity->setName(name);
        entity->setDateLastModified(Value::date(1000));
        return entity;
    }

    // An order of the supplier with one order item per ingredient identity.
    BRWEntity *order(const QString &uuid, const QString &supplier, const QStringList &ingredients)
    {
        BRWEntity *o = insert("BRWOrderEntity", uuid, "Order " + uuid);
        o->setValue("supplierUuid", supplier);
        for (const QString &ingredient : ingredients) {
            BRWEntity *item = insert("BRWOrderItemEntity", uuid + "-" + ingredient);
            item->setValue("ingredientUuid", ingredient);
            o->addRelatedObject("items", item);
        }
        return o;
    }

    int count(const QString &entityName) { return context->count(entityName); }

    StoreContext *context = nullptr;
    UndoManager *undo = nullptr;
    TestHops hops;
    TestSuppliers suppliers;
};

TEST_F(BRWCachingModelTest, AbstractDeclarationsRaiseTheirMessages)
{
    BRWCachingModel base;
    try {
        base.entityClass();
        FAIL() << "no exception";
    } catch (const InternalInconsistencyException &e) {
        EXPECT_EQ(e.reason(), QStringLiteral("entityClass MUST be overridden"));
    }
    Value item = Value::dictionary();
    EXPECT_THROW(base.prepareNewItem(item), InternalInconsistencyException);
}

TEST_F(BRWCachingModelTest, CreateDuplicateAndUpdateAreNamedUndoGroups)
{
    const Value created = hops.createItem();
    EXPECT_EQ(created["UUID"].toString().size(), 36);
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Add Item"));
    EXPECT_FALSE(context->hasChanges()) << "saved";

    Value cascade = hops.itemWithUUID(created["UUID"].toString());
    ASSERT_TRUE(cascade.isDictionary());
    cascade.set("Variety", "Cascade");
    hops.updateItem(cascade);
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Edit Item"));

    const Value copy = hops.duplicateItemWithUUID(created["UUID"].toString());
    EXPECT_EQ(copy["Variety"].toString(), QStringLiteral("Cascade-copy"));
    EXPECT_NE(copy["UUID"], created["UUID"]);
    EXPECT_EQ(hops.itemWithUUID(created["UUID"].toString())["Variety"].toString(), QStringLiteral("Cascade"));
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Duplicate Item"));

    // Handing back an unchanged item stores nothing and stamps nothing.
    const int groups = undo->undoCount();
    const Value same = hops.itemWithUUID(created["UUID"].toString());
    const Value date = same["DateLastModified"];
    hops.updateItem(same);
    EXPECT_EQ(undo->undoCount(), groups);
    EXPECT_EQ(same["DateLastModified"], date);

    undo->undo(); // the duplicate
    EXPECT_TRUE(hops.itemWithUUID(copy["UUID"].toString()).isNull());
}

TEST_F(BRWCachingModelTest, IdentityMustMatchExactlyOneEntity)
{
    insert("BRWHopEntity", "TWIN", "Saaz");
    insert("BRWHopEntity", "TWIN", "Hallertau");
    insert("BRWHopEntity", "ONE", "Fuggle");
    context->save();
    undo->removeAllActions();

    EXPECT_TRUE(hops.itemWithUUID("TWIN").isNull());
    EXPECT_TRUE(hops.itemWithUUID("NONE").isNull());
    EXPECT_EQ(hops.itemWithUUID("ONE")["Variety"].toString(), QStringLiteral("Fuggle"));
    EXPECT_EQ(EasyFetching::objectsMatchingKey("BRWHopEntity", "uuid", "TWIN").size(), 2u);

    hops.updateItem(Value::dictionary({ { "UUID", "TWIN" }, { "Variety", "Changed" } }));
    hops.removeItemWithUUID("TWIN");
    EXPECT_TRUE(hops.duplicateItemWithUUID("TWIN").isNull());
    hops.addItemsFromArray(
        Value::array({ Value::dictionary({ { "UUID", "TWIN" }, { "Variety", "Bulk" } }) }));
    EXPECT_FALSE(undo->canUndo());
    EXPECT_EQ(count("BRWHopEntity"), 3);
    const auto twins = EasyFetching::objectsMatchingKey("BRWHopEntity", "uuid", "TWIN", "name");
    EXPECT_EQ(twins[0]->name(), QStringLiteral("Hallertau"));
    EXPECT_EQ(twins[1]->name(), QStringLiteral("Saaz"));
}

TEST_F(BRWCachingModelTest, RemovedIngredientTakesItsOrderItemsInTheSameUndoGroup)
{
    // Both removal paths run the same clean-up.
    for (const bool single : { false, true }) {
        SCOPED_TRACE(single ? "removeItemWithUUID" : "removeItems");
        const QString hop = single ? "HOP-B" : "HOP-A";
        insert("BRWHopEntity", hop, "Target " + hop);
        insert("BRWHopEntity", "KEEP-" + hop, "Kept");
        BRWEntity *first = order("O1" + hop, "S", { hop, "KEEP-" + hop });
        BRWEntity *delivered = order("O2" + hop, "S", { hop });
        delivered->setValue("notes", "delivered");
        context->save();
        undo->removeAllActions();

        if (single)
            hops.removeItemWithUUID(hop);
        else
            hops.removeItems(Value::array({ hops.itemWithUUID(hop) }));

        EXPECT_TRUE(hops.itemWithUUID(hop).isNull());
        EXPECT_EQ(first->children("items").size(), 1u);
        EXPECT_TRUE(delivered->children("items").empty());
        EXPECT_GT(first->dateLastModified().dateValue(), 1000) << "the order is stamped";
        EXPECT_EQ(delivered->dateLastModified().dateValue() > 1000, true);
        EXPECT_EQ(undo->undoCount(), 1);
        EXPECT_EQ(
            undo->undoActionName(), single ? QStringLiteral("Delete Item") : QStringLiteral("Delete Items"));

        undo->undo();
        EXPECT_FALSE(hops.itemWithUUID(hop).isNull());
        EXPECT_EQ(first->children("items").size(), 2u);
        EXPECT_EQ(delivered->children("items").size(), 1u);
        EXPECT_EQ(first->dateLastModified(), Value::date(1000));
    }
}

TEST_F(BRWCachingModelTest, ListDeleteOfASupplierKeepsItsOrdersSingleRemovalTakesThem)
{
    struct Case {
        const char *path;
        std::function<void()> remove;
        bool orderKept;
        const char *undoName;
    };
    const Case cases[] = {
        { "removeItems", [this] { suppliers.removeItems(Value::array({ suppliers.itemWithUUID("S1") })); },
            true, "Delete Items" },
        { "removeItemWithUUID", [this] { suppliers.removeItemWithUUID("S1"); }, false, "Delete Item" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        insert("BRWSupplierEntity", "S1", "Malt Shop");
        order("A", "S1", { "X", "Y" });
        context->save();
        undo->removeAllActions();

        c.remove();
        EXPECT_TRUE(suppliers.itemWithUUID("S1").isNull());
        const auto left = EasyFetching::findAllObjects("BRWOrderEntity");
        ASSERT_EQ(left.size(), c.orderKept ? 1u : 0u);
        EXPECT_EQ(count("BRWOrderItemEntity"), c.orderKept ? 2 : 0);
        if (c.orderKept) {
            const Value kept = left.front()->dictionaryRepresentation();
            EXPECT_EQ(kept["SupplierUUID"].toString(), QStringLiteral("S1"));
            EXPECT_EQ(kept["SupplierName"].toString(), QStringLiteral("Malt Shop")) << "listed under it";
        }
        EXPECT_EQ(undo->undoCount(), 1);
        EXPECT_EQ(undo->undoActionName(), QString::fromLatin1(c.undoName));

        undo->undo();
        EXPECT_EQ(suppliers.itemWithUUID("S1")["Name"].toString(), QStringLiteral("Malt Shop"));
        const auto back = EasyFetching::findAllObjects("BRWOrderEntity");
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(count("BRWOrderItemEntity"), 2);
        EXPECT_FALSE(back.front()->dictionaryRepresentation().contains("SupplierName"))
            << "as before the delete";
        EXPECT_EQ(back.front()->dateLastModified(), Value::date(1000));

        suppliers.removeItemWithUUID("S1"); // a clean store for the next path
        context->save();
    }
}

TEST_F(BRWCachingModelTest, SummariesAreInNameOrderWithoutChildren)
{
    insert("BRWHopEntity", "2", "Saaz");
    insert("BRWHopEntity", "1", " No Hop");
    insert("BRWHopEntity", "3"); // no name at all
    context->save();
    undo->removeAllActions();
    const auto summaries = hops.summariesforAllItems();
    ASSERT_EQ(summaries.size(), 3u);
    EXPECT_EQ(summaries[0], BRWSummary("", "3", 0));
    EXPECT_EQ(summaries[1], BRWSummary(" No Hop", "1", 0));
    EXPECT_EQ(summaries[2], BRWSummary("Saaz", "2", 0));
    EXPECT_FALSE(context->hasChanges()) << "listing the items changes none of them";
    EXPECT_FALSE(undo->canUndo());
    EXPECT_EQ(hops.firstIngredient()["UUID"].toString(), QStringLiteral("3"));
}

TEST_F(BRWCachingModelTest, ListingANamelessOrderLeavesItUnnamed)
{
    order("O1", "S", { "A", "B" })->setValue("name", Value());
    context->save();
    const auto summaries = BRWOrders::sharedInstance().summariesforAllItems();
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0], BRWSummary("", "O1", 2));
    EXPECT_FALSE(context->hasChanges()) << "listing the orders changes none of them";
}

TEST_F(BRWCachingModelTest, NamesSortAsPeopleReadThemInTheLocale)
{
    // Not in the order of character codes (upper case first, accented letters last), but
    // ignoring case, with accents beside their letter, and Swedish sorting Ä after Z.
    const QStringList stored { "White Wheat Malt", "aardvark malt", "Zebra", "Éclair Malt", "Ecu Malt",
        "Äpfel", "ale" };
    struct Case {
        const char *locale;
        QStringList expected;
    };
    const Case cases[] = {
        { "en_US",
            { "aardvark malt", "ale", "Äpfel", "Éclair Malt", "Ecu Malt", "White Wheat Malt", "Zebra" } },
        { "de_DE",
            { "aardvark malt", "ale", "Äpfel", "Éclair Malt", "Ecu Malt", "White Wheat Malt", "Zebra" } },
        { "sv_SE",
            { "aardvark malt", "ale", "Éclair Malt", "Ecu Malt", "White Wheat Malt", "Zebra", "Äpfel" } },
    };
    for (int i = 0; i < stored.size(); ++i)
        insert("BRWHopEntity", QString::number(i), stored[i]);
    context->save();
    const QLocale saved;
    for (const Case &c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        QStringList names;
        for (const BRWSummary &summary : hops.summariesforAllItems())
            names << summary.name();
        EXPECT_EQ(names, c.expected) << c.locale;
        QStringList listed;
        const Value items = hops.allItems();
        for (const Value &item : items.items())
            listed << item["Variety"].toString();
        EXPECT_EQ(listed, c.expected) << c.locale;
    }
    QLocale::setDefault(saved);
}

TEST_F(BRWCachingModelTest, ClosestNamePrefersTheExactName)
{
    struct Case {
        QStringList names;
        QString searched;
        long long expected;
    };
    const std::vector<Case> cases = {
        { { "PALE MALT", "Pale Malt" }, "Pale Malt", 1 },
        { { "CRYSTAL", "crystal" }, "Crystal", 0 },
        { { "Chocolate", "Pale Malt 2-Row", "Munich" }, "Pale Malt", 1 },
        { {}, "Anything", -1 },
    };
    for (const Case &c : cases) {
        Value array = Value::array();
        for (const QString &name : c.names)
            array.append(Value::dictionary({ { "Ingredient", name } }));
        EXPECT_EQ(
            BRWCachingModel::indexOfMostSimilarObjectToString(c.searched, array, "Ingredient"), c.expected)
            << c.searched.toStdString();
    }
    EXPECT_EQ(BRWCachingModel::indexOfMostSimilarObjectToString("x", Value(), "Ingredient"),
        BRWCachingModel::NotFound);
    EXPECT_TRUE(hops.ingredientWithNameMostSimilarToString("Cascade").isNull()) << "an empty library";

    insert("BRWHopEntity", "1", "Cascade");
    insert("BRWHopEntity", "2", "Cascade")->setValue("alpha", "7.000000");
    EXPECT_EQ(hops.ingredientWithNameMostSimilarToString(
                  "cascade", Value::dictionary({ { "Alpha", "7.000000" } }))["UUID"],
        Value("2"));
    EXPECT_EQ(hops.ingredientWithNameMostSimilarToString(
                  "cascade", Value::dictionary({ { "Alpha", "9" } }))["UUID"],
        Value("1"));
}

TEST_F(BRWCachingModelTest, BulkInsertionOverwritesByIdentityAndSavesOnce)
{
    insert("BRWHopEntity", "OLD", "Old name");
    context->save();
    int saves = 0;
    NotificationCenter::defaultCenter().addObserver(
        this, CoreDataModelDidSaveNotification, nullptr, [&](const Notification &) { ++saves; });
    const double before = Value::now().dateValue();
    hops.addItemsFromArray(Value::array({ Value::dictionary({ { "UUID", "OLD" }, { "Variety", "New name" } }),
        Value::dictionary({ { "UUID", "NEW" }, { "Variety", "Added" } }),
        Value::dictionary({ { "Variety", "No identity" } }), Value("not an item"),
        // Named twice in one array: the item added first is overwritten, not added again.
        Value::dictionary({ { "UUID", "NEW" }, { "Variety", "Added again" } }) }));
    EXPECT_EQ(saves, 1);
    const Value overwritten = hops.itemWithUUID("OLD");
    EXPECT_EQ(overwritten["Variety"].toString(), QStringLiteral("New name"));
    EXPECT_GE(overwritten["DateLastModified"].dateValue(), before);
    EXPECT_EQ(hops.itemWithUUID("NEW")["Variety"].toString(), QStringLiteral("Added again"));
    EXPECT_EQ(count("BRWHopEntity"), 2);
    hops.addItemsFromArray(Value::array());
    EXPECT_EQ(saves, 1);
}

TEST_F(BRWCachingModelTest, SyncReplacementMakesTheLibraryEqualToTheDictionary)
{
    insert("BRWHopEntity", "A", "Amarillo");
    insert("BRWHopEntity", "B", "Bravo");
    context->save();
    Value library = hops.dictionaryRepresentationUsingContext(context);
    EXPECT_EQ(library.keys(), QStringList({ "A", "B" }));
    EXPECT_EQ(library["B"]["Variety"].toString(), QStringLiteral("Bravo"));

    Value received = Value::dictionary();
    Value a = library["A"].mutableCopy();
    a.set("Variety", "Amarillo VGXP01");
    received.set("A", a);
    received.set("C", Value::dictionary({ { "UUID", "C" }, { "Variety", "Citra" } }));
    hops.updateWithDictionaryRepresentation(received, context);
    EXPECT_TRUE(context->hasChanges()) << "the exchange saves or rolls back";
    const Value now = hops.dictionaryRepresentationUsingContext(context);
    EXPECT_EQ(now.keys(), QStringList({ "A", "C" }));
    EXPECT_EQ(now["A"]["Variety"].toString(), QStringLiteral("Amarillo VGXP01"));

    hops.updateWithDictionaryRepresentation(Value::dictionary(), context);
    EXPECT_EQ(count("BRWHopEntity"), 0);
    context->rollback();
    EXPECT_EQ(count("BRWHopEntity"), 2);
}

TEST_F(BRWCachingModelTest, ImportFinishesOnceAfterItsSaveAndEmptiesUndo)
{
    insert("BRWHopEntity", "KEPT", "Not in the list");
    insert("BRWHopEntity", "OLD", "Old");
    context->save();
    hops.createItem();
    ASSERT_TRUE(undo->canUndo());

    Value list = Value::dictionary();
    list.set("OLD", Value::dictionary({ { "UUID", "OLD" }, { "Variety", "Overwritten" } }));
    list.set("x1", Value::dictionary({ { "Variety", "No identity one" } }));
    list.set("x2", Value::dictionary({ { "Variety", "No identity two" } }));
    auto operation = hops.importOperationForDictionary(list);
    int finished = 0;
    bool savedWhenFinished = false;
    operation->addFinishedObserver([&] {
        ++finished;
        savedWhenFinished = !context->hasChanges();
    });
    EXPECT_FALSE(operation->isFinished());
    OperationQueue::mainQueue().addOperation(operation);
    OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();

    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(savedWhenFinished);
    EXPECT_TRUE(operation->isFinished());
    EXPECT_EQ(operation->percentDone(), 0);
    EXPECT_FALSE(undo->canUndo());
    EXPECT_EQ(hops.itemWithUUID("OLD")["Variety"].toString(), QStringLiteral("Overwritten"));
    EXPECT_FALSE(hops.itemWithUUID("KEPT").isNull());
    EXPECT_EQ(count("BRWHopEntity"), 5) << "each item without identity is an item of its own";
}

TEST_F(BRWCachingModelTest, DictionaryFormsSkipWhatHasNone)
{
    BRWEntity *b = insert("BRWHopEntity", "B", "Bravo");
    BRWEntity *a = insert("BRWHopEntity", "A", "Amarillo");
    StoreObject *plain = nullptr;
    const Value forms
        = EasyFetching::dictionaryRepresentationOfEntityArray(std::vector<StoreObject *> { b, plain, a });
    ASSERT_EQ(forms.size(), 2);
    EXPECT_EQ(forms[0]["Variety"].toString(), QStringLiteral("Bravo"));
    EXPECT_EQ(forms[1]["Variety"].toString(), QStringLiteral("Amarillo"));
    const Value sorted = EasyFetching::dictionaryRepresentationsSortedOnEntityKey("name", false, { a, b });
    EXPECT_EQ(sorted[0]["UUID"], Value("B"));

    // A fetch the store cannot answer is null, and callers count it as nothing.
    auto schema = std::make_shared<StoreSchema>(*context->sharedSchema());
    schema->entities.push_back({ "Ghost", { { "uuid", StoreAttributeType::String, "UUID" } }, {}, {} });
    StoreContext reader(schema);
    ASSERT_TRUE(
        reader.open(BRWCoreDataModel::sharedInstance().storePath(), StoreDatabase::Mode::ReadOnly, nullptr));
    EXPECT_FALSE(EasyFetching::findAllObjectsInContext(&reader, "Ghost", nullptr, nullptr).has_value());
    EXPECT_TRUE(EasyFetching::objectsInContext(&reader, "Ghost", "uuid", "X").empty());
}

TEST_F(BRWCachingModelTest, SummaryArchiveAndLookUp)
{
    const BRWSummary summary("Lager", "U1", 3);
    EXPECT_EQ(BRWSummary::decode(summary.encode()), summary);
    EXPECT_EQ(summary.encode()["Children"], Value(3));
    EXPECT_EQ(
        BRWSummary::decode(Value::dictionary({ { "Name", "A" }, { "UUID", "U" } })).numberOfChildren(), 0);
    EXPECT_EQ(summary.description(), QStringLiteral("name: Lager uuid: U1 numberOfChildren: 3"));
    const std::vector<BRWSummary> rows { { "A", "1", 0 }, { "B", "2", 0 }, { "A'", "1", 2 } };
    EXPECT_EQ(BRWSummary::indexOfSummaryWithUUID("1", rows), 2);
    EXPECT_EQ(BRWSummary::indexOfSummaryWithUUID("1", {}), BRWSummary::NotFound);
    EXPECT_EQ(BRWSummary::indexOfSummaryWithName("B", rows), 1);
}

} // namespace
