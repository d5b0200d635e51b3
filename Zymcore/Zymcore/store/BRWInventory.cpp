// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWInventory.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/InternalInconsistencyException.h"
#include "platform/NumberText.h"
#include "platform/StoreContext.h"
#include "store/BRWEntity.h"
#include "store/BRWEntityFields.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWInventoryEntity.h"
#include "store/BRWOrders.h"
#include "store/BRWOtherIngredients.h"
#include "store/BRWStoreSeams.h"
#include "store/BRWUndoGroup.h"
#include "store/BRWYeasts.h"
#include "store/EasyFetching.h"
#include "store/StoreAsShown.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace
{

// A lot keeps a year from its delivery.
constexpr double lotLifetime = 31536000.0;

} // namespace

// Keeps the stock of ingredients: each item stands for one library ingredient and owns lots,
// stored as batch entities. An item normally carries its ingredient's uuid, which is how the
// fermentable, hop, yeast and other libraries are asked for its name and measures. The public
// edits find the entity by uuid, change it inside an undo group and save once the group has
// closed. The helpers that deliveries use leave group and save to addOrderToInventory, so that a
// whole order is one step.
BRWInventory &BRWInventory::sharedInstance()
{
    static BRWInventory *instance = new BRWInventory();
    return *instance;
}

BRWInventory::BRWInventory()
{
    setNameKeyInRecords(BRWRecordKeys::Ingredient);
}

void BRWInventory::prepareNewItem(Value &)
{
    // An inventory item needs an ingredient and its kind, which this call does not get, so the
    // general way of making items is refused loudly.
    throw InternalInconsistencyException(
        QStringLiteral("DO NOT USE createItem for BRWInventory use createItemForIngredient: instead!"));
}

Value BRWInventory::createItem()
{
    throw InternalInconsistencyException(
        QStringLiteral("DO NOT USE createItem for BRWInventory use createItemForIngredient: instead!"));
}

Value BRWInventory::duplicateItemWithUUID(const QString &)
{
    // Makes nothing and answers null. A copy would share the ingredient's uuid, and itemsWithUUIDs
    // leaves out an identity held twice.
    return {};
}

// The kind must match exactly, including case. The other kinds give null, so test the answer
// before using it.
BRWCachingModel *BRWInventory::libraryForIngredientType(const QString &type)
{
    if (type == QLatin1String("Fermentable"))
        return &BRWFermentables::sharedInstance();
    if (type == QLatin1String("Hop"))
        return &BRWHops::sharedInstance();
    if (type == QLatin1String("Yeast"))
        return &BRWYeasts::sharedInstance();
    if (type == QLatin1String("Other"))
        return &BRWOtherIngredients::sharedInstance();
    return nullptr;
}

namespace
{

QString libraryOf(const BRWInventoryEntity *item)
{
    return BRWInventoryEntity::libraryEntityForType(item->stringValue(QStringLiteral("ingredientType")));
}

std::vector<BRWEntity *> allEntities(const QString &entityClass)
{
    // A search that answers no value becomes an empty list, so callers simply loop over nothing.
    return EasyFetching::findAllObjectsInContext(nullptr, entityClass, nullptr, nullptr)
        .value_or(EasyFetching::Entities());
}

} // namespace

// Reads many items at once, keyed by uuid: one pass over the inventory, then one over each library
// concerned. An identity that is not found, or that several items hold, is absent from the result,
// so callers have to test for it.
Value BRWInventory::itemsWithUUIDs(const QStringList &uuids)
{
    Value items = Value::dictionary();
    if (uuids.isEmpty())
        return items;
    const QSet<QString> wanted(uuids.begin(), uuids.end());
    QHash<QString, std::vector<BRWInventoryEntity *>> found;
    // Entities are collected in a list per uuid, not just the last one met, so that duplicates can
    // be recognised and left out below.
    for (BRWEntity *entity : allEntities(entityClass()))
        if (const QString uuid = entity->uuid(); wanted.contains(uuid))
            if (auto *item = dynamic_cast<BRWInventoryEntity *>(entity))
                found[uuid].push_back(item);

    // The ingredients' names, one read of each library concerned rather than one per item. As
    // for a single item, only the library of the item's own kind names it, and an identity that
    // library holds more than once names nothing.
    QHash<QString, QHash<QString, QString>> namesByLibrary; // library -> uuid -> name, or null text
    // The subscript alone creates an empty entry, so each library is listed once however many
    // items belong to it. Looking at the first candidate is enough, because an identity with
    // several candidates is dropped later.
    for (const auto &candidates : found)
        namesByLibrary[libraryOf(candidates.front())];
    // An empty library name stands for a kind without a library and must not reach the search
    // below.
    namesByLibrary.remove(QString());
    for (auto library = namesByLibrary.begin(); library != namesByLibrary.end(); ++library) {
        for (BRWEntity *entity : allEntities(library.key())) {
            const QString uuid = entity->uuid();
            if (!found.contains(uuid))
                continue;
            // Example: the first entity with a uuid stores its name, the second replaces it with
            // null text, and a third finds the entry and leaves it null.
            auto known = library.value().find(uuid);
            if (known == library.value().end())
                library.value().insert(uuid, entity->name());
            else
                known.value() = QString(); // held twice: no name
        }
    }

    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        if (it.value().size() != 1)
            continue;
        BRWInventoryEntity *item = it.value().front();
        // A missing library or uuid also gives null text here, so both fall back to the item's
        // stored name. An empty library name that is not null is used as it stands.
        const QString name = namesByLibrary.value(libraryOf(item)).value(it.key());
        // A representation is built afresh, all of it mutable: it is the caller's own copy. Without
        // one library name the item keeps its own stored name.
        items.set(it.key(), item->dictionaryRepresentationNamed(name.isNull() ? item->name() : name));
    }
    return items;
}

