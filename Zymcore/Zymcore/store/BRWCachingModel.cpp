// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWCachingModel.h"
#include "calculations/RecordIdentity.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/Safety.h"
#include "platform/InternalInconsistencyException.h"
#include "platform/StoreContext.h"
#include "platform/UndoManager.h"
#include "store/BRWCachingModelDataStoreImportOperation.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWEntity.h"
#include "store/BRWLibraryMatchingScope.h"
#include "store/BRWOrders.h"
#include "store/BRWStoreSeams.h"
#include "store/EasyFetching.h"

namespace
{

// One named undo group around a change made for the user. Without a name it stands for the
// grouping by event of a desktop undo manager: it folds into the caller's open group, or makes the
// call's changes one undo step of their own.
class UndoGroup
{
public:
    // The undo manager may be null. Each member then does nothing, so callers can open a group
    // without a check of their own.
    explicit UndoGroup(UndoManager *undo)
        : m_undo(undo)
    {
        if (m_undo)
            m_undo->beginUndoGrouping();
    }
    // Closes the group on every way out of the scope, early return and exception included, so each
    // begin keeps its matching end. The callers here put the group in a block of its own so that
    // it is closed before they save.
    ~UndoGroup()
    {
        if (m_undo)
            m_undo->endUndoGrouping();
    }
    void setActionName(const QString &name)
    {
        if (m_undo)
            m_undo->setActionName(name);
    }

private:
    UndoManager *m_undo;
};

} // namespace

// Every fetch and insert in this class passes this name to the store, so nearly all operations
// throw in a subclass that does not override it.
QString BRWCachingModel::entityClass() const
{
    throw InternalInconsistencyException(QStringLiteral("entityClass MUST be overridden"));
}

// createItem() calls this once the identity and date are set and before anything is inserted. What
// an override puts into the dictionary is therefore stored with the item, and a throw leaves no
// half-made record behind.
void BRWCachingModel::prepareNewItem(Value &)
{
    throw InternalInconsistencyException(QStringLiteral("prepareNewItem MUST be overridden"));
}

// The lock covers reading and writing the key, so a caller gets its own copy of a complete string
// even while another thread is setting it.
QString BRWCachingModel::nameKeyInRecords() const
{
    QMutexLocker lock(&m_mutex);
    return m_nameKeyInRecords;
}

void BRWCachingModel::setNameKeyInRecords(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_nameKeyInRecords = key;
}

QString BRWCachingModel::localized(const char *key)
{
    return BRWStoreSeams::localizedString(QString::fromUtf8(key));
}

// Can be null. Callers that go on to use the context have to check for that first.
StoreContext *BRWCachingModel::mainContext() const
{
    return BRWCoreDataModel::sharedInstance().mainObjectContext();
}

UndoManager *BRWCachingModel::undoManager() const
{
    StoreContext *context = mainContext();
    return context ? context->undoManager() : nullptr;
}

void BRWCachingModel::saveStore() const
{
    BRWCoreDataModel::sharedInstance().save();
}

// Finds a record only when exactly one carries the identity. With two records under the same UUID
// the result is null, just as with none, so an edit or a delete does not land on an arbitrary one
// of them.
BRWEntity *BRWCachingModel::entityWithUUID(const QString &uuid, StoreContext *context)
{
    if (uuid.isNull())
        return nullptr;
    const auto found
        = EasyFetching::objectsInContext(context, entityClass(), QStringLiteral("uuid"), Value(uuid));
    return found.size() == 1 ? found.front() : nullptr;
}

Value BRWCachingModel::itemWithUUID(const QString &uuid)
{
    return itemWithUUID(uuid, nullptr);
}

// Hands out a mutable copy, or a null Value when there is no single match. Changes made to it are
// written to the store by passing it to updateItem().
Value BRWCachingModel::itemWithUUID(const QString &uuid, StoreContext *context)
{
    BRWEntity *entity = entityWithUUID(uuid, context);
    return entity ? entity->dictionaryRepresentation().mutableCopy() : Value();
}

