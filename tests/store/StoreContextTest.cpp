// SPDX-License-Identifier: GPL-3.0-or-later
// The store engine on its own: tables from the schema, fetches over unsaved changes, saves that
// are all or nothing, rollback, undo and redo through cascades, and refusal of files it must not
// touch.
#include "StoreTestSupport.h"

#include "platform/InternalInconsistencyException.h"
#include "platform/StoreContext.h"
#include "platform/StoreDigest.h"
#include "platform/StoreUpgrade.h"
#include "platform/StoredRowScan.h"
#include "platform/UndoManager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <atomic>
#include <cstdio>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>

namespace
{

class StoreContextTest : public StoreTest
{
protected:
    QString path() const { return home() + QStringLiteral("/engine.sqlite"); }

    std::unique_ptr<StoreContext> open(
        StoreDatabase::Mode mode = StoreDatabase::Mode::ReadWrite, int version = 1)
    {
        auto context = std::make_unique<StoreContext>(testSchema(version));
        StoreError error;
        EXPECT_TRUE(context->open(path(), mode, &error)) << error.description.toStdString();
        return context;
    }

    static StoreObject *insertParent(StoreContext &context, const QString &uuid, const QString &name)
    {
        StoreObject *parent = context.insertObject(QStringLiteral("Parent"));
        parent->setValue(QStringLiteral("uuid"), uuid);
        parent->setValue(QStringLiteral("name"), name);
        return parent;
    }

    static QStringList names(const std::optional<std::vector<StoreObject *>> &objects)
    {
        QStringList result;
        for (StoreObject *o : objects.value_or(std::vector<StoreObject *>()))
            result << o->stringValue(QStringLiteral("name"));
        return result;
    }
};

TEST_F(StoreContextTest, CreatesTablesAndKeepsTheSchemaVersion)
{
    auto context = open();
    EXPECT_EQ(context->database().userVersion(), 1);
    const QStringList tables = context->database().tableNames();
    for (const char *table : { "Parent", "Child", "Tag", "Parent_tags" })
        EXPECT_TRUE(tables.contains(QString::fromLatin1(table))) << table;
    EXPECT_EQ(context->database().columnNames(QStringLiteral("Child")),
        QStringList({ "_id", "uuid", "name", "parent" }));
}

TEST_F(StoreContextTest, FetchesSeeUnsavedInsertsAndChangesAndHideDeletes)
{
    auto context = open();
    StoreObject *b = insertParent(*context, "B", "bravo");
    insertParent(*context, "A", "alpha");
    StoreObject *c = insertParent(*context, "C", "charlie");
    ASSERT_TRUE(context->save());

    insertParent(*context, "D", " delta"); // a leading blank sorts first
    b->setValue(QStringLiteral("name"), QStringLiteral("zulu"));
    context->deleteObject(c);

    const StoreSort byName { QStringLiteral("name"), true };
    EXPECT_EQ(names(context->fetch(QStringLiteral("Parent"), nullptr, &byName)),
        QStringList({ " delta", "alpha", "zulu" }));
    const StorePredicate zulu = StorePredicate::equal(QStringLiteral("name"), QStringLiteral("zulu"));
    EXPECT_EQ(names(context->fetch(QStringLiteral("Parent"), &zulu)), QStringList({ "zulu" }));
    const StorePredicate bravo = StorePredicate::equal(QStringLiteral("name"), QStringLiteral("bravo"));
    EXPECT_TRUE(names(context->fetch(QStringLiteral("Parent"), &bravo)).isEmpty());
    const StorePredicate upper = StorePredicate::equal(QStringLiteral("name"), QStringLiteral("ALPHA"));
    EXPECT_TRUE(names(context->fetch(QStringLiteral("Parent"), &upper)).isEmpty()) << "equality counts case";
    const StorePredicate contains
        = StorePredicate::contains(QStringLiteral("name"), QStringLiteral("L"), true);
    EXPECT_EQ(names(context->fetch(QStringLiteral("Parent"), &contains, &byName)),
        QStringList({ " delta", "alpha", "zulu" }));
}

// Look-ups among unsaved objects go through an index the context keeps from the first look-up
// on: it follows every later insert, change, move, delete and undo.
TEST_F(StoreContextTest, LookUpsAmongUnsavedObjectsFollowEveryChange)
{
    auto context = open();
    StoreObject *p = insertParent(*context, "P", "p");
    StoreObject *q = insertParent(*context, "Q", "q");
    ASSERT_TRUE(context->save());
    context->undoManager()->removeAllActions();
    const auto withUUID = [&](const char *uuid) {
        const StorePredicate equal = StorePredicate::equal(QStringLiteral("uuid"), QString::fromLatin1(uuid));
        return names(context->fetch(QStringLiteral("Parent"), &equal));
    };

    insertParent(*context, "A", "alpha");
    EXPECT_EQ(withUUID("A"), QStringList { "alpha" }); // the first look-up makes the index
    StoreObject *b = insertParent(*context, "B", "bravo");
    EXPECT_EQ(withUUID("B"), QStringList { "bravo" });
    b->setValue(QStringLiteral("uuid"), QStringLiteral("B2"));
    EXPECT_EQ(withUUID("B"), QStringList {});
    EXPECT_EQ(withUUID("B2"), QStringList { "bravo" });
    p->setValue(QStringLiteral("uuid"), QStringLiteral("A")); // a stored object, now unsaved
    EXPECT_EQ(withUUID("A"), QStringList({ "p", "alpha" }));
    EXPECT_EQ(withUUID("P"), QStringList {});
    context->deleteObject(b);
    EXPECT_EQ(withUUID("B2"), QStringList {});
    context->undoManager()->undo();
    EXPECT_EQ(withUUID("B2"), QStringList { "bravo" });

    using List = std::vector<StoreObject *>;
    StoreObject *c1 = context->insertObject("Child");
    c1->setRelatedObject("parent", p);
    EXPECT_EQ(p->relatedObjects("children"), List { c1 }); // the first listing makes the index
    StoreObject *c2 = context->insertObject("Child");
    c2->setRelatedObject("parent", q);
    c1->setRelatedObject("parent", q);
    EXPECT_EQ(q->relatedObjects("children"), (List { c1, c2 }));

    ASSERT_TRUE(context->save());
    EXPECT_EQ(withUUID("B2"), QStringList { "bravo" });
    b->setValue(QStringLiteral("uuid"), QStringLiteral("B3"));
    EXPECT_EQ(withUUID("B2"), QStringList {});
    EXPECT_EQ(withUUID("B3"), QStringList { "bravo" });
    context->rollback();
    EXPECT_EQ(withUUID("B2"), QStringList { "bravo" });
    EXPECT_EQ(withUUID("B3"), QStringList {});
}

TEST_F(StoreContextTest, SavedStateIsWhatAnotherConnectionReads)
{
    auto context = open();
    StoreObject *parent = insertParent(*context, "P", "parent");
    parent->setValue(QStringLiteral("n"), 7);
    parent->setValue(QStringLiteral("when"), Value::date(1234.5));
    parent->setValue(QStringLiteral("payload"), QByteArray("\x00\x01\x02", 3));
    for (const char *name : { "one", "two" }) {
        StoreObject *child = context->insertObject(QStringLiteral("Child"));
        child->setValue(QStringLiteral("name"), QString::fromLatin1(name));
        parent->addRelatedObject(QStringLiteral("children"), child);
    }
    StoreObject *tag = context->insertObject(QStringLiteral("Tag"));
    tag->setValue(QStringLiteral("name"), QStringLiteral("pale"));
    tag->addRelatedObject(QStringLiteral("parents"), parent);
    ASSERT_TRUE(context->save());
    EXPECT_FALSE(context->hasChanges());

    auto reader = open(StoreDatabase::Mode::ReadOnly);
    const auto parents = reader->fetch(QStringLiteral("Parent"));
    ASSERT_EQ(parents->size(), 1u);
    StoreObject *read = parents->front();
    EXPECT_EQ(read->value(QStringLiteral("n")), Value(7));
    EXPECT_EQ(read->value(QStringLiteral("when")), Value::date(1234.5));
    EXPECT_EQ(read->value(QStringLiteral("payload")).toData(), QByteArray("\x00\x01\x02", 3));
    std::vector<StoreObject *> children = read->relatedObjects(QStringLiteral("children"));
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[1]->relatedObject(QStringLiteral("parent")), read) << "one object per row";
    const auto tags = read->relatedObjects(QStringLiteral("tags"));
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags.front()->stringValue(QStringLiteral("name")), QStringLiteral("pale"));
    EXPECT_FALSE(reader->save() && reader->hasChanges());
}

