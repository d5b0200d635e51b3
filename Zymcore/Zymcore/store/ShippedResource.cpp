// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/ShippedResource.h"

#include "platform/Bundle.h"
#include "platform/PropertyList.h"

#include <QFileInfo>
#include <QMutex>
#include <QtDebug>

namespace
{

QMutex searchMutex;
QString testFolder;

// The test folder when one is set, else the program's resources.
QString findResource(const QString &name)
{
    QString folder;
    {
        QMutexLocker lock(&searchMutex);
        folder = testFolder;
    }
    if (folder.isEmpty())
        return Bundle::pathForResource(name, QStringLiteral("plist"));
    const QString path = folder + u'/' + name + QStringLiteral(".plist");
    return QFileInfo::exists(path) ? path : QString();
}

} // namespace

Value ShippedResource::readDictionary(const QString &name)
{
    const QString fileName = name + QStringLiteral(".plist");
    const QString path = findResource(name);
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
