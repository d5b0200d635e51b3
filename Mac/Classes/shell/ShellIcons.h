// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

// The program's small pictures, drawn with Qt's painter rather than shipped as files: the icons
// of the source list's rows ("Normal", "Malt", "Hops", "Others", "Yeast", "Water", "Suppliers",
// "Orders", "MashEditor", "Profiles", "History", "Suggest-A-Beer", "Calculator", "Sync") and of
// the preferences toolbar ("General", "Units", "Hops").
namespace ShellIcons
{

// The named icon; a null icon for a name it does not know.
QIcon icon(const QString &name);
// The names it draws.
QStringList names();
// The program's own icon, the window icon (the installed desktop entry names the same picture,
// Mac/icons/zymora.svg, as "zymora"), at the sizes a window's task bar entry and switcher ask for.
QIcon applicationIcon();

} // namespace ShellIcons
