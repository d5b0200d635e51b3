// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/import/BRWFileImportOperation.h"

#include "calculations/BRWBatchView.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/FigureBounds.h"
#include "calculations/ImageResizing.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "calculations/RecipeRecalculation.h"
#include "calculations/Safety.h"
#include "calculations/TextBounds.h"
#include "formats/BRWFileImportExportManager.h"
#include "formats/beerxml/BRWBeerXML.h"
#include "formats/import/BRWImportLibraries.h"
#include "formats/import/BRWRecordBounds.h"
#include "formats/import/ParsedRecipeMapping.h"
#include "formats/ing/BRWIngFile.h"
#include "formats/rec/BRWRecFile.h"
#include "formats/rec/BRWRecLayout.h"
#include "formats/zmr/BRWZymoraZMRFile.h"
#include "platform/BoundedFileRead.h"
#include "platform/FreedMemory.h"
#include "platform/NotificationCenter.h"
#include "platform/OperationQueue.h"
#include "platform/ReadablePaths.h"
#include "platform/UndoManager.h"
#include "platform/ValueBounds.h"
#include "platform/WorkerThreads.h"
#include "recipes/BRWArchivedEntity.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeEntity.h"
#include "recipes/BRWRecipeImages.h"
#include "recipes/BRWRecipeProfileRule.h"
#include "recipes/BRWRecipeServices.h"
#include "recipes/BRWRecipes.h"
#include "recipes/RecipeDictionary.h"
#include "store/BRWCachingModel.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWLibraryMatchingScope.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <utility>

namespace
{

bool onMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// Cuts the texts of a record read from a file to their bounds before anything matches, stores or
// shows them, and says so in the file's report.
void boundTexts(const Value &record, QStringList &problems)
{
    const QStringList cut = TextBounds::cutLongTexts(record);
    if (cut.isEmpty())
        return;
    const QString title = record.contains(BRWRecordKeys::RecipeTitle)
        ? record[BRWRecordKeys::RecipeTitle].toString()
        : record["NAME"].toString();
    problems << TextBounds::report(Localized_String(QStringLiteral("Recipe \"%1\"")).arg(title), cut);
}

// Takes the figures of a recipe read from a file (with its batches) that are no numbers within their
// ranges out before anything is worked out from them, the recipe's own to a new recipe's, and says
// so in the file's report; false, with the reason, for a recipe refused whole for its figures.
bool boundFigures(Value recipe, const Value &emptyRecipe, QStringList &problems)
{
    if (const QString refused = FigureBounds::refusal(recipe); !refused.isEmpty()) {
        problems << refused;
        return false;
    }
    QStringList readFrom;
    const QStringList keys = FigureBounds::leaveOutOfRange(recipe, emptyRecipe, &readFrom);
    const QString owner = Localized_String(QStringLiteral("Recipe \"%1\""))
                              .arg(TextBounds::name(BRWRecipeView(recipe).title()));
    if (!keys.isEmpty())
        problems << FigureBounds::report(owner, keys);
    if (!readFrom.isEmpty())
        problems << FigureBounds::readReport(owner, readFrom);
    return true;
}

// The recipe keys that tell a recipe file from any other property list or JSON object.
bool looksLikeRecipe(const Value &root)
{
    return root.isDictionary() && root.contains(BRWRecordKeys::Attenuation)
        && root.contains(BRWRecordKeys::Notes) && root.contains(BRWRecordKeys::CaCl2);
}

// What a file of each kind may weigh: a BeerXML file what its reader parses at most. Reading a JSON or
// property-list file costs some four times its size (its bytes, its texts at two bytes a character,
// what is made of them): those may weigh 64 MB, room for a hundred of the pictures this program
// writes (600 points on their longer side, half a megabyte or so each). A REC record is no larger
// than its layout makes it with the most ingredient records a recipe may hold, each of the largest
// kind.
constexpr qint64 kMaximumTreeFileSize = 64LL * 1024 * 1024;
constexpr qint64 kMaximumRecSize = BRWRecLayout::kHeaderSize
    + BRWRecLayout::kHopSize * BRWRecordBounds::kMaximumRecordsPerRecipe + BRWRecLayout::kTailSize;

qint64 boundFor(const QString &extension)
{
    if (extension == QLatin1String("xml"))
        return BRWBeerXML::kMaximumFileSize;
    if (extension == QLatin1String("rec"))
        return kMaximumRecSize;
    if (extension == QLatin1String("zm2") || extension == QLatin1String("zmr")
        || extension == QLatin1String("ing"))
        return kMaximumTreeFileSize;
    return BRWFileImportOperation::kMaximumFileSize;
}

// Why a file of that kind and size is refused, or nothing when it is not: checked before the file
// is read, and again by the read, which stops at the bound.
QString tooLarge(const QString &extension, qint64 size)
{
    if (size <= boundFor(extension))
        return QString();
    if (extension == QLatin1String("xml"))
        return BRWBeerXML::fileTooLarge();
    if (extension == QLatin1String("rec"))
        return Localized_String(QStringLiteral("it is larger than the %1 KB a REC record may take"))
            .arg(kMaximumRecSize / 1024);
    return Localized_String(QStringLiteral("it is larger than %1 MB"))
        .arg(boundFor(extension) / (1024 * 1024));
}

} // namespace

