// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWRecipeSearchIndex.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/FreedMemory.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/NotificationCenter.h"
#include "platform/StoreContext.h"
#include "platform/StoreDigest.h"
#include "platform/StoredRowScan.h"
#include "platform/WorkerThreads.h"
#include "recipes/BRWArchivedEntity.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeEntities.h"
#include "recipes/BRWRecipeEntity.h"
#include "recipes/BRWRecipeSearchTextsAhead.h"
#include "recipes/BRWRecipeSearchTextsFile.h"
#include "recipes/BRWStoreFollowing.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWEntityModel.h"
#include "store/BRWStyles.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>

const QString BRWRecipeSearchIndex::CompletedNotification
    = QStringLiteral("BRWRecipeSearchIndexCompletedNotification");

BRWRecipeSearchIndex &BRWRecipeSearchIndex::sharedInstance()
{
    static BRWRecipeSearchIndex index;
    return index;
}

BRWRecipeSearchIndex::BRWRecipeSearchIndex()
{
    BRWStoreFollowing::follow(
        this, [this](const Value &changes) { noteSavedChanges(changes); }, [this] { invalidate(); });
}

BRWRecipeSearchIndex::~BRWRecipeSearchIndex()
{
    BRWStoreFollowing::stop(this);
    invalidate();
}

namespace
{

// The searched texts of a recipe dictionary, its style's name told by styleName(uuid, guidelines).
template <class StyleName> QStringList searchableTextsOf(const Value &recipe, const StyleName &styleName)
{
    QStringList texts;
    if (!recipe.isDictionary())
        return texts;
    const auto add = [&texts](const Value &value) {
        if (value.isString())
            texts.append(value.toString());
    };
    add(recipe[BRWRecordKeys::RecipeTitle]);
    add(styleName(recipe[BRWRecordKeys::StyleUUID].toString(),
        recipe[BRWRecordKeys::StyleGuidelinesSource].intValue()));
    add(recipe[BRWRecordKeys::MashType]);
    add(recipe[BRWRecordKeys::Acid]);
    add(recipe[BRWRecordKeys::Notes]);
    add(recipe[BRWRecordKeys::MashSchedule][BRWRecordKeys::ScheduleName]);
    const std::pair<QString, QString> lists[]
        = { { BRWRecordKeys::FermentableIngredients, BRWRecordKeys::Ingredient },
              { BRWRecordKeys::HopIngredients, BRWRecordKeys::Variety },
              { BRWRecordKeys::OtherIngredients, BRWRecordKeys::Ingredient },
              { BRWRecordKeys::YeastIngredients, BRWRecordKeys::Name } };
    for (const auto &[list, key] : lists) {
        const Value additions = recipe[list];
        for (int i = 0; i < additions.size(); ++i)
            add(additions[i][key]);
    }
    return texts;
}

Value styleNameInLibrary(const QString &uuid, int guidelines)
{
    return BRWStyles::sharedInstance().styleWithUUID(uuid, guidelines)[BRWRecordKeys::Name];
}

// The names of the library's styles by identity, for one build: each guidelines' styles are
// looked through once instead of once per recipe. Like the library's own look-up, the first style
// of an identity is the one found. Any thread.
class StyleNames
{
public:
    Value operator()(const QString &uuid, int guidelines) const
    {
        QMutexLocker lock(&m_mutex);
        auto table = m_tables.find(guidelines);
        if (table == m_tables.end()) {
            QHash<QString, Value> names;
            const QHash<QString, Value> styles = BRWStyles::sharedInstance().stylesByUUID(guidelines);
            for (auto style = styles.cbegin(); style != styles.cend(); ++style)
                names.insert(style.key(), style.value()[BRWRecordKeys::Name]);
            table = m_tables.insert(guidelines, names);
        }
        return table->value(uuid);
    }

private:
    mutable QMutex m_mutex;
    mutable QHash<int, QHash<QString, Value>> m_tables;
};

} // namespace