// A value loaded on demand is not read with its row, so every path that writes the row (a change
// of another attribute, an undone deletion, a rollback, an undo) must still carry the stored value.
TEST_F(StoreContextTest, ValuesLoadedOnDemandAreNeverLostByWritingTheirRow)
{
    {
        auto first = open();
        for (const char *uuid : { "P", "Q" }) {
            StoreObject *parent = insertParent(*first, QString::fromLatin1(uuid), QStringLiteral("name"));
            parent->setValue(QStringLiteral("payload"), QByteArray(uuid) + QByteArray(9000, 'x'));
        }
        ASSERT_TRUE(first->save());
    }
    const QByteArray p = QByteArray("P") + QByteArray(9000, 'x');
    const QByteArray q = QByteArray("Q") + QByteArray(9000, 'x');
    auto storedPayloads = [this] {
        QStringList result;
        auto reader = open(StoreDatabase::Mode::ReadOnly);
        const StoreSort byUUID { QStringLiteral("uuid"), true };
        for (StoreObject *o :
            reader->fetch(QStringLiteral("Parent"), nullptr, &byUUID).value_or(std::vector<StoreObject *>()))
            result << o->stringValue(QStringLiteral("uuid")) + QLatin1Char('=')
                    + QString::fromLatin1(o->value(QStringLiteral("payload")).toData().left(4));
        return result;
    };

    auto context = open();
    UndoManager *undo = context->undoManager();
    const auto fetched = context->fetch(QStringLiteral("Parent"));
    ASSERT_EQ(fetched->size(), 2u);
    StoreObject *parentP = fetched->at(0);
    StoreObject *parentQ = fetched->at(1);

    parentP->setValue(QStringLiteral("name"), QStringLiteral("renamed"));
    ASSERT_TRUE(context->save());
    EXPECT_EQ(storedPayloads(), QStringList({ "P=Pxxx", "Q=Qxxx" })) << "a change of another attribute";

    undo->beginUndoGrouping();
    context->deleteObject(parentQ);
    undo->endUndoGrouping();
    ASSERT_TRUE(context->save());
    undo->undo();
    ASSERT_TRUE(context->save());
    EXPECT_EQ(storedPayloads(), QStringList({ "P=Pxxx", "Q=Qxxx" })) << "a deletion undone after its save";
    EXPECT_EQ(parentQ->value(QStringLiteral("payload")).toData(), q);

    parentP->setValue(QStringLiteral("payload"), QByteArray("changed"));
    context->rollback();
    EXPECT_EQ(parentP->value(QStringLiteral("payload")).toData(), p) << "a rollback";

    undo->beginUndoGrouping();
    parentP->setValue(QStringLiteral("payload"), QByteArray("changed"));
    undo->endUndoGrouping();
    ASSERT_TRUE(context->save());
    EXPECT_EQ(storedPayloads(), QStringList({ "P=chan", "Q=Qxxx" }));
    undo->undo();
    ASSERT_TRUE(context->save());
    EXPECT_EQ(storedPayloads(), QStringList({ "P=Pxxx", "Q=Qxxx" })) << "an undo after the save";
    EXPECT_EQ(parentP->value(QStringLiteral("payload")).toData(), p);

    const StorePredicate byPayload = StorePredicate::equal(QStringLiteral("payload"), QByteArray("P"));
    EXPECT_THROW(context->fetch(QStringLiteral("Parent"), &byPayload), InternalInconsistencyException);
}

// The digest of 24 bytes: XXH3's 128-bit hash of the empty text is 99aa06d3014798d8 (high half)
// 6001c324468d497f (low half), each written little-endian, then the length 0.
TEST_F(StoreContextTest, ADigestIsTheHashAndLengthOfItsBytes)
{
    EXPECT_EQ(StoreDigest::of(QByteArrayView("", 0)).toHex(),
        QByteArray("7f498d4624c30160d8984701d306aa990000000000000000"));
    EXPECT_EQ(StoreDigest::of(QByteArray(300, 'x')).right(8).toHex(), QByteArray("2c01000000000000"));
}

// A digest follows its value through every write of the row: an insert, a change of the value, a
// change of another attribute while the value is not loaded, the value taken away, and undo after
// the save. Objects are never given it.
TEST_F(StoreContextTest, ADigestIsWrittenWithItsValueInEveryRow)
{
    const QByteArray first = QByteArray(9000, 'a');
    const QByteArray second = QByteArray("second");
    auto context = open();
    UndoManager *undo = context->undoManager();
    StoreObject *parent = insertParent(*context, "P", "parent");
    parent->setValue(QStringLiteral("payload"), first);
    insertParent(*context, "Q", "no payload");
    ASSERT_TRUE(context->save());
    const auto stored = [this](const char *uuid) {
        auto reader = open(StoreDatabase::Mode::ReadOnly);
        StoreDatabase::Statement *row = reader->database().statement(
            QStringLiteral("SELECT \"payloadDigest\" FROM \"Parent\" WHERE \"uuid\" = ?1"));
        row->bind(1, QString::fromLatin1(uuid));
        const QByteArray digest = row->next() && !row->isNull(0) ? row->bytes(0).toByteArray() : "null";
        row->reset();
        return digest;
    };
    const struct {
        const char *step;
        std::function<void()> change;
        QByteArray expected;
    } steps[] = {
        { "inserted", [] {}, StoreDigest::of(first) },
        { "changed",
            [&] {
                undo->beginUndoGrouping();
                parent->setValue(QStringLiteral("payload"), second);
                undo->endUndoGrouping();
            },
            StoreDigest::of(second) },
        { "undone", [&] { undo->undo(); }, StoreDigest::of(first) },
        { "renamed, the value not loaded",
            [&] {
                context.reset();
                context = open(); // a writer that fetches the row afresh
                const StorePredicate isP = StorePredicate::equal(QStringLiteral("uuid"), QStringLiteral("P"));
                parent = context->fetch(QStringLiteral("Parent"), &isP)->front();
                parent->setValue(QStringLiteral("name"), QStringLiteral("renamed"));
            },
            StoreDigest::of(first) },
        { "taken away", [&] { parent->setValue(QStringLiteral("payload"), Value()); }, "null" },
    };
    for (const auto &step : steps) {
        step.change();
        ASSERT_TRUE(context->save()) << step.step;
        EXPECT_EQ(stored("P").toHex(), step.expected.toHex()) << step.step;
    }
    EXPECT_EQ(stored("Q"), "null");
    auto reader = open(StoreDatabase::Mode::ReadOnly);
    const auto fetched = reader->fetch(QStringLiteral("Parent"));
    ASSERT_EQ(fetched->size(), 2u);
    EXPECT_TRUE(fetched->front()->value(QStringLiteral("payloadDigest")).isNull());
}

