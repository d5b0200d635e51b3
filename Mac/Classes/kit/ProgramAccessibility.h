// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What a screen reader is told of the program beyond Qt's own: a checkable tool button (the
// recipe page's Viewer, Editor and Instructions, the inspector switch, the preference panes) is a
// button that stays pressed, not a check box as Qt says, and the application is described by what
// it is for, not by the path of its program file. Installed once the application object exists;
// a second call changes nothing.
namespace ProgramAccessibility
{

void install();
// The application's description, as the desktop entry's comment says it.
QString applicationDescription();

} // namespace ProgramAccessibility