// Answers the first match even when several items share the identity, and null when there is none,
// which each caller checks. The entity stays the store's own, so changes to it are changes to the
// store.
BRWEntity *BRWInventory::firstItemWithUUID(const QString &uuid)
{
    const auto found = EasyFetching::objectsMatchingKey(entityClass(), QStringLiteral("uuid"), Value(uuid));
    return found.empty() ? nullptr : found.front();
}

// Builds the dictionary only; nothing is stored. The name in the ingredient's library wins over
// the one in the summary, which serves when the library does not know the uuid or the kind has no
// library.
Value BRWInventory::itemForIngredient(const BRWSummary &ingredient, const QString &type)
{
    Value item = Value::dictionary();
    // A stand-by identity: it is replaced further down when the ingredient has a uuid of its own.
    item.set(BRWRecordKeys::UUID, Value(BRWStoreSeams::newUUID()));
    item.set(BRWRecordKeys::DateLastModified, Value::now());
    // Null text becomes empty text, so that the name key holds text.
    QString name = ingredient.name().isNull() ? QString("") : ingredient.name();
    if (BRWCachingModel *library = libraryForIngredientType(type)) {
        const Value libraryItem = library->itemWithUUID(ingredient.uuid());
        if (!libraryItem.isNull())
            name = libraryItem[library->nameKeyInRecords()].toString();
    }
    item.set(BRWRecordKeys::Ingredient, Value(name));
    item.set(BRWRecordKeys::AmountInStock, Value(QStringLiteral("0.0")));
    item.set(BRWRecordKeys::IngredientType, Value(type));
    item.set(BRWRecordKeys::Batches, Value::array());
    if (!ingredient.uuid().isEmpty())
        item.set(BRWRecordKeys::UUID, Value(ingredient.uuid()));
    item.set(BRWRecordKeys::Version, Value(QStringLiteral("5")));
    return item;
}

// Without a main context the dictionary is still answered, though nothing has been stored.
Value BRWInventory::createItemForIngredient(const BRWSummary &ingredient, const QString &type)
{
    Value item = itemForIngredient(ingredient, type);
    StoreContext *context = mainContext();
    if (!context)
        return item;
    {
        // The inner block ends the group before saveStore(), so the step is complete when the
        // store is written.
        BRWUndoGroup group(context->undoManager());
        context->insert<BRWEntity>(entityClass())->updateWithDictionaryRepresentation(item, context);
        group.setActionName(localized("Add Item"));
    }
    saveStore();
    return item;
}

// Neither opens an undo group nor saves. A delivery calls it inside its own group, so that the new
// item is undone with the lots, and saves once at the end.
Value BRWInventory::createItemForIngredientWithoutUndo(const BRWSummary &ingredient, const QString &type)
{
    Value item = itemForIngredient(ingredient, type);
    if (StoreContext *context = mainContext())
        context->insert<BRWEntity>(entityClass())->updateWithDictionaryRepresentation(item, context);
    return item;
}