QStringList BRWRecipeSearchIndex::searchableTexts(const Value &recipe)
{
    return searchableTextsOf(recipe, styleNameInLibrary);
}

QStringList BRWRecipeSearchIndex::wordsOfTerm(const QString &term)
{
    QStringList words = term.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &word : words)
        word = word.toCaseFolded();
    return words;
}

bool BRWRecipeSearchIndex::textsContainWords(const QStringList &texts, const QStringList &words)
{
    const QString folded = texts.join(QLatin1Char('\n')).toCaseFolded();
    for (const QString &word : words) {
        if (!folded.contains(word.toCaseFolded()))
            return false;
    }
    return true;
}

namespace
{

const QString RecipeEntity = QStringLiteral("BRWRecipeEntity");
const QString BatchEntity = QStringLiteral("BRWRecipeBatchEntity");

QByteArray encodedTexts(const Value &recipe)
{
    return BRWSearchTexts::encodedTexts(BRWRecipeSearchIndex::searchableTexts(recipe));
}

QByteArray encodedTexts(const Value &recipe, const StyleNames &styleNames)
{
    return BRWSearchTexts::encodedTexts(searchableTextsOf(recipe, styleNames));
}

// Of a stored recipe only the parts its searched texts come from are decoded (its title is its
// stored name).
const KeyedUnarchiveSelection &recipeParts()
{
    static const KeyedUnarchiveSelection parts {
        { BRWRecordKeys::StyleUUID, BRWRecordKeys::StyleGuidelinesSource, BRWRecordKeys::MashType,
            BRWRecordKeys::Acid, BRWRecordKeys::Notes, BRWRecordKeys::MashSchedule,
            BRWRecordKeys::FermentableIngredients, BRWRecordKeys::HopIngredients,
            BRWRecordKeys::OtherIngredients, BRWRecordKeys::YeastIngredients },
        { BRWRecordKeys::Ingredient, BRWRecordKeys::Variety, BRWRecordKeys::Name,
            BRWRecordKeys::ScheduleName }
    };
    return parts;
}

// Of a stored batch, the recipe as it was brewed.
const KeyedUnarchiveSelection &batchParts()
{
    static const KeyedUnarchiveSelection parts { { BRWRecordKeys::ModifiedRecipe }, {} };
    return parts;
}

bool containsFoldedWords(const QString &folded, const QStringList &words)
{
    for (const QString &word : words)
        if (!folded.contains(word))
            return false;
    return true;
}

// Items a thread makes the texts of at a time.
constexpr size_t TextsPortion = 1024;
// Recipes whose archives are decoded at a time when their texts are kept ahead: a fifth of a
// second of the pool's threads, after which work queued meanwhile (a search, a report) has them.
// The run holds the texts of one portion at a time (some 2 MB), less than the listing it reads;
// a smaller portion would hold less still, but the scan reads its rows in parts of 256, one part
// a thread, and with fewer than eight parts threads of an eight-core machine would stand idle.
constexpr size_t AheadPortion = 2048;

// The texts of portions, joined in their order.
std::shared_ptr<const BRWSearchTexts> joined(std::vector<BRWSearchTexts> &portions)
{
    qsizetype items = 0;
    qsizetype bytes = 0;
    for (const BRWSearchTexts &portion : portions) {
        items += portion.size();
        bytes += portion.byteSize();
    }
    auto texts = std::make_shared<BRWSearchTexts>();
    texts->reserve(items, bytes);
    for (BRWSearchTexts &portion : portions)
        texts->append(std::exchange(portion, BRWSearchTexts()));
    texts->squeeze();
    return texts;
}

// The texts of every stored batch of the store file, read and decoded on the pool's threads
// (StoredRowScan). Null when cancelled meanwhile.
std::shared_ptr<const BRWSearchTexts> readBatchTexts(
    StoreContext &context, const std::atomic<bool> &cancelled)
{
    const StyleNames styleNames;
    StoredRowScan scan(context, BatchEntity, { QStringLiteral("uuid"), QStringLiteral("data") });
    // Each portion's texts are packed by the thread that read it, and the portions joined after.
    std::vector<BRWSearchTexts> portions(size_t(scan.portionCount()));
    // A file that cannot be read leaves the index to what the saves tell it.
    scan.run(
        [&](int portion, const StoredRowScan::Row &row) {
            const QString uuid = row.text(0);
            // Decoded where it lies: the bytes stay the statement's for this call.
            const QByteArrayView bytes = row.bytes(1);
            const QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
            const Value stored
                = BRWArchivedEntity::unarchivedDictionary(data, BatchEntity, uuid, &batchParts());
            portions[size_t(portion)].append(
                uuid, encodedTexts(stored[BRWRecordKeys::ModifiedRecipe], styleNames));
        },
        {}, &cancelled);
    if (cancelled)
        return nullptr;
    return joined(portions);
}

// A recipe of the listing index: its row, identity, name and archive's digest (kept in the pass's
// buffer), and what the kept file or its decoded archive gives.
struct ListedRecipe {
    qint64 id = 0;
    qsizetype at = 0; // its identity, name and digest in the buffer, one after another
    int uuidSize = 0;
    int nameSize = 0;
    int digestSize = 0;
    quint32 restSize = 0; // of the texts decoded, once they are let go of
    const BRWRecipeSearchTextsFile::Found *kept = nullptr;
    std::optional<BRWRecipeSearchTextsFile::Kept> decoded;
    QByteArray decodedDigest; // of the archive decoded, as read
};

// The stored recipes as the listing index gives them, in the order stored, with what the file
// beside the store (BRWRecipeSearchTextsFile, read while the listing index is) keeps of each,
// found by their archives' digests.
struct ListedRecipes {
    using File = BRWRecipeSearchTextsFile;
    File kept;
    bool wasKept = false;
    std::vector<ListedRecipe> recipes;
    QByteArray buffer;
    std::vector<qint64> toRead; // the rows of the recipes the file keeps nothing of, ascending

