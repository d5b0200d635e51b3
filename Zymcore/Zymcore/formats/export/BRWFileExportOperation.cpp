// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/export/BRWFileExportOperation.h"

#include "calculations/BRWBatchView.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/LocalizedString.h"
#include "calculations/Safety.h"
#include "formats/BRWFileImportExportManager.h"
#include "formats/beerxml/BRWBeerXML.h"
#include "formats/export/BRWExportFailureReport.h"
#include "formats/export/BRWPDFExporter.h"
#include "formats/ing/BRWIngFile.h"
#include "formats/rec/BRWRecFile.h"
#include "platform/PropertyList.h"
#include "platform/WorkerThreads.h"
#include "recipes/BRWRecipeImages.h"
#include "recipes/BRWRecipes.h"
#include "rendering/RecipePages.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSaveFile>
#include <QThread>

namespace
{

// What each type needs and the messages it logs.
struct ExportKind {
    const char *extension;
    bool needsArray;
    const char *itemMessage;
    const char *folderMessage;
};

const ExportKind kKinds[] = {
    { "zmr", false, "Item is required to be an NSDcitionary for ZMR export",
        "path is required to be a directory for ZMR export" },
    { "zm2", false, "Item is required to be an NSDcitionary for ZMR export",
        "path is required to be a directory for ZMR export" },
    { nullptr, false, nullptr, nullptr },
    { nullptr, true, "Item is required to be an NSArray for ING export",
        "path is required not to be a directory for ING export" },
    { "rec", false, "Item is required to be an NSDcitionary for REC export",
        "path is required to be a directory for REC export" },
    { "xml", false, "Item is required to be an NSDcitionary for BeerXML export",
        "path is required to be a directory for BeerXML export" },
    { "htm", false, "Item is required to be an NSDcitionary for HTM export",
        "path is required to be a directory for HTM export" },
    { "pdf", false, "Item is required to be an NSDcitionary for PDF export",
        "path is required to be a directory for PDF export" },
};

// Writes the whole file or nothing: the bytes go to a temporary file beside the target that replaces
// it only when every byte is written, so a full disk or a lost folder leaves no partial file. A
// failure is noted for the run's one alert, with the file and the reason.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return false;
    QString reason;
    if (bytes.isEmpty()) {
        reason = Localized_String(QStringLiteral("there was nothing to write"));
    } else {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            reason = file.errorString();
        else if (file.write(bytes) != bytes.size()) {
            reason = file.errorString();
            file.cancelWriting();
            file.commit();
        } else if (!file.commit())
            reason = file.errorString();
    }
    if (reason.isEmpty())
        return true;
    BRWExportFailureReport::add(path, reason);
    return false;
}

bool isBatch(const Value &item)
{
    return item.contains(BRWRecordKeys::ModifiedRecipe);
}

} // namespace

BRWFileExportOperation::BRWFileExportOperation(const Value &item, const QString &path, qint32 fileType)
    : m_item(item)
    , m_path(path)
    , m_fileType(fileType)
{
    setName(QStringLiteral("BRWFileExportOperation"));
}

void BRWFileExportOperation::log(const QString &message) const
{
    qWarning().noquote() << QStringLiteral("-[BRWFileExportOperation main] %1").arg(message);
}

