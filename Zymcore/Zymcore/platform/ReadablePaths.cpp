// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ReadablePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <dirent.h>
#include <unistd.h>

#include <memory>

namespace
{

bool isText(const QByteArray &name)
{
    return QFile::encodeName(QFile::decodeName(name)) == name;
}

QByteArray absoluteNative(const QByteArray &path)
{
    return path.startsWith('/') ? path : QFile::encodeName(QDir::currentPath()) + '/' + path;
}

// A link to the file, each in a folder of its own so that it keeps the file's readable name.
QString linkTo(const QByteArray &target)
{
    const QString folder
        = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/links");
    if (!QDir().mkpath(folder))
        return QString();
    QTemporaryDir own(folder + QStringLiteral("/XXXXXX"));
    if (!own.isValid())
        return QString();
    own.setAutoRemove(false);
    QString readable = QFileInfo(QFile::decodeName(target)).fileName();
    readable.replace(QChar::ReplacementCharacter, u'_');
    const QString link = own.filePath(readable);
    if (::symlink(target.constData(), QFile::encodeName(link).constData()) != 0)
        return QString();
    return link;
}

} // namespace

QString ReadablePaths::forNativePath(const QByteArray &path)
{
    if (isText(path))
        return QFileInfo(QFile::decodeName(path)).absoluteFilePath();
    const QString link = linkTo(absoluteNative(path));
    return link.isEmpty() ? QFileInfo(QFile::decodeName(path)).absoluteFilePath() : link;
}

QString ReadablePaths::forChosenPath(const QString &path)
{
    const QFileInfo chosen(path);
    if (chosen.exists() || !path.contains(QChar::ReplacementCharacter))
        return path;
    const QByteArray folder = QFile::encodeName(chosen.absolutePath());
    const std::unique_ptr<DIR, int (*)(DIR *)> listing(::opendir(folder.constData()), ::closedir);
    if (!listing)
        return path;
    QByteArray found;
    int matches = 0;
    while (const dirent *entry = ::readdir(listing.get())) {
        const QByteArray name(entry->d_name);
        if (!isText(name) && QFile::decodeName(name) == chosen.fileName()) {
            found = name;
            ++matches;
        }
    }
    // Two names that read alike cannot be told apart: neither is guessed at.
    if (matches != 1)
        return path;
    return forNativePath(folder + '/' + found);
}