BRWFileImportOperation::BRWFileImportOperation(const QUrl &url)
    : m_url(url)
{
    setName(QStringLiteral("BRWFileImportOperation"));
}

void BRWFileImportOperation::main()
{
    if (isCancelled())
        return;
    if (!onMainThread()) {
        WorkerThreads::handBackAndWait([this] { main(); });
        return;
    }

    // An address may carry a name that is not UTF-8, as bytes or as the U+FFFD of a panel's text.
    const ReadablePaths::Choice choice = ReadablePaths::choose(m_url);
    const QString path = choice.path;
    const QString extension = QFileInfo(path).suffix();
    static const QStringList known { "xml", "rec", "ing", "zmr", "zm2" };
    if (!m_url.isLocalFile() || !known.contains(extension)) {
        postFailedNotification(Localized_String(
            QStringLiteral("it is not a kind of file that can be imported (xml, rec, zmr, zm2 or ing)")));
        return;
    }
    QFile file(path);
    if (const QString heavy = tooLarge(extension, file.size());
        QFileInfo(path).isFile() && !heavy.isEmpty()) {
        postFailedNotification(heavy);
        return;
    }
    if (choice.outcome == ReadablePaths::Choice::Outcome::Ambiguous) {
        postFailedNotification(Localized_String(QStringLiteral(
            "its name is not UTF-8, and more than one file of its folder has a name that reads as it")));
        return;
    }
    if (!QFileInfo::exists(path)) {
        postFailedNotification(Localized_String(QStringLiteral("it could not be found")));
        return;
    }
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        postFailedNotification(Localized_String(QStringLiteral("it could not be read")));
        return;
    }
    if (extension == QLatin1String("xml")) {
        file.close();
        importBeerXML(path);
        return;
    }
    // The file may have grown since its size was looked at (another program still writing it):
    // the read stops at the same bound.
    QByteArray bytes;
    switch (BoundedFileRead::readAll(
        file, boundFor(extension), &bytes, [this] { return goesOnAfterEvents(); }, kReadPortion)) {
    case BoundedFileRead::Outcome::Read:
        break;
    case BoundedFileRead::Outcome::Stopped:
        stopped({});
        return;
    case BoundedFileRead::Outcome::TooLarge:
        postFailedNotification(tooLarge(extension, boundFor(extension) + 1));
        return;
    case BoundedFileRead::Outcome::Failed:
        postFailedNotification(Localized_String(QStringLiteral("it could not be read")));
        return;
    }
    file.close();

    if (extension == QLatin1String("ing")) {
        QString error;
        const Value pack = BRWIngFile::parseFileData(bytes, &error);
        if (!pack.isDictionary()) {
            postFailedNotification(error == ValueBounds::tooManyValues()
                    ? Localized_String(error)
                    : Localized_String(QStringLiteral("it is not an ingredient pack")));
            return;
        }
        QStringList problems;
        if (const QString cut = TextBounds::report(
                Localized_String(QStringLiteral("The ingredient pack")), TextBounds::cutLongTexts(pack));
            !cut.isEmpty())
            problems << cut;
        QStringList readFrom;
        const QString owner = Localized_String(QStringLiteral("The ingredient pack"));
        if (const QString outOfRange
            = FigureBounds::report(owner, FigureBounds::leaveOutOfRange(pack, Value(), &readFrom));
            !outOfRange.isEmpty())
            problems << outOfRange;
        if (const QString read = FigureBounds::readReport(owner, readFrom); !read.isEmpty())
            problems << read;
        // Between two portions the window, Quit and SIGTERM are answered; Quit cancels this.
        const BRWIngFile::Installation installed
            = BRWIngFile::installIngredients(pack, [this] { return goesOnAfterEvents(); });
        if (installed.stopped)
            problems << Localized_String(
                QStringLiteral("the install was stopped after %1 of its %2 ingredients"))
                            .arg(installed.installed)
                            .arg(installed.inPack);
        else if (installed.installed < installed.inPack)
            problems << Localized_String(
                QStringLiteral(
                    "only the first %1 of its %2 ingredients were installed, as many as a pack may hold"))
                            .arg(installed.installed)
                            .arg(installed.inPack);
        postSucceededNotification(0, 0, problems);
        return;
    }

    Contents contents;
    {
        // Mapping a recipe matches each of its ingredients against a whole library.
        const BRWLibraryMatchingScope matching;
        contents = readRecipes(extension, bytes);
    }
    if (isCancelled()) {
        stopped(std::move(contents.recipes));
        return;
    }
    if (contents.recipes.empty()) {
        postFailedNotification(contents.problems.join(QStringLiteral("; ")));
        return;
    }
    if (!BRWCoreDataModel::sharedInstance().mainObjectContext()) {
        postFailedNotification(Localized_String(QStringLiteral("the recipe store is not open")));
        return;
    }
    std::vector<Prepared> prepared = prepareRecipes(contents.recipes, RecipeDictionary::emptyRecipe(),
        recipeServices().profileWithUUID, contents.problems, [this] { return goesOnAfterEvents(); });
    if (isCancelled()) {
        stopped(std::move(contents.recipes), std::move(prepared));
        return;
    }
    contents.recipes.clear();
    if (prepared.empty()) {
        postFailedNotification(contents.problems.join(QStringLiteral("; ")));
        return;
    }
    storeRecipes(prepared, contents.problems);
    postSucceededNotification(int(prepared.size()), contents.recipesInFile, contents.problems);
    letGoOf({}, std::move(prepared));
}

