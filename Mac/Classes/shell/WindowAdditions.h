// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Window helpers the program's windows share: which window is the main window, ending the editing
// in a window without losing the value being typed, and placing a window over the main window.
namespace WindowAdditions
{

// The application's main window, or none before it is made and after it is gone.
QWidget *mainWindow();
void setMainWindow(QWidget *window);

// Takes the keyboard focus away from the widget being edited, which commits its value, and gives
// the focus back; false when the edited value cannot be taken (a field whose input is not
// acceptable).
bool gentleEndEditing(QWidget *window);
// Ends all editing in the window, giving the focus to nothing that was being edited.
void forceEndEditing(QWidget *window);
// gentleEndEditing, and forceEndEditing when that fails.
void endEditing(QWidget *window);
// Places the window, at its own size, centred over the main window and brings it to the front.
void centreAndShow(QWidget *window);

} // namespace WindowAdditions