// A reader can go through a whole table once without making objects: each stored row in identity
// order, with a value loaded on demand as well, as the file holds it (not a writer's unsaved change).
// The pass over stored rows that the search index and Suggest-A-Beer make: several threads, each
// on its own connection, every saved row once, and the portions joined in identity order.
TEST_F(StoreContextTest, StoredRowsAreScannedOnceEachInIdentityOrder)
{
    auto context = open();
    std::vector<StoreObject *> objects;
    for (int n = 0; n < 1000; ++n) {
        StoreObject *row = insertParent(*context, QString::number(n), QString::asprintf("row-%04d", n));
        // Every seventh payload is larger than a page, so it is read from overflow pages.
        row->setValue(QStringLiteral("payload"), QByteArray(n % 7 == 0 ? 9000 : 100, char('a' + n % 26)));
        objects.push_back(row);
    }
    ASSERT_TRUE(context->save());
    for (int n = 0; n < 1000; n += 10)
        context->deleteObject(objects[size_t(n)]);
    ASSERT_TRUE(context->save());
    objects[1]->setValue(QStringLiteral("name"), QStringLiteral("unsaved"));

    auto reader = open(StoreDatabase::Mode::ReadOnly);
    StoredRowScan scan(
        *reader, QStringLiteral("Parent"), { QStringLiteral("name"), QStringLiteral("payload") });
    EXPECT_EQ(scan.rowsAtMost(), 999) << "identities 2 to 1000 (the first row is gone)";
    ASSERT_GE(scan.portionCount(), 2);
    std::vector<QStringList> portions(size_t(scan.portionCount()));
    std::vector<qint64> lastIdentity(size_t(scan.portionCount()), 0);
    std::vector<qint64> progress;
    EXPECT_TRUE(scan.run(
        [&](int portion, const StoredRowScan::Row &row) {
            EXPECT_GT(row.id(), lastIdentity[size_t(portion)]);
            lastIdentity[size_t(portion)] = row.id();
            const QByteArrayView payload = row.bytes(1);
            portions[size_t(portion)] << row.text(0) + QLatin1Char('=') + payload.first(1).toByteArray()
                    + QString::number(payload.size());
        },
        [&](qint64 done) { progress.push_back(done); }));
    QStringList rows;
    for (const QStringList &portion : portions)
        rows += portion;
    QStringList expected;
    for (int n = 0; n < 1000; ++n)
        if (n % 10 != 0)
            expected << QString::asprintf("row-%04d=%c%d", n, 'a' + n % 26, n % 7 == 0 ? 9000 : 100);
    EXPECT_EQ(rows, expected);
    std::vector<qint64> counted(900);
    std::iota(counted.begin(), counted.end(), 1);
    EXPECT_EQ(progress, counted);

    std::atomic<bool> cancelled { false };
    std::atomic<int> seen { 0 };
    EXPECT_TRUE(scan.run(
        [&](int, const StoredRowScan::Row &) {
            ++seen;
            cancelled = true;
        },
        {}, &cancelled));
    EXPECT_LT(seen.load(), 900) << "each reader stops at its next row";

    // Rows n = 0 to 999 have identities 1 to 1000; those of n = 0, 10, 20 ... are gone.
    const struct {
        qint64 first, last;
        int fromRow, toRow; // n
        qint64 room;
    } ranges[] = {
        { 500, 700, 499, 699, 201 },
        { std::numeric_limits<qint64>::min(), 3, 0, 2, 2 }, // identities 2 and 3
        { 995, std::numeric_limits<qint64>::max(), 994, 999, 6 },
        { 11, 11, 1, 0, 0 }, // a gone row alone
        { 2000, 3000, 1, 0, 0 },
    };
    for (const auto &range : ranges) {
        SCOPED_TRACE(QStringLiteral("%1 to %2").arg(range.first).arg(range.last).toStdString());
        StoredRowScan part(
            *reader, QStringLiteral("Parent"), { QStringLiteral("name") }, range.first, range.last);
        EXPECT_EQ(part.rowsAtMost(), range.room);
        std::vector<QStringList> parts(size_t(part.portionCount()));
        EXPECT_TRUE(part.run(
            [&](int portion, const StoredRowScan::Row &row) { parts[size_t(portion)] << row.text(0); }));
        QStringList read, wanted;
        for (const QStringList &portion : parts)
            read += portion;
        for (int n = range.fromRow; n <= range.toRow; ++n)
            if (n % 10 != 0)
                wanted << QString::asprintf("row-%04d", n);
        EXPECT_EQ(read, wanted);
    }

    // Rows by their identities: scattered ones, past one portion, with gone ones among them (n = 10
    // and 990, identities 11 and 991) and one never stored.
    std::vector<qint64> identities { 2, 11, 400 };
    for (qint64 id = 700; id <= 1000; ++id)
        identities.push_back(id);
    identities.push_back(5000);
    StoredRowScan chosen(*reader, QStringLiteral("Parent"), { QStringLiteral("name") }, identities);
    std::vector<QStringList> chosenParts(size_t(chosen.portionCount()));
    EXPECT_TRUE(chosen.run(
        [&](int portion, const StoredRowScan::Row &row) { chosenParts[size_t(portion)] << row.text(0); }));
    QStringList chosenRead;
    for (const QStringList &portion : chosenParts)
        chosenRead += portion;
    QStringList chosenWanted { "row-0001", "row-0399" };
    for (int n = 699; n <= 999; ++n)
        if (n % 10 != 0)
            chosenWanted << QString::asprintf("row-%04d", n);
    EXPECT_EQ(chosenRead, chosenWanted);

    StoredRowScan none(*open(StoreDatabase::Mode::ReadOnly), QStringLiteral("Child"), {});
    EXPECT_EQ(none.portionCount(), 0);
    EXPECT_THROW(StoredRowScan(*context, QStringLiteral("Parent"), {}), InternalInconsistencyException)
        << "a writer would miss its own unsaved changes";
    EXPECT_THROW(StoredRowScan(*open(StoreDatabase::Mode::ReadOnly), QStringLiteral("Parent"),
                     { QStringLiteral("colour") }),
        InternalInconsistencyException);
}