    QByteArrayView bytesOf(qsizetype at, int size) const { return QByteArrayView(buffer).sliced(at, size); }
    QString uuidOf(const ListedRecipe &r) const { return QString::fromUtf8(bytesOf(r.at, r.uuidSize)); }
    QString nameOf(const ListedRecipe &r) const
    {
        return QString::fromUtf8(bytesOf(r.at + r.uuidSize, r.nameSize));
    }
    QByteArrayView digestOf(const ListedRecipe &r) const
    {
        return bytesOf(r.at + r.uuidSize + r.nameSize, r.digestSize);
    }
    // The recipe of this row; null for one stored since the listing was read.
    ListedRecipe *withId(qint64 id)
    {
        const auto recipe = std::lower_bound(
            recipes.begin(), recipes.end(), id, [](const ListedRecipe &r, qint64 of) { return r.id < of; });
        return recipe == recipes.end() || recipe->id != id ? nullptr : &*recipe;
    }
    // The recipes a thread sees to at a time (TextsPortion).
    int portionCount() const { return int((recipes.size() + TextsPortion - 1) / TextsPortion); }
    std::pair<std::vector<ListedRecipe>::iterator, std::vector<ListedRecipe>::iterator> portion(int n)
    {
        return std::pair(recipes.begin() + std::ptrdiff_t(size_t(n) * TextsPortion),
            recipes.begin() + std::ptrdiff_t(std::min(recipes.size(), size_t(n + 1) * TextsPortion)));
    }

