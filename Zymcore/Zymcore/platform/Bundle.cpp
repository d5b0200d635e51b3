// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

QString Bundle::resourcesDirectory()
{
    const QString fromEnvironment = qEnvironmentVariable("ZYMORA_RESOURCES_DIR");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    // Before the application object exists (the shipped lists read ahead as the program starts)
    // the program's folder is where the system says the running program is.
    const QString programFolder = QCoreApplication::instance()
        ? QCoreApplication::applicationDirPath()
        : QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
    if (!programFolder.isEmpty()) {
        const QString installed
            = QDir::cleanPath(programFolder + QStringLiteral("/" ZYMORA_INSTALLED_RESOURCES_FROM_PROGRAM));
        if (QFileInfo(installed).isDir())
            return installed;
    }
    return QDir::cleanPath(QStringLiteral(ZYMORA_RESOURCES_DIR));
}

QString Bundle::pathForResource(const QString &name, const QString &type)
{
    QString extension = type;
    if (extension.startsWith(QLatin1Char('.')))
        extension.remove(0, 1);
    const QString fileName = extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
    // Resource names come from code, but keep them inside the folder all the same.
    if (name.isEmpty() || QDir::isAbsolutePath(fileName) || fileName.contains(QLatin1Char('\\')))
        return QString();
    const QString relative = QDir::cleanPath(fileName);
    if (relative == QLatin1String("..") || relative.startsWith(QLatin1String("../")))
        return QString();

    // Breadth first: the folder itself, then each level of subfolders in name order.
    QStringList level { resourcesDirectory() };
    while (!level.isEmpty()) {
        QStringList next;
        for (const QString &folder : level) {
            const QString candidate = QDir(folder).filePath(relative);
            if (QFileInfo(candidate).isFile())
                return candidate;
            const QDir dir(folder);
            for (const QString &sub :
                dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name))
                next.append(dir.filePath(sub));
        }
        level = next;
    }
    return QString();
}
