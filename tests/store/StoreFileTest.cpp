// SPDX-License-Identifier: GPL-3.0-or-later
// The store engine and its file: migration, refusal of files it must not touch, the log and the
// seal, identities after deletes, a second writer, and other programs that read the file.
#include "StoreContextFixture.h"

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