// A damaged or hostile file's identities may lie anywhere in 64 bits, as far apart as can be: the
// scan still reads each row once, in order, in a bounded number of portions.
TEST_F(StoreContextTest, StoredRowsFarApartAreScannedOnceEach)
{
    auto context = open();
    ASSERT_TRUE(context->save());
    const qint64 ids[] = { std::numeric_limits<qint64>::min(), -1, 0, 7, std::numeric_limits<qint64>::max() };
    for (const qint64 id : ids)
        ASSERT_TRUE(context->database().exec(
            QStringLiteral("INSERT INTO \"Parent\" (\"_id\", \"name\") VALUES (%1, 'row %1')").arg(id)));

    auto reader = open(StoreDatabase::Mode::ReadOnly);
    StoredRowScan scan(*reader, QStringLiteral("Parent"), { QStringLiteral("name") });
    EXPECT_LE(scan.portionCount(), 1 << 16);
    std::vector<QStringList> portions(size_t(scan.portionCount()));
    QString error;
    EXPECT_TRUE(scan.run(
        [&](int portion, const StoredRowScan::Row &row) { portions[size_t(portion)] << row.text(0); }, {},
        nullptr, &error))
        << error.toStdString();
    QStringList rows;
    for (const QStringList &portion : portions)
        rows += portion;
    QStringList expected;
    for (const qint64 id : ids)
        expected << QStringLiteral("row %1").arg(id);
    EXPECT_EQ(rows, expected);
}

TEST_F(StoreContextTest, ChangeStampsMoveWithEveryChangeAndOnlyThen)
{
    auto context = open();
    StoreObject *a = insertParent(*context, "A", "a");
    StoreObject *b = insertParent(*context, "B", "b");
    ASSERT_TRUE(context->save());
    context->undoManager()->removeAllActions();
    EXPECT_NE(a->changeStamp(), b->changeStamp());

    const quint64 before = a->changeStamp();
    a->value(QStringLiteral("payload"));
    a->setValue(QStringLiteral("name"), QStringLiteral("a")); // the same value: no change
    EXPECT_EQ(a->changeStamp(), before);
    a->setValue(QStringLiteral("name"), QStringLiteral("changed"));
    const quint64 changed = a->changeStamp();
    EXPECT_NE(changed, before);
    context->undoManager()->undo();
    EXPECT_NE(a->changeStamp(), changed);
    EXPECT_NE(a->changeStamp(), before);
    const quint64 undone = a->changeStamp();
    a->setValue(QStringLiteral("name"), QStringLiteral("again"));
    context->rollback();
    EXPECT_NE(a->changeStamp(), undone);
}

TEST_F(StoreContextTest, DeletingCascadesAndUndoBringsEverythingBack)
{
    auto context = open();
    StoreObject *parent = insertParent(*context, "P", "parent");
    StoreObject *child = context->insertObject(QStringLiteral("Child"));
    child->setRelatedObject(QStringLiteral("parent"), parent);
    StoreObject *tag = context->insertObject(QStringLiteral("Tag"));
    parent->addRelatedObject(QStringLiteral("tags"), tag);
    ASSERT_TRUE(context->save());
    UndoManager *undo = context->undoManager();
    undo->removeAllActions();

    undo->beginUndoGrouping();
    context->deleteObject(parent);
    undo->endUndoGrouping();
    EXPECT_TRUE(child->isDeleted());
    EXPECT_TRUE(tag->relatedObjects(QStringLiteral("parents")).empty());
    ASSERT_TRUE(context->save());
    EXPECT_EQ(context->count(QStringLiteral("Child")), 0);

    undo->undo();
    ASSERT_TRUE(context->save());
    auto reader = open(StoreDatabase::Mode::ReadOnly);
    const auto parents = reader->fetch(QStringLiteral("Parent"));
    ASSERT_EQ(parents->size(), 1u);
    EXPECT_EQ(parents->front()->relatedObjects(QStringLiteral("children")).size(), 1u);
    EXPECT_EQ(parents->front()->relatedObjects(QStringLiteral("tags")).size(), 1u);

    undo->redo();
    ASSERT_TRUE(context->save());
    EXPECT_EQ(context->count(QStringLiteral("Parent")), 0);
    EXPECT_EQ(context->count(QStringLiteral("Child")), 0);
    EXPECT_EQ(context->count(QStringLiteral("Tag")), 1);
}

TEST_F(StoreContextTest, UndoReversesAttributeChangesAndInsertsInOneGroup)
{
    auto context = open();
    StoreObject *parent = insertParent(*context, "P", "before");
    ASSERT_TRUE(context->save());
    UndoManager *undo = context->undoManager();
    undo->removeAllActions();

    undo->beginUndoGrouping();
    parent->setValue(QStringLiteral("name"), QStringLiteral("after"));
    StoreObject *child = context->insertObject(QStringLiteral("Child"));
    child->setRelatedObject(QStringLiteral("parent"), parent);
    undo->endUndoGrouping();
    EXPECT_EQ(undo->undoCount(), 1);

    undo->undo();
    EXPECT_EQ(parent->stringValue(QStringLiteral("name")), QStringLiteral("before"));
    EXPECT_TRUE(parent->relatedObjects(QStringLiteral("children")).empty());
    EXPECT_FALSE(context->hasChanges() && context->count(QStringLiteral("Child")) != 0);
    undo->redo();
    EXPECT_EQ(parent->stringValue(QStringLiteral("name")), QStringLiteral("after"));
    EXPECT_EQ(parent->relatedObjects(QStringLiteral("children")), std::vector<StoreObject *> { child });
}

TEST_F(StoreContextTest, ChildrenStayCurrentThroughMovesDeletesUndoAndRollback)
{
    auto context = open();
    StoreObject *a = insertParent(*context, "A", "a");
    StoreObject *b = insertParent(*context, "B", "b");
    StoreObject *c1 = context->insertObject("Child");
    StoreObject *c2 = context->insertObject("Child");
    a->addRelatedObject("children", c1);
    a->addRelatedObject("children", c2);
    ASSERT_TRUE(context->save());
    context->undoManager()->removeAllActions();
    using List = std::vector<StoreObject *>;
    ASSERT_EQ(a->relatedObjects("children"), (List { c1, c2 }));
    ASSERT_EQ(b->relatedObjects("children"), List {});

    c1->setRelatedObject("parent", b);
    EXPECT_EQ(a->relatedObjects("children"), List { c2 });
    EXPECT_EQ(b->relatedObjects("children"), List { c1 });
    context->deleteObject(c2);
    EXPECT_EQ(a->relatedObjects("children"), List {});
    context->undoManager()->undo();
    EXPECT_EQ(a->relatedObjects("children"), List { c2 });
    StoreObject *c3 = context->insertObject("Child");
    c3->setRelatedObject("parent", a);
    EXPECT_EQ(a->relatedObjects("children"), (List { c2, c3 }));

    context->rollback();
    EXPECT_EQ(a->relatedObjects("children"), (List { c1, c2 }));
    EXPECT_EQ(b->relatedObjects("children"), List {});
}