// The item must belong to a context. The caller opens the undo group, dates the item and saves.
void BRWInventory::insertLotFirst(BRWEntity *item, const Value &lot)
{
    StoreContext *context = item->context();
    // Taken before the new lot exists, so that only the older ones move up. With lots at 0 and 1,
    // the new one gets 0 and they become 1 and 2.
    const auto former = item->children(QStringLiteral("batches"));
    auto *entity = context->insert<BRWEntity>(QStringLiteral("BRWInventoryBatchEntity"));
    entity->updateWithDictionaryRepresentation(lot, context);
    entity->setValue(QStringLiteral("index"), Value(0));
    for (BRWEntity *older : former)
        older->setValue(
            QStringLiteral("index"), Value(older->value(QStringLiteral("index")).longLongValue() + 1));
    // The link is made from the lot's side; the item's "batches" is the declared inverse of
    // "item".
    entity->setRelatedObject(QStringLiteral("item"), item);
}

// Adds an empty lot with the measures of the library ingredient, to be filled in by the user.
// Answers null, with nothing changed, when no item has the uuid.
Value BRWInventory::addBatchToItemWithUUID(const QString &uuid)
{
    BRWEntity *item = firstItemWithUUID(uuid);
    if (!item)
        return {};
    const QString type = item->stringValue(QStringLiteral("ingredientType"));
    const Value now = Value::now();
    Value lot = Value::dictionary();
    lot.set(BRWRecordKeys::BatchName, Value(localized("New Batch")));
    lot.set(BRWRecordKeys::UUID, Value(BRWStoreSeams::newUUID()));
    lot.set(BRWRecordKeys::AmountInStock, Value(QStringLiteral("0.0")));
    lot.set(BRWRecordKeys::IngredientType, Value(type));
    lot.set(BRWRecordKeys::DeliveredOn, now);
    // The lifetime is in seconds: 365 days of 86400 seconds are 31536000.
    lot.set(BRWRecordKeys::ExpiresOn, Value::date(now.dateValue() + lotLifetime));
    if (type == QLatin1String("Fermentable")) {
        // The item's uuid is looked up in the library directly, since the two share it. When the
        // ingredient is no longer there, its measures start at "0.0".
        const Value fermentable = BRWFermentables::sharedInstance().itemWithUUID(item->uuid());
        for (const QString &key : { BRWRecordKeys::Extract, BRWRecordKeys::Color })
            lot.set(key, fermentable.isNull() ? Value(QStringLiteral("0.0")) : fermentable[key]);
    } else if (type == QLatin1String("Hop")) {
        const Value hop = BRWHops::sharedInstance().itemWithUUID(item->uuid());
        lot.set(
            BRWRecordKeys::Alpha, hop.isNull() ? Value(QStringLiteral("0.0")) : hop[BRWRecordKeys::Alpha]);
        lot.set(BRWRecordKeys::Form, Value(QStringLiteral("Whole")));
    }
    {
        BRWUndoGroup group(item->context()->undoManager());
        insertLotFirst(item, lot);
        // The lot has no date of change of its own in the model, so the item is dated instead.
        item->setDateLastModified(Value::now());
        group.setActionName(localized("Add Batch"));
    }
    saveStore();
    // The caller gets a copy to edit, apart from the dictionary the lot was stored from.
    return lot.duplicate();
}

Value BRWInventory::allBatchesForItemWithUUID(const QString &uuid)
{
    BRWEntity *item = firstItemWithUUID(uuid);
    if (!item)
        return {};
    return EasyFetching::dictionaryRepresentationsSortedOnEntityKey(
        QStringLiteral("expiresOn"), false, item->children(QStringLiteral("batches")));
}

// Replaces all lots of an item by the given ones. The given array is sorted in place, latest
// expiry first, so the caller sees it reordered even when nothing is stored. An unknown item or a
// value that is not an array changes nothing.
void BRWInventory::updateBatches(Value &batches, const QString &uuid)
{
    BRWEntity *item = firstItemWithUUID(uuid);
    if (!item || !batches.isArray())
        return;
    Value dictionary = item->dictionaryRepresentation().mutableCopy();
    const auto latestFirst = [](const Value &a, const Value &b) {
        return a[BRWRecordKeys::ExpiresOn].dateValue() > b[BRWRecordKeys::ExpiresOn].dateValue();
    };
    Value stored = dictionary[BRWRecordKeys::Batches];
    // Both lists get the same order, so a mere rearrangement does not count as an edit. The sort
    // is stable, so lots with equal expiry dates keep their given order, and swapping two of those
    // does count.
    std::stable_sort(stored.items().begin(), stored.items().end(), latestFirst);
    std::stable_sort(batches.items().begin(), batches.items().end(), latestFirst);
    // Without a difference there is no undo step, no new date and no save.
    if (stored == batches)
        return;
    dictionary.set(BRWRecordKeys::Batches, batches.duplicate().mutableCopy());
    {
        BRWUndoGroup group(item->context()->undoManager());
        item->updateWithDictionaryRepresentation(dictionary, item->context());
        // Comes after the update, so that now stands whatever date the dictionary carried.
        item->setDateLastModified(Value::now());
        group.setActionName(localized("Edit Batch"));
    }
    saveStore();
}

