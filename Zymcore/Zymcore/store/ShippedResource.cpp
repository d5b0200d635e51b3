// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/ShippedResource.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QtDebug>

#include <plist/plist.h>

namespace {

QMutex searchMutex;
QString testFolder;

// Resources/ beside the executable for an installed copy, else the source tree's Resources/;
// lists may sit in any subfolder.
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

Value fromPlist(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return Value(b != 0);
    }
    case PLIST_UINT: {
        uint64_t u = 0;
        plist_get_uint_val(node, &u);
        return Value(static_cast<long long>(u));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return Value(d);
    }
    case PLIST_STRING: {
        char *s = nullptr;
        plist_get_string_val(node, &s);
        Value v(QString::fromUtf8(s ? s : ""));
        free(s);
        return v;
    }
    case PLIST_DATA: {
        char *d = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &d, &length);
        Value v(QByteArray(d, static_cast<qsizetype>(length)));
        free(d);
        return v;
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        return Value::date(sec + usec / 1e6);
    }
    case PLIST_ARRAY: {
        Value array = Value::array();
        const uint32_t n = plist_array_get_size(node);
        for (uint32_t i = 0; i < n; ++i)
            array.append(fromPlist(plist_array_get_item(node, i)));
        return array;
    }
    case PLIST_DICT: {
        Value dict = Value::dictionary();
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char *key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            if (!key)
                break;
            dict.set(QString::fromUtf8(key), fromPlist(item));
            free(key);
        }
        free(it);
        return dict;
    }
    default:
        return {};
    }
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Shipped list" << path << "cannot be read:" << file.errorString();
        return {};
    }
    const QByteArray bytes = file.readAll();
    plist_t root = nullptr;
    if (!bytes.isEmpty())
        plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root || plist_get_node_type(root) != PLIST_DICT) {
        if (root)
            plist_free(root);
        qWarning().noquote() << "Shipped list" << path << "is not a property list dictionary";
        return {};
    }
    Value result = fromPlist(root);
    plist_free(root);
    return result;
}

void ShippedResource::setSearchFolderForTesting(const QString &folder)
{
    QMutexLocker lock(&searchMutex);
    testFolder = folder;
}