TEST_F(StoreContextTest, RollbackForgetsUnsavedChanges)
{
    auto context = open();
    StoreObject *kept = insertParent(*context, "K", "kept");
    StoreObject *doomed = insertParent(*context, "D", "doomed");
    ASSERT_TRUE(context->save());

    kept->setValue(QStringLiteral("name"), QStringLiteral("renamed"));
    context->deleteObject(doomed);
    insertParent(*context, "N", "new");
    context->rollback();

    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(kept->stringValue(QStringLiteral("name")), QStringLiteral("kept"));
    const StoreSort byName { QStringLiteral("name"), true };
    EXPECT_EQ(
        names(context->fetch(QStringLiteral("Parent"), nullptr, &byName)), QStringList({ "doomed", "kept" }));
    EXPECT_FALSE(context->undoManager()->canUndo());
}

TEST_F(StoreContextTest, FailedSaveKeepsEveryChangeForTheNextTry)
{
    auto context = open();
    insertParent(*context, "A", "alpha");
    ASSERT_TRUE(context->save());
    insertParent(*context, "B", "bravo");

    // Another connection holds the write lock: the save fails as a whole.
    StoreDatabase blocker;
    QString message;
    ASSERT_TRUE(blocker.open(path(), StoreDatabase::Mode::ReadWrite, &message));
    ASSERT_TRUE(blocker.exec(QStringLiteral("PRAGMA busy_timeout = 0")));
    context->database().exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    ASSERT_TRUE(blocker.begin(&message));
    StoreError error;
    EXPECT_FALSE(context->save(&error));
    EXPECT_FALSE(error.description.isEmpty());
    EXPECT_TRUE(context->hasChanges());
    blocker.rollback();

    // A transaction left open on the store's own connection would take the save into it, to be
    // committed or undone with it later: the save fails instead of being told as saved.
    ASSERT_TRUE(context->database().exec(QStringLiteral("SAVEPOINT outer")));
    EXPECT_FALSE(context->save(&error));
    EXPECT_TRUE(context->hasChanges());
    ASSERT_TRUE(context->database().exec(QStringLiteral("ROLLBACK TO outer; RELEASE outer")));

    EXPECT_TRUE(context->save(&error)) << error.description.toStdString();
    auto reader = open(StoreDatabase::Mode::ReadOnly);
    EXPECT_EQ(reader->count(QStringLiteral("Parent")), 2);
}

// A save written aside counts nothing saved until its commit is confirmed: while it runs and after
// it failed every change is still unsaved, and another connection reads the store as before.
TEST_F(StoreContextTest, ASaveAsideCountsOnlyAConfirmedCommitAsSaved)
{
    auto context = open();
    insertParent(*context, "A", "alpha");
    ASSERT_TRUE(context->save());
    insertParent(*context, "B", "bravo");
    context->database().exec(QStringLiteral("PRAGMA busy_timeout = 0")); // the aside connection waits as long

    struct Case {
        const char *name;
        bool locked; // another connection holds the write lock
        int parentsRead; // by another connection once the outcome is told
    };
    for (const Case &c : { Case { "locked out", true, 1 }, Case { "committed", false, 2 } }) {
        SCOPED_TRACE(c.name);
        StoreDatabase blocker;
        QString message;
        if (c.locked) {
            ASSERT_TRUE(blocker.open(path(), StoreDatabase::Mode::ReadWrite, &message));
            ASSERT_TRUE(blocker.begin(&message));
        }
        std::optional<bool> told;
        StoreError error;
        QEventLoop loop;
        context->saveAside([&](bool saved, const StoreError &e) {
            told = saved;
            error = e;
            loop.quit();
        });
        EXPECT_TRUE(context->hasChanges()) << "unsaved until the commit is confirmed";
        if (!told)
            loop.exec();
        blocker.close();
        ASSERT_TRUE(told.has_value());
        EXPECT_EQ(*told, !c.locked);
        EXPECT_EQ(error.isNull(), !c.locked);
        EXPECT_EQ(context->hasChanges(), c.locked);
        EXPECT_FALSE(context->savingAside());
        EXPECT_EQ(open(StoreDatabase::Mode::ReadOnly)->count(QStringLiteral("Parent")), c.parentsRead);
    }
}

// A change made while a save is written aside waits for it, is not part of it, and stays unsaved;
// the save's outcome is told from the event loop, never from within the change (an undo's step).
TEST_F(StoreContextTest, AChangeDuringASaveAsideWaitsForItAndStaysUnsaved)
{
    auto context = open();
    StoreObject *parent = insertParent(*context, "A", "alpha");
    bool told = false;
    QEventLoop loop;
    context->saveAside([&](bool saved, const StoreError &) {
        EXPECT_TRUE(saved);
        told = true;
        loop.quit();
    });
    parent->setValue(QStringLiteral("name"), QStringLiteral("changed"));
    EXPECT_FALSE(context->savingAside());
    EXPECT_FALSE(told);
    EXPECT_TRUE(context->hasChanges());
    loop.exec();
    EXPECT_TRUE(told);
    EXPECT_TRUE(context->hasChanges());
    auto reader = open(StoreDatabase::Mode::ReadOnly);
    EXPECT_EQ(names(reader->fetch(QStringLiteral("Parent"))), QStringList { QStringLiteral("alpha") });
    ASSERT_TRUE(context->save());
    EXPECT_EQ(names(reader->fetch(QStringLiteral("Parent"))), QStringList { QStringLiteral("changed") });
}

// A row the file refuses (here a trigger another program left) fails the whole save, written here
// or aside: nothing of it is stored, every change stays for the next try, and the error names the
// statement and the object (by its "uuid", or by its identity when it has none).
TEST_F(StoreContextTest, ARefusedRowFailsTheWholeSaveAndNamesTheObject)
{
    auto context = open();
    StoreObject *parent = insertParent(*context, "A", "alpha");
    StoreObject *gone = context->insertObject(QStringLiteral("Tag"));
    StoreObject *kept = context->insertObject(QStringLiteral("Tag"));
    ASSERT_TRUE(context->save());
    // One change of each kind, written in this order: an insert, an update, a delete, a link.
    StoreObject *child = context->insertObject(QStringLiteral("Child"));
    child->setValue(QStringLiteral("uuid"), QStringLiteral("C"));
    child->setRelatedObject(QStringLiteral("parent"), parent);
    parent->setValue(QStringLiteral("name"), QStringLiteral("renamed"));
    context->deleteObject(gone);
    parent->addRelatedObject(QStringLiteral("tags"), kept);

    struct Case {
        const char *refused; // the trigger's event
        const char *detail;
    };
    for (const Case &c : {
             Case { "INSERT ON \"Child\"", "Inserting Child C: refused" },
             Case { "UPDATE ON \"Parent\"", "Updating Parent A: refused" },
             Case { "DELETE ON \"Tag\"", "Deleting Tag #1: refused" },
             Case { "INSERT ON \"Parent_tags\"", "Linking Parent A: refused" },
         }) {
        SCOPED_TRACE(c.refused);
        ASSERT_TRUE(context->database().exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                .arg(QLatin1String(c.refused))));
        StoreError error;
        EXPECT_FALSE(context->save(&error));
        EXPECT_EQ(error.details, QStringList { QLatin1String(c.detail) });
        std::optional<bool> told;
        QEventLoop loop;
        context->saveAside([&](bool saved, const StoreError &e) {
            told = saved;
            error = e;
            loop.quit();
        });
        if (!told)
            loop.exec();
        EXPECT_EQ(told, false);
        EXPECT_EQ(error.details, QStringList { QLatin1String(c.detail) });
        EXPECT_TRUE(context->hasChanges());
        auto reader = open(StoreDatabase::Mode::ReadOnly);
        EXPECT_EQ(names(reader->fetch(QStringLiteral("Parent"))), QStringList { QStringLiteral("alpha") });
        EXPECT_EQ(reader->count(QStringLiteral("Child")), 0);
        EXPECT_EQ(reader->count(QStringLiteral("Tag")), 2);
        ASSERT_TRUE(context->database().exec(QStringLiteral("DROP TRIGGER refuse")));
    }
    ASSERT_TRUE(context->save());
    auto reader = open(StoreDatabase::Mode::ReadOnly);
    EXPECT_EQ(reader->count(QStringLiteral("Child")), 1);
    EXPECT_EQ(reader->count(QStringLiteral("Tag")), 1);
}

