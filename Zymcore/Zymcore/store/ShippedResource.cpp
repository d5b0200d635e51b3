// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/ShippedResource.h"

#include "platform/PropertyList.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QMutex>
#include <QtDebug>

namespace {

QMutex searchMutex;
QString testFolder;

// Resources/ beside the executable for an installed copy, else the source tree's Resources/;
// lists may sit in any subfolder. (The same search as the platform's resource look-up, kept here
// so tests can point the lists at a folder of their own.)
QString findResource(const QString &fileName)
{
    QStringList roots;
    {
        QMutexLocker lock(&searchMutex);
        if (!testFolder.isEmpty())
            roots << testFolder;
    }
    if (roots.isEmpty()) {
        if (QCoreApplication::instance())
            roots << QCoreApplication::applicationDirPath() + QStringLiteral("/Resources");
        roots << QStringLiteral(ZYMORA_RESOURCES_DIR);
    }
    for (const QString &root : roots) {
        if (QFileInfo::exists(root + u'/' + fileName))
            return root + u'/' + fileName;
        QDirIterator it(root, {fileName}, QDir::Files, QDirIterator::Subdirectories);
        if (it.hasNext())
            return it.next();
    }
    return {};
}

} // namespace

Value ShippedResource::readDictionary(const QString &name)
{
    const QString fileName = name + QStringLiteral(".plist");
    const QString path = findResource(fileName);
    if (path.isEmpty()) {
        qWarning().noquote() << "Shipped list" << fileName << "is missing";
        return {};
    }
    QString error;
    const Value result = PropertyList::readFile(path, &error);
    if (!result.isDictionary()) {
        qWarning().noquote() << "Shipped list" << path << "cannot be read:"
                             << (error.isEmpty() ? QStringLiteral("not a dictionary") : error);
        return {};
    }
    return result;
}

void ShippedResource::setSearchFolderForTesting(const QString &folder)
{
    QMutexLocker lock(&searchMutex);
    testFolder = folder;
}
