// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAction;
class QWidget;

// The main menu answers Undo, Redo and Close Window in every window, but not while a sheet holds
// the main window: its shortcuts wait with it. The sheet, and any window opened from it, answer
// those keys through here instead: Undo and Redo go to the menu's own actions (enabled as the
// store allows), Close Window closes the window the key is pressed in.
namespace ProgramKeys
{

// Set by the shell once the menu is built.
void setEditActions(QAction *undo, QAction *redo);
void answerIn(QWidget *window);

} // namespace ProgramKeys