TEST_F(StoreContextTest, OlderStoreIsMigratedInOneStepOrNotAtAll)
{
    {
        auto context = open();
        insertParent(*context, "P", "parent");
        ASSERT_TRUE(context->save());
    }
    // Version 2 adds an attribute and an entity, and moves the names into upper case.
    auto next = [](bool stepSucceeds) {
        auto schema = std::make_shared<StoreSchema>(*testSchema(2));
        schema->entities[0].attributes.push_back({ "colour", StoreAttributeType::String, "" });
        schema->entities.push_back({ "Note", { { "text", StoreAttributeType::String, "" } }, {}, {} });
        schema->migrations.push_back(
            { 2, [stepSucceeds](StoreDatabase &db, QString *error) {
                 return db.exec("UPDATE \"Parent\" SET \"name\" = upper(\"name\")", error)
                     && (stepSucceeds || (*error = "refused", false));
             } });
        return std::shared_ptr<const StoreSchema>(schema);
    };
    StoreContext failing(next(false));
    StoreError error;
    EXPECT_FALSE(failing.open(path(), StoreDatabase::Mode::ReadWrite, &error));
    EXPECT_TRUE(error.description.contains("refused"));
    failing.database().close();
    {
        auto reader = open(StoreDatabase::Mode::ReadOnly);
        EXPECT_EQ(reader->database().userVersion(), 1);
        EXPECT_EQ(names(reader->fetch("Parent")), QStringList { "parent" });
    }

    StoreContext migrated(next(true));
    ASSERT_TRUE(migrated.open(path(), StoreDatabase::Mode::ReadWrite, &error))
        << error.description.toStdString();
    EXPECT_EQ(migrated.database().userVersion(), 2);
    EXPECT_TRUE(migrated.database().columnNames("Parent").contains("colour"));
    EXPECT_TRUE(migrated.database().tableNames().contains("Note"));
    EXPECT_EQ(names(migrated.fetch("Parent")), QStringList { "PARENT" });
}

// An upgrade run aside (on a worker thread, while the window answers) tells how far it is as its
// step goes, and the writing context opened after it finds the file current; stopped partway, it
// leaves the file as it was, to be upgraded at the next start.
TEST_F(StoreContextTest, AnUpgradeAsideTellsItsProgressAndStoppedLeavesTheFileAsItWas)
{
    {
        auto context = open();
        insertParent(*context, "P", "parent");
        ASSERT_TRUE(context->save());
    }
    auto steps = std::make_shared<int>(0);
    auto schema = std::make_shared<StoreSchema>(*testSchema(2));
    // Four portions, each told; the names are moved into upper case by the first.
    schema->migrations.push_back(
        { 2, [steps](StoreDatabase &db, QString *error) {
             ++*steps;
             for (int portion = 1; portion <= 4; ++portion) {
                 if (portion == 1 && !db.exec("UPDATE \"Parent\" SET \"name\" = upper(\"name\")", error))
                     return false;
                 if (!db.progressed(portion / 4.0))
                     return (*error = "stopped", false);
             }
             return true;
         } });
    EXPECT_TRUE(StoreUpgrade::isNeeded(path(), *schema));
    EXPECT_FALSE(StoreUpgrade::isNeeded(path(), *testSchema(1)));
    EXPECT_FALSE(StoreUpgrade::isNeeded(home() + QStringLiteral("/missing.sqlite"), *schema));

    struct Case {
        const char *what;
        double stopAt; // past 1: not stopped
        std::vector<double> told;
        int version;
        const char *name;
    };
    const Case cases[] = {
        // The step fills seven tenths of the way, the commit takes it to three quarters and the
        // close to the end.
        { "stopped halfway", 0.35, { 0.175, 0.35 }, 1, "parent" },
        { "run to its end", 2, { 0.175, 0.35, 0.525, 0.7, 0.75, 1 }, 2, "PARENT" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StoreUpgrade upgrade(path(), schema);
        std::vector<double> told;
        QString error;
        const bool upgraded = upgrade.run(
            [&](double fraction) {
                told.push_back(fraction);
                if (fraction >= c.stopAt - 1e-9)
                    upgrade.stop();
            },
            &error);
        EXPECT_EQ(upgraded, c.version == 2) << error.toStdString();
        ASSERT_EQ(told.size(), c.told.size());
        for (size_t n = 0; n < told.size(); ++n)
            EXPECT_NEAR(told[n], c.told[n], 1e-9) << n;
        upgrade.waitUntilDone(); // ended: returns at once
        EXPECT_EQ(StoreUpgrade::isNeeded(path(), *schema), c.version == 1);
        auto reader = open(StoreDatabase::Mode::ReadOnly, c.version);
        EXPECT_EQ(reader->database().userVersion(), c.version);
        EXPECT_EQ(names(reader->fetch("Parent")), QStringList { c.name });
    }
    // The writing context finds the file current: the step ran once for each upgrade above.
    StoreContext context(schema);
    StoreError error;
    ASSERT_TRUE(context.open(path(), StoreDatabase::Mode::ReadWrite, &error))
        << error.description.toStdString();
    EXPECT_EQ(*steps, 2);
}

TEST_F(StoreContextTest, RefusesFilesItMustNotChange)
{
    struct Case {
        const char *what;
        std::function<void(const QString &)> make;
    };
    const std::vector<Case> cases = {
        { "not SQLite",
            [](const QString &p) {
                QFile f(p);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(QByteArray("Brewing notes, certainly not a database.\n").repeated(200));
            } },
        { "newer version", [this](const QString &) { open(StoreDatabase::Mode::ReadWrite, 5); } },
        { "another program's database",
            [](const QString &p) {
                StoreDatabase db;
                QString message;
                ASSERT_TRUE(db.open(p, StoreDatabase::Mode::ReadWrite, &message));
                ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE notes (text TEXT)")));
                ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA journal_mode = DELETE")));
            } },
        { "damaged pages",
            [this](const QString &p) {
                {
                    auto context = open();
                    for (int i = 0; i < 400; ++i)
                        insertParent(*context, QString::number(i), QStringLiteral("name %1").arg(i));
                    ASSERT_TRUE(context->save());
                    context->database().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
                    context->database().exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
                }
                QFile f(p);
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                f.seek(3 * 4096);
                f.write(QByteArray(4096 * 2, '\xA5'));
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path());
        c.make(path());
        const QByteArray before = fileBytes(path());
        auto context = std::make_unique<StoreContext>(testSchema());
        StoreError error;
        EXPECT_FALSE(context->open(path(), StoreDatabase::Mode::ReadWrite, &error));
        EXPECT_FALSE(error.description.isEmpty());
        EXPECT_EQ(fileBytes(path()), before) << "the file is left untouched";
    }
}

// A save of megabytes has its log folded into the file on a worker thread, not inside the
// commit; the close waits for it and still leaves the file sealed, with no log beside it.
TEST_F(StoreContextTest, ALargeSaveHasItsLogFoldedAsideAndTheCloseStillSeals)
{
    {
        auto context = open();
        // 2,000 names of 3,000 characters: some 6 MB, a log of well over a thousand 4 KB pages.
        const QString name(3000, QLatin1Char('n'));
        for (int i = 0; i < 2000; ++i)
            insertParent(*context, QString::number(i), name + QString::number(i));
        ASSERT_TRUE(context->save());
        context->database().waitForCheckpoint();
        EXPECT_GT(QFileInfo(path()).size(), 6'000'000) << "the log's pages are in the file itself";
        EXPECT_EQ(context->count(QStringLiteral("Parent")), 2000);
    }
    EXPECT_TRUE(QFileInfo::exists(StoreDatabase::closedSealPath(path())));
    EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral("-wal")));
}