void BRWFileImportOperation::stopped(std::vector<Value> recipes, std::vector<Prepared> prepared)
{
    BRWFileImportExportManager::sharedInstance().importStopped(m_url.toLocalFile());
    letGoOf(std::move(recipes), std::move(prepared));
}

void BRWFileImportOperation::letGoOf(std::vector<Value> recipes, std::vector<Prepared> prepared)
{
    FreedMemory::letGoOf(std::make_shared<std::pair<std::vector<Value>, std::vector<Prepared>>>(
        std::move(recipes), std::move(prepared)));
}

struct BRWFileImportOperation::BeerXMLWork {
    QString path;
    bool storeOpen = false; // whether what is mapped is made ready: it is stored only into an open store
    // Set by Quit or a cancel: the work stops before its next piece.
    std::atomic<bool> stop { false };
    // What the work leaves for the main thread once it has ended.
    BoundedFileRead::Outcome read = BoundedFileRead::Outcome::Failed;
    Contents contents;
    size_t mapped = 0;
    qint64 size = 0; // of the file, as read
    std::vector<Prepared> prepared;
};

void BRWFileImportOperation::importBeerXML(const QString &path)
{
    // What came while the file was looked at is answered before its read starts, as before each of
    // its portions (a Quit among it).
    if (!goesOnAfterEvents()) {
        stopped({});
        return;
    }
    auto work = std::make_shared<BeerXMLWork>();
    work->path = path;
    work->storeOpen = BRWCoreDataModel::sharedInstance().mainObjectContext() != nullptr;
    // Quit ends the wait below at once; another cancel reaches the work as often as events are answered.
    QTimer cancelled;
    QObject::connect(&cancelled, &QTimer::timeout, [this, &stop = work->stop] {
        if (isCancelled())
            stop = true;
    });
    cancelled.start(kEventsEveryMs);
    const bool ended = WorkerThreads::runAnsweringEvents([work] { workOnBeerXML(*work); });
    cancelled.stop();
    if (!ended) {
        // The work ends on its own and lets go of what it made on its thread.
        work->stop = true;
        stopped({});
        return;
    }
    // What the work freed lies in its thread's part of the heap, which the next file's work may not
    // be given.
    if (work->size >= kHandBackAfterFileSize)
        FreedMemory::giveBackAfterWork();
    if (isCancelled() || work->read == BoundedFileRead::Outcome::Stopped) {
        stopped(std::move(work->contents.recipes), std::move(work->prepared));
        return;
    }
    if (work->read == BoundedFileRead::Outcome::TooLarge) {
        postFailedNotification(tooLarge(QStringLiteral("xml"), boundFor(QStringLiteral("xml")) + 1));
        return;
    }
    if (work->read == BoundedFileRead::Outcome::Failed) {
        postFailedNotification(Localized_String(QStringLiteral("it could not be read")));
        return;
    }
    Contents &contents = work->contents;
    if (work->mapped == 0) {
        postFailedNotification(contents.problems.join(QStringLiteral("; ")));
        return;
    }
    if (!work->storeOpen || !BRWCoreDataModel::sharedInstance().mainObjectContext()) {
        postFailedNotification(Localized_String(QStringLiteral("the recipe store is not open")));
        return;
    }
    if (work->prepared.empty()) {
        postFailedNotification(contents.problems.join(QStringLiteral("; ")));
        return;
    }
    storeRecipes(work->prepared, contents.problems);
    postSucceededNotification(int(work->prepared.size()), contents.recipesInFile, contents.problems);
    if (work->size < kHandBackAfterFileSize) {
        letGoOf({}, std::move(work->prepared));
        return;
    }
    // The recipes made ready lie in the work's part of the heap too: freed here, a few thousand
    // parts in a millisecond, and handed back with the rest before the next file's work, not kept
    // beside it.
    work->prepared = {};
    FreedMemory::giveBackAfterWork();
}