// The rows are positions in the item dictionary's own batch array, so they must come from that
// same array. The dictionary passed in is changed along with the store.
bool BRWInventory::removeLotsFromItem(Value item, const QList<int> &rows)
{
    const Value old = item[BRWRecordKeys::Batches];
    // The lots that stay are copied to a new array, so the rows keep their meaning throughout:
    // removing 0 and 2 from four lots leaves 1 and 3.
    Value remaining = Value::array();
    for (int i = 0; i < old.size(); ++i)
        if (!rows.contains(i))
            remaining.append(old[i]);
    item.set(BRWRecordKeys::Batches, remaining);
    // Must follow the new batch array, since the sum is taken from it, and precede the storing, so
    // that lots and total are stored together.
    recalculateAmountInStock(item);
    item.set(BRWRecordKeys::DateLastModified, Value::now());
    if (!StoreAsShown::store(entityClass(), item, localized("Remove Batch")))
        return false;
    saveStore();
    return true;
}

// Although passed by value, the Value refers to the caller's dictionary, so the new total shows
// there. Nothing is stored.
void BRWInventory::recalculateAmountInStock(Value item)
{
    const Value lots = item[BRWRecordKeys::Batches];
    double sum = 0;
    for (int i = 0; i < lots.size(); ++i)
        sum += NumberText::toDouble(lots[i][BRWRecordKeys::AmountInStock].toString());
    // Yeast is counted in whole units: lots of 1.4 and 1.2 add up to 2.6 and give 3.
    if (item[BRWRecordKeys::IngredientType].toString() == BRWRecordKeys::Yeast)
        sum = std::round(sum);
    item.set(BRWRecordKeys::AmountInStock, NumberText::fromFloat(float(sum)));
}

std::vector<BRWSummary> BRWInventory::summariesforAllItemsOfIngredientType(const QString &type)
{
    std::vector<BRWSummary> summaries;
    // The third part of a summary is the number of lots, not the amount in stock.
    for (BRWEntity *item : EasyFetching::objectsMatchingKey(
             entityClass(), QStringLiteral("ingredientType"), Value(type), QStringLiteral("name")))
        summaries.emplace_back(item->name(), item->uuid(),
            static_cast<long long>(item->children(QStringLiteral("batches")).size()));
    return summaries;
}

Value BRWInventory::allItemsOfIngredientType(const QString &type)
{
    return EasyFetching::dictionaryRepresentationOfEntityArray(EasyFetching::objectsMatchingKey(
        entityClass(), QStringLiteral("ingredientType"), Value(type), QStringLiteral("name")));
}

// Clears out used-up stock in two passes: first the lots that are as good as empty, then the items
// left without lots and with nothing on order. The order matters, because the second pass judges
// an item by the lots the first one left.
void BRWInventory::removeItemsWithNoBatches()
{
    StoreContext *context = mainContext();
    if (!context)
        return;
    bool deleted = false;
    for (BRWEntity *lot : EasyFetching::findAllObjects(QStringLiteral("BRWInventoryBatchEntity"))) {
        // Amounts are text, so they are compared as numbers with a small margin: "0.005" counts as
        // empty, "0.01" does not.
        if (NumberText::toDouble(lot->stringValue(QStringLiteral("amountInStock"))) < 0.01) {
            // The lot is taken out of its item before it is deleted, so that the second pass does
            // not meet it among the children.
            if (BRWEntity *item = lot->parent(QStringLiteral("item")))
                item->removeRelatedObject(QStringLiteral("batches"), lot);
            context->deleteObject(lot);
            deleted = true;
        }
    }
    for (BRWEntity *item : EasyFetching::findAllObjects(entityClass())) {
        const auto lots = item->children(QStringLiteral("batches"));
        double total = 0;
        for (BRWEntity *lot : lots)
            total += NumberText::toDouble(lot->stringValue(QStringLiteral("amountInStock")));
        // The total is set afresh from the remaining lots for every item, with two decimals,
        // whether or not the item lost one.
        item->setValue(QStringLiteral("amountInStock"), Value(NumberText::fixed(total, 2)));
        // An amount on order keeps an item alive: with no lots and "2" on order it stays, ready
        // for the delivery.
        if (lots.empty() && total < 0.01
            && NumberText::toDouble(item->stringValue(QStringLiteral("amountOnOrder"))) < 0.01) {
            context->deleteObject(item);
            deleted = true;
        }
    }
    if (deleted)
        saveStore();
}