    // Reads the listing index and the file beside the store, and finds what the file keeps of
    // each recipe; false when cancelled meanwhile.
    bool read(StoreContext &context, const QString &keptPath, const QByteArray &stamp,
        const std::atomic<bool> &cancelled)
    {
        WorkerThreads::runBeside([&] { wasKept = kept.read(keptPath, stamp); },
            [&] {
                StoreDatabase::Statement *rows = context.database().statement(QStringLiteral(
                    "SELECT \"_id\", \"uuid\", \"name\", \"dataDigest\" FROM \"BRWRecipeEntity\""));
                while (rows && rows->next()) {
                    ListedRecipe recipe;
                    recipe.id = rows->integer(0);
                    recipe.at = buffer.size();
                    const QByteArrayView uuid = rows->bytes(1), name = rows->bytes(2),
                                         digest = rows->bytes(3);
                    recipe.uuidSize = int(uuid.size());
                    recipe.nameSize = int(name.size());
                    recipe.digestSize = int(digest.size());
                    buffer.append(uuid).append(name).append(digest);
                    recipes.push_back(recipe);
                }
                if (rows)
                    rows->reset();
            });
        if (cancelled)
            return false;
        // In the order stored, as a plain read of the table gives them: of two recipes of one
        // identity the later one is found.
        std::sort(recipes.begin(), recipes.end(),
            [](const ListedRecipe &a, const ListedRecipe &b) { return a.id < b.id; });
        std::vector<std::vector<qint64>> unkept(static_cast<size_t>(portionCount()));
        WorkerThreads::forEachPart(portionCount(), [&](int n) {
            for (auto [recipe, end] = portion(n); recipe != end; ++recipe) {
                recipe->kept = kept.find(digestOf(*recipe));
                if (!recipe->kept)
                    unkept[size_t(n)].push_back(recipe->id);
            }
        });
        for (const std::vector<qint64> &ids : unkept)
            toRead.insert(toRead.end(), ids.begin(), ids.end());
        return !cancelled;
    }

    // Decodes the archives of these rows (ascending) on the pool's threads (StoredRowScan): what
    // each gives is left in its recipe's `decoded`.
    void decode(StoreContext &context, std::vector<qint64> rows, const StyleNames &styleNames,
        const std::atomic<bool> &cancelled)
    {
        StoredRowScan scan(
            context, RecipeEntity, { QStringLiteral("uuid"), QStringLiteral("data") }, std::move(rows));
        // A file that cannot be read leaves the index to what the saves tell it.
        scan.run(
            [&](int, const StoredRowScan::Row &row) {
                ListedRecipe *recipe = withId(row.id());
                if (!recipe)
                    return; // stored since the listing was read
                // Decoded where it lies: the bytes stay the statement's for this call. The parts
                // decoded hold no name: the texts after it.
                const QByteArrayView bytes = row.bytes(1);
                const QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
                const Value parts = BRWArchivedEntity::unarchivedDictionary(
                    data, RecipeEntity, row.text(0), &recipeParts());
                File::Kept made;
                if (parts.isDictionary()) {
                    const QStringList rest = searchableTextsOf(parts, styleNames);
                    made.form = rest.isEmpty() ? File::NameAlone : File::NameAndRest;
                    made.rest = BRWSearchTexts::encodedTexts(rest);
                }
                recipe->decoded = std::move(made);
                recipe->decodedDigest = StoreDigest::of(bytes);
            },
            {}, &cancelled);
    }
};

// What a search index build leaves the file beside the store to hold: each archive's digest and
// form, once, with where its texts after the name lie. Those are the tail of the recipe's own texts
// in the index (BRWRecipeSearchTextsFile::textsOf()), which lives on as the index, so the file is
// written from them and the texts of tens of thousands of recipes are not held twice until then.
struct TextsToKeep {
    using File = BRWRecipeSearchTextsFile;
    struct Entry {
        quint32 item = 0; // of the index's texts, or of `aside`
        quint32 restSize = 0;
        File::Form form = File::NoRecipe;
        bool isAside = false;
    };
    QByteArray digests; // StoreDigest::Size bytes an entry
    std::vector<Entry> entries;
    // Texts a kept file holds for an archive that gives none after the name, and so are not the
    // index's: kept as they were (a file this program writes holds none).
    std::vector<QByteArray> aside;