void BRWFileImportOperation::workOnBeerXML(BeerXMLWork &work)
{
    const auto goesOn = [&work] { return !work.stop; };
    BRWBeerXML::Reading reading;
    {
        QByteArray bytes;
        QFile file(work.path);
        if (!file.open(QIODevice::ReadOnly))
            return; // it could not be read
        work.read
            = BoundedFileRead::readAll(file, boundFor(QStringLiteral("xml")), &bytes, goesOn, kReadPortion);
        if (work.read != BoundedFileRead::Outcome::Read)
            return;
        work.size = bytes.size();
        reading = BRWBeerXML::readFileData(bytes, goesOn);
    }
    if (!goesOn())
        return;
    Contents &contents = work.contents;
    contents.problems = reading.problems;
    contents.recipesInFile = reading.recipes.size() + int(reading.problems.size());
    contents.problems += reading.notices;
    if (reading.recipes.isEmpty())
        return;
    // The libraries are read once for the whole file, however many recipes and ingredients, on the
    // main thread, which the store belongs to; so is each stored profile the recipes name.
    std::shared_ptr<const BRWImportLibraries> libraries;
    WorkerThreads::handBackAndWait(
        [&libraries] { libraries = std::make_shared<const BRWImportLibraries>(); });
    if (!libraries)
        return; // the program ends
    std::map<QString, Value> profiles;
    const auto storedProfile = [&work, &profiles](const QString &uuid) {
        if (const auto known = profiles.find(uuid); known != profiles.end())
            return known->second;
        Value stored;
        if (!WorkerThreads::handBackAndWait(
                [&stored, &uuid] { stored = recipeServices().profileWithUUID(uuid); }))
            work.stop = true; // the program ends
        return profiles.emplace(uuid, stored).first->second;
    };
    // Each recipe is made ready as soon as it is mapped, so the file's recipes are never all held
    // mapped at once; the report names what mapping left out before what could not be made ready, as
    // when the two were done one after the other.
    const Value emptyRecipe = libraries->emptyRecipe();
    QStringList unprepared;
    for (Value &record : reading.recipes.items()) {
        if (!goesOn())
            return;
        boundTexts(record, contents.problems);
        Value recipe = processParsedRecipe(record, *libraries, &contents.problems);
        // Let go of as soon as it is mapped: the next recipe reuses its memory rather than the
        // system's fresh pages, each of which costs a fault.
        record = Value();
        if (!boundFigures(recipe, libraries->emptyRecipe(), contents.problems))
            continue;
        ++work.mapped;
        Prepared each;
        if (work.storeOpen && prepareRecipe(std::move(recipe), emptyRecipe, storedProfile, each, unprepared))
            work.prepared.push_back(std::move(each));
    }
    contents.problems += unprepared;
}

