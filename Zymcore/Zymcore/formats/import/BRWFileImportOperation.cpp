// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/import/BRWFileImportOperation.h"

#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "calculations/Safety.h"
#include "formats/BRWFileImportExportManager.h"
#include "formats/beerxml/BRWBeerXML.h"
#include "formats/ing/BRWIngFile.h"
#include "formats/rec/BRWRecFile.h"
#include "formats/zmr/BRWZymoraZMRFile.h"
#include "platform/NotificationCenter.h"
#include "platform/OperationQueue.h"
#include "platform/UndoManager.h"
#include "recipes/BRWRecipeBatchEntity.h"
#include "recipes/BRWRecipeEntity.h"
#include "recipes/BRWRecipes.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWLibraryMatchingScope.h"
#include "store/BRWProfiles.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMetaObject>
#include <QThread>

#include <algorithm>

namespace {

bool onMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// The pictures of an "Images" array, decoded before anything is stored: an element that is not
// image data in a format the platform reads is left out, so nothing but a real picture reaches the
// image files.
std::vector<QImage> decodeImages(const Value &images)
{
    std::vector<QImage> decoded;
    for (const Value &element : images.items()) {
        if (!element.isData())
            continue;
        QByteArray bytes = element.toData();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setDecideFormatFromContent(true);
        QImage image = reader.read();
        if (!image.isNull())
            decoded.push_back(image);
    }
    return decoded;
}

void addImages(const std::vector<QImage> &images, const QString &ownerUUID)
{
    BRWRecipes &recipes = BRWRecipes::sharedInstance();
    for (const QImage &image : images)
        recipes.addThumbnailImage(BRWRecipes::thumbnailFromImage(image), BRWRecipes::sizedLargeImageFromImage(image),
                                  ownerUUID);
}

// The recipe keys that tell a recipe file from any other property list or JSON object.
bool looksLikeRecipe(const Value &root)
{
    return root.isDictionary() && root.contains(QStringLiteral("Attenuation")) && root.contains(QStringLiteral("Notes"))
           && root.contains(QStringLiteral("CaCl2"));
}

} // namespace

BRWFileImportOperation::BRWFileImportOperation(const QUrl &url) : m_url(url)
{
    setName(QStringLiteral("BRWFileImportOperation"));
}

void BRWFileImportOperation::main()
{
    if (isCancelled())
        return;
    if (!onMainThread()) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [this] { main(); }, Qt::BlockingQueuedConnection);
        return;
    }

    const QString path = m_url.toLocalFile();
    const QString extension = QFileInfo(path).suffix();
    static const QStringList known{"xml", "rec", "ing", "zmr", "zm2"};
    if (!m_url.isLocalFile() || !known.contains(extension)) {
        postFailedNotification();
        return;
    }
    QFile file(path);
    if (!QFileInfo(path).isFile() || file.size() > kMaximumFileSize || !file.open(QIODevice::ReadOnly)) {
        postFailedNotification();
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    if (extension == QLatin1String("ing")) {
        const Value pack = BRWIngFile::parseFileData(bytes);
        if (!pack.isDictionary()) {
            postFailedNotification();
            return;
        }
        BRWIngFile::installIngredients(pack);
        postSucceededNotification();
        return;
    }

    Value recipe;
    {
        // Mapping a recipe matches each of its ingredients against a whole library.
        const BRWLibraryMatchingScope matching;
        recipe = readRecipe(extension, bytes);
    }
    if (recipe.isNull()) {
        postFailedNotification();
        return;
    }
    if (!storeRecipe(recipe)) {
        postFailedNotification();
        return;
    }
    postSucceededNotification();
}

Value BRWFileImportOperation::readRecipe(const QString &extension, const QByteArray &bytes)
{
    Value recipe;
    if (extension == QLatin1String("xml") || extension == QLatin1String("rec")) {
        const Value parsed = extension == QLatin1String("xml") ? BRWBeerXML::parseFileData(bytes)
                                                               : BRWRecFile::parseFileData(bytes);
        if (!parsed.isDictionary())
            return Value();
        recipe = processParsedRecipe(parsed);
    } else if (extension == QLatin1String("zmr")) {
        recipe = BRWZymoraZMRFile::parseFileData(bytes);
    } else {
        recipe = Safety::safeJSONObjectWithData(bytes);
        // A JSON object that is no recipe would otherwise import as a blank one.
        if (!looksLikeRecipe(recipe))
            return Value();
    }
    if (!recipe.isDictionary())
        return Value();
    const Value batches = recipe["Batches"];
    if (!batches.isNull()) {
        if (!batches.isArray())
            return Value();
        for (const Value &batch : batches.items()) {
            if (!batch.isDictionary())
                return Value();
            if (!batch["Images"].isNull() && !batch["Images"].isArray())
                return Value();
        }
    }
    if (!recipe["Images"].isNull() && !recipe["Images"].isArray())
        return Value();
    return recipe;
}