    // Replaces the file from the texts of the build that left this; false when it could not (the
    // file then stands, or is removed when the entries cannot be kept).
    bool write(const QString &path, const QByteArray &stamp, const BRWSearchTexts &texts) const
    {
        File::Writer file(path, stamp);
        for (size_t n = 0; n < entries.size(); ++n) {
            const Entry &entry = entries[n];
            QByteArrayView rest;
            if (entry.isAside) {
                rest = aside[entry.item];
            } else {
                const QByteArrayView all = texts.textsAt(qsizetype(entry.item));
                if (all.size() < qsizetype(entry.restSize))
                    return false;
                rest = all.last(qsizetype(entry.restSize));
            }
            const QByteArrayView digest
                = QByteArrayView(digests).sliced(qsizetype(n) * StoreDigest::Size, StoreDigest::Size);
            if (!file.append(digest, entry.form, rest))
                return false;
        }
        return file.commit();
    }
};

// The texts of every stored recipe of the store file: those kept in the file beside the store
// found by their archives' digests in the listing index, with the recipes' names, and only the
// archives of the others read and decoded; the texts are made and packed on the pool's threads.
// What the file is to hold from now on is left in `keep` unless it holds that already. Null when
// cancelled meanwhile.
std::shared_ptr<const BRWSearchTexts> readRecipeTexts(StoreContext &context, const QString &keptPath,
    const QByteArray &stamp, const std::atomic<bool> &cancelled, std::optional<TextsToKeep> &keep)
{
    using File = BRWRecipeSearchTextsFile;
    ListedRecipes listed;
    if (!listed.read(context, keptPath, stamp, cancelled))
        return nullptr;
    const StyleNames styleNames;
    if (!listed.toRead.empty())
        listed.decode(context, listed.toRead, styleNames, cancelled);
    if (cancelled)
        return nullptr;
    std::vector<BRWSearchTexts> portions(static_cast<size_t>(listed.portionCount()));
    WorkerThreads::forEachPart(int(portions.size()), [&](int n) {
        for (auto [recipe, end] = listed.portion(n); recipe != end; ++recipe) {
            if (recipe->kept)
                portions[size_t(n)].append(listed.uuidOf(*recipe),
                    File::textsOf(listed.nameOf(*recipe), recipe->kept->form, recipe->kept->rest));
            else if (recipe->decoded) {
                portions[size_t(n)].append(listed.uuidOf(*recipe),
                    File::textsOf(listed.nameOf(*recipe), recipe->decoded->form, recipe->decoded->rest));
                // Packed, the texts are the index's alone (TextsToKeep).
                recipe->restSize = quint32(recipe->decoded->rest.size());
                recipe->decoded->rest = QByteArray();
            }
        }
    });
    std::shared_ptr<const BRWSearchTexts> texts = joined(portions);
    // The file is written again when a recipe's texts were decoded or a kept one is gone: what
    // each archive stored now gives, once.
    const auto keptDigest = [&](const ListedRecipe &recipe) {
        return recipe.kept ? listed.digestOf(recipe) : QByteArrayView(recipe.decodedDigest);
    };
    QSet<QByteArrayView> digests;
    for (const ListedRecipe &recipe : listed.recipes)
        if ((recipe.kept || recipe.decoded) && keptDigest(recipe).size() == StoreDigest::Size)
            digests.insert(keptDigest(recipe));
    if (!listed.wasKept || !listed.toRead.empty() || digests.size() != listed.kept.size()) {
        TextsToKeep entries;
        entries.digests.reserve(digests.size() * StoreDigest::Size);
        entries.entries.reserve(size_t(digests.size()));
        quint32 item = 0; // each recipe with texts is an item of the index, in the listing's order
        for (const ListedRecipe &recipe : listed.recipes) {
            if (!(recipe.kept || recipe.decoded))
                continue;
            const quint32 itemOfRecipe = item++;
            if (!digests.remove(keptDigest(recipe)))
                continue;
            TextsToKeep::Entry entry { itemOfRecipe, recipe.restSize, File::NoRecipe, false };
            if (recipe.kept) {
                entry.form = recipe.kept->form;
                entry.restSize = quint32(recipe.kept->rest.size());
                if (entry.form != File::NameAndRest && entry.restSize > 0) {
                    entry.item = quint32(entries.aside.size());
                    entry.isAside = true;
                    entries.aside.push_back(recipe.kept->rest.toByteArray());
                }
            } else {
                entry.form = recipe.decoded->form;
            }
            entries.digests.append(keptDigest(recipe));
            entries.entries.push_back(entry);
        }
        // Only an index that holds every recipe's texts, each its own item, holds the file's.
        if (texts->size() == qsizetype(item))
            keep = std::move(entries);
    }
    return texts;
}

} // namespace