bool BRWFileImportOperation::goesOnAfterEvents()
{

    if (!m_sinceEvents.isValid() || m_sinceEvents.elapsed() >= kEventsEveryMs) {
        QCoreApplication::processEvents();
        m_sinceEvents.start();
    }
    return !isCancelled();
}

BRWFileImportOperation::Contents BRWFileImportOperation::readRecipes(
    const QString &extension, const QByteArray &bytes)
{
    Contents contents;
    contents.recipesInFile = 1;
    if (extension == QLatin1String("rec")) {
        QString problem;
        const Value parsed = BRWRecFile::parseFileData(bytes, &problem);
        if (parsed.isDictionary()) {
            boundTexts(parsed, contents.problems);
            const BRWImportLibraries libraries;
            Value recipe = processParsedRecipe(parsed, libraries, &contents.problems);
            if (boundFigures(recipe, libraries.emptyRecipe(), contents.problems))
                contents.recipes.push_back(std::move(recipe));
        } else
            contents.problems << (problem.isEmpty()
                    ? Localized_String(QStringLiteral("it is not a REC recipe record"))
                    : problem);
        return contents;
    }
    QString problem;
    QStringList notices;
    const Value recipe = readRecipeFile(extension, bytes, &problem, &notices);
    if (recipe.isDictionary()) {
        boundTexts(recipe, contents.problems);
        contents.problems << notices;
        contents.recipes.push_back(recipe);
    } else if (!problem.isEmpty())
        contents.problems << problem;
    else
        contents.problems << (extension == QLatin1String("zmr")
                ? Localized_String(QStringLiteral("it is not a ZMR recipe, or it is damaged"))
                : Localized_String(QStringLiteral(
                    "it is not a zm2 recipe, or its recipe, batches or pictures are damaged")));
    return contents;
}

Value BRWFileImportOperation::readRecipeFile(
    const QString &extension, const QByteArray &bytes, QString *problem, QStringList *notices)
{
    Value recipe;
    if (extension == QLatin1String("zmr")) {
        recipe = BRWZymoraZMRFile::parseFileData(bytes, problem, notices);
    } else {
        QString error;
        recipe = Safety::safeJSONObjectWithData(bytes, &error);
        if (error == ValueBounds::tooManyValues()) {
            *problem = Localized_String(error);
            return Value();
        }
        // A JSON object that is no recipe would otherwise import as a blank one.
        if (!looksLikeRecipe(recipe))
            return Value();
        // A ZMR recipe's figures are bounded as its reader upgrades its keys.
        QStringList outOfRange;
        if (!boundFigures(recipe, RecipeDictionary::emptyRecipe(), outOfRange)) {
            *problem = outOfRange.join(QStringLiteral("; "));
            return Value();
        }
        if (notices)
            *notices << outOfRange;
    }
    if (!recipe.isDictionary())
        return Value();
    const Value batches = recipe[BRWRecordKeys::Batches];
    if (!batches.isNull()) {
        if (!batches.isArray())
            return Value();
        *problem = BRWZymoraZMRFile::batchCountProblem(batches.size());
        if (!problem->isEmpty())
            return Value();
        for (const Value &batch : batches.items()) {
            if (!batch.isDictionary())
                return Value();
            if (!batch[BRWRecordKeys::Images].isNull() && !batch[BRWRecordKeys::Images].isArray())
                return Value();
        }
    }
    if (!recipe[BRWRecordKeys::Images].isNull() && !recipe[BRWRecordKeys::Images].isArray())
        return Value();
    if (extension == QLatin1String("zm2")) {
        // The volumes the file leaves out follow from those it gives, as in a ZMR file, rather than
        // from a new recipe's equipment.
        if (recipe.contains(BRWRecordKeys::FinalBatchVolume)
            && recipe.contains(BRWRecordKeys::FinalWortVolume))
            BRWZymoraZMRFile::checkVolumesForRecipe(recipe);
        else if (recipe.contains(BRWRecordKeys::FinalBatchVolume)
            && !recipe.contains(BRWRecordKeys::VolumeAtPitching))
            recipe.set(BRWRecordKeys::VolumeAtPitching, recipe[BRWRecordKeys::FinalBatchVolume]);
        completeZm2Batches(recipe, notices);
    }
    return recipe;
}