// A file is trusted without being read through only as its writer closed it: written since (even
// with its times set back), a log left beside it or no seal, and the whole file is checked first.
TEST_F(StoreContextTest, OnlyAFileAsItsWriterClosedItIsOpenedUnchecked)
{
    std::unique_ptr<StoreDatabase> other;
    const struct {
        const char *what;
        std::function<void()> after;
        bool checked;
    } cases[] = {
        { "as its writer closed it", [] {}, false },
        { "written since",
            [this] {
                QFile file(path());
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                const QByteArray same = file.read(200);
                file.seek(0);
                file.write(same);
            },
            true },
        { "written since, its time set back",
            [this] {
                QFile file(path());
                const QDateTime modified = file.fileTime(QFileDevice::FileModificationTime);
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                file.seek(100);
                file.write(file.peek(1));
                ASSERT_TRUE(file.flush());
                ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
            },
            true },
        { "no seal", [this] { QFile::remove(StoreDatabase::closedSealPath(path())); }, true },
        { "a log left beside it",
            [&] {
                // Another connection keeps the log when the writer closes.
                other = std::make_unique<StoreDatabase>();
                QString message;
                ASSERT_TRUE(other->open(path(), StoreDatabase::Mode::ReadOnly, &message));
                auto writer = open();
                insertParent(*writer, "W", "written");
                ASSERT_TRUE(writer->save());
            },
            true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        other.reset();
        QFile::remove(path());
        {
            auto context = open();
            for (int i = 0; i < 400; ++i)
                insertParent(*context, QString::number(i), QStringLiteral("name %1").arg(i).repeated(20));
            ASSERT_TRUE(context->save());
        }
        c.after();
        const qint64 pages = QFileInfo(path()).size() / 4096;
        auto context = open();
        const qint64 read = context->database().pagesRead();
        if (c.checked)
            EXPECT_GE(read, pages);
        else
            EXPECT_LT(read, pages / 4);
    }
}

// A context that opens a file and deletes its newest rows keeps the deleted objects (undo may bring
// them back), so a later insert must not take their identities, whether or not the deletes were
// saved in between; undo and redo bring back the old rows and the new under their own identities.
TEST_F(StoreContextTest, InsertsAfterDeletingTheNewestRowsTakeFreshIdentities)
{
    for (const bool saveDeletes : { true, false }) {
        SCOPED_TRACE(saveDeletes ? "deletes saved" : "deletes unsaved");
        QFile::remove(path());
        {
            auto context = open();
            for (const QString name : { "1", "2", "3" }) {
                StoreObject *child = context->insertObject(QStringLiteral("Child"));
                child->setValue(QStringLiteral("name"), name);
                child->setRelatedObject(QStringLiteral("parent"), insertParent(*context, name, name));
            }
            ASSERT_TRUE(context->save());
        }
        auto context = open();
        UndoManager *undo = context->undoManager();
        const auto parents = context->fetch(QStringLiteral("Parent"));
        ASSERT_EQ(parents->size(), 3u);
        undo->beginUndoGrouping();
        context->deleteObject((*parents)[1]);
        context->deleteObject((*parents)[2]);
        undo->endUndoGrouping();
        if (saveDeletes) {
            ASSERT_TRUE(context->save());
        }

        undo->beginUndoGrouping();
        StoreObject *parent = insertParent(*context, "4", "4");
        StoreObject *child = context->insertObject(QStringLiteral("Child"));
        child->setValue(QStringLiteral("name"), QStringLiteral("4"));
        child->setRelatedObject(QStringLiteral("parent"), parent);
        undo->endUndoGrouping();
        EXPECT_EQ(names(context->fetch(QStringLiteral("Parent"))), QStringList({ "1", "4" }));
        EXPECT_EQ(names(context->fetch(QStringLiteral("Child"))), QStringList({ "1", "4" }));
        ASSERT_TRUE(context->save());

        // Undo brings the deleted rows back, redo the new ones, each under its own identity.
        undo->undo();
        undo->undo();
        ASSERT_TRUE(context->save());
        auto reader = open(StoreDatabase::Mode::ReadOnly);
        EXPECT_EQ(names(reader->fetch(QStringLiteral("Parent"))), QStringList({ "1", "2", "3" }));
        const auto stored = reader->fetch(QStringLiteral("Parent"));
        for (StoreObject *p : stored.value_or(std::vector<StoreObject *>()))
            EXPECT_EQ(names(p->relatedObjects(QStringLiteral("children"))),
                QStringList({ p->stringValue(QStringLiteral("name")) }));
        undo->redo();
        undo->redo();
        ASSERT_TRUE(context->save());
        EXPECT_EQ(names(reader->fetch(QStringLiteral("Parent"))), QStringList({ "1", "4" }));
        EXPECT_EQ(names(reader->fetch(QStringLiteral("Child"))), QStringList({ "1", "4" }));
    }
}

// Two programs on one store: the second writer is refused before it reads the file, and the
// first goes on saving, even after a row was written underneath it by a program that knows no lock
// (an older version): new rows take their identities from the file.
TEST_F(StoreContextTest, SecondWriterIsRefusedAndTheFirstKeepsSaving)
{
    auto first = open();
    insertParent(*first, "A", "first");
    ASSERT_TRUE(first->save());

    auto second = std::make_unique<StoreContext>(testSchema());
    StoreError error;
    EXPECT_FALSE(second->open(path(), StoreDatabase::Mode::ReadWrite, &error));
    EXPECT_TRUE(error.description.contains(QStringLiteral("Another program")))
        << error.description.toStdString();
    second.reset();

    StoreDatabase underneath;
    QString message;
    ASSERT_TRUE(underneath.open(path(), StoreDatabase::Mode::ReadWrite, &message));
    ASSERT_TRUE(underneath.exec(
        QStringLiteral("INSERT INTO \"Parent\" (\"_id\", \"uuid\", \"name\") VALUES (2, 'B', 'underneath')"),
        &message))
        << message.toStdString();
    underneath.close();

    insertParent(*first, "C", "first again");
    StoreError saveError;
    EXPECT_TRUE(first->save(&saveError)) << saveError.details.join(QLatin1Char('\n')).toStdString();
    first.reset();

    auto reader = open(StoreDatabase::Mode::ReadOnly);
    EXPECT_EQ(names(reader->fetch(QStringLiteral("Parent"))),
        QStringList({ "first", "underneath", "first again" }));
    reader.reset();
    auto after = open();
    EXPECT_TRUE(after->database().isOpen()) << "the lock goes with the context that held it";
}

const char *const otherProgramStores = "ZYMORA_OTHER_PROGRAM_STORES";

// Another program that reads stores with SQLite as it comes (a database browser, the sqlite3 shell,
// a backup tool): this test's own executable started again as a child. It opens each file for
// writing, as such programs do, counts its parents and closes it, and SQLite in it folds the log
// into the file and removes it whenever it finds no other connection holding the file.
TEST(StoreOtherProgram, CountsTheParentsAndCloses)
{
    const QStringList paths = QString::fromLocal8Bit(qgetenv(otherProgramStores)).split(QLatin1Char('\n'));
    if (paths.join(QString()).isEmpty())
        GTEST_SKIP() << "runs only as the child process of StoreContextTest";
    for (const QString &path : paths) {
        StoreDatabase db;
        QString message;
        ASSERT_TRUE(db.open(path, StoreDatabase::Mode::ReadWrite, &message, StoreDatabase::Check::None))
            << message.toStdString();
        StoreDatabase::Statement *count = db.statement(QStringLiteral("SELECT count(*) FROM \"Parent\""));
        ASSERT_TRUE(count && count->next()) << db.lastError().toStdString();
        std::printf("parents %lld\n", count->integer(0));
        count->reset();
        db.close();
    }
    std::fflush(stdout);
}

// The parents another program reads in each store, in order; empty when it could not.
std::vector<int> parentsReadByAnotherProgram(const QStringList &paths)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(otherProgramStores), paths.join(QLatin1Char('\n')));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=StoreOtherProgram.CountsTheParentsAndCloses") });
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return {};
    std::vector<int> counts;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
        if (line.startsWith("parents "))
            counts.push_back(line.mid(8).toInt());
    return counts;
}