bool BRWRecipeSearchIndex::keepTextsAhead(
    StoreContext &context, qint64 fewestMissing, const std::atomic<bool> &cancelled)
{
    using File = BRWRecipeSearchTextsFile;
    const QString keptPath = File::pathBeside(context.database().path());
    if (keptPath.isEmpty() || cancelled)
        return false;
    const QByteArray stamp = File::styleStamp();
    // A look at the count of recipes and the file's head first: a file that lacks none or a
    // few is left to the search, which decodes a few in no time.
    qint64 recipes = 0;
    if (StoreDatabase::Statement *count
        = context.database().statement(QStringLiteral("SELECT COUNT(*) FROM \"BRWRecipeEntity\""))) {
        if (count->next())
            recipes = count->integer(0);
        count->reset();
    }
    if (recipes - File::claimedEntries(keptPath, stamp) < fewestMissing)
        return false;
    ListedRecipes listed;
    if (!listed.read(context, keptPath, stamp, cancelled))
        return false;
    // What each archive stored now gives, once: the digests written so far. Those of the listing
    // are its buffer's; a decoded archive's digest that is not (the recipe was saved since the
    // listing was read) is kept aside, its bytes never moving.
    QSet<QByteArrayView> written;
    std::vector<QByteArray> savedSince;
    for (const ListedRecipe &recipe : listed.recipes)
        if (recipe.kept)
            written.insert(listed.digestOf(recipe));
    // The file is written again when an archive is to be decoded or a kept one is gone.
    if (listed.wasKept && listed.toRead.empty() && written.size() == listed.kept.size())
        return false;
    // Written here, on the run's own thread, a portion at a time, so that the run holds the texts
    // of one portion and not of every recipe decoded. A search index build that starts meanwhile
    // has this run stop (giveWay()) before it writes the file itself on the writer thread, and a
    // run stopped commits nothing: the file is replaced whole (QSaveFile) only once every entry is
    // written. Should a commit here land beside the build's, either file is whole and found by
    // content, so a search can only be slower for it, never wrong.
    File::Writer file(keptPath, stamp);
    // The kept texts first, so that the file read is let go of before any archive is decoded.
    for (const QByteArrayView digest : std::as_const(written)) {
        const File::Found *found = listed.kept.find(digest);
        if (cancelled || !file.append(digest, found->form, found->rest))
            return false;
    }
    for (ListedRecipe &recipe : listed.recipes)
        recipe.kept = nullptr;
    listed.kept = File();
    const StyleNames styleNames;
    for (size_t first = 0; first < listed.toRead.size(); first += AheadPortion) {
        const auto from = listed.toRead.begin() + std::ptrdiff_t(first);
        const auto to = from + std::ptrdiff_t(std::min(AheadPortion, listed.toRead.size() - first));
        listed.decode(context, std::vector<qint64>(from, to), styleNames, cancelled);
        for (auto id = from; id != to; ++id) {
            ListedRecipe *recipe = listed.withId(*id);
            if (cancelled)
                return false;
            if (!recipe || !recipe->decoded)
                continue; // deleted since the listing was read
            QByteArrayView digest = listed.digestOf(*recipe);
            if (digest != QByteArrayView(recipe->decodedDigest))
                digest = savedSince.emplace_back(std::move(recipe->decodedDigest));
            if (!written.contains(digest)) {
                if (!file.append(digest, recipe->decoded->form, recipe->decoded->rest))
                    return false;
                written.insert(digest);
            }
            recipe->decoded.reset();
            recipe->decodedDigest = QByteArray();
        }
    }
    return !cancelled && file.commit();
}