void BRWFileImportOperation::completeZm2Batches(Value recipe, QStringList *notices)
{
    const Value batches = recipe[BRWRecordKeys::Batches];
    if (!batches.isArray() || batches.isEmpty())
        return;
    const Value parent = BRWZymoraZMRFile::recipeAsStored(recipe);
    for (int i = 0; i < batches.size(); ++i) {
        Value batch = batches[i];
        const QStringList said
            = BRWZymoraZMRFile::completeBatch(batch, i, parent, parent[BRWRecordKeys::CarbonationVolumes]);
        if (notices)
            *notices << said;
    }
}

std::vector<BRWFileImportOperation::Prepared> BRWFileImportOperation::prepareRecipes(
    std::vector<Value> &recipes, const Value &emptyRecipe, const StoredProfile &storedProfile,
    QStringList &problems, const std::function<bool()> &goesOn)
{
    std::vector<Prepared> prepared;
    prepared.reserve(recipes.size());
    for (size_t i = 0; i < recipes.size(); ++i) {
        if (!goesOn())
            return prepared; // the caller lets go of what was made
        Prepared each;
        if (prepareRecipe(std::exchange(recipes[i], Value()), emptyRecipe, storedProfile, each, problems))
            prepared.push_back(std::move(each));
    }
    return prepared;
}

bool BRWFileImportOperation::prepareRecipe(Value file, const Value &emptyRecipe,
    const StoredProfile &storedProfile, Prepared &prepared, QStringList &problems)
{
    const auto tooLarge = [](const QString &owner) {
        return Localized_String(
            QStringLiteral("%1 was left out: it holds more values than a stored recipe may"))
            .arg(owner);
    };
    file.remove(BRWRecordKeys::UUID);
    const Value batches
        = file[BRWRecordKeys::Batches].isArray() ? file[BRWRecordKeys::Batches] : Value::array();
    const Value recipeImages = file[BRWRecordKeys::Images];
    file.remove(BRWRecordKeys::Batches);
    file.remove(BRWRecordKeys::Images);

    Value recipe = RecipeDictionary::emptyRecipeLike(emptyRecipe);
    for (const auto &[key, value] : file.map())
        recipe.set(key, value);
    BRWRecipeProfileRule::checkProfileForRecipeOrBatch(recipe, false, storedProfile);
    // The stored figures (lists, search, history, suggest-a-beer read them) are right from the start.
    RecipeRecalculation::recalculateBeerRecipe(recipe);
    const QString title = BRWRecipeView(recipe).title();
    const QString owner = Localized_String(QStringLiteral("Recipe \"%1\"")).arg(title);
    QString error;
    QByteArray data = BRWArchivedEntity::archivedDictionary(recipe, &error);
    prepared.recipe = { BRWArchivedEntity::mirroredValues(recipe), std::move(data) };
    if (prepared.recipe.data.isEmpty()) {
        problems << tooLarge(owner);
        return false;
    }
    prepared.pictures.push_back({ BRWRecipeView(recipe).uuid(), owner, recipeImages });

    for (Value batch : batches.items()) {
        batch.set(BRWRecordKeys::UUID, NSStringExtensions::uuid());
        const QString batchOwner = Localized_String(QStringLiteral("Batch \"%1\" of \"%2\""))
                                       .arg(BRWBatchView(batch).title(), title);
        const Value images = batch[BRWRecordKeys::Images];
        batch.remove(BRWRecordKeys::Images);
        BRWRecipeProfileRule::checkProfileForRecipeOrBatch(batch, true, storedProfile);
        QByteArray batchData = BRWArchivedEntity::archivedDictionary(batch, &error);
        Archived archived { BRWArchivedEntity::mirroredValues(batch), std::move(batchData) };
        if (archived.data.isEmpty()) {
            problems << tooLarge(batchOwner);
            continue;
        }
        prepared.batches.push_back(std::move(archived));
        prepared.pictures.push_back({ BRWBatchView(batch).uuid(), batchOwner, images });
    }
    return true;
}