// Without a main context the prepared item is still returned, but nothing is stored and no undo
// step is made.
Value BRWCachingModel::createItem()
{
    Value item = Value::dictionary();
    item.set(BRWRecordKeys::UUID, Value(BRWStoreSeams::newUUID()));
    item.set(BRWRecordKeys::DateLastModified, Value::now());
    prepareNewItem(item);
    StoreContext *context = mainContext();
    if (!context)
        return item;
    {
        UndoGroup group(context->undoManager());
        auto *entity = dynamic_cast<BRWEntity *>(context->insertObject(entityClass()));
        entity->updateWithDictionaryRepresentation(item);
        group.setActionName(localized("Add Item"));
    }
    saveStore();
    return item;
}

// Works in the original's own context, so the copy lands beside it. A null Value means that no
// single original was found, and then nothing is saved.
Value BRWCachingModel::duplicateItemWithUUID(const QString &uuid)
{
    BRWEntity *original = entityWithUUID(uuid);
    if (!original)
        return Value();
    StoreContext *context = original->context();
    Value copy;
    {
        UndoGroup group(context->undoManager());
        copy = original->dictionaryRepresentation().mutableCopy();
        const QString nameKey = nameKeyInRecords();
        // The copy needs an identity of its own: if both records had the same UUID,
        // entityWithUUID() would see two matches and find neither of them.
        copy.set(BRWRecordKeys::UUID, Value(BRWStoreSeams::newUUID()));
        // With "copy" as the localized word, a record named "Pale Ale" gives "Pale Ale-copy", and
        // duplicating that one gives "Pale Ale-copy-copy".
        copy.set(nameKey, Value(QStringLiteral("%1-%2").arg(copy[nameKey].toString(), localized("copy"))));
        copy.set(BRWRecordKeys::DateLastModified, Value::now());
        auto *entity = dynamic_cast<BRWEntity *>(context->insertObject(entityClass()));
        entity->updateWithDictionaryRepresentation(copy);
        group.setActionName(localized("Duplicate Item"));
    }
    saveStore();
    return copy;
}

// Changes an existing record and does not create one: an item without an identity, or with one the
// store does not hold exactly once, is ignored.
void BRWCachingModel::updateItem(const Value &item)
{
    const Value uuid = item[BRWRecordKeys::UUID];
    if (uuid.isNull())
        return;
    BRWEntity *entity = entityWithUUID(uuid.toString());
    // The comparison has to come before the new date is set. Afterwards the two would differ by
    // the date alone, and saving an untouched item would add an undo step and a new modification
    // date.
    if (!entity || entity->dictionaryRepresentation() == item)
        return;
    {
        UndoGroup group(entity->context()->undoManager());
        Value stamped = item; // the caller's own dictionary gets the date
        stamped.set(BRWRecordKeys::DateLastModified, Value::now());
        entity->updateWithDictionaryRepresentation(stamped);
        group.setActionName(localized("Edit Item"));
    }
    saveStore();
}

// Only takes the record and its orders out of the context. The undo group and the save are left to
// the caller, so that a list of items becomes one undo step and one save.
void BRWCachingModel::removeEntity(BRWEntity *entity, SupplierOrders orders)
{
    const QString entityName = entity->entityName();
    static const QStringList ingredients { QStringLiteral("BRWFermentableEntity"),
        QStringLiteral("BRWHopEntity"), QStringLiteral("BRWOtherIngredientEntity"),
        QStringLiteral("BRWYeastEntity") };
    // Orders are dealt with before the record is deleted, because its UUID, name and context are
    // still read for that. The orders argument matters for suppliers alone; an ingredient's order
    // items go in either case.
    if (ingredients.contains(entityName)) {
        BRWOrders::sharedInstance().removeOrderItemsForIngredientWithUUID(entity->uuid());
    } else if (entityName == QLatin1String("BRWSupplierEntity")) {
        if (orders == SupplierOrders::Remove)
            BRWOrders::sharedInstance().removeOrdersForSupplierUUID(entity->uuid());
        else
            BRWOrders::sharedInstance().keepOrdersOfRemovedSupplier(
                entity->uuid(), entity->name(), entity->context());
    }
    entity->context()->deleteObject(entity);
}