struct BRWRecipeSearchIndex::Build {
    std::atomic<bool> cancelled { false };
};

void BRWRecipeSearchIndex::startBuilding(bool batch)
{
    Kind &of = kind(batch);
    if (of.build || of.complete)
        return;
    BRWCoreDataModel &model = BRWCoreDataModel::sharedInstance();
    if (!model.mainObjectContext()) {
        of.complete = true; // no store: nothing to search
        return;
    }
    auto build = std::make_shared<Build>();
    of.build = build;
    if (!batch)
        BRWRecipeSearchTextsAhead::giveWay(); // this build keeps what it decodes itself
    // The build's own read-only connection is opened on its thread, so the window never waits
    // for it.
    const QString path = model.storePath();
    const std::shared_ptr<const StoreSchema> schema = BRWEntityModel::schema();
    WorkerThreads::start(
        [this, build, batch, path, schema] {
            std::shared_ptr<const BRWSearchTexts> texts;
            const QByteArray stamp = batch ? QByteArray() : BRWRecipeSearchTextsFile::styleStamp();
            const QString keptPath = BRWRecipeSearchTextsFile::pathBeside(path);
            std::optional<TextsToKeep> keep;
            {
                StoreContext context(schema);
                // A file that cannot be read leaves the index to what the saves tell it.
                if (!context.open(path, StoreDatabase::Mode::ReadOnly, nullptr, StoreDatabase::Check::None))
                    texts = std::make_shared<BRWSearchTexts>();
                else if (batch)
                    texts = readBatchTexts(context, build->cancelled);
                else
                    texts = readRecipeTexts(context, keptPath, stamp, build->cancelled, keep);
            }
            if (!texts || build->cancelled)
                return;
            // The file is written beside the search's work (queued before the texts are handed
            // over, so that whoever has the texts can wait for the writes asked for so far).
            // It is written from the index's own texts, held here until then.
            if (keep)
                WorkerThreads::writeInOrder([keptPath, stamp, texts, entries = std::move(*keep)]() mutable {
                    entries.write(keptPath, stamp, *texts);
                    entries = {};
                    texts.reset();
                    WorkerThreads::handBack([] { FreedMemory::giveBack(); });
                });
            WorkerThreads::handBack([this, build, batch, texts] { takeBuilt(batch, build, texts); });
        },
        QThread::HighPriority);
}

void BRWRecipeSearchIndex::takeBuilt(
    bool batch, const std::shared_ptr<Build> &build, std::shared_ptr<const BRWSearchTexts> texts)
{
    Kind &of = kind(batch);
    if (build != of.build)
        return; // a build given up since
    of.built = std::move(texts);
    of.build.reset();
    of.complete = true;
    NotificationCenter::defaultCenter().post(CompletedNotification, this);
    // What the build's threads decoded is freed by now.
    FreedMemory::giveBack();
}