QString BRWFileExportOperation::uniquePathForPath(const QString &path)
{
    if (path.isEmpty())
        return QString();
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    for (long n = 1;; ++n) {
        const QString candidate = suffix.isEmpty() ? QStringLiteral("%1-%2").arg(stem).arg(n)
                                                   : QStringLiteral("%1-%2.%3").arg(stem).arg(n).arg(suffix);
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

QString BRWFileExportOperation::baseNameForItem(const Value &item)
{
    QString name = isBatch(item) ? BRWBatchView(item).title() : BRWRecipeView(item).title();
    name.remove(QLatin1Char('/'));
    name.remove(QLatin1Char('.'));
    // Control characters (a NUL among them) make no usable file name either.
    name.erase(std::remove_if(name.begin(), name.end(),
                   [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }),
        name.end());
    if (name.trimmed().isEmpty())
        name = QStringLiteral("Untitled");
    return name;
}

void BRWFileExportOperation::main()
{
    if (isCancelled())
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        WorkerThreads::handBackAndWait([this] { main(); });
        return;
    }
    if (m_fileType < 0 || m_fileType > BRWExportFileTypePDF)
        return;
    if (m_fileType == BRWExportFileTypeZMA) {
        log(QStringLiteral("ZMA files unsupported"));
        return;
    }
    const ExportKind &kind = kKinds[m_fileType];
    if (kind.needsArray ? !m_item.isArray() : !m_item.isDictionary()) {
        log(QString::fromLatin1(kind.itemMessage));
        return;
    }
    switch (m_fileType) {
    case BRWExportFileTypeZMR:
    case BRWExportFileTypeZM2:
        exportRecipeFile(m_fileType == BRWExportFileTypeZM2);
        break;
    case BRWExportFileTypeING:
        exportIngredientPack();
        break;
    case BRWExportFileTypeREC:
    case BRWExportFileTypeBeerXML:
        exportWithWriter(QString::fromLatin1(kind.extension), QString::fromLatin1(kind.folderMessage));
        break;
    case BRWExportFileTypeHTML:
    case BRWExportFileTypePDF:
        exportPage(m_fileType == BRWExportFileTypePDF);
        break;
    default:
        break;
    }
}

QString BRWFileExportOperation::targetInFolder(const QString &extension, const QString &folderMessage) const
{
    const QFileInfo folder(m_path);
    if (m_path.isEmpty() || !folder.isDir()) {
        log(folderMessage);
        BRWExportFailureReport::add(
            m_path, Localized_String(QStringLiteral("it is not a folder that exists")));
        return QString();
    }
    const QString target
        = QDir(folder.absoluteFilePath()).filePath(baseNameForItem(m_item) + QLatin1Char('.') + extension);
    return uniquePathForPath(target);
}

void BRWFileExportOperation::exportRecipeFile(bool zm2)
{
    const QString target = targetInFolder(QString::fromLatin1(kKinds[m_fileType].extension),
        QString::fromLatin1(kKinds[m_fileType].folderMessage));
    if (target.isEmpty())
        return;
    if (!zm2) {
        writeFile(target, PropertyList::write(m_item, PropertyList::Format::XML));
        return;
    }
    Value copy = m_item.mutableCopy();
    Value images = Value::array();
    for (const QByteArray &data : BRWRecipes::sharedInstance().recipeImages().orderedImageDataForItemWithUUID(
             BRWRecipeView(m_item).uuid()))
        images.append(Value(data));
    copy.set(BRWRecordKeys::Images, images);
    writeFile(target, Safety::safeDataWithJSONObject(copy, true));
}

void BRWFileExportOperation::exportIngredientPack()
{
    if (QFileInfo(m_path).isDir()) {
        log(QString::fromLatin1(kKinds[BRWExportFileTypeING].folderMessage));
        BRWExportFailureReport::add(m_path, Localized_String(QStringLiteral("it is a folder, not a file")));
        return;
    }
    const Value pack = BRWIngFile::packageIngredients(m_item);
    writeFile(uniquePathForPath(m_path), BRWIngFile::dataForItem(pack));
}

void BRWFileExportOperation::exportWithWriter(const QString &extension, const QString &folderMessage)
{
    const QString target = targetInFolder(extension, folderMessage);
    if (target.isEmpty())
        return;
    const QByteArray bytes = m_fileType == BRWExportFileTypeREC ? BRWRecFile::dataForItem(m_item)
                                                                : BRWBeerXML::dataForItem(m_item);
    if (!writeFile(target, bytes) || m_fileType != BRWExportFileTypeREC)
        return;
    const QStringList left = BRWRecFile::partsNotCarried(m_item);
    if (!left.isEmpty())
        BRWExportFailureReport::addNote(target,
            Localized_String(QStringLiteral("REC has no place for %1")).arg(left.join(QStringLiteral(", "))));
}

void BRWFileExportOperation::exportPage(bool pdf)
{
    const ExportKind &kind = kKinds[m_fileType];
    const QString target
        = targetInFolder(QString::fromLatin1(kind.extension), QString::fromLatin1(kind.folderMessage));
    if (target.isEmpty())
        return;
    // The renderer recalculates and sorts what it is given; the caller's item stays as it was.
    const Value item = m_item.mutableCopy();
    const QString html = isBatch(item) ? RecipePages::renderBatchToHTMLForWeb(item)
                                       : RecipePages::renderRecipeToHTMLForWeb(item);
    if (!pdf) {
        writeFile(target, html.toUtf8());
        return;
    }
    if (!BRWPDFExporter::printToPdf(html, target)) {
        log(QStringLiteral("the page could not be laid out and printed in time"));
        // Nothing was there before (the target is a free name): what the printer left is a part.
        QFile::remove(target);
        BRWExportFailureReport::add(
            target, Localized_String(QStringLiteral("the page could not be laid out and printed")));
    }
}