// The whole list is one undo step. Identities without a single match are passed over, and the rest
// are still removed. Suppliers removed this way leave their orders behind.
void BRWCachingModel::removeIdentities(const QStringList &uuids)
{
    StoreContext *context = mainContext();
    if (!context)
        return;
    {
        UndoGroup group(context->undoManager());
        for (const QString &uuid : uuids)
            if (BRWEntity *entity = entityWithUUID(uuid))
                removeEntity(entity, SupplierOrders::Keep);
        group.setActionName(localized("Delete Items"));
    }
    saveStore();
}

// The array may mix item dictionaries and bare UUID strings. Elements that yield no string are
// skipped.
void BRWCachingModel::removeItems(const Value &items)
{
    QStringList uuids;
    for (const Value &element : items.items()) {
        const Value uuid = element.isDictionary() ? element[BRWRecordKeys::UUID] : element;
        if (uuid.isString())
            uuids << uuid.toString();
    }
    removeIdentities(uuids);
}

void BRWCachingModel::removeItems(const std::vector<BRWSummary> &items)
{
    QStringList uuids;
    for (const BRWSummary &summary : items)
        if (!summary.uuid().isNull())
            uuids << summary.uuid();
    removeIdentities(uuids);
}

// Unlike removal through a list, deleting one supplier here deletes its orders as well. An unknown
// identity leaves the store and the undo stack untouched.
void BRWCachingModel::removeItemWithUUID(const QString &uuid)
{
    BRWEntity *entity = entityWithUUID(uuid);
    if (!entity)
        return;
    {
        UndoGroup group(entity->context()->undoManager());
        removeEntity(entity, SupplierOrders::Remove);
        group.setActionName(localized("Delete Item"));
    }
    saveStore();
}

std::vector<BRWSummary> BRWCachingModel::summariesforAllItems()
{
    std::vector<BRWSummary> summaries;
    const auto entities = EasyFetching::findAllObjectsSortedOnKey(entityClass(), QStringLiteral("name"));
    summaries.reserve(entities.size());
    for (BRWEntity *entity : entities) {
        // A nameless item is listed with an empty name; listing it leaves the record as it is.
        const QString name = entity->name();
        summaries.emplace_back(name.isNull() ? QStringLiteral("") : name, entity->uuid(), 0);
    }
    return summaries;
}

Value BRWCachingModel::allItems()
{
    return EasyFetching::dictionaryRepresentationOfEntityArray(
        EasyFetching::findAllObjectsSortedOnKey(entityClass(), QStringLiteral("name")));
}

// Can write to the store: an empty library gets a new item through createItem(), with its undo
// step and save.
Value BRWCachingModel::firstIngredient()
{
    const Value items = allItems();
    Value first = items.isEmpty() ? createItem() : items[0];
    const QString nameKey = nameKeyInRecords();
    // QString("") is empty but not null, so the caller finds a text under the name key even for a
    // nameless item.
    if (first[nameKey].isNull())
        first.set(nameKey, Value(QString("")));
    return first;
}