void BRWFileImportOperation::storeRecipes(const std::vector<Prepared> &recipes, QStringList &problems)
{
    UndoManager *undo = BRWCoreDataModel::sharedInstance().undoManager();
    if (undo)
        undo->beginUndoGrouping();
    int done = 0;
    const int pictures = std::min(picturesIn(recipes), ImageResizing::kMaximumPicturesPerFile);
    for (const Prepared &recipe : recipes) {
        storeRecipe(recipe);
        postProgress(++done, int(recipes.size()), 0, pictures);
    }
    storePictures(recipes, problems);
    if (undo) {
        undo->setActionName(Localized_String(QStringLiteral("Import Recipe")));
        undo->endUndoGrouping();
    }
    saveOrLeaveToRun(int(recipes.size()));
}

int BRWFileImportOperation::picturesIn(const std::vector<Prepared> &recipes)
{
    int count = 0;
    for (const Prepared &recipe : recipes)
        for (const Pictures &each : recipe.pictures)
            for (const Value &image : each.images.isArray() ? each.images.items() : Value::Array())
                count += image.isData() ? 1 : 0;
    return count;
}

void BRWFileImportOperation::storePictures(const std::vector<Prepared> &recipes, QStringList &problems)
{
    // Pictures last, all of them within the import's one undoable step and saved with its recipes.
    // Each is decoded within the pixel bound, scaled to its stored copies and let go before the next,
    // so a file of many large pictures never holds more than one decoded. An element that is not a
    // PNG or JPEG within the picture bounds is left out, so nothing but a real picture reaches the
    // image files; each picture left out is named. Quit is answered between two pictures, and the
    // pictures from there on are left out and named.
    BRWRecipeImages &recipeImages = BRWRecipes::sharedInstance().recipeImages();
    const int recipeCount = int(recipes.size());
    const int brought = std::min(picturesIn(recipes), ImageResizing::kMaximumPicturesPerFile);
    qint64 pixelBudget = ImageResizing::kMaximumPicturePixelsPerFile;
    int done = 0;
    for (const Prepared &recipe : recipes) {
        for (const Pictures &each : recipe.pictures) {
            const Value::Array &images = each.images.isArray() ? each.images.items() : Value::Array();
            for (size_t i = 0; i < images.size(); ++i) {
                if (!images[i].isData())
                    continue;
                if (done == brought) {
                    problems << Localized_String(QStringLiteral("%1: picture %2 and every picture after it "
                                                                "were left out: a file brings at most %3 "
                                                                "pictures"))
                                    .arg(each.owner)
                                    .arg(i + 1)
                                    .arg(ImageResizing::kMaximumPicturesPerFile);
                    return;
                }
                if (!goesOnAfterEvents()) {
                    problems << Localized_String(
                        QStringLiteral(
                            "%1: the pictures from picture %2 on were left out: the program was quit"))
                                    .arg(each.owner)
                                    .arg(i + 1);
                    break;
                }
                QString problem;
                const QImage image = ImageResizing::readBoundedPictureOffMainThread(
                    images[i].toData(), &problem, &pixelBudget);
                if (image.isNull()) {
                    problems << Localized_String(QStringLiteral("%1: picture %2 was left out: %3"))
                                    .arg(each.owner)
                                    .arg(i + 1)
                                    .arg(problem);
                } else {
                    // The thumbnail is made from the large copy, a quarter of a full picture's pixels or
                    // less.
                    const QImage large = BRWRecipeImages::sizedLargeImageFromImage(image);
                    recipeImages.addImportedImage(
                        BRWRecipeImages::thumbnailFromImage(large), large, each.uuid);
                }
                postProgress(recipeCount, recipeCount, ++done, brought);
            }
        }
    }
}

