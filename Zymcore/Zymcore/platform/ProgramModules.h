// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The program's modules: shared libraries of its own that it loads when they are first needed
// rather than as it starts (the web engine's pages: its libraries take the loader a tenth of a
// second and more to map and relocate, which a start that shows no page should not pay). They
// lie beside the framework library, in the build tree as where they are installed.
namespace ProgramModules
{

// The file of the module called name ("ZymcoreWeb" is libZymcoreWeb.so).
QString path(const QString &name);
// The modules among names whose file is missing, by their paths.
QStringList missing(const QStringList &names);
// The function called symbol of the module called name, which is loaded at the first call; null,
// with the reason logged, when the module cannot be loaded or has no such function.
void *entry(const QString &name, const char *symbol);
// The same function when the module is loaded already (by entry() or because something linked
// it), else null; loads nothing.
void *loadedEntry(const QString &name, const char *symbol);

} // namespace ProgramModules