// With an empty key the elements themselves are compared, otherwise their text under that key. An
// empty array gives -1 and anything but an array gives NotFound, so the result needs a range check
// before it is used as an index.
long long BRWCachingModel::indexOfMostSimilarObjectToString(
    const QString &text, const Value &array, const QString &key)
{
    if (!array.isArray())
        return NotFound;
    long long best = -1;
    double bestScore = -1.0;
    for (int i = 0; i < array.size(); ++i) {
        const Value element = array[i];
        const QString compared = key.isEmpty() ? element.toString() : element[key].toString();
        double score = BRWStoreSeams::similarity(text, compared);
        // Lifts an identical text above near matches. If an earlier entry scored 1.0 without being
        // equal, the equal one scoring 1.0 becomes 1.1 and still replaces it.
        if (score > 0.99 && compared == text)
            score = 1.1;
        // The strict comparison keeps the first of equal scores. As the best score starts at -1.0,
        // even a score of 0 is taken: the result is the nearest entry, not proof of a resemblance.
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

// The keys and values narrow the choice to items that equal all of them. They are a preference,
// not a condition: when no item meets them, the name is matched against the whole library.
Value BRWCachingModel::ingredientWithNameMostSimilarToString(const QString &text, const Value &keysAndValues)
{
    const Value items = BRWLibraryMatchingScope::itemsOfLibrary(this, [this] { return allItems(); });
    Value candidates = items;
    if (keysAndValues.isDictionary() && !keysAndValues.isEmpty()) {
        Value matching = Value::array();
        for (const Value &item : items.items()) {
            bool all = true;
            for (const QString &key : keysAndValues.keys())
                all = all && item[key] == keysAndValues[key];
            if (all)
                matching.append(item);
        }
        if (!matching.isEmpty())
            candidates = matching;
    }
    const long long index = indexOfMostSimilarObjectToString(text, candidates, nameKeyInRecords());
    if (index < 0 || index >= candidates.size())
        return Value();
    // Items read for a whole scope are shared by its matches: the caller gets its own copy.
    return BRWLibraryMatchingScope::isActive() ? candidates[int(index)].duplicate() : candidates[int(index)];
}

void BRWCachingModel::addItemsFromArray(const Value &items)
{
    if (storeItemsFromArray(items) > 0)
        saveStore();
}

// Updates the record with the same identity or inserts a new one, and returns how many items were
// written. It does not save, which is left to the caller. A null context means the main one, and
// storedItems, when given, receives each record as it reads after the update.
int BRWCachingModel::storeItemsFromArray(const Value &items, Value *storedItems, StoreContext *into)
{
    StoreContext *context = into ? into : mainContext();
    if (!context)
        return 0;
    const QString uuidKey = QStringLiteral("uuid");
    // The library's items by identity, read once and kept current as items are stored, instead of
    // a fetch per item. Only text identities are held: an item naming another kind is matched by
    // a fetch of its own, as the store compares it.
    std::optional<QHash<QString, std::vector<BRWEntity *>>> byUUID;
    const auto identity = [&](const BRWEntity *entity) { return entity->value(uuidKey); };
    const auto matching = [&](const Value &uuid) {
        // The index is built at the first text identity, so an empty array costs no fetch. If
        // reading the library fails, it stays unset and the item is looked up by a fetch of its
        // own.
        if (!byUUID && uuid.isString()) {
            if (const auto all
                = EasyFetching::findAllObjectsInContext(context, entityClass(), nullptr, nullptr)) {
                byUUID.emplace();
                for (BRWEntity *entity : *all)
                    if (const Value held = identity(entity); held.isString())
                        (*byUUID)[held.toString()].push_back(entity);
            }
        }
        if (!byUUID || !uuid.isString())
            return EasyFetching::objectsInContext(context, entityClass(), uuidKey, uuid);
        // An identity that is not in the index gives an empty list, which below means insert.
        return byUUID->value(uuid.toString());
    };
    int stored = 0;
    {
        UndoGroup event(context->undoManager());
        // Declared after the undo group and so destroyed before it: the batch ends while the group
        // is still open.
        StoreContext::InsertBatch batch(context);
        for (const Value &element : items.items()) {
            const Value uuid = RecordIdentity::of(element[BRWRecordKeys::UUID]);
            if (!element.isDictionary() || uuid.isNull())
                continue;
            const auto matches = matching(uuid);
            // With several records under one identity there is no telling which is meant, so the
            // item is skipped and not counted.
            if (matches.size() > 1)
                continue;
            BRWEntity *entity = matches.empty()
                ? dynamic_cast<BRWEntity *>(context->insertObject(entityClass()))
                : matches.front();
            // Read before the update, which may change the identity the record is indexed under.
            const Value before = identity(entity);
            Value copy = element.mutableCopy();
            copy.set(BRWRecordKeys::UUID, uuid);
            copy.set(BRWRecordKeys::DateLastModified, Value::now());
            entity->updateWithDictionaryRepresentation(copy, context);
            ++stored;
            if (storedItems)
                storedItems->append(entity->dictionaryRepresentation());
            // Keeps the index true for the items that follow. If a new UUID comes twice in the
            // array, the first item inserts a record and enters it here; the second then finds one
            // match and updates it, leaving one record and a count of 2.
            if (const Value after = identity(entity); byUUID && (matches.empty() || !(after == before))) {
                if (!matches.empty() && before.isString()) {
                    // A record whose identity changed leaves its old list, or a later item with
                    // the old identity would overwrite it.
                    auto &held = (*byUUID)[before.toString()];
                    held.erase(std::remove(held.begin(), held.end(), entity), held.end());
                }
                if (after.isString())
                    (*byUUID)[after.toString()].push_back(entity);
            }
        }
    }
    return stored;
}

std::shared_ptr<BRWCachingModelDataStoreImportOperation> BRWCachingModel::importOperationForDictionary(
    const Value &library)
{
    return std::make_shared<BRWCachingModelDataStoreImportOperation>(library.mutableCopy(), entityClass());
}

// Reads no record: the answer is the time of the call, whatever the context holds.
Value BRWCachingModel::mostRecentDLMUsingContext(StoreContext *)
{
    return Value::now();
}

// The result is keyed by UUID, the form updateWithDictionaryRepresentation() takes. Of records
// sharing a UUID only the last one read remains.
Value BRWCachingModel::dictionaryRepresentationUsingContext(StoreContext *context)
{
    Value library = Value::dictionary();
    const auto entities = EasyFetching::findAllObjectsInContext(context, entityClass(), nullptr, nullptr);
    for (BRWEntity *entity : entities.value_or(EasyFetching::Entities())) {
        const Value item = entity->dictionaryRepresentation();
        library.set(item[BRWRecordKeys::UUID].toString(), item);
    }
    return library;
}

// Makes the store match the given library, which must therefore be complete: a record missing from
// it is deleted. With A and B stored and B and C given, A is deleted, B is compared and C is
// inserted. Saving is left to the caller.
void BRWCachingModel::updateWithDictionaryRepresentation(const Value &library, StoreContext *context)
{
    if (!context)
        context = mainContext();
    if (!context)
        return;
    UndoGroup event(context->undoManager());
    // A working copy, from which each matched item is struck off, so the caller's library keeps
    // its entries.
    Value remaining = library.mutableCopy();
    const auto entities = EasyFetching::findAllObjectsInContext(context, entityClass(), nullptr, nullptr);
    for (BRWEntity *entity : entities.value_or(EasyFetching::Entities())) {
        const QString uuid = entity->uuid();
        if (remaining.contains(uuid)) {
            // An item that comes back as this side holds it is left as it is: written again, it
            // would store what its record only shows for an unset value (a profile's waters) and
            // the digits its date lost as text, and a sync that merged nothing would change the store.
            if (!Safety::equalAsCoded(entity->dictionaryRepresentation(), remaining[uuid]))
                entity->updateWithDictionaryRepresentation(remaining[uuid], context);
            // Struck off whether it was rewritten or not, since whatever remains after the loop is
            // inserted as new. A second record with the same UUID no longer finds an entry and is
            // deleted as surplus.
            remaining.remove(uuid);
        } else {
            // A supplier deleted on the peer leaves its orders here, as the list's delete does.
            if (entity->entityName() == QLatin1String("BRWSupplierEntity"))
                BRWOrders::sharedInstance().keepOrdersOfRemovedSupplier(uuid, entity->name(), context);
            context->deleteObject(entity);
        }
    }
    for (const QString &uuid : remaining.keys()) {
        auto *entity = dynamic_cast<BRWEntity *>(context->insertObject(entityClass()));
        entity->updateWithDictionaryRepresentation(remaining[uuid], context);
    }
}
