// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/ShippedResource.h"

#include "platform/BoundedFileRead.h"
#include "platform/Bundle.h"
#include "platform/PropertyList.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QtDebug>

#include <xxhash.h>

namespace
{

// Locates property lists by name and either parses or hashes them. Both readers go through
// findResource(), which prefers the test folder; that folder is shared state guarded by the mutex,
// so it can be changed while another thread reads.
QMutex searchMutex;
QString testFolder;

// The test folder when one is set, else the program's resources.
QString findResource(const QString &name)
{
    QString folder;
    {
        // The lock covers just the copy of the folder name; the file lookup runs without it.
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
    // A file can parse and still have another root type; the error is then empty and the warning
    // names the type problem instead.
    if (!result.isDictionary()) {
        qWarning().noquote() << "Shipped list" << path << "cannot be read:"
                             << (error.isEmpty() ? QStringLiteral("not a dictionary") : error);
        return {};
    }
    return result;
}

QString ShippedResource::fingerprint(const QString &name)
{
    // The shipped lists are well under a megabyte together; a larger file is not one of them.
    constexpr qint64 MaxBytes = 16 * 1024 * 1024;
    // A resource that was not found gives an empty file name, which the test below turns into an
    // empty result. Unlike readDictionary(), nothing is logged.
    QFile file(findResource(name));
    QByteArray bytes;
    // The limit also goes to the read itself, because the file could grow after its size was
    // checked.
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > MaxBytes
        || BoundedFileRead::readAll(file, MaxBytes, &bytes) != BoundedFileRead::Outcome::Read)
        return {};
    const XXH128_hash_t hash = XXH3_128bits(bytes.constData(), size_t(bytes.size()));
    // Each 64-bit half is padded to 16 hex digits, so the text is always 32 long; a half of 1
    // becomes 0000000000000001.
    return QStringLiteral("%1%2")
        .arg(hash.high64, 16, 16, QLatin1Char('0'))
        .arg(hash.low64, 16, 16, QLatin1Char('0'));
}

void ShippedResource::setSearchFolderForTesting(const QString &folder)
{
    QMutexLocker lock(&searchMutex);
    testFolder = folder;
}