bool BRWFileImportOperation::storeRecipe(Value file)
{
    BRWCoreDataModel &store = BRWCoreDataModel::sharedInstance();
    StoreContext *context = store.mainObjectContext();
    if (!context)
        return false;
    file.remove(QStringLiteral("UUID"));
    const Value batches = file["Batches"].isArray() ? file["Batches"] : Value::array();
    const std::vector<QImage> recipeImages = decodeImages(file["Images"]);
    file.remove(QStringLiteral("Batches"));
    file.remove(QStringLiteral("Images"));

    Value recipe = BRWRecipes::sharedInstance().emptyRecipe();
    for (const auto &[key, value] : file.map())
        recipe.set(key, value);
    checkProfileForRecipeOrBatch(recipe, false);

    UndoManager *undo = store.undoManager();
    if (undo)
        undo->beginUndoGrouping();
    auto *recipeEntity = context->insert<BRWRecipeEntity>(QStringLiteral("BRWRecipeEntity"));
    recipeEntity->updateWithDictionaryRepresentation(recipe);
    const QString recipeUUID = recipe["UUID"].toString();

    std::vector<std::pair<QString, std::vector<QImage>>> batchImages;
    for (Value batch : batches.items()) {
        auto *batchEntity = context->insert<BRWRecipeBatchEntity>(QStringLiteral("BRWRecipeBatchEntity"));
        batch.set(QStringLiteral("UUID"), NSStringExtensions::uuid());
        batchImages.emplace_back(batch["UUID"].toString(), decodeImages(batch["Images"]));
        batch.remove(QStringLiteral("Images"));
        checkProfileForRecipeOrBatch(batch, true);
        batchEntity->updateWithDictionaryRepresentation(batch);
        recipeEntity->addBatchesObject(batchEntity);
    }
    // Pictures last: adding one saves the store, and every such save must hold the whole recipe
    // with all its batches, never a part of it.
    addImages(recipeImages, recipeUUID);
    for (const auto &[uuid, images] : batchImages)
        addImages(images, uuid);

    if (undo) {
        undo->setActionName(Localized_String(QStringLiteral("Import Recipe")));
        undo->endUndoGrouping();
    }
    saveOrLeaveToRun();
    return true;
}

void BRWFileImportOperation::saveOrLeaveToRun()
{
    BRWFileImportExportManager &manager = BRWFileImportExportManager::sharedInstance();
    OperationQueue *queue = manager.importQueue();
    const auto queued = queue ? queue->operations() : QList<std::shared_ptr<Operation>>();
    const bool inRun = std::any_of(queued.begin(), queued.end(), [this](const auto &op) { return op.get() == this; });
    if (inRun)
        manager.importStoredWithoutSaving(); // the manager saves when the run ends
    else
        BRWCoreDataModel::sharedInstance().save();
}

void BRWFileImportOperation::postFailedNotification()
{
    if (!onMainThread()) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [this] { postFailedNotification(); },
                                  Qt::BlockingQueuedConnection);
        return;
    }
    NotificationCenter::defaultCenter().post(BRWImportOperationFailedNotification, this,
                                             Value::dictionary({{BRWImportOperationURLKey, Value(m_url.toString())}}));
}

void BRWFileImportOperation::postSucceededNotification()
{
    NotificationCenter::defaultCenter().post(BRWImportOperationSucceededNotification, this,
                                             Value::dictionary({{BRWImportOperationURLKey, Value(m_url.toString())}}));
}

void BRWFileImportOperation::checkProfileForRecipeOrBatch(Value dictionary, bool isBatch)
{
    const Value target = isBatch ? dictionary["ModifiedRecipe"] : dictionary;
    if (!target.isDictionary())
        return;
    const Value profile = target["Profile"];
    if (!profile.isDictionary()) {
        createNewSpecificProfileForRecipeOrBatch(dictionary, isBatch);
        return;
    }
    if (profile["UUID"].isString() && profile["UUID"].toString().isEmpty())
        return; // already this recipe's own
    BRWProfiles &profiles = BRWProfiles::sharedInstance();
    const Value stored = profiles.itemWithUUID(profile["UUID"].toString());
    if (!stored.isDictionary() || !BRWProfiles::isProfile(profile, stored))
        createNewSpecificProfileForRecipeOrBatch(dictionary, isBatch);
}

void BRWFileImportOperation::createNewSpecificProfileForRecipeOrBatch(Value dictionary, bool isBatch)
{
    Value target = isBatch ? dictionary["ModifiedRecipe"] : dictionary;
    if (!target.isDictionary())
        return;
    Value profile = BRWProfiles::tempProfile();
    if (!profile.isDictionary())
        profile = Value::dictionary();
    profile.set(QStringLiteral("UUID"), QString());
    profile.set(QStringLiteral("ProfileName"), QStringLiteral("Specific to this recipe"));
    BRWProfiles::updateProfile(profile, target);
    if (isBatch) {
        for (const auto &[profileKey, batchKey] : {std::pair{"PreferredSpargeMethod", "SpargeMethod"},
                                                   std::pair{"WaterGrainRatio", "WaterGrainRatio"},
                                                   std::pair{"MTThermalMass", "MTThermalMass"}}) {
            if (dictionary.contains(QString::fromLatin1(batchKey)))
                profile.set(QString::fromLatin1(profileKey), dictionary[QString::fromLatin1(batchKey)]);
            else
                profile.remove(QString::fromLatin1(profileKey));
        }
    }
    target.set(QStringLiteral("Profile"), profile);
}
