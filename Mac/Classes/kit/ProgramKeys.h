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
// Undo and Redo pressed in a text field or text view that has nothing of its own to undo or redo
// (the caret merely stands in it, or what was typed there is stored already) go to the program's
// Undo and Redo, as Edit > Undo does; a field with typing of its own to undo keeps the key. Set once
// by the shell for the whole program.
void handUndoOverFromFields();

} // namespace ProgramKeys