// Whatever this program opens beside the writing connection (a reader, a save written aside, the
// check for an upgrade) leaves the writer holding the file as SQLite holds it: another program that
// reads the store and closes it never takes the writer's log for an abandoned one to fold and
// remove, so a save after it, told as saved, is in the file for everyone to read.
TEST_F(StoreContextTest, AnotherProgramReadingTheStoreNeverTakesTheWritersLogAway)
{
    struct Case {
        const char *name;
        std::function<void(StoreContext &writer, const QString &path)> beside;
        int parents; // after the first save and what was done beside
    };
    const Case cases[] {
        { "a reader",
            [](StoreContext &, const QString &path) {
                StoreContext reader(testSchema());
                ASSERT_TRUE(reader.open(path, StoreDatabase::Mode::ReadOnly, nullptr));
                EXPECT_EQ(reader.count(QStringLiteral("Parent")), 1);
            },
            1 },
        { "a save aside",
            [](StoreContext &writer, const QString &) {
                insertParent(writer, "B", "bravo");
                bool saved = false;
                writer.saveAside([&](bool done, const StoreError &) { saved = done; });
                writer.finishSaveAside();
                EXPECT_TRUE(saved);
            },
            2 },
        { "an upgrade check",
            [](StoreContext &, const QString &path) {
                EXPECT_FALSE(StoreUpgrade::isNeeded(path, *testSchema()));
            },
            1 },
    };
    // All stores are written together, so that the other program runs twice in all.
    QStringList paths;
    std::vector<std::unique_ptr<StoreContext>> writers;
    std::vector<int> before;
    std::vector<int> after;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        paths << home() + QStringLiteral("/beside-%1.sqlite").arg(paths.size() + 1);
        writers.push_back(std::make_unique<StoreContext>(testSchema()));
        StoreError error;
        ASSERT_TRUE(writers.back()->open(paths.back(), StoreDatabase::Mode::ReadWrite, &error))
            << error.description.toStdString();
        insertParent(*writers.back(), "A", "alpha");
        ASSERT_TRUE(writers.back()->save(&error)) << error.description.toStdString();
        c.beside(*writers.back(), paths.back());
        before.push_back(c.parents);
        after.push_back(c.parents + 1);
    }
    EXPECT_EQ(parentsReadByAnotherProgram(paths), before);
    for (const auto &writer : writers) {
        insertParent(*writer, "C", "charlie");
        StoreError error;
        ASSERT_TRUE(writer->save(&error)) << error.description.toStdString();
    }
    EXPECT_EQ(parentsReadByAnotherProgram(paths), after) << "a save told as saved is in the file";
}

} // namespace

// The rows that link the owners of changed many-to-many relationships (a group's recipes) are
// written owner by owner in identity order, whatever the order in which the owners were read into
// memory (and so where they lie in it) or linked, so a store written twice is the same file.
TEST_F(StoreContextTest, LinkRowsAreWrittenInTheOrderOfTheirOwners)
{
    struct Case {
        const char *name;
        bool readNewestFirst;
        bool linkNewestFirst;
    };
    for (const Case c : { Case { "read and linked oldest first", false, false },
             Case { "read newest first", true, false }, Case { "linked newest first", false, true },
             Case { "read and linked newest first", true, true } }) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        {
            auto context = open();
            for (const QString name : { "1", "2", "3", "4", "5", "6" })
                insertParent(*context, name, name);
            context->insertObject(QStringLiteral("Tag"));
            ASSERT_TRUE(context->save());
        }
        auto context = open();
        const StoreSort byName { QStringLiteral("name"), !c.readNewestFirst };
        std::vector<StoreObject *> parents = *context->fetch(QStringLiteral("Parent"), nullptr, &byName);
        ASSERT_EQ(parents.size(), 6u);
        if (c.readNewestFirst != c.linkNewestFirst)
            std::reverse(parents.begin(), parents.end());
        StoreObject *tag = context->fetch(QStringLiteral("Tag"))->front();
        for (StoreObject *parent : parents)
            tag->addRelatedObject(QStringLiteral("parents"), parent);
        ASSERT_TRUE(context->save());

        StoreDatabase::Statement *rows
            = context->database().statement(QStringLiteral("SELECT owner FROM Parent_tags ORDER BY rowid"));
        ASSERT_NE(rows, nullptr);
        std::vector<qint64> owners;
        while (rows->next())
            owners.push_back(rows->integer(0));
        rows->reset();
        EXPECT_EQ(owners, std::vector<qint64>({ 1, 2, 3, 4, 5, 6 }));
    }
}