void BRWRecipeSearchIndex::buildNow()
{
    // Started again at each pass: a reload of the store meanwhile gives up the build under way.
    for (;;) {
        startBuilding(false);
        startBuilding(true);
        if (isComplete(false) && isComplete(true))
            return;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void BRWRecipeSearchIndex::invalidate()
{
    for (Kind &of : m_kinds) {
        if (of.build)
            of.build->cancelled = true;
        of = Kind();
    }
}

void BRWRecipeSearchIndex::noteSavedChanges(const Value &changes)
{
    if (changes[SavedChangesIncompleteKey].boolValue()) {
        invalidate();
        return;
    }
    const std::pair<const char *, bool> entities[] { { "BRWRecipeEntity", false },
        { "BRWRecipeBatchEntity", true } };
    for (const auto &[entity, batch] : entities) {
        Kind &of = kind(batch);
        for (const QString &kindOfChange : { SavedInsertedKey, SavedUpdatedKey })
            for (const QString &uuid :
                BRWCoreDataModel::savedUUIDs(changes, kindOfChange, QString::fromLatin1(entity)))
                of.changed.insert(uuid);
        for (const QString &uuid :
            BRWCoreDataModel::savedUUIDs(changes, SavedDeletedKey, QString::fromLatin1(entity))) {
            of.changed.remove(uuid);
            of.written.texts.remove(uuid);
            of.written.deleted.insert(uuid);
        }
    }
}

void BRWRecipeSearchIndex::refresh(const QString &uuid, bool batch)
{
    Written &written = kind(batch).written;
    StoreContext *context = BRWCoreDataModel::sharedInstance().existingMainObjectContext();
    BRWArchivedEntity *entity = nullptr;
    if (context)
        entity = batch ? static_cast<BRWArchivedEntity *>(BRWRecipeEntities::batchWithUUID(uuid, context))
                       : static_cast<BRWArchivedEntity *>(BRWRecipeEntities::recipeWithUUID(uuid, context));
    if (entity) {
        const Value dictionary = entity->dictionaryRepresentation();
        written.texts.insert(
            uuid, encodedTexts(batch ? dictionary[BRWRecordKeys::ModifiedRecipe] : dictionary));
        written.deleted.remove(uuid);
    } else {
        written.texts.remove(uuid);
        written.deleted.insert(uuid);
    }
}

bool BRWRecipeSearchIndex::matches(
    const QString &uuid, const QString &name, const QStringList &words, bool batch)
{
    startBuilding(batch);
    Kind &of = kind(batch);
    if (of.changed.remove(uuid))
        refresh(uuid, batch);
    return Snapshot { of.built, of.written, of.complete }.matches(uuid, name, words);
}

BRWRecipeSearchIndex::Snapshot BRWRecipeSearchIndex::snapshot(bool batch)
{
    startBuilding(batch);
    Kind &of = kind(batch);
    for (const QString &uuid : std::as_const(of.changed))
        refresh(uuid, batch);
    of.changed.clear();
    return Snapshot { of.built, of.written, of.complete };
}

bool BRWRecipeSearchIndex::Snapshot::matches(
    const QString &uuid, const QString &name, const QStringList &words) const
{
    return matchesEncoded(uuid, name, words, BRWSearchTexts::encodedWords(words));
}

bool BRWRecipeSearchIndex::Snapshot::matchesEncoded(const QString &uuid, const QString &name,
    const QStringList &words, const BRWSearchTexts::Words &encoded) const
{
    if (const auto found = written.texts.constFind(uuid); found != written.texts.cend())
        return BRWSearchTexts::containsWords(*found, encoded);
    if (!written.deleted.contains(uuid) && built)
        if (const std::optional<QByteArrayView> texts = built->textsOf(uuid))
            return BRWSearchTexts::containsWords(*texts, encoded);
    // Not come in yet: the listed name is all there is to go by.
    return !complete && !name.isEmpty() && containsFoldedWords(name.toCaseFolded(), words);
}

std::vector<int> BRWRecipeSearchIndex::Snapshot::matchingPlaces(
    const std::vector<BRWRecipeListing::Entry> &items, const QStringList &words) const
{
    const BRWSearchTexts::Words encoded = BRWSearchTexts::encodedWords(words);
    std::vector<int> places;
    for (int i = 0; i < int(items.size()); ++i)
        if (matchesEncoded(items[size_t(i)].uuid, items[size_t(i)].name, words, encoded))
            places.push_back(i);
    return places;
}
