// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProgramModules.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace
{

// The folder that holds the framework library (this code's own file).
QString libraryFolder()
{
    static const QString folder = [] {
        Dl_info info {};
        if (dladdr(reinterpret_cast<void *>(&ProgramModules::path), &info) == 0 || !info.dli_fname)
            return QString();
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    }();
    return folder;
}

} // namespace

QString ProgramModules::path(const QString &name)
{
    return QDir(libraryFolder()).filePath(QStringLiteral("lib%1.so").arg(name));
}

QStringList ProgramModules::missing(const QStringList &names)
{
    QStringList paths;
    for (const QString &name : names)
        if (!QFileInfo(path(name)).isFile())
            paths.append(path(name));
    return paths;
}

void *ProgramModules::entry(const QString &name, const char *symbol)
{
    // A module stays loaded for the rest of the run (QLibrary unloads nothing as it goes); one
    // the executable already links (as some tests do) is the same library, not a second copy.
    QLibrary module(path(name));
    void *function = reinterpret_cast<void *>(module.resolve(symbol));
    if (!function)
        qCritical().noquote() << QStringLiteral("Zymora cannot load its module %1: %2")
                                     .arg(module.fileName(), module.errorString());
    return function;
}

void *ProgramModules::loadedEntry(const QString &name, const char *symbol)
{
    void *module = dlopen(QFile::encodeName(path(name)).constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (!module)
        return nullptr;
    void *function = dlsym(module, symbol);
    // Gives back the reference just taken; the module stays as it was loaded.
    dlclose(module);
    return function;
}