void BRWFileImportOperation::storeRecipe(const Prepared &recipe)
{
    StoreContext *context = BRWCoreDataModel::sharedInstance().mainObjectContext();
    auto *recipeEntity = context->insert<BRWRecipeEntity>(QStringLiteral("BRWRecipeEntity"));
    recipeEntity->updateWithArchivedDictionary(recipe.recipe.dictionary, recipe.recipe.data);
    for (const Archived &batch : recipe.batches) {
        auto *batchEntity = context->insert<BRWRecipeBatchEntity>(QStringLiteral("BRWRecipeBatchEntity"));
        batchEntity->updateWithArchivedDictionary(batch.dictionary, batch.data);
        recipeEntity->addBatchesObject(batchEntity);
    }
}

void BRWFileImportOperation::saveOrLeaveToRun(int recipes)
{
    BRWFileImportExportManager &manager = BRWFileImportExportManager::sharedInstance();
    OperationQueue *queue = manager.importQueue();
    const auto queued = queue ? queue->operations() : QList<std::shared_ptr<Operation>>();
    const bool inRun
        = std::any_of(queued.begin(), queued.end(), [this](const auto &op) { return op.get() == this; });
    if (inRun)
        manager.importStoredWithoutSaving(recipes); // the manager saves in portions
    else
        BRWCoreDataModel::sharedInstance().save();
}

void BRWFileImportOperation::postFailedNotification()
{
    postFailedNotification(QString());
}

void BRWFileImportOperation::postFailedNotification(const QString &reason)
{
    if (!onMainThread()) {
        WorkerThreads::handBackAndWait([this, reason] { postFailedNotification(reason); });
        return;
    }
    Value info = Value::dictionary({ { BRWImportOperationURLKey, Value(m_url.toString()) } });
    if (!reason.isEmpty())
        info.set(BRWImportOperationReasonKey, reason);
    NotificationCenter::defaultCenter().post(BRWImportOperationFailedNotification, this, info);
}

void BRWFileImportOperation::postSucceededNotification(int imported, int inFile, const QStringList &problems)
{
    NotificationCenter::defaultCenter().post(BRWImportOperationSucceededNotification, this,
        Value::dictionary({ { BRWImportOperationURLKey, Value(m_url.toString()) },
            { BRWImportOperationRecipeCountKey, Value(imported) },
            { BRWImportOperationRecipesInFileKey, Value(inFile) },
            { BRWImportOperationProblemsKey, Value::arrayFrom(problems) } }));
}

void BRWFileImportOperation::postProgress(int done, int total, int picturesDone, int pictures)
{
    NotificationCenter::defaultCenter().post(BRWImportOperationProgressNotification, this,
        Value::dictionary({ { BRWImportOperationURLKey, Value(m_url.toString()) },
            { BRWImportOperationRecipeCountKey, Value(done) },
            { BRWImportOperationRecipesInFileKey, Value(total) },
            { BRWImportOperationPictureCountKey, Value(picturesDone) },
            { BRWImportOperationPicturesInFileKey, Value(pictures) } }));
}

void BRWFileImportOperation::checkProfileForRecipeOrBatch(Value dictionary, bool isBatch)
{
    BRWRecipeProfileRule::checkProfileForRecipeOrBatch(dictionary, isBatch);
}

long long BRWFileImportOperation::indexOfMostSimilarObjectToString(
    const QString &text, const Value &array, const QString &key)
{
    if (!array.isArray() || array.isEmpty())
        return -1;
    return BRWCachingModel::indexOfMostSimilarObjectToString(text, array, key);
}

Value BRWFileImportOperation::processParsedRecipe(const Value &parsed)
{
    const BRWImportLibraries libraries;
    return processParsedRecipe(parsed, libraries);
}

Value BRWFileImportOperation::processParsedRecipe(
    const Value &parsed, const BRWImportLibraries &libraries, QStringList *report)
{
    QStringList changes;
    const Value recipe = ParsedRecipeMapping::recipeFor(parsed, libraries, report ? &changes : nullptr);
    const QString title = TextBounds::name(parsed[BRWRecordKeys::RecipeTitle].toString().trimmed());
    for (const QString &change : changes)
        *report << (title.isEmpty()
                ? Localized_String(QStringLiteral("Recipe: %1")).arg(change)
                : Localized_String(QStringLiteral("Recipe \"%1\": %2")).arg(title, change));
    return recipe;
}
