// SPDX-License-Identifier: GPL-3.0-or-later
#include "rendering/BRWTemplateLocator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QStringList resourceFolders()
{
    QStringList folders;
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath() + QStringLiteral("/Resources");
    folders << QStringLiteral(ZYMORA_RESOURCES_DIR);
    return folders;
}

} // namespace

QString BRWTemplateLocator::pathForTemplate(const QString &name)
{
    // A name never leaves its folder.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.'))
        return QString();
    const QString fileName = name + QStringLiteral(".html");
    for (const QString &folder : resourceFolders()) {
        for (const QString &candidate : {folder + u'/' + fileName, folder + QStringLiteral("/templates/") + fileName}) {
            if (QFileInfo(candidate).isFile())
                return candidate;
        }
    }
    return QString();
}