// Turns one order item into a lot, with the amount, cost and measures of the order rather than
// those of the library. The inventory item must exist already, otherwise null is answered. It
// neither groups nor saves; addOrderToInventory does both.
Value BRWInventory::addOrderItem(const Value &orderItem, const QString &orderName, const QString &uuid)
{
    BRWEntity *item = firstItemWithUUID(uuid);
    if (!item)
        return {};
    const QString type = orderItem[BRWRecordKeys::IngredientType].toString();
    const Value now = Value::now();
    Value lot = Value::dictionary();
    lot.set(
        BRWRecordKeys::BatchName, Value(localized("New Batch: %@").replace(QStringLiteral("%@"), orderName)));
    lot.set(BRWRecordKeys::UUID, Value(BRWStoreSeams::newUUID()));
    lot.set(BRWRecordKeys::AmountInStock, orderItem[BRWRecordKeys::Amount]);
    lot.set(BRWRecordKeys::Cost, orderItem[BRWRecordKeys::Cost]);
    lot.set(BRWRecordKeys::IngredientType, orderItem[BRWRecordKeys::IngredientType]);
    lot.set(BRWRecordKeys::DeliveredOn, now);
    lot.set(BRWRecordKeys::ExpiresOn, Value::date(now.dateValue() + lotLifetime));
    const QString fermentableKeys[] = { BRWRecordKeys::Extract, BRWRecordKeys::Color };
    const QString hopKeys[] = { BRWRecordKeys::Alpha, BRWRecordKeys::Form };
    if (type == QLatin1String("Fermentable"))
        for (const QString &key : fermentableKeys)
            lot.set(key, orderItem[key]);
    if (type == QLatin1String("Hop"))
        for (const QString &key : hopKeys)
            lot.set(key, orderItem[key]);
    // Keys the order item does not hold stay out of the lot.
    for (const QString &key : lot.keys())
        if (lot[key].isNull())
            lot.remove(key);
    insertLotFirst(item, lot);
    // The delivery is added to the stored total instead of summing the lots again: "1.5" in stock
    // and 2 delivered give 3.5. An order item without an amount adds 0.
    const double amount
        = static_cast<double>(NumberText::toFloat(item->stringValue(QStringLiteral("amountInStock"))))
        + static_cast<double>(BRWEntityFields::floatOf(lot[BRWRecordKeys::AmountInStock]));
    item->setValue(QStringLiteral("amountInStock"), Value(NumberText::fromDouble(amount)));
    item->setDateLastModified(Value::now());
    return lot.duplicate();
}

// Answers whether the stock was taken in. The delivery date is read but not written here, so the
// guard against a second delivery relies on the caller's setting and storing it.
bool BRWInventory::addOrderToInventory(const Value &order)
{
    // An order's stock comes in once: a delivered order (as given or as stored) adds nothing.
    const QString orderUUID = order[BRWRecordKeys::UUID].toString();
    // The stored order is consulted as well because the given dictionary may be older than it. An
    // order without a uuid is judged by its own date alone.
    const Value stored = orderUUID.isEmpty() ? Value() : BRWOrders::sharedInstance().itemWithUUID(orderUUID);
    if (!order[BRWRecordKeys::DeliveryDate].isNull() || !stored[BRWRecordKeys::DeliveryDate].isNull())
        return false;
    const QString orderName = order[BRWRecordKeys::Name].toString();
    const Value orderItems = order[BRWRecordKeys::OrderItems];
    {
        // One step: undoing it takes every lot (and every item made for one) away again.
        BRWUndoGroup group(mainContext() ? mainContext()->undoManager() : nullptr);
        group.setActionName(localized("Deliver Order"));
        // Order items that are not an array count as none, and an entry that is not a dictionary
        // is passed over; the order still counts as taken in.
        for (const Value &orderItem : orderItems.isArray() ? orderItems.items() : Value::Array()) {
            if (!orderItem.isDictionary())
                continue;
            const QString ingredient = orderItem[BRWRecordKeys::IngredientUUID].toString();
            // The item is made first because addOrderItem only adds to an existing one. A second
            // order item for the same ingredient then finds it and adds another lot.
            if (itemWithUUID(ingredient).isNull())
                createItemForIngredientWithoutUndo(
                    BRWSummary(orderItem[BRWRecordKeys::Name].toString(), ingredient, 0),
                    orderItem[BRWRecordKeys::IngredientType].toString());
            addOrderItem(orderItem, orderName, ingredient);
        }
    }
    // One save for the whole order, after the undo group has closed.
    saveStore();
    return true;
}
